// Least-squares polynomial fitting through the normal equations.
//
// The points are vectors x[0..n-1] and y[0..n-1] that the caller owns,
// passed as pointers with their length. The normal equations are
// fixed-capacity arrays, also the caller's: every routine receives the
// logical size it works on and touches only the leading entries (or the
// leading square block) of that size. Results go to caller-supplied arrays.
#pragma once

#include "ieee.hpp"

// The limits, constants of the build: at most this many points, and
// polynomials of at most this degree.
#ifndef LSQPOLY_MAX_POINTS
#define LSQPOLY_MAX_POINTS 1000000
#endif
#ifndef LSQPOLY_MAX_DEGREE
#define LSQPOLY_MAX_DEGREE 10
#endif

namespace lsqpoly {

inline constexpr int kMaxPoints = LSQPOLY_MAX_POINTS;
inline constexpr int kMaxDegree = LSQPOLY_MAX_DEGREE;
static_assert(kMaxPoints >= 1 && kMaxPoints <= 10000000,
              "the point limit must lie between 1 and 10,000,000");
static_assert(kMaxDegree >= 0 && kMaxDegree <= 100,
              "the degree limit must lie between 0 and 100");

// The order of the largest normal equations (the number of coefficients),
// and the number of power sums they are made of, orders 0 ... 2 kMaxDegree.
inline constexpr int kOrder = kMaxDegree + 1;
inline constexpr int kSums = 2 * kMaxDegree + 1;

using VectorT = double[kOrder];
using MatrixT = double[kOrder][kOrder];

// Fills the leading m1 x m1 block of A with the normal-equation matrix of
// the n points with abscissas x[0..n-1]: A[i][j] = sum over k of x[k]^(i+j).
// n <= 0 gives an all-zero block (n itself as s(0)); m1 <= 0 writes nothing.
// With weights w[0..n-1] (not null), the weighted sums: sum over k of
// w[k] * x[k]^(i+j), s(0) the sum of the weights. Needs m1 <= kOrder.
void generate_A(int n, int m1, const double* x, MatrixT& A,
                const double* w = nullptr);

// Fills B[0..m1-1] with the right-hand side of the normal equations:
// B[i] = sum over k of x[k]^i * y[k]. B[0] (the plain sum of the ordinates)
// is written even when m1 <= 0. With weights w[0..n-1] (not null), the
// terms are (w[k] * x[k]^i) * y[k]. Needs m1 <= kOrder.
void generate_B(int n, int m1, const double* x, const double* y, VectorT& B,
                const double* w = nullptr);

// Where matrix_inverse is in a step of the elimination when it calls its
// observer.
enum class InverseStage {
  // The pivot row is chosen and exchanged into row k; for a pivot that
  // passes the tolerance the determinant includes it. a still holds the
  // multipliers a[i][k] with which the other rows will be reduced.
  kPivotChosen,
  // Row k is divided by the pivot and every other row reduced.
  kStepDone,
};

// One step of the elimination, as its observer sees it.
struct InverseStep {
  InverseStage stage;
  int k;          // the column, from 0
  int pivot_row;  // the row the pivot stood in before the exchange
  double pivot;   // a[k][k] after the exchange (1 at kStepDone, divided)
  double det;     // the determinant so far
  bool failed;    // the pivot is below eps: the elimination stops here
};

// Called with the step and the matrices as they stand.
using InverseObserver = void (*)(void* context, const InverseStep& step,
                                 const MatrixT& a, const MatrixT& b);

// Inverts the leading n x n block of a into b by Gauss-Jordan elimination
// with partial pivoting. a is destroyed (reduced towards the identity).
// Reports through det_a the product of the pivots with one change of sign
// per row exchange, and through err 0 on success or 1 when a pivot smaller
// than eps in absolute value stopped the elimination; on failure det_a and b
// hold the partial results of the steps made. observer, when not null, is
// called at both stages of every step made; the arithmetic is the same. a
// and b must be distinct; n <= kOrder.
void matrix_inverse(int n, MatrixT& a, double eps, MatrixT& b, double& det_a,
                    int& err, InverseObserver observer = nullptr,
                    void* context = nullptr);

// The polynomial with coefficients P[0..m1-1] at x by Horner's rule in
// double, from the highest power down (m1 >= 1).
double polynomial_value(int m1, const VectorT& P, double x);

// C[i] = sum over k < m of A[i][k] * B[k] for i < n: the n x m leading block
// of A times the vector B. C must not be B; n and m <= kOrder.
void matrixProduct(int n, int m, const MatrixT& A, const VectorT& B,
                   VectorT& C);

}  // namespace lsqpoly
