#include "verdict.hpp"

#include <cassert>
#include <cmath>

namespace lsqpoly {

int distinct_abscissas(const int n, const VectorT& x) {
  int count = 0;
  for (int k = 0; k < n; k++) {
    bool seen = false;
    for (int j = 0; j < k && !seen; j++) {
      seen = (x[j] == x[k]);
    }
    if (!seen) {
      count++;
    }
  }
  return count;
}

void solve_fit(const int n, const int m1, const VectorT& x, const VectorT& y,
               VectorT& P, Solution& s) {
  assert(n <= kCapacity && m1 <= (kCapacity + 1) / 2);
  // The normal equations, in static storage and rewritten in the part each
  // fit uses.
  static MatrixT A;
  static MatrixT A_inv;
  static VectorT B;

  s.outcome = Outcome::kFit;
  s.distinct = distinct_abscissas(n, x);
  s.bound.status = BoundStatus::kNotFinite;
  // Never for m1 <= 0: the empty system is solved trivially.
  if (s.distinct < m1) {
    s.outcome = Outcome::kTooFewAbscissas;
    return;
  }

  generate_A(n, m1, x, A);
  generate_B(n, m1, x, y, B);
  // Every power sum stands in the first row or the last column.
  bool finite = true;
  for (int i = 0; i < m1; i++) {
    finite = finite && std::isfinite(A[0][i]) && std::isfinite(A[i][m1 - 1]);
  }

  double det_A = 0.0;
  int err = 0;
  matrix_inverse(m1, A, kPivotTolerance, A_inv, det_A, err);

  // A NaN determinant fails the comparison and rejects the fit too.
  if (err != 0 || !(det_A > 0.0)) {
    s.outcome = finite ? Outcome::kInversionFailed : Outcome::kNotFinite;
    return;
  }

  matrixProduct(m1, m1, A_inv, B, P);
  if (m1 <= 0) {
    return;
  }
  error_bound(n, m1, x, y, A_inv, P, s.bound);
  switch (s.bound.status) {
    case BoundStatus::kBounded:
      if (!(s.bound.relative <= kTrustedRelativeError)) {
        s.outcome = Outcome::kInaccurate;
      }
      break;
    case BoundStatus::kSingular:
    case BoundStatus::kNotFinite:
      s.outcome = Outcome::kUnverified;
      break;
  }
}

}  // namespace lsqpoly
