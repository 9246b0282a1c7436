// A verified bound on the error of computed least-squares coefficients.
//
// The normal equations of the double data, A* P* = B*, have an exact
// solution P*, the least-squares polynomial of those data. Given the
// coefficients P and the inverse X that double arithmetic produced, the
// bound is established a posteriori, in the manner of Rump's verification
// of linear systems:
//
// 1. A* and B* are recomputed in double-double arithmetic (error-free
//    transformations, Dekker's products): A^ and B^, with a relative error
//    of about 2^-100 that is bounded and carried along.
// 2. The residuals r = B^ - A^ P and R = I - X A^ are formed in
//    double-double, with bounds on their own rounding and on the error of
//    A^ and B^, so that they hold for A* and B*.
// 3. With a diagonal scaling S, when rho = ||S^-1 R S||inf < 1 the matrix A*
//    is regular and e = P - P* satisfies e = -X r* + R e, so that
//      ||S^-1 e||inf <= beta = ||S^-1 X r*||inf / (1 - rho)
//    and, coefficient by coefficient,
//      |e_i| <= |X r*|_i + sum_j |R_ij| s_j beta.
//    s_i is the power of two nearest 1/sqrt(A^_ii): it makes the scaled
//    matrix S A S of power sums have a diagonal between 1/2 and 2, which
//    removes the spread of the powers' magnitudes from rho, and as a power
//    of two it scales without rounding.
// 4. Every step of the bound's own computation in double rounds to nearest;
//    each result is enlarged by a few units in its last place for the
//    roundings it went through, so the bound holds within a few ulps of
//    itself.
#pragma once

#include "doubleDouble.hpp"
#include "leastSquares.hpp"

namespace lsqpoly {

// How far the bound could be established.
enum class BoundStatus {
  kBounded,    // rho < 1: the bound holds
  kSingular,   // rho >= 1: X is too poor an inverse to prove anything
  kNotFinite,  // an input, a power sum or a step of the bound is inf or nan
};

struct ErrorBound {
  BoundStatus status;
  // |P[i] - P*[i]| <= coefficient[i] for i < m1, when bounded.
  VectorT coefficient;
  // The largest of coefficient[0..m1-1]; inf when not bounded.
  double largest;
  // An upper bound of max |P - P*| / max |P*|: largest divided by
  // max |P| - largest; 0 when both are 0, inf when the difference is not
  // positive or when not bounded.
  double relative;
  // rho, the contraction of the scaled R (inf or nan when not finite).
  double contraction;
  // How much the sums of |x^i| |y| exceed those of |A| |P|, weighed
  // through |X| and the scaling: near 1 or below for data close to the
  // fitted polynomial, large when most of y is residual.
  double data_ratio;
  // Rounding in the sums x^i * y of data that are large next to the fitted
  // polynomial weighs more than the rounding in the matrix: data_ratio
  // above 10.
  bool large_data;
};

// The double-double power sums of the data and what bounds their error.
struct PowerSums {
  DoubleDouble value[kSums]{};  // sum of x^p, p = 0 ... 2m
  double error[kSums]{};        // |value - exact| <= error
  DoubleDouble rhs[kOrder]{};   // sum of x^i y, i = 0 ... m
  double rhs_error[kOrder]{};
  double rhs_size[kOrder]{};  // sum of |x^i y|, enlarged
  double tiny[kSums]{};       // error near underflow in value[p]
  double rhs_tiny[kOrder]{};  // and in rhs[i]
};

// The bound's working storage, the caller's.
struct BoundWork {
  PowerSums sums{};
  CompensatedSum sum[kSums]{};
  CompensatedSum rhs[kOrder]{};
  double size[kSums]{};
  double rhs_size[kOrder]{};
  SplitDouble a_split[kSums]{};
  SplitDouble p_split[kOrder]{};
  double h[kOrder]{};      // sum_j |A^hi_k+j| s_j
  double l[kOrder]{};      // sum_j (|A^lo_k+j| + error) s_j
  double scale[kOrder]{};  // s_i
  DoubleDouble r[kOrder]{};
  double r_error[kOrder]{};
  double w[kOrder]{};  // sum_j (|R_ij| + its error) s_j
  double g[kOrder]{};  // bound of |X r*|_i
  double weight_rhs[kOrder]{};
  double weight_matrix[kOrder]{};
};

// Bounds the error of P[0..m1-1], the coefficients computed for the n points
// x[0..n-1], y[0..n-1] with the computed inverse A_inv of their normal
// matrix, in the caller's work. Needs 1 <= m1 <= kOrder.
void error_bound(int n, int m1, const double* x, const double* y,
                 const MatrixT& A_inv, const VectorT& P, BoundWork& work,
                 ErrorBound& b);

}  // namespace lsqpoly
