// Unit tests of the pictures' shared parts: scales, ticks at round numbers
// with plain labels, text made safe for SVG, and the SVG writer's axes,
// lines, densities, legends and paragraphs.

#include "draw.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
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
  // As wide as the doubles, and as narrow as their subnormals.
  const Scale wide{-1.5e308, 1.5e308, 0.0, 600.0};
  EXPECT_EQ(at(wide, 0.0), 300.0);
  EXPECT_EQ(at(wide, 1.5e308), 600.0);
  EXPECT_EQ(at(wide, -1.5e308), 0.0);
  EXPECT_EQ(at(wide, 7.5e307), 450.0);
  const Scale tiny{1e-310, 3e-310, 0.0, 600.0};
  EXPECT_NEAR(at(tiny, 2e-310), 300.0, 1e-9);
  EXPECT_NEAR(at(tiny, 3e-310), 600.0, 1e-9);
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
  const struct {
    double lo;
    double hi;
    int least;
    double low;   // the end below, or above it where not exact
    double high;  // the end above, or below it where not exact
    bool exact;
  } cases[] = {
      {0.13, 0.92, 4, 0.0, 1.0, true},
      // A single value: a tenth of it around, or 1 at least.
      {5.0, 5.0, 4, 4.0, 6.0, false},
      {1000.0, 1000.0, 4, 900.0, 1100.0, false},
      // 1.7e308 would round out to 2e308, beyond the doubles: the end
      // stays.
      {-1.7e308, 1.7e308, 5, -1.7e308, 1.7e308, true},
      {0.0, 1.7e308, 5, 0.0, 1.7e308, true},
  };
  for (const auto& c : cases) {
    double lo = c.lo;
    double hi = c.hi;
    round_out(lo, hi, c.least);
    if (c.exact) {
      EXPECT_EQ(lo, c.low) << c.lo << " " << c.hi;
      EXPECT_EQ(hi, c.high) << c.lo << " " << c.hi;
    } else {
      EXPECT_LE(lo, c.low) << c.lo;
      EXPECT_GE(hi, c.high) << c.hi;
    }
  }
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

// The numbers of an SVG path's d attribute in out, in order.
std::vector<double> path_numbers(const std::string& svg) {
  std::vector<double> v;
  const std::size_t d = svg.find(" d=\"");
  if (d == std::string::npos) {
    return v;
  }
  const char* p = svg.c_str() + d + 4;
  while (*p != '"' && *p != '\0') {
    if (*p == 'M' || *p == 'L' || *p == ' ' || *p == 'h' || *p == 'v' ||
        *p == 'z') {
      p++;
      continue;
    }
    char* end = nullptr;
    v.push_back(std::strtod(p, &end));
    p = end;
  }
  return v;
}

// A panel of 600 x 300 pixels at (100, 50) over [0, 10] x [0, 100]: with
// the inset of 6 pixels, x = 0 is pixel 106 and x = 10 is 694; y = 0 is
// 344 and y = 100 is 56.
Panel test_panel() {
  Panel p;
  p.left = 100.0;
  p.top = 50.0;
  p.width = 600.0;
  p.height = 300.0;
  p.x.lo = 0.0;
  p.x.hi = 10.0;
  p.y.lo = 0.0;
  p.y.hi = 100.0;
  return p;
}

TEST(Panel, PixelsStandWithinTheFrameByTheInset) {
  const Panel p = test_panel();
  EXPECT_EQ(pixel_x(p, 0.0), 106.0);
  EXPECT_EQ(pixel_x(p, 10.0), 694.0);
  EXPECT_EQ(pixel_x(p, 5.0), 400.0);
  EXPECT_EQ(pixel_y(p, 0.0), 344.0);
  EXPECT_EQ(pixel_y(p, 100.0), 56.0);
  EXPECT_EQ(pixel_y(p, 50.0), 200.0);
  // A logarithmic axis takes decades: 10^-2 to 10^2 across.
  Panel log = p;
  log.y.log = true;
  log.y.lo = -2.0;
  log.y.hi = 2.0;
  EXPECT_EQ(pixel_y(log, 1.0), 200.0);
  EXPECT_EQ(pixel_y(log, 100.0), 56.0);
  EXPECT_NEAR(pixel_y(log, 0.01), 344.0, 1e-12);
  EXPECT_TRUE(std::isnan(pixel_y(log, 0.0)));
  EXPECT_TRUE(std::isnan(pixel_y(log, -1.0)));
  log.x.log = true;
  log.x.lo = 0.0;
  log.x.hi = 4.0;
  EXPECT_EQ(pixel_x(log, 100.0), 400.0);
  EXPECT_TRUE(std::isnan(pixel_x(log, -100.0)));
}

