// Least-squares polynomial fitting through the normal equations.
//
// Vectors and matrices are fixed-capacity arrays owned by the caller. Every
// routine receives the logical sizes it works on and touches only the leading
// entries (or the leading square block) of that size; sizes must lie between
// 0 and the capacity. Results go to caller-supplied arrays.
#pragma once

// The capacity, a constant of the build (11 unless the build sets another).
#ifndef LSQPOLY_CAPACITY
#define LSQPOLY_CAPACITY 11
#endif

namespace lsqpoly {
inline constexpr int kCapacity = LSQPOLY_CAPACITY;
static_assert(kCapacity >= 1 && kCapacity <= 1001,
              "the capacity must lie between 1 and 1001");

using VectorT = double[kCapacity];
using MatrixT = double[kCapacity][kCapacity];

// Fills the leading m1 x m1 block of A with the normal-equation matrix of the
// n points with abscissas x[0..n-1]: A[i][j] = sum over k of x[k]^(i+j).
// The power sums are kept in a vector of kCapacity entries, so 2 m1 - 1 may
// be at most kCapacity; n too may be at most kCapacity.
// n <= 0 gives an all-zero block; m1 <= 0 writes nothing.
void generate_A(int n, int m1, const VectorT& x, MatrixT& A);

// Fills B[0..m1-1] with the right-hand side of the normal equations:
// B[i] = sum over k of x[k]^i * y[k]. B[0] (the plain sum of the ordinates)
// is written even when m1 <= 0. n and m1 may be at most kCapacity.
void generate_B(int n, int m1, const VectorT& x, const VectorT& y, VectorT& B);

// Inverts the leading n x n block of a into b by Gauss-Jordan elimination
// with partial pivoting. a is destroyed (reduced towards the identity).
// Reports through det_a the product of the pivots with one change of sign
// per row exchange, and through err 0 on success or 1 when a pivot smaller
// than eps in absolute value stopped the elimination; on failure det_a and b
// hold the partial results of the steps made. a and b must be distinct; n
// may be at most kCapacity.
void matrix_inverse(int n, MatrixT& a, double eps, MatrixT& b, double& det_a,
                    int& err);

// Where matrix_inverse_traced is in a step of the elimination when it calls
// its observer.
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

// matrix_inverse, calling observer (when not null) at both stages of every
// step it makes; the arithmetic is the same.
void matrix_inverse_traced(int n, MatrixT& a, double eps, MatrixT& b,
                           double& det_a, int& err, InverseObserver observer,
                           void* context);

// C[i] = sum over k < m of A[i][k] * B[k] for i < n: the n x m leading block
// of A times the vector B. C must not be B; n and m may be at most
// kCapacity.
void matrixProduct(int n, int m, const MatrixT& A, const VectorT& B,
                   VectorT& C);

}  // namespace lsqpoly
