// What a fit prints beyond its coefficient line, on request: the summary
// of its statistics in the words of R's summary(lm), its residuals at the
// points, and its values at new x.
#pragma once

#include <cstdio>

#include "format.hpp"
#include "leastSquares.hpp"
#include "statistics.hpp"

namespace lsqpoly {

// p-values below this print as "< 2e-16", as R prints them: the double
// epsilon.
inline constexpr double kSmallestP = 2.220446049250313e-16;

// A cell of a table that holds text (shorter than a number's room).
numdemo::NumberText word_cell(const char* text);

// A statistic with `significant` digits ("%.*g"); nan without a sign.
numdemo::NumberText statistic_text(double v, int significant);

// The digits of the statistics beyond the coefficients: digits, or 6 for
// 0.
int significant_of(int digits);

// A p-value with three significant digits (digits when given), "< 2e-16"
// below kSmallestP.
numdemo::NumberText p_text(double p, int digits);

// Writes the summary of the fit P[0..m1-1] of n points with statistics st:
//   Coefficients:
//         Estimate  Std. Error  t value  Pr(>|t|)
//   x^0   ...
//   Residual standard error: S on DF degrees of freedom
//   R-squared: R, adjusted R-squared: A
//   F-statistic: F on M and DF degrees of freedom, p-value: P
// the estimates and standard errors as the coefficients are printed
// (digits significant digits, 0 for six decimals), the other statistics
// with digits significant digits (6 for 0), p-values with 3 (digits when
// given). Without degrees of freedom only the estimates and one line
// saying why; for degree 0 no R squared and F, as for the constant alone
// they say nothing; where every y is the same, one line in place of them.
void write_statistics(std::FILE* out, int n, int m1, const VectorT& P,
                      const Statistics& st, int digits);

// Writes one line "x y p(x) y-p(x)" for each point, p(x) and the residual
// from polynomial_at (of P, or of the pairs P + low where low is not
// null) rounded to double, then "sum of squared residuals:
// S" with the double-double sum rss; the numbers as the coefficients are
// printed, S with digits significant digits (6 for 0). For a weighted fit
// (weighted), rss is the weighted sum, which the last line calls
// "chi-square, the sum of ((y-p(x))/sigma)^2: S".
void write_point_residuals(std::FILE* out, int n, int m1, const double* x,
                           const double* y, const VectorT& P,
                           const VectorT* low, double rss, int digits,
                           bool weighted = false);

// Writes one line "X p(X)" for each of at[0..count-1], p(X) from
// polynomial_at (of P, or of P + low), and with st (not null) the standard
// error of the fitted value there after it; the numbers as the coefficients are
// printed.
void write_values_at(std::FILE* out, int m1, const VectorT& P,
                     const VectorT* low, const double* at, int count,
                     const Statistics* st, const StatisticsWork& sw,
                     const FitWork& work, int digits);

// Writes the warning line for standard errors whose relative error bound
// `relative` (the largest of the coefficients' and the fitted values')
// exceeds kTrustedRelativeError, or nothing: its cause is the
// coefficients' own warning where the fit is not trusted, else the
// conditioning of the normal equations in the precision of the inverse
// used, or residuals at the level of the coefficients' rounding (refine:
// the coefficients are refined already).
void write_statistics_warning(std::FILE* errout, double relative,
                              const Solution& s, const Statistics& st,
                              bool refine);

}  // namespace lsqpoly