TEST(Axes, LinearAxesLeaveTheirLabelsRoom) {
  // Along 600 pixels [0, 10] takes ticks at every 2 (six labels, each of a
  // character or two); along 100 the labels would not fit beside each
  // other, and fewer, at every 5, are taken.
  const Axis wide = linear_axis(0.0, 10.0, 600.0, true);
  EXPECT_EQ(wide.lo, 0.0);
  EXPECT_EQ(wide.hi, 10.0);
  EXPECT_EQ(wide.ticks.step, 2.0);
  EXPECT_EQ(wide.ticks.count, 6);
  const Axis narrow = linear_axis(0.0, 10.0, 100.0, true);
  EXPECT_EQ(narrow.ticks.step, 5.0);
  EXPECT_EQ(narrow.ticks.count, 3);
  // Vertically, a label takes a line: 300 pixels take six of them, 40
  // pixels only the ends of the widest step.
  EXPECT_EQ(linear_axis(0.0, 10.0, 300.0, false).ticks.count, 6);
  const Axis low = linear_axis(0.0, 10.0, 40.0, false);
  EXPECT_EQ(low.ticks.count, 2);
  EXPECT_EQ(low.lo, 0.0);
  EXPECT_EQ(low.hi, 10.0);
  // The data's ends are rounded out to ticks.
  const Axis odd = linear_axis(0.3, 9.2, 600.0, true);
  EXPECT_EQ(odd.lo, 0.0);
  EXPECT_EQ(odd.hi, 10.0);
  // Labels of 12 characters each: 1e6 + k/4.
  const Axis long_labels = linear_axis(1000000.25, 1000001.75, 300.0, true);
  EXPECT_LE(long_labels.ticks.count * (label_width(long_labels) + 12.0), 300.0);
  EXPECT_GE(long_labels.ticks.count, 2);
}

TEST(Axes, LogarithmicAxesSpanWholeDecades) {
  Axis a = log_axis(0.003, 250.0, 300.0, false);
  EXPECT_TRUE(a.log);
  EXPECT_EQ(a.lo, -3.0);
  EXPECT_EQ(a.hi, 3.0);
  ASSERT_EQ(a.ticks.count, 7);
  EXPECT_EQ(a.ticks.value[0], -3.0);
  EXPECT_EQ(a.ticks.value[6], 3.0);
  // Within one decade: that decade and the next.
  a = log_axis(2.0, 5.0, 300.0, false);
  EXPECT_EQ(a.lo, 0.0);
  EXPECT_EQ(a.hi, 1.0);
  EXPECT_EQ(a.ticks.count, 2);
  a = log_axis(10.0, 10.0, 300.0, false);
  EXPECT_EQ(a.lo, 1.0);
  EXPECT_EQ(a.hi, 2.0);
  // Thirty decades along 100 pixels: a tick every few, as many as fit.
  a = log_axis(1e-20, 1e10, 100.0, false);
  EXPECT_EQ(a.lo, -20.0);
  EXPECT_EQ(a.hi, 10.0);
  EXPECT_LE(a.ticks.count * (kFontSize + 6.0), 100.0);
  EXPECT_GE(a.ticks.count, 2);
  const double every = a.ticks.value[1] - a.ticks.value[0];
  EXPECT_GT(every, 1.0);
  for (int i = 0; i < a.ticks.count; i++) {
    EXPECT_EQ(std::fmod(a.ticks.value[i], every), 0.0);
    EXPECT_GE(a.ticks.value[i], a.lo);
    EXPECT_LE(a.ticks.value[i], a.hi);
  }
}

