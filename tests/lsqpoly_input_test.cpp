// Unit tests of reading the data set where the end-to-end tests cannot
// reach: a read that fails after part of the input has arrived.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "capture.hpp"
#include "input.hpp"
#include "reader.hpp"

namespace lsqpoly {

namespace {

// Numbers as data files write them, and the forms around the edges of the
// quick path for plain decimals (15 significant digits, 22 decimals): each
// must read as strtod reads it, bit for bit.
TEST(ReadInput, NumbersReadAsStrtodReadsThem) {
  std::vector<std::string> texts = {
      "0", "-0", "0.0", "-0.0", ".5", "-.5", "5.", "007", "1.5",
      "123456789012345", "1234567890123456", "0.1234567890123456",
      "999999999999999", "9999999999999999", "0.0000000000000000000001",
      "0.00000000000000000000001", "1e5", "+1", "0x1p-3", "inf", "-nan",
      "1.7976931348623157", "4.9406564584124654", "2.2250738585072014",
      "0.30000000000000004", "100000000000000000000000",
      // 16 to 19 digits: midpoints between
      // doubles, exactly (2^52 + 1/2, 2^53 +
      // 1) and nearly, and the largest.
      "4503599627370496.5", "9007199254740993", "-9007199254740995",
      "0.1000000000000000055", "9999999999999999999", "0.9999999999999999999",
      "0.0009999999999999999999", "18014398509481985", "12345678901234567890"};
  unsigned long long state = 99;
  const auto next = [&state](unsigned long long range) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (state >> 17U) % range;
  };
  for (int i = 0; i < 200000; i++) {
    std::string t = next(4) == 0 ? "-" : "";
    const auto whole = next(10);
    for (unsigned long long d = 0; d < whole; d++) {
      t += static_cast<char>('0' + next(10));
    }
    if (next(5) != 0) {
      t += '.';
      const auto decimals = next(26);
      for (unsigned long long d = 0; d < decimals; d++) {
        t += static_cast<char>('0' + next(10));
      }
    }
    if (t.empty() || t == "-" || t == "." || t == "-.") {
      t += '7';
    }
    texts.push_back(t);
  }
  // As tools write doubles in full, "%.17g" and the like: 16 to 19
  // significant digits, the point anywhere among them or before them.
  for (int i = 0; i < 200000; i++) {
    std::string t = next(2) == 0 ? "-" : "";
    const auto digits = 16 + next(4);
    const auto point = next(digits + 4);
    std::string body(1, static_cast<char>('1' + next(9)));
    for (unsigned long long d = 1; d < digits; d++) {
      body += static_cast<char>('0' + next(10));
    }
    if (point > digits) {
      t += "0." + std::string(point - digits, '0') + body;
    } else {
      t += body.substr(0, point) + "." + body.substr(point);
    }
    texts.push_back(t);
  }
  std::string input;
  for (const std::string& t : texts) {
    input += t + ",1\n";
  }
  std::FILE* in = temporary_file();
  ASSERT_NE(in, nullptr);
  std::fputs(input.c_str(), in);
  std::rewind(in);
  std::vector<double> x(texts.size());
  std::vector<double> y(texts.size());
  int n = 0;
  int m = 0;
  InputFormat format;
  format.degree = 0;
  const std::string err = captured([&](std::FILE* e) {
    EXPECT_TRUE(read_input(in, e, format, static_cast<int>(x.size()), x.data(),
                           y.data(), n, m));
  });
  std::fclose(in);
  EXPECT_EQ(err, "");
  ASSERT_EQ(n, static_cast<int>(texts.size()));
  for (std::size_t k = 0; k < texts.size(); k++) {
    const double want = std::strtod(texts[k].c_str(), nullptr);
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(x[k])) << texts[k];
    } else {
      // The same value and the same sign, so -0 is told from 0.
      EXPECT_TRUE(x[k] == want && std::signbit(x[k]) == std::signbit(want))
          << texts[k] << " read as " << x[k] << ", strtod " << want;
    }
  }
}

