// Unit tests of the pictures' shared parts: scales, ticks at round numbers
// with plain labels, and text made safe for SVG.

#include "draw.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "capture.hpp"

namespace numdemo::draw {

namespace {

TEST(Scale, MapsLinearlyAndFlips) {
  const Scale x{0.0, 10.0, 50.0, 550.0};
  EXPECT_EQ(at(x, 0.0), 50.0);
  EXPECT_EQ(at(x, 10.0), 550.0);
  EXPECT_EQ(at(x, 5.0), 300.0);
  EXPECT_EQ(at(x, -2.0), -50.0);
  const Scale y{-1.0, 1.0, 400.0, 0.0};  // pixels grow downward
  EXPECT_EQ(at(y, 1.0), 0.0);
  EXPECT_EQ(at(y, -1.0), 400.0);
  EXPECT_EQ(at(y, 0.5), 100.0);
  // An empty interval maps to the middle.
  EXPECT_EQ(at(Scale{3.0, 3.0, 0.0, 100.0}, 3.0), 50.0);
}

struct TickCase {
  double lo;
  double hi;
  int least;
  std::vector<double> ticks;  // as exact decimals, by hand
  std::vector<std::string> labels;
};

TEST(Ticks, RoundIncreasingWithinTheRange) {
  const TickCase cases[] = {
      {0.0, 10.0, 3, {0, 5, 10}, {"0", "5", "10"}},
      {0.0, 10.0, 4, {0, 2, 4, 6, 8, 10}, {"0", "2", "4", "6", "8", "10"}},
      {0.13, 0.92, 4, {0.2, 0.4, 0.6, 0.8}, {"0.2", "0.4", "0.6", "0.8"}},
      {-3.7, 2.2, 3, {-2, 0, 2}, {"-2", "0", "2"}},
      {-3.7, 2.2, 5, {-3, -2, -1, 0, 1, 2}, {"-3", "-2", "-1", "0", "1", "2"}},
      // 0.35 / 0.05 is 6.999999999999999 in double: the tick on the end
      // stays.
      {0.1,
       0.35,
       5,
       {0.1, 0.15, 0.2, 0.25, 0.3, 0.35},
       {"0.10", "0.15", "0.20", "0.25", "0.30", "0.35"}},
      // 0.07 / 0.01 is 7.000000000000001: the tick on the start stays.
      {0.07,
       0.12,
       5,
       {0.07, 0.08, 0.09, 0.1, 0.11, 0.12},
       {"0.07", "0.08", "0.09", "0.10", "0.11", "0.12"}},
      {1000,
       4095,
       4,
       {1000, 2000, 3000, 4000},
       {"1000", "2000", "3000", "4000"}},
      {1e20,
       4e20,
       4,
       {1e20, 2e20, 3e20, 4e20},
       {"1e+20", "2e+20", "3e+20", "4e+20"}},
      {1e20,
       2.5e20,
       4,
       {1e20, 1.5e20, 2e20, 2.5e20},
       {"1.0e+20", "1.5e+20", "2.0e+20", "2.5e+20"}},
      {2e-9,
       9e-9,
       3,
       {2e-9, 4e-9, 6e-9, 8e-9},
       {"0.000000002", "0.000000004", "0.000000006", "0.000000008"}},
      {2e-12,
       9e-12,
       3,
       {2e-12, 4e-12, 6e-12, 8e-12},
       {"2e-12", "4e-12", "6e-12", "8e-12"}},
      // Reversed limits are the same interval.
      {10.0, 0.0, 3, {0, 5, 10}, {"0", "5", "10"}},
  };
  for (const TickCase& c : cases) {
    const Ticks t = ticks_for(c.lo, c.hi, c.least);
    ASSERT_EQ(t.count, static_cast<int>(c.ticks.size())) << c.lo << " " << c.hi;
    for (int i = 0; i < t.count; i++) {
      EXPECT_EQ(t.value[i], c.ticks[static_cast<std::size_t>(i)])
          << c.lo << " " << c.hi << " tick " << i;
      char label[32];
      tick_label(label, sizeof label, t.value[i], t);
      EXPECT_EQ(std::string(label), c.labels[static_cast<std::size_t>(i)])
          << c.lo << " " << c.hi;
    }
  }
}

// Whatever the interval, the ticks are round, increasing, within it and at
// least as many as asked, at every magnitude.
TEST(Ticks, AtEveryMagnitude) {
  unsigned long long state = 7;
  const auto uniform = [&state]() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11U) * 0x1p-53;
  };
  for (int i = 0; i < 20000; i++) {
    const double scale = std::pow(10.0, std::floor(uniform() * 600.0) - 300.0);
    const double lo = (uniform() - 0.5) * scale;
    const double hi = lo + uniform() * scale + 1e-300;
    const int least = 2 + static_cast<int>(uniform() * 9.0);
    const Ticks t = ticks_for(lo, hi, least);
    ASSERT_GE(t.count, least) << lo << " " << hi;
    ASSERT_LE(t.count, kMaxTicks) << lo << " " << hi;
    const double mantissa = t.step / std::pow(10.0, t.exponent);
    EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 ||
                std::fabs(mantissa - 2) < 1e-9 ||
                std::fabs(mantissa - 5) < 1e-9)
        << t.step;
    for (int k = 0; k < t.count; k++) {
      EXPECT_GE(t.value[k], lo * (1 + (lo > 0 ? -1e-12 : 1e-12)));
      EXPECT_LE(t.value[k], hi * (1 + (hi > 0 ? 1e-12 : -1e-12)));
      if (k > 0) {
        EXPECT_GT(t.value[k], t.value[k - 1]);
      }
      // A tick is a whole multiple of its step.
      const double q = t.value[k] / t.step;
      EXPECT_NEAR(q, std::round(q), 1e-6) << t.value[k];
    }
  }
}