TEST(Axes, LogarithmicLabels) {
  Axis a;
  a.log = true;
  const double exponents[] = {-6, -5, -4, -1, 0, 1, 4, 5, 12};
  const char* const labels[] = {"1e-06", "1e-05", "0.0001", "0.1",  "1",
                                "10",    "10000", "1e+05",  "1e+12"};
  a.ticks.count = 9;
  for (int i = 0; i < 9; i++) {
    a.ticks.value[i] = exponents[i];
  }
  for (int i = 0; i < 9; i++) {
    char label[64];
    axis_label(label, sizeof label, a, i);
    EXPECT_STREQ(label, labels[i]);
  }
  EXPECT_EQ(label_width(a), 6 * kCharWidth);
}

TEST(Lines, AreClippedToThePanelAndBrokenWhereNotFinite) {
  const Panel p = test_panel();
  // From (0, 0) to (10, 100): the diagonal of the panel, whole.
  const double x[] = {0.0, 10.0};
  const double y[] = {0.0, 100.0};
  std::string svg = captured([&](std::FILE* f) {
    write_line(f, p, x, y, 2, Stroke{"#123456", 2.0, "4 2"});
  });
  EXPECT_NE(svg.find("stroke=\"#123456\""), std::string::npos);
  EXPECT_NE(svg.find("stroke-width=\"2.00\""), std::string::npos);
  EXPECT_NE(svg.find("stroke-dasharray=\"4 2\""), std::string::npos);
  EXPECT_NE(svg.find("d=\"M106.00 344.00L694.00 56.00\""), std::string::npos)
      << svg;
  // Through a point far above the panel: the line leaves the frame (a
  // pixel beyond it, y = 49) and comes back in a new subpath.
  const double x3[] = {0.0, 5.0, 10.0};
  const double y3[] = {50.0, 1000.0, 50.0};
  svg = captured([&](std::FILE* f) { write_line(f, p, x3, y3, 3, Stroke{}); });
  std::vector<double> v = path_numbers(svg);
  ASSERT_EQ(v.size(), 8U) << svg;
  EXPECT_NE(svg.find('M', svg.find('M') + 1), std::string::npos);
  EXPECT_EQ(v[0], 106.0);
  EXPECT_EQ(v[1], 200.0);
  EXPECT_NEAR(v[3], 49.0, 0.005);
  EXPECT_NEAR(v[5], 49.0, 0.005);
  EXPECT_EQ(v[6], 694.0);
  EXPECT_EQ(v[7], 200.0);
  // The climb from (0, 50) meets y = 49 at x pixel 106 + 151/1900 of the
  // step of 294 pixels to (5, 1000).
  EXPECT_NEAR(
      v[2],
      106.0 + 294.0 * (151.0 /
                       (200.0 - at(Scale{0.0, 100.0, 344.0, 56.0}, 1000.0))),
      0.005);
  // Coming back in, the line starts where it crosses the frame's pixel
  // beyond, as far from the right end as it left from the left one.
  EXPECT_NEAR(v[4], 694.0 - (v[2] - 106.0), 0.005);
  // A segment along the panel but above it, and one left of it, draw
  // nothing.
  const double xa[] = {0.0, 10.0};
  const double ya[] = {150.0, 150.0};
  EXPECT_TRUE(path_numbers(captured([&](std::FILE* f) {
                write_line(f, p, xa, ya, 2, Stroke{});
              })).empty());
  const double xb[] = {-5.0, -5.0};
  const double yb[] = {10.0, 90.0};
  EXPECT_TRUE(path_numbers(captured([&](std::FILE* f) {
                write_line(f, p, xb, yb, 2, Stroke{});
              })).empty());
  // A NaN breaks the line; a segment wholly outside draws nothing.
  const double x4[] = {0.0, 2.0, 4.0, 6.0, 8.0};
  const double y4[] = {10.0, 20.0, NAN, 500.0, 600.0};
  svg = captured([&](std::FILE* f) { write_line(f, p, x4, y4, 5, Stroke{}); });
  v = path_numbers(svg);
  ASSERT_EQ(v.size(), 4U) << svg;
  EXPECT_EQ(v[0], 106.0);
  EXPECT_NEAR(v[2], pixel_x(p, 2.0), 0.005);
}