// Quotients that lie on a midpoint between doubles, or nearer one than the
// double-double quotient can tell, are left to strtod; the rest of 16 to
// 19 digits are read at once, as strtod reads them.
TEST(ReadInput, LongDecimalsLeaveMidpointsToStrtod) {
  double v = 0.0;
  EXPECT_FALSE(reading::plain_decimal("4503599627370496.5", 18, v));
  EXPECT_FALSE(reading::plain_decimal("9007199254740993", 16, v));
  // Below a power of two the gap is half the one above: 2^53 - 1/2 is a
  // midpoint too.
  EXPECT_FALSE(reading::plain_decimal("9007199254740991.5", 18, v));
  ASSERT_TRUE(reading::plain_decimal("9007199254740991.75", 19, v));
  EXPECT_EQ(v, 9007199254740992.0);
  ASSERT_TRUE(reading::plain_decimal("9007199254740994.25", 19, v));
  EXPECT_EQ(v, 9007199254740994.0);
  ASSERT_TRUE(reading::plain_decimal("-0.12345678901234567", 20, v));
  EXPECT_EQ(v, -0.12345678901234567);
  EXPECT_FALSE(reading::plain_decimal("12345678901234567890", 20, v));
}

}  // namespace

#ifdef __GLIBC__

namespace {

// A stream that yields text and then fails with EIO.
struct Failing {
  std::string text;
  std::size_t at = 0;
};

ssize_t failing_read(void* cookie, char* buf, std::size_t size) {
  auto* f = static_cast<Failing*>(cookie);
  if (f->at == f->text.size()) {
    errno = EIO;
    return -1;
  }
  const std::size_t n = std::min(size, f->text.size() - f->at);
  std::copy_n(f->text.data() + f->at, n, buf);
  f->at += n;
  return static_cast<ssize_t>(n);
}

// What read_input reports on text followed by a read error, in the layout
// of format.
std::string report(const std::string& text, bool& ok,
                   const InputFormat& format = {}) {
  Failing f{text};
  cookie_io_functions_t io{};
  io.read = failing_read;
  std::FILE* in = fopencookie(&f, "r", io);
  double x[4] = {};
  double y[4] = {};
  int n = 0;
  int m = 0;
  std::string err = captured(
      [&](std::FILE* e) { ok = read_input(in, e, format, 4, x, y, n, m); });
  std::fclose(in);
  return err;
}

// Wherever the input breaks off, the read error is named: before a number,
// between x and its comma, and right after the degree, which may have been
// cut short.
TEST(ReadInput, ReadErrorIsNotTheEndOfInput) {
  for (const char* text : {"", "2\n", "2\n0,1\n1", "1\n0,1\n0"}) {
    bool ok = true;
    EXPECT_EQ(report(text, ok),
              "lsqpoly: cannot read the input: Input/output error\n")
        << "after \"" << text << "\"";
    EXPECT_FALSE(ok) << "after \"" << text << "\"";
  }
}

// Points one a line are read to the end: a read error anywhere is named,
// with the file when there is one.
TEST(ReadInput, ReadErrorInPointsOnly) {
  InputFormat format;
  format.degree = 1;
  for (const char* text : {"", "0,1\n", "x,y\n0,1\n1"}) {
    bool ok = true;
    EXPECT_EQ(report(text, ok, format),
              "lsqpoly: cannot read the input: Input/output error\n")
        << "after \"" << text << "\"";
    EXPECT_FALSE(ok) << "after \"" << text << "\"";
  }
  format.file = "data.csv";
  bool ok = true;
  EXPECT_EQ(report("0,1\n", ok, format),
            "lsqpoly: cannot read 'data.csv': Input/output error\n");
}

// A degree followed by white space is whole: what fails after it is never
// read.
TEST(ReadInput, ErrorAfterTheDegreeIsNotRead) {
  bool ok = false;
  EXPECT_EQ(report("1\n0,1\n0\n", ok), "");
  EXPECT_TRUE(ok);
}

}  // namespace

#endif

}  // namespace lsqpoly
