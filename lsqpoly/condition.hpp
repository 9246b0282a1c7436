// Condition numbers for the explanation: why the normal equations lose
// digits that the points themselves do not.
#pragma once

#include "leastSquares.hpp"

namespace lsqpoly {

// The singular values of the m x m matrix M (m <= kOrder), largest first,
// into sigma[0..m-1], by one-sided Jacobi rotations on M, which it
// overwrites. M is scaled by a power of two first, so that no square
// overflows; a singular value too small beside the largest to survive that
// scaling comes out 0. false when M holds inf or nan.
bool singular_values(int m, MatrixT& M, double* sigma);

// The condition number in the 2-norm of the n x m1 Vandermonde matrix V,
// V(k, j) = x[k]^j (std::pow, as the power sums take it), for
// 1 <= m1 <= kOrder: its largest singular value over its smallest, from
// the triangle R of a QR factorization of V made a row at a time by Givens
// rotations (R is the caller's). When V has smaller rank than m1, rounding
// makes it about 1e16 or more, inf when a singular value comes out 0; nan
// when a power is not finite. With weights w[0..n-1] (not null), of V's rows
// each times sqrt(w[k]), whose V^T V is the weighted normal matrix.
double vandermonde_condition(int n, int m1, const double* x, MatrixT& R,
                             const double* w = nullptr);

// The 2-norm of the m x m matrix M: its largest singular value, working
// in scratch. nan when M holds inf or nan.
double norm2(int m, const MatrixT& M, MatrixT& scratch);

}  // namespace lsqpoly