TEST(Marks, OnlyThoseInThePanel) {
  const Panel p = test_panel();
  const double x[] = {0.0, 5.0, 11.0, 5.0, NAN};
  const double y[] = {0.0, 50.0, 50.0, -10.0, 1.0};
  const std::string svg = captured(
      [&](std::FILE* f) { write_marks(f, p, x, y, 5, "#abcdef", 2.5); });
  EXPECT_EQ(svg,
            "<g class=\"marks\" fill=\"#abcdef\">\n"
            "<circle cx=\"106.00\" cy=\"344.00\" r=\"2.5\"/>\n"
            "<circle cx=\"400.00\" cy=\"200.00\" r=\"2.5\"/>\n"
            "</g>\n");
}

TEST(Density, CountsEachPointInItsCellAndShadesByCount) {
  const Panel p = test_panel();
  const int columns = density_columns(p);
  const int rows = density_rows(p);
  EXPECT_EQ(columns, 200);
  EXPECT_EQ(rows, 100);
  std::vector<unsigned> cells(static_cast<std::size_t>(columns * rows), 0U);
  Density d{cells.data(), columns, rows};
  // x = 0, y = 0 is pixel (106, 344): cell (2, 98). The frame's far
  // corner, (700, 350), is the last cell's edge; points beyond the frame
  // and NaNs are not counted.
  count_point(d, p, 0.0, 0.0);
  EXPECT_EQ(cells[98 * 200 + 2], 1U);
  count_point(d, p, 10.0 + 6.0 / 58.8, -6.0 / 2.88);
  EXPECT_EQ(cells[99 * 200 + 199], 1U);
  for (const double bad : {-2.0, 12.0, static_cast<double>(NAN)}) {
    count_point(d, p, bad, 50.0);
    count_point(d, p, 5.0, bad * 100.0);
  }
  EXPECT_EQ(std::accumulate(cells.begin(), cells.end(), 0U), 2U);
  // A point on a grid's far edge goes to its last cell: with 100 columns
  // of the panel's 600 pixels, x = 5 (pixel 400) is at the edge of the
  // hundredth.
  std::vector<unsigned> narrow(10000, 0U);
  Density half{narrow.data(), 100, 100};
  count_point(half, p, 5.0, 50.0);
  EXPECT_EQ(narrow[50 * 100 + 99], 1U);
  // Cells of 1, 5, 50 and 500 points: one path a level, from the
  // emptiest, each square at its cell.
  std::fill(cells.begin(), cells.end(), 0U);
  cells[0] = 1;
  cells[1] = 5;
  cells[200] = 50;
  cells[201] = 500;
  cells[202] = 2;
  const std::string svg =
      captured([&](std::FILE* f) { write_density(f, p, d, "#555555"); });
  EXPECT_EQ(svg,
            "<path class=\"density\" data-from=\"1\" fill=\"#555555\" "
            "fill-opacity=\"0.45\" d=\"M100.00 50.00h3v3h-3z\"/>\n"
            "<path class=\"density\" data-from=\"2\" fill=\"#555555\" "
            "fill-opacity=\"0.65\" d=\"M103.00 50.00h3v3h-3zM106.00 "
            "53.00h3v3h-3z\"/>\n"
            "<path class=\"density\" data-from=\"10\" fill=\"#555555\" "
            "fill-opacity=\"0.85\" d=\"M100.00 53.00h3v3h-3z\"/>\n"
            "<path class=\"density\" data-from=\"100\" fill=\"#555555\" "
            "fill-opacity=\"1.00\" d=\"M103.00 53.00h3v3h-3z\"/>\n");
}

