// The statistics of a fit, in the words of a regression summary: the
// residuals of the coefficients at the points, the residual standard error,
// the coefficients' standard errors from the diagonal of the inverse
// normal matrix, R squared and the F test; and a verified bound on how far
// the standard errors may be from those of the exact least-squares
// solution of the data.
//
// The residual sum is formed in double-double from the double
// coefficients, each residual y - p(x) by Horner's rule, so that an exact
// fit has a residual sum of 0. The exact solution's residual sum RSS* lies
// below that of P by (P - P*)^T A* (P - P*) at most, which the bound of the
// coefficients bounds through the normal equations' residual A* (P - P*)
// or through |A_ij| <= sqrt(A_ii A_jj), whichever is smaller. The
// covariance of the coefficients is s^2 A*^-1; each variance, and the
// variance of the fit at new x, is a quadratic form q = w^T M^-1 w of the
// exact scaled matrix M = S A* S (bound.hpp), worked from an approximate
// inverse X~ whose contraction rho = ||I - X~ M|| is below 1: with z = X~ w
// in double-double and r = w - M z,
//   q = w^T z + z^T r + r^T M^-1 r,
// and ||M^-1|| <= ||X~|| / (1 - rho) bounds the last term.
#pragma once

#include <cmath>

#include "doubleDouble.hpp"
#include "leastSquares.hpp"
#include "verdict.hpp"

namespace lsqpoly {

// The polynomial with coefficients P[0..m1-1] at x, by Horner's rule in
// double-double from the double coefficients (m1 >= 1), or from the pairs
// P[i] + low[i] where low is not null; beyond the range of doubles, inf
// with its sign.
DoubleDouble polynomial_at(int m1, const VectorT& P, double x,
                           const VectorT* low = nullptr);

// The residual y - p(x) of that polynomial at the point (x, y), in
// double-double.
DoubleDouble residual_at(int m1, const VectorT& P, double x, double y,
                         const VectorT* low = nullptr);

// The statistics of a fit of n points with m1 coefficients.
struct Statistics {
  int df = 0;        // n - m1, the residual degrees of freedom
  double rss = 0.0;  // the sum of squared residuals of P at the points
  double tss = 0.0;  // the sum of squares of y about their mean
  double s = 0.0;    // the residual standard error sqrt(rss / df), df > 0
  // R squared, 1 - rss / tss, and adjusted for the degrees of freedom,
  // 1 - (rss / df) / (tss / (n - 1)); NaN where tss is 0.
  double r_squared = 0.0;
  double adjusted = 0.0;
  // The F statistic of the fit against the constant alone, on m1 - 1 and
  // df degrees of freedom, and its p-value, for m1 >= 2 and df > 0.
  double f = 0.0;
  double f_p = 0.0;
  // The diagonal of A^-1 as the inverse used gives it, each coefficient's
  // standard error s sqrt(variance), t value P / se and two-sided p-value.
  VectorT variance{};
  VectorT se{};
  VectorT t{};
  VectorT p{};
  // An upper bound of the relative error of s and of every se against the
  // exact least-squares solution's; inf when none can be proven.
  double relative_error = 0.0;
  // Its parts: the bounds of the relative error of the residual sum (from
  // its rounding and from the coefficients' error) and of the diagonal.
  double rss_relative = 0.0;
  double diagonal_relative = 0.0;
  // The diagonal is that of the scaled matrix's inverse in double-double.
  bool double_double = false;
  // Every residual is 0 in double-double: s and the standard errors are 0.
  bool exact = false;
  // For a weighted fit, the exponent a of its weights (weights.hpp): rss,
  // tss and s are those of sigma 2^a, the standard errors and the ratios
  // those of sigma itself (unscaled_rss, unscaled_s).
  int weight_exponent = 0;
  // Those of sigma itself lie beyond the normal range of doubles: they are
  // 0, inf or short of digits.
  bool beyond_range = false;
  // The coefficients the residuals are of, and their bound: those of the
  // solve, or for a refined fit the pairs high[i] + low[i] that carry the
  // refinement on in double-double (extend_refinement), where their bound
  // is the smaller (extended). low is 0 otherwise.
  bool extended = false;
  VectorT high{};
  VectorT low{};
  ErrorBound bound{};
};

// An upper bound of the distance of residual_at of the coefficients of st
// from the exact least-squares polynomial's residual y - p*(x): its
// rounding, and the smaller of fitted_error, a bound of |p(x) - p*(x)|
// (leverage), and st's bound of the coefficients through |x|^i; inf
// without either.
double residual_error_at(int m1, const Statistics& st, double x, double y,
                         double fitted_error);

// The residual sum and the residual standard error of sigma's own weights:
// st.rss 2^2a and st.s 2^a for the weights' exponent a (0 unweighted).
double unscaled_rss(const Statistics& st);
double unscaled_s(const Statistics& st);

// Which scaled inverse the statistics used, for the standard error of the
// fit at new x: one held in the fit's work (null when there is none), with
// its low part (null for an inverse in double) and its contraction.
struct StatisticsWork {
  const MatrixT* X_hi = nullptr;
  const MatrixT* X_lo = nullptr;
  double contraction = HUGE_VAL;
  // The fit's work holds the normal equations' residual at P
  // (normal_residual), through which the fitted values' error is bounded.
  bool residual = false;
};

// Computes the statistics of the fit P[0..m1-1] of the points x[0..n-1],
// y[0..n-1] that solve_fit solved into work and s (a fit, m1 >= 1), the
// diagonal from the scaled matrix's inverse in double-double wherever its
// bound is no larger than that of the inversion's A_inv. sw points at the
// inverse used, in work. With weights not null, those that solve_fit
// weighted the fit with: the residual sum and the sum of squares of y are
// weighted, as are the normal equations. For a refined fit (s.refined) the
// refinement in work is carried on in double-double, so that residuals
// far below the coefficients' rounding to double keep their digits.
void fit_statistics(int n, int m1, const double* x, const double* y,
                    const VectorT& P, const Solution& s, FitWork& work,
                    StatisticsWork& sw, Statistics& st,
                    const Weights* weights = nullptr);

// v^T A*^-1 v for v = (1, x, ..., x^m), the leverage h of a point at x
// (the diagonal of the hat matrix, at a point of the data), from the
// inverse fit_statistics used in work, and an upper bound of its relative
// error through relative (inf when none; NaN and inf without an inverse).
// With fitted_error not null, an upper bound of |p(x) - p*(x)| for the
// coefficients P of fit_statistics and the exact least-squares polynomial
// p*, through the normal equations' residual at P: |z*|^T |r~*| scaled
// back, z* = M^-1 S v (inf without it).
double leverage(int m1, double x, const StatisticsWork& sw, const FitWork& work,
                double& relative, double* fitted_error = nullptr);

// The standard error of the fitted value at x: s sqrt(v^T A^-1 v) for
// v = (1, x, ..., x^m), from the inverse fit_statistics used in work, and
// an upper bound of its relative error through relative (inf when none;
// NaN and inf without an inverse).
double fit_error_at(int m1, double x, const Statistics& st,
                    const StatisticsWork& sw, const FitWork& work,
                    double& relative);

}  // namespace lsqpoly
