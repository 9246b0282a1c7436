// The comparison of the fits of a range of degrees to one data set, one
// row a degree: the residual sum, the residual standard error, R squared
// and adjusted, AIC and BIC as R's AIC() and BIC() give them for lm, the
// leave-one-out cross-validation error PRESS = sum_k (r_k / (1 - h_k))^2
// from the residuals and the leverages h_k (no refitting), the F test's
// p-value against the degree below, and whether the fit is quiet, warned
// or refused; then the degree of the lowest PRESS among the quiet fits.
#pragma once

#include <cstdio>

#include "leastSquares.hpp"
#include "statistics.hpp"
#include "verdict.hpp"

namespace lsqpoly {

// The row of one degree.
struct DegreeFit {
  int degree = 0;
  Outcome outcome = Outcome::kNotFinite;
  // A fit whose coefficients and statistics are proven within
  // kTrustedRelativeError, PRESS included: neither would be warned of.
  bool quiet = false;
  Statistics st{};
  double aic = 0.0;
  double bic = 0.0;
  double press = 0.0;  // inf where a point's leverage is 1
  // An upper bound of PRESS's relative error against the exact fit's
  // PRESS; inf when none can be proven.
  double press_relative = 0.0;
  double f_p = 0.0;  // NaN without a fit of the degree below
};

// Fits degree row.degree (0 to kMaxDegree) to the n points x[0..n-1],
// y[0..n-1] as solve_fit does, with refine, and works out its row: for a
// fit, its statistics (fit_statistics) and those above, the F test against
// below (null, or not a fit: NaN). work, scratch (n doubles), P and sw are
// the caller's storage. With weights not null, the fits are weighted
// (solve_fit), and so are PRESS and the log-likelihood of AIC and BIC, as
// R's are for lm with weights; RSS, the residual standard error and PRESS
// are those of sigma's own weights.
void fit_degree(int n, const double* x, const double* y, bool refine,
                double* scratch, FitWork& work, VectorT& P, StatisticsWork& sw,
                const DegreeFit* below, DegreeFit& row,
                const Weights* weights = nullptr);

// Whether the row holds a fit, warned of or not.
bool fitted(const DegreeFit& row);

// The index of the quiet fit of lowest (finite) PRESS among
// rows[0..count-1], the degree cross-validation chooses; -1 for none.
int lowest_press(const DegreeFit* rows, int count);

// Writes the table of rows[0..count-1], a heading line and a line a
// degree:
//   degree  RSS  Resid. SE  R-squared  Adj. R-squared  AIC  BIC  PRESS
//   Pr(>F)  fit
// the numbers with digits significant digits (6 for 0), p-values with 3
// (digits when given), "-" where a number is undefined, the fit "quiet",
// "warned" or "refused"; a line saying what "warned" means when a row is
// (naming --refine unless refine); then "lowest cross-validation error:
// degree K" for the quiet fit of lowest PRESS, or a line saying none is
// quiet.
void write_degrees(std::FILE* out, const DegreeFit* rows, int count, int digits,
                   bool refine);

}  // namespace lsqpoly