TEST(Text, LabelsAndParagraphs) {
  EXPECT_EQ(
      captured([](std::FILE* f) {
        write_label(f, 10.0, 20.5, "a<b", Anchor::kEnd, kFontSize, false,
                    "#000000");
      }),
      "<text x=\"10.00\" y=\"20.50\" text-anchor=\"end\">a&lt;b</text>\n");
  EXPECT_EQ(
      captured([](std::FILE* f) {
        write_label(f, 1.0, 2.0, "T", Anchor::kMiddle, 13.0, true, "#b00000");
      }),
      "<text x=\"1.00\" y=\"2.00\" text-anchor=\"middle\" "
      "font-size=\"13\" font-weight=\"bold\" fill=\"#b00000\">T</text>\n");
  // 75 pixels hold 10 characters: the words go to lines of at most 10,
  // a longer word cut at 10, and a UTF-8 character counts once.
  const char* text = "one two three fourfivesixseven \xce\xa9\xce\xa9 x";
  EXPECT_EQ(paragraph_lines(text, 75.0), 5);
  const std::string svg = captured([&](std::FILE* f) {
    EXPECT_EQ(write_paragraph(f, 5.0, 30.0, text, 75.0, false, "#000000"), 5);
  });
  EXPECT_NE(svg.find("y=\"30.00\" text-anchor=\"start\" font-size=\"13\">one "
                     "two</text>"),
            std::string::npos)
      << svg;
  EXPECT_NE(
      svg.find(
          "y=\"48.00\" text-anchor=\"start\" font-size=\"13\">three</text>"),
      std::string::npos);
  EXPECT_NE(svg.find(">fourfivesi</text>"), std::string::npos) << svg;
  EXPECT_NE(
      svg.find("y=\"84.00\" text-anchor=\"start\" font-size=\"13\">xseven "
               "\xce\xa9\xce\xa9</text>"),
      std::string::npos)
      << svg;
  EXPECT_NE(
      svg.find("y=\"102.00\" text-anchor=\"start\" font-size=\"13\">x</text>"),
      std::string::npos);
  EXPECT_EQ(paragraph_lines("", 75.0), 0);
}

TEST(Text, TitlesTheirFirstLineBoldANoteRedAfterThem) {
  const char* const lines[] = {"Heading", "second line", ""};
  const std::string svg = captured([&](std::FILE* f) {
    EXPECT_EQ(write_titles(f, 12.0, 24.0, lines, 3, "note", 300.0), 3);
  });
  EXPECT_EQ(svg,
            "<text x=\"12.00\" y=\"24.00\" text-anchor=\"start\" "
            "font-size=\"13\" font-weight=\"bold\">Heading</text>\n"
            "<text x=\"12.00\" y=\"42.00\" text-anchor=\"start\" "
            "font-size=\"13\">second line</text>\n"
            "<text x=\"12.00\" y=\"60.00\" text-anchor=\"start\" "
            "font-size=\"13\" font-weight=\"bold\" "
            "fill=\"#b00000\">note</text>\n");
  // Measured alone, and without a note.
  EXPECT_EQ(write_titles(nullptr, 0.0, 0.0, lines, 3, "note", 300.0), 3);
  EXPECT_EQ(write_titles(nullptr, 0.0, 0.0, lines, 3, nullptr, 300.0), 2);
}

