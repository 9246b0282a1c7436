// Unit tests of the sampling of a picture's curve: the uniform grid for a
// line, and finer samples where the curve bends within a pixel.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plot.hpp"

namespace lsqpoly {

namespace {

// A panel of 600 x 300 pixels over [-1, 1] x [0, top]: 588 pixels of x
// between its insets.
numdemo::draw::Panel panel(const double top) {
  numdemo::draw::Panel p;
  p.left = 100.0;
  p.top = 50.0;
  p.width = 600.0;
  p.height = 300.0;
  p.x.lo = -1.0;
  p.x.hi = 1.0;
  p.y.lo = 0.0;
  p.y.hi = top;
  return p;
}

TEST(CurveSamples, ALineTakesTheUniformGrid) {
  const double line[] = {0.5, 0.25};  // 0.5 + x/4
  const PlotCurve c{2, line, nullptr, nullptr, 1, false};
  std::vector<double> x(PlotWork::kSamples);
  std::vector<double> y(PlotWork::kSamples);
  const int n = sample_curve(c, panel(1.0), -1.0, 1.0, x.data(), y.data());
  ASSERT_EQ(n, 401);
  for (int i = 0; i <= 400; i++) {
    const auto k = static_cast<std::size_t>(i);
    EXPECT_NEAR(x[k], -1.0 + i / 200.0, 1e-15);
    EXPECT_NEAR(y[k], 0.5 + x[k] / 4.0, 1e-15);
  }
  EXPECT_EQ(x.front(), -1.0);
  EXPECT_EQ(x[400], 1.0);
}

TEST(CurveSamples, ABendWithinAPixelIsSampledFiner) {
  // x^2 on a y axis of [0, 0.001]: 300 pixels for a thousandth, so that
  // near 0, where it stays in the panel, it turns by pixels within a
  // step of the grid. Every chord's middle then lies within half a pixel
  // of the curve (the halvings stop at 16 parts of a grid step).
  const double square[] = {0.0, 0.0, 1.0};
  const PlotCurve c{3, square, nullptr, nullptr, 2, false};
  const numdemo::draw::Panel p = panel(0.001);
  std::vector<double> x(PlotWork::kSamples);
  std::vector<double> y(PlotWork::kSamples);
  const int n = sample_curve(c, p, -1.0, 1.0, x.data(), y.data());
  EXPECT_GT(n, 401);
  EXPECT_LE(n, PlotWork::kSamples);
  int finer = 0;
  for (int i = 1; i < n; i++) {
    const auto k = static_cast<std::size_t>(i);
    ASSERT_GT(x[k], x[k - 1]);
    EXPECT_EQ(y[k], x[k] * x[k]);
    const double step = x[k] - x[k - 1];
    finer += step < 1.0 / 200.0 - 1e-12 ? 1 : 0;
    if (std::fabs(x[k]) < 0.03 && step > 1.0 / 3200.0 + 1e-12) {
      const double mid = 0.5 * (x[k] + x[k - 1]);
      EXPECT_LE(std::fabs(numdemo::draw::pixel_y(p, mid * mid) -
                          0.5 * (numdemo::draw::pixel_y(p, y[k]) +
                                 numdemo::draw::pixel_y(p, y[k - 1]))),
                0.5)
          << "at " << mid;
    }
  }
  EXPECT_GT(finer, 0);
  // Far from 0 the curve lies far above the panel, where a steep line is
  // straight in pixels too: the grid's steps.
  EXPECT_NEAR(x[1] - x[0], 1.0 / 200.0, 1e-12);
}

TEST(CurveSamples, ADipIntoThePanelBetweenSamplesIsFound) {
  // 10^6 (x - 0.0025)^2 is 6.25 at the grid points 0 and 0.005, far above
  // the panel's [0, 0.001], and 0 halfway: the halvings find the dip and
  // draw it.
  const double dip[] = {6.25, -5000.0, 1e6};
  const PlotCurve c{3, dip, nullptr, nullptr, 2, false};
  std::vector<double> x(PlotWork::kSamples);
  std::vector<double> y(PlotWork::kSamples);
  const int n = sample_curve(c, panel(0.001), -1.0, 1.0, x.data(), y.data());
  bool inside = false;
  for (int i = 0; i < n; i++) {
    inside = inside || y[static_cast<std::size_t>(i)] <= 0.001;
  }
  EXPECT_TRUE(inside);
}

}  // namespace

}  // namespace lsqpoly
