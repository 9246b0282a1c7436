// The picture of a fit as an SVG file: the points as marks, the fitted
// polynomial (or one a degree, for a comparison of degrees) as a curve,
// and below it a panel of the residuals y - p(x), the title naming the
// polynomial, the degree, the points and R squared.
#pragma once

#include <cstdio>

#include "draw.hpp"
#include "leastSquares.hpp"
#include "statistics.hpp"

namespace lsqpoly {

// The most points drawn each as a mark; beyond, a density of marks.
inline constexpr int kMarkedPoints = 5000;

// The samples of a curve: kCurveSamples intervals over the points' range,
// each halved up to kCurveHalvings times where the curve bends.
inline constexpr int kCurveSamples = 400;
inline constexpr int kCurveHalvings = 4;

// One polynomial of the picture: its coefficients high[i] + low[i] (low
// null for the doubles alone), i < m1, its statistics, and its words.
struct PlotCurve {
  int m1 = 0;
  const double* high = nullptr;
  const double* low = nullptr;
  const Statistics* st = nullptr;  // R squared and, with stats, the rest
  int degree = 0;
  bool warned = false;  // its coefficients or statistics unproven
};

// What the picture shows: the n points, the curves (none where the fit
// was refused), which of them is drawn strongest, its residuals below,
// and the lines the title adds.
struct PlotFit {
  int n = 0;
  const double* x = nullptr;
  const double* y = nullptr;
  const PlotCurve* curves = nullptr;
  int count = 0;
  int strongest = 0;     // -1 for none (no fit of the comparison quiet)
  bool stats = false;    // the title gives --stats' figures
  bool degrees = false;  // a comparison of degrees
  int first_degree = 0;  // its range
  int last_degree = 0;
  // Said under the title: why there is no curve, or a warning.
  const char* note = nullptr;
  // The name of the points' file, which the heading names (its last
  // part); null for standard input.
  const char* source = nullptr;
};

// The storage of a picture, the caller's: the curves' samples, and the
// cells of the densities of marks (784 x 330 and 784 x 130 pixels at
// most).
struct PlotWork {
  static constexpr int kSamples = kCurveSamples * (1 << kCurveHalvings) + 1;
  // The cells of 3 pixels a density may take: columns of either panel,
  // rows of the main one and of the residuals'.
  static constexpr int kColumns = 784 / 3 + 1;
  static constexpr int kMainRows = 330 / 3 + 1;
  static constexpr int kResidualRows = 130 / 3 + 1;
  double sample_x[kSamples];
  double sample_y[kSamples];
  double residual[kMarkedPoints];
  unsigned cells[kColumns * kMainRows];
  unsigned residual_cells[kColumns * kResidualRows];
};

// The samples of curve c over [lo, hi] in panel p, into x and y (of
// PlotWork::kSamples each): kCurveSamples intervals, each halved while its
// middle lies more than half a pixel from its chord in y, at most
// kCurveHalvings times, unless it lies wholly above or below the panel.
// Their count.
int sample_curve(const PlotCurve& c, const numdemo::draw::Panel& p, double lo,
                 double hi, double* x, double* y);

// Writes the picture of fit to out (an SVG file, well-formed XML).
void write_plot(std::FILE* out, const PlotFit& fit, PlotWork& work);

// The title of a curve: "y = c0 + c1 x − c2 x²" with six significant
// digits a coefficient, into buf of size bytes; a line of it may break
// only before a sign (no-break spaces elsewhere within each term).
void polynomial_title(char* buf, int size, const PlotCurve& c);

}  // namespace lsqpoly