TEST(Legends, BreakIntoRowsWithinTheirWidth) {
  // An entry takes 24 + 6 pixels of sample and gap, 7.5 a character and
  // 18 to the next: "abcd" 78 pixels.
  const LegendEntry entries[] = {
      {"abcd", Stroke{}, false},
      {"abcd", Stroke{"#ff0000", 2.0, "3 1"}, false},
      {"abcd", Stroke{"#00ff00", 1.0, nullptr}, true}};
  EXPECT_EQ(legend_height(entries, 3, 300.0), 20.0);
  EXPECT_EQ(legend_height(entries, 3, 160.0), 40.0);
  EXPECT_EQ(legend_height(entries, 3, 100.0), 60.0);
  EXPECT_EQ(legend_height(entries, 0, 100.0), 0.0);
  // An entry wider than the legend takes its row, one.
  EXPECT_EQ(legend_height(entries, 1, 50.0), 20.0);
  // A character beyond ASCII takes the width of one.
  const LegendEntry greek[] = {
      {"\xce\xa9\xce\xa9\xce\xa9\xce\xa9", Stroke{}, false},
      {"abcd", Stroke{}, false}};
  EXPECT_EQ(legend_height(greek, 2, 160.0), 20.0);
  const std::string svg = captured(
      [&](std::FILE* f) { write_legend(f, 10.0, 100.0, 160.0, entries, 3); });
  // Two on the first row (at y 110), the mark on the second (130).
  EXPECT_NE(svg.find("<line x1=\"10.00\" y1=\"110.00\" x2=\"34.00\""),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("<line x1=\"88.00\" y1=\"110.00\" x2=\"112.00\" "
                     "y2=\"110.00\" stroke=\"#ff0000\" stroke-width=\"2.00\" "
                     "stroke-dasharray=\"3 1\"/>"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("<circle cx=\"22.00\" cy=\"130.00\" r=\"3\" "
                     "fill=\"#00ff00\"/>"),
            std::string::npos)
      << svg;
}

TEST(Frames, TicksAtTheirGridLinesWithTheirLabels) {
  Panel p = test_panel();
  p.x = linear_axis(0.0, 10.0, 600.0, true);
  p.y = log_axis(0.01, 100.0, 300.0, false);
  const std::string svg =
      captured([&](std::FILE* f) { write_frame(f, p, "x", "err"); });
  // x ticks 0, 2, ..., 10 at 106 + 117.6 k; y decades -2 ... 2 at 344 -
  // 72 k.
  for (int k = 0; k <= 5; k++) {
    char line[160];
    const double x = 106.0 + 117.6 * k;
    std::snprintf(line, sizeof line,
                  R"(<line x1="%.2f" y1="50.00" x2="%.2f" y2="350.00"/>)", x,
                  x);
    EXPECT_NE(svg.find(line), std::string::npos) << line;
    std::snprintf(line, sizeof line,
                  "data-value=\"%d\" x=\"%.2f\" y=\"366.00\" "
                  "text-anchor=\"middle\">%d</text>",
                  2 * k, x, 2 * k);
    EXPECT_NE(svg.find(line), std::string::npos) << line;
  }
  const char* const decades[] = {"0.01", "0.1", "1", "10", "100"};
  for (int k = 0; k <= 4; k++) {
    char line[160];
    const double y = 344.0 - 72.0 * k;
    std::snprintf(line, sizeof line,
                  R"(<line x1="100.00" y1="%.2f" x2="700.00" y2="%.2f"/>)", y,
                  y);
    EXPECT_NE(svg.find(line), std::string::npos) << line;
    std::snprintf(line, sizeof line,
                  R"(x="95.00" y="%.2f" text-anchor="end">%s</text>)", y + 4.0,
                  decades[k]);
    EXPECT_NE(svg.find(line), std::string::npos) << line;
  }
  EXPECT_NE(svg.find("<rect class=\"frame\" x=\"100.00\" y=\"50.00\" "
                     "width=\"600.00\" height=\"300.00\""),
            std::string::npos);
  EXPECT_NE(svg.find(">x</text>"), std::string::npos);
  // The turned title left of the widest label (4 characters, 30 pixels)
  // and a gap: at 100 - 30 - 12.
  EXPECT_NE(svg.find("<text x=\"58.00\" y=\"200.00\" text-anchor=\"middle\" "
                     "transform=\"rotate(-90 58.00 200.00)\">err</text>"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find(">err</text>"), std::string::npos);
}

TEST(Pictures, BeginAndEnd) {
  const std::string svg = captured([](std::FILE* f) {
    begin_picture(f, 800, 600, "a & b");
    end_picture(f);
  });
  EXPECT_EQ(svg,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" "
            "height=\"600\" viewBox=\"0 0 800 600\" font-family=\"DejaVu Sans, "
            "Arial, Helvetica, sans-serif\" font-size=\"12\">\n"
            "<title>a &amp; b</title>\n"
            "<rect width=\"800\" height=\"600\" fill=\"#ffffff\"/>\n"
            "</svg>\n");
}

}  // namespace

}  // namespace numdemo::draw