TEST(Ticks, DegenerateIntervals) {
  const Ticks one = ticks_for(3.0, 3.0, 4);
  ASSERT_EQ(one.count, 1);
  EXPECT_EQ(one.value[0], 3.0);
  EXPECT_EQ(ticks_for(NAN, 1.0, 4).count, 1);
  const Ticks infinite = ticks_for(1.0, INFINITY, 4);
  EXPECT_EQ(infinite.count, 1);
  EXPECT_EQ(infinite.value[0], 0.0);
  // The widest interval of doubles still has its ticks.
  const Ticks widest =
      ticks_for(-1.7976931348623157e308, 1.7976931348623157e308, 4);
  EXPECT_GE(widest.count, 4);
}

TEST(Ticks, RoundOutToTheTicks) {
  double lo = 0.13;
  double hi = 0.92;
  round_out(lo, hi, 4);
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 1.0);
  lo = 5.0;
  hi = 5.0;
  round_out(lo, hi, 4);
  EXPECT_LE(lo, 4.0);
  EXPECT_GE(hi, 6.0);
  lo = 1000.0;
  hi = 1000.0;
  round_out(lo, hi, 4);
  EXPECT_LE(lo, 900.0);
  EXPECT_GE(hi, 1100.0);
}

TEST(SvgText, EscapesWhatXmlReserves) {
  const struct {
    std::string text;
    std::string svg;
  } cases[] = {
      {"a < b & c > d", "a &lt; b &amp; c &gt; d"},
      {"\"x\" 'y'", "&quot;x&quot; &apos;y&apos;"},
      {"R\xc2\xb2 = 0.99 \xce\xa9 \xe6\x95\xb0 \xf0\x9f\x93\x88",
       "R\xc2\xb2 = 0.99 \xce\xa9 \xe6\x95\xb0 \xf0\x9f\x93\x88"},
      // Tabs and line ends are blanks; other controls, bytes that are no
      // UTF-8, over-long forms, surrogates and U+FFFF are U+FFFD.
      {"a\tb\nc", "a b c"},
      {"\x01", "\xef\xbf\xbd"},
      {"\xff", "\xef\xbf\xbd"},
      {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},
      {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      {"\xef\xbf\xbf", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      {"\xce", "\xef\xbf\xbd"},
      {"\xce A", "\xef\xbf\xbd A"},
      {"\x7f", "\xef\xbf\xbd"},
      {"\xe0\x80\xaf", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      {"\xf0\x80\x80\xaf", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(captured([&](std::FILE* f) { write_text(f, c.text.c_str()); }),
              c.svg)
        << c.text;
  }
}

}  // namespace

}  // namespace numdemo::draw
