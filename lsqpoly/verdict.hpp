// The judgement of a fit: whether the data determine the polynomial, whether
// the normal equations could be solved, and how far the coefficients can be
// trusted.
#pragma once

#include "bound.hpp"
#include "leastSquares.hpp"

namespace lsqpoly {

// A fit is trusted, and printed without a warning, when its verified error
// bound is at most this fraction of its largest coefficient: six
// significant digits of the largest coefficient are then sure.
inline constexpr double kTrustedRelativeError = 1e-6;

// Pivots smaller than this in absolute value stop the inversion.
inline constexpr double kPivotTolerance = 1e-20;

// How solving the normal equations ended.
enum class Outcome {
  kFit,              // coefficients in P, within the trusted error
  kInaccurate,       // coefficients in P, with a bound above it
  kUnverified,       // coefficients in P, but no bound could be established
  kTooFewAbscissas,  // fewer distinct x than coefficients: undetermined
  kNotFinite,        // the power sums hold inf or nan; the inversion failed
  kInversionFailed,  // determined, but lost to rounding in the inversion
};

struct Solution {
  Outcome outcome;
  int distinct;  // distinct abscissas among x[0..n-1]
  // The error bound of the coefficients, after a successful inversion with
  // m1 >= 1 (its status is kNotFinite otherwise).
  ErrorBound bound;
};

// The number of distinct values among x[0..n-1], compared with ==: 0 and -0
// are one value and every NaN is one more. 0 for n <= 0.
int distinct_abscissas(int n, const VectorT& x);

// Fits the polynomial with m1 coefficients to the points x[0..n-1],
// y[0..n-1]: fewer distinct abscissas than coefficients (for m1 >= 1) are
// undetermined without solving anything; otherwise the normal equations are
// built and inverted with the pivot tolerance 1e-20 and, when the inversion
// succeeds with a positive determinant, P[0..m1-1] receives the
// coefficients and their error is bounded. m1 <= 0 is the empty fit, always
// trusted. Reports how it ended in s. Needs n <= kCapacity and
// m1 <= (kCapacity + 1) / 2.
void solve_fit(int n, int m1, const VectorT& x, const VectorT& y, VectorT& P,
               Solution& s);

}  // namespace lsqpoly
