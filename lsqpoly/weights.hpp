// The weights of a fit to data whose every y has a standard deviation
// sigma: w = 1 / sigma^2, the fit then minimising the sum of w (y - p(x))^2
// over the points, as an error column does in gnuplot and weights in R's
// lm (numpy's polyfit takes w = 1 / sigma, which it squares).
//
// The weights are formed for sigma scaled by the power of two 2^a that
// brings the smallest to [1, 2): the largest weight then lies in (1/4, 1],
// none leaves the range of doubles, and, as every weight is scaled alike,
// no coefficient changes. What depends on the weights' scale, the
// residual sum and the residual standard error, is scaled back when
// printed.
#pragma once

#include "doubleDouble.hpp"

namespace lsqpoly {

// The most the largest sigma may exceed the smallest, as a power of two:
// the weights then lie within 2^-802 of the largest and stay normal
// doubles.
inline constexpr int kSigmaSpread = 400;

// The weights of a data set, in the caller's arrays: w_k = hi[k] + lo[k] in
// double-double, the weight 2^-2a / sigma_k^2, the plain fit taking hi[k].
struct Weights {
  const double* hi = nullptr;
  const double* lo = nullptr;
  // |w_k - 2^-2a / sigma_k^2| <= error 2^-2a / sigma_k^2 for every k.
  double error = 0.0;
  // a: the weights are those of sigma 2^a.
  int exponent = 0;
};

// An upper bound of |1 - q v^2|, the relative error of q as the quotient
// 1 / v^2, from its residual in double-double, for v from 1 to
// 2^kSigmaSpread.
double weight_error(const DoubleDouble& q, double v);

// The weights of sigma[0..n-1] (positive and finite) into hi[0..n-1],
// lo[0..n-1] and w, each a double-double quotient whose error is bounded a
// posteriori from the residual 1 - w sigma^2. false when the largest sigma
// exceeds the smallest 2^kSigmaSpread times or more, with the index of each
// in smallest and largest (which are written in any case).
bool sigma_weights(int n, const double* sigma, double* hi, double* lo,
                   Weights& w, int& smallest, int& largest);

}  // namespace lsqpoly
