// A verified bound on the error of computed least-squares coefficients.
//
// The normal equations of the double data, A* P* = B*, have an exact
// solution P*, the least-squares polynomial of those data. Given the
// coefficients P and an approximate inverse X, the bound is established a
// posteriori, in the manner of Rump's verification of linear systems:
//
// 1. A* and B* are recomputed in double-double arithmetic (error-free
//    transformations, Dekker's products): A^ and B^, with a relative error
//    of about 2^-100 that is bounded and carried along. The ordinates are
//    first multiplied by a power of two 2^t that brings the largest to 1 or
//    more, which changes no digit (the fit is linear in y) and keeps tiny
//    data away from underflow.
// 2. Everything after is worked in a scaled system, S A S and S B, with S
//    the diagonal of powers of two s_i nearest 1/sqrt(A_ii): its matrix has
//    a diagonal between 1/2 and 2, which removes the spread of the powers'
//    magnitudes, and scaling by powers of two is exact. Its unknowns are
//    S^-1 P 2^t, and X becomes X~ = S^-1 X S^-1, an approximate inverse of
//    S A S.
// 3. The residuals r~ = S B^ - S A^ S (S^-1 P) and R~ = I - X~ (S A^ S) are
//    formed with bounds on their own rounding and on the error of A^ and
//    B^, so that they hold for A* and B*. When rho = ||R~||inf < 1, S A* S
//    is regular and the scaled error e~ = S^-1 (P - P*) 2^t satisfies
//    e~ = -X~ r~* + R~ e~, so that
//      ||e~||inf <= beta = ||X~ r~*||inf / (1 - rho)
//    and, coefficient by coefficient,
//      |e~_i| <= |X~ r~*|_i + sum_j |R~_ij| beta,
//    which s_i 2^-t turns back into a bound of |P_i - P*_i|.
// 4. Every step of the bound's own computation in double rounds to
//    nearest. A sum of nonnegative terms is enlarged by a few units in its
//    last place for the roundings it went through; a product of nonzero
//    factors, which may fall below the normal range where rounding is no
//    longer relative, also gets the smallest subnormal, 2^-1074, per
//    rounding. So the bound holds at every magnitude, within a few ulps of
//    itself.
#pragma once

#include "doubleDouble.hpp"
#include "leastSquares.hpp"
#include "scaled.hpp"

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
  // An upper bound of the size of the computed and of the exact
  // polynomial on the data, relative to the data's: the largest scaled
  // |P~_i| plus its bound, over the largest scaled sum of |x^i y|, which
  // is near sqrt(n) times the size of y. Far below 1 for a fit that is (near)
  // zero next to y; inf when not bounded or when y is 0.
  double data_relative;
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
  // A power of x, or its product with y, falls below the normal range of
  // doubles, where the method's sums lose digits to underflow.
  bool tiny_data;
};

// The bound's working storage, the caller's: the scaled system's, and the
// bound's own.
struct BoundWork : ScaledWork {
  MatrixT X{};         // the scaled inverse X~ of a double inverse
  double P[kOrder]{};  // the scaled unknowns S^-1 P 2^t
  double P_error[kOrder]{};
  DoubleDouble r[kOrder]{};
  double r_error[kOrder]{};
  double r_size[kOrder]{};  // sum of |(S A^ S)_ij| |P~_j|, enlarged
  double w[kOrder]{};       // sum_j (|R~_ij| + its error)
  double g[kOrder]{};       // bound of |X~ r~*|_i
};

// The residual r = b - (S A^ S) p in double-double of the scaled system
// sys, for b[0..m1-1] within b_error[i] of the right-hand side meant and
// p[0..m1-1] within p_error[j] of the vector meant: r_error[i] bounds its
// distance from the residual of those with the exact scaled matrix, and
// r_size[i] the size of its terms, sum_j |(S A^ S)_ij p_j| + |b_i|,
// enlarged.
void system_residual(int m1, const ScaledSystem& sys, const DoubleDouble* b,
                     const double* b_error, const double* p,
                     const double* p_error, DoubleDouble* r, double* r_error,
                     double* r_size);

// The scaled unknowns P~ = S^-1 P 2^t of P[0..m1-1] into work.P (exact,
// unless a scaling down falls below the normal range: their error in
// work.P_error), and the residual r~ = S B^ 2^t - (S A^ S) P~ of the
// scaled normal equations of work.system at them into work.r, with the
// bound of its error against the exact system in work.r_error and the size
// of its terms in work.r_size. false when a scaled unknown is not finite.
// With P_lo not null, the coefficients are the pairs P + P_lo (refined in
// double-double): work.P holds the high parts, and the residual is that of
// the pairs.
bool normal_residual(int m1, const VectorT& P, BoundWork& work,
                     const VectorT* P_lo = nullptr);

// X~ = S^-1 A_inv S^-1 into work.X: the scaled matrix's approximate inverse
// that an approximate inverse A_inv of the normal matrix gives.
void scale_inverse(int m1, const MatrixT& A_inv, BoundWork& work);

// rho = ||I - X~ (S A S)||inf, enlarged to bound it for the exact system,
// with X~ = X_hi (+ X_lo, when not null) an approximate inverse of the
// scaled matrix of work.system: below 1, X~ proves S A* S regular, and each
// step of a refinement with X~ shrinks the error about rho times.
double contraction(int m1, const MatrixT& X_hi, const MatrixT* X_lo,
                   BoundWork& work);

// Bounds the error of P[0..m1-1] against the exact least-squares solution,
// with X~ = X_hi (+ X_lo, when not null) an approximate inverse of the
// scaled matrix of work.system, which build_scaled_system made. Writes b.
// With P_lo not null, bounds the error of the pairs P + P_lo instead.
void verify(int m1, const MatrixT& X_hi, const MatrixT* X_lo, const VectorT& P,
            BoundWork& work, ErrorBound& b, const VectorT* P_lo = nullptr);

// Bounds the error of P[0..m1-1], the coefficients computed for the n points
// x[0..n-1], y[0..n-1] (weighted by weights when not null) with the
// computed inverse A_inv of their normal matrix, in the caller's work.
// Needs 1 <= m1 <= kOrder. Returns whether work.system holds the scaled
// system of the data (build_scaled_system; with summed, scale_system from
// the sums work holds already for m1 or more coefficients).
bool error_bound(int n, int m1, const double* x, const double* y,
                 const MatrixT& A_inv, const VectorT& P, BoundWork& work,
                 ErrorBound& b, const Weights* weights = nullptr,
                 bool summed = false);

}  // namespace lsqpoly
