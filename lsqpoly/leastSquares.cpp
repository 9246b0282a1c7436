/*
 * Builds the normal equations from the points (generate_A, generate_B), inverts their matrix,
 * multiplies matrix by vector and evaluates the resulting polynomial. The coefficients come from
 * applying the inverse of A to B with matrixProduct. matrix_inverse destroys its input, so a
 * caller that still needs A has to keep a copy.
 */
#include "leastSquares.hpp"

#include <cassert>
#include <cmath>

namespace lsqpoly {

void generate_A(const int n, const int m1, const double* x, MatrixT& A,
                const double* w) {
  assert(m1 <= kOrder);
  // The power sums s(p), p = 0 ... 2m.
  double s[kSums] = {};
  const int m = m1 - 1;
  // Widened so that the bound cannot overflow for any degree, however
  // negative; a negative bound makes no sums.
  const long long top = 2LL * m;

  if (w == nullptr) {
    // Every x^0 is 1, so the unweighted sum of order 0 is the count itself.
    s[0] = static_cast<double>(n);
    for (int p = 1; p <= top; p++) {
      double sum = 0.0;
      for (int k = 0; k < n; k++) {
        sum += std::pow(x[k], static_cast<double>(p));
      }
      s[p] = sum;
    }
  } else {
    for (int p = 0; p <= top; p++) {
      double sum = 0.0;
      for (int k = 0; k < n; k++) {
        sum += w[k] * std::pow(x[k], static_cast<double>(p));
      }
      s[p] = sum;
    }
  }

  // An entry depends only on i + j, so m1 = 3 fills nine entries from the five sums s[0] to s[4],
  // and A comes out exactly symmetric.
  for (int i = 0; i < m1; i++) {
    for (int j = 0; j < m1; j++) {
      A[i][j] = s[i + j];
    }
  }
}

void generate_B(const int n, const int m1, const double* x, const double* y,
                VectorT& B, const double* w) {
  assert(m1 <= kOrder);
  const int m = m1 - 1;
  if (w != nullptr) {
    // Raised to 0 so that B[0] is written even for m1 <= 0, as in the unweighted branch.
    const int top = m > 0 ? m : 0;
    for (int p = 0; p <= top; p++) {
      double sum = 0.0;
      for (int k = 0; k < n; k++) {
        sum += w[k] * std::pow(x[k], static_cast<double>(p)) * y[k];
      }
      B[p] = sum;
    }
    return;
  }
  double sum = 0.0;
  for (int k = 0; k < n; k++) {
    sum += y[k];
  }
  B[0] = sum;

  for (int p = 1; p <= m; p++) {
    sum = 0.0;
    for (int k = 0; k < n; k++) {
      sum += std::pow(x[k], static_cast<double>(p)) * y[k];
    }
    B[p] = sum;
  }
}

namespace {

// Tells the observer of an inversion, if there is one, where it stands.
void notify(const InverseObserver observer, void* context,
            const InverseStep& step, const MatrixT& a, const MatrixT& b) {
  if (observer != nullptr) {
    observer(context, step, a, b);
  }
}

}  // namespace

void matrix_inverse(int n, MatrixT& a, double eps, MatrixT& b, double& det_a,
                    int& err, const InverseObserver observer, void* context) {
  assert(n <= kOrder);
  // b starts as the identity and goes through every row operation made on a, so it holds the
  // inverse once a has become the identity.
  for (int i = 0; i < n; i++) {
    for (int j = 0; j < n; j++) {
      b[i][j] = (i == j) ? 1.0 : 0.0;
    }
  }

  det_a = 1.0;
  err = 0;

  for (int k = 0; k < n && err == 0; k++) {
    // Partial pivoting: the largest magnitude in column k from row k down;
    // on equal magnitudes the upper row wins.
    double amax = std::fabs(a[k][k]);
    int maxpos = k;
    for (int i = k + 1; i < n; i++) {
      if (std::fabs(a[i][k]) > amax) {
        amax = std::fabs(a[i][k]);
        maxpos = i;
      }
    }

    if (maxpos != k) {
      for (int j = 0; j < n; j++) {
        double aux = a[k][j];
        a[k][j] = a[maxpos][j];
        a[maxpos][j] = aux;
        aux = b[k][j];
        b[k][j] = b[maxpos][j];
        b[maxpos][j] = aux;
      }
      // For rows {0, 2} and {3, 4} the exchange makes this -1; the pivots 3 and 2 then take it to
      // -3 and -6, the determinant.
      det_a = -det_a;
    }

    // Tested before det_a is multiplied, so after a failure det_a holds only the earlier pivots
    // and the signs of the exchanges, this step's included.
    if (std::fabs(a[k][k]) < eps) {
      err = 1;
      notify(observer, context,
             {InverseStage::kPivotChosen, k, maxpos, a[k][k], det_a, true}, a,
             b);
    } else {
      det_a = det_a * a[k][k];
      notify(observer, context,
             {InverseStage::kPivotChosen, k, maxpos, a[k][k], det_a, false}, a,
             b);

      // Copied because the loop overwrites a[k][k] at j = k, while later columns still need the
      // old pivot.
      double aux = a[k][k];
      for (int j = 0; j < n; j++) {
        a[k][j] = a[k][j] / aux;
        b[k][j] = b[k][j] / aux;
      }

      // Rows above k are reduced as well as those below, so no back substitution follows. The
      // multiplier is copied first, since a[i][k] becomes 0 within the inner loop.
      for (int i = 0; i < n; i++) {
        if (i != k) {
          aux = a[i][k];
          for (int j = 0; j < n; j++) {
            a[i][j] = a[i][j] - a[k][j] * aux;
            b[i][j] = b[i][j] - b[k][j] * aux;
          }
        }
      }
      notify(observer, context,
             {InverseStage::kStepDone, k, maxpos, 1.0, det_a, false}, a, b);
    }
  }
}

double polynomial_value(const int m1, const VectorT& P, const double x) {
  // For P = {1, 0, 2} and x = 3, v runs 2, 6, 19, which is 1 + 2*9.
  double v = P[m1 - 1];
  for (int i = m1 - 2; i >= 0; i--) {
    v = v * x + P[i];
  }
  return v;
}

void matrixProduct(const int n, const int m, const MatrixT& A, const VectorT& B,
                   VectorT& C) {
  assert(n <= kOrder && m <= kOrder);
  for (int i = 0; i < n; i++) {
    double s = 0.0;
    for (int k = 0; k < m; k++) {
      s = s + A[i][k] * B[k];
    }
    // Stored while later rows still read all of B, which is why C must be a different array.
    C[i] = s;
  }
}

}  // namespace lsqpoly
