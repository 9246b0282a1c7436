// The shortest decimal form of a double, which the explanation prints its
// sums, pivots and coefficients in: it must read back as the same double,
// with no digit more than that takes, and whole numbers plainly.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "explain.hpp"

namespace {

std::string shortest(const double v) {
  char buf[32];
  lsqpoly::write_shortest(buf, sizeof buf, v);
  return buf;
}

TEST(WriteShortest, FewestDigitsThatReadBack) {
  const struct {
    double v;
    const char* text;
  } cases[] = {
      {0.1, "0.1"},
      {5.0 / 6.0, "0.8333333333333334"},
      {1.0 / 3.0, "0.3333333333333333"},
      {0.1 + 0.2, "0.30000000000000004"},
      {6.0, "6"},
      // Whole numbers with no exponent, however few digits tell them.
      {10.0, "10"},
      {1200.0, "1200"},
      {14914341925.0, "14914341925"},
      {1e16, "10000000000000000"},
      // From 1e17 on, and below 1e-4, "%g" takes an exponent.
      {1e17, "1e+17"},
      {2.5e-5, "2.5e-05"},
      {4.9999999999999997e-23, "4.9999999999999997e-23"},
      {-0.0, "-0"},
      {-1.5, "-1.5"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {HUGE_VAL, "inf"},
      {-HUGE_VAL, "-inf"},
  };
  for (const auto& c : cases) {
    const std::string text = shortest(c.v);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.v) << text;
  }
  EXPECT_EQ(shortest(std::nan("")).find("nan"), 0U);
}

}  // namespace
