/*
 * Solves the scaled system by repeated correction with one approximate inverse and keeps the step
 * whose rounded coefficients get the smallest bound. The inverse is chosen once and then only
 * read; RefineWork carries it, the running unknowns and the step count between calls. refine_fit
 * must run first, since extend_refinement goes on from the unknowns and inverse it left, with the
 * same m1 and system.
 */
#include "refine.hpp"

#include <cassert>
#include <cmath>

#include "verdict.hpp"

namespace lsqpoly {

namespace {

// Compares high parts only. A NaN fails the comparison and is passed over, so the result can be 0
// or an ordinary number although an entry is NaN.
double largest_of(const int m1, const DoubleDouble* v) {
  double largest = 0.0;
  for (int i = 0; i < m1; i++) {
    const double a = std::fabs(v[i].hi);
    largest = a > largest ? a : largest;
  }
  return largest;
}

// r = S B - (S A S) P in double-double.
void residual(const int m1, const ScaledSystem& sys, const DoubleDouble* P,
              DoubleDouble* r) {
  // Near the solution the products almost cancel S B, so all terms go into one compensated sum;
  // rounding to double on the way would lose the digits the next correction is made from.
  for (int i = 0; i < m1; i++) {
    CompensatedSum sum;
    sum.add(sys.B[i]);
    for (int j = 0; j < m1; j++) {
      sum.add(negated(multiply(sys.A[i][j], P[j])));
    }
    r[i] = sum.value();
  }
}

// d = X v in double-double, X = X_hi + X_lo.
void product(const int m1, const RefineWork& w, const DoubleDouble* v,
             DoubleDouble* d) {
  for (int i = 0; i < m1; i++) {
    CompensatedSum sum;
    for (int k = 0; k < m1; k++) {
      sum.add(multiply(DoubleDouble{w.X_hi[i][k], w.X_lo[i][k]}, v[k]));
    }
    d[i] = sum.value();
  }
}

// The coefficients P_i = s_i 2^-t P~_i, rounded to double.
void unscale(const int m1, const ScaledSystem& sys, const DoubleDouble* Pt,
             VectorT& P) {
  for (int i = 0; i < m1; i++) {
    // Each scale is a power of two, so within the normal range only this sum rounds: P~ = 8, s =
    // 2^-3 and t = 2 give 8 / 8 / 4 = 0.25.
    const double v = Pt[i].hi + Pt[i].lo;
    P[i] = std::ldexp(v * sys.scale[i], -sys.shift);
  }
}

// Chooses the inverse: the double one of the program's Gauss-Jordan where
// it contracts well, else the double-double one; false when neither can
// be made.
bool choose_inverse(const int m1, BoundWork& bound, RefineWork& w) {
  const ScaledSystem& sys = bound.system;
  for (int i = 0; i < m1; i++) {
    for (int j = 0; j < m1; j++) {
      // The inversion reduces this copy, as later residuals need the system intact. Zeroed low
      // parts let product read a double inverse like a double-double one.
      w.a[i][j] = sys.A[i][j].hi;
      w.X_lo[i][j] = 0.0;
    }
  }
  double det = 0.0;
  int err = 0;
  matrix_inverse(m1, w.a, kPivotTolerance, w.X_hi, det, err);
  // HUGE_VAL marks a failed inversion and fails the test below, as a NaN contraction would, so
  // either leads to the double-double elimination.
  w.double_contraction =
      err == 0 ? contraction(m1, w.X_hi, nullptr, bound) : HUGE_VAL;
  if (w.double_contraction < kRefineContraction) {
    w.inverse = RefineInverse::kDouble;
    return true;
  }
  if (invert_double_double(m1, sys, w)) {
    w.inverse = RefineInverse::kDoubleDouble;
    return true;
  }
  w.inverse = RefineInverse::kNone;
  return false;
}

}  // namespace

// As matrix_inverse does it in double.
bool invert_double_double(const int m1, const ScaledSystem& sys,
                          RefineWork& w) {
  for (int i = 0; i < m1; i++) {
    for (int j = 0; j < m1; j++) {
      w.M[i][j] = sys.A[i][j];
      w.N[i][j] = {i == j ? 1.0 : 0.0, 0.0};
    }
  }
  for (int k = 0; k < m1; k++) {
    int maxpos = k;
    for (int i = k + 1; i < m1; i++) {
      if (std::fabs(w.M[i][k].hi) > std::fabs(w.M[maxpos][k].hi)) {
        maxpos = i;
      }
    }
    if (maxpos != k) {
      for (int j = 0; j < m1; j++) {
        const DoubleDouble m = w.M[k][j];
        w.M[k][j] = w.M[maxpos][j];
        w.M[maxpos][j] = m;
        const DoubleDouble n = w.N[k][j];
        w.N[k][j] = w.N[maxpos][j];
        w.N[maxpos][j] = n;
      }
    }
    // A copy, because the division at j = k overwrites the pivot while later columns still need
    // it. The negated test below refuses a NaN pivot too.
    const DoubleDouble pivot = w.M[k][k];
    if (!(std::fabs(pivot.hi) >= kDoubleDoublePivot)) {
      return false;
    }
    for (int j = 0; j < m1; j++) {
      w.M[k][j] = divide(w.M[k][j], pivot);
      w.N[k][j] = divide(w.N[k][j], pivot);
    }
    for (int i = 0; i < m1; i++) {
      if (i != k) {
        // Taken before the loop, which changes M[i][k] at j = k.
        const DoubleDouble f = negated(w.M[i][k]);
        for (int j = 0; j < m1; j++) {
          w.M[i][j] = add(w.M[i][j], multiply(f, w.M[k][j]));
          w.N[i][j] = add(w.N[i][j], multiply(f, w.N[k][j]));
        }
      }
    }
  }
  for (int i = 0; i < m1; i++) {
    for (int j = 0; j < m1; j++) {
      w.X_hi[i][j] = w.N[i][j].hi;
      w.X_lo[i][j] = w.N[i][j].lo;
    }
  }
  return true;
}

bool refine_fit(const int m1, BoundWork& bound, RefineWork& work, VectorT& P,
                ErrorBound& b, const RefineObserver observer, void* context) {
  assert(m1 >= 1 && m1 <= kOrder);
  const ScaledSystem& sys = bound.system;
  work.step = 0;
  work.best_step = 0;
  work.residual = 0.0;
  work.correction = 0.0;
  work.bound.status = BoundStatus::kNotFinite;
  const bool made = choose_inverse(m1, bound, work);
  if (observer != nullptr) {
    observer(context, work);
  }
  if (!made) {
    return false;
  }
  const MatrixT* low =
      work.inverse == RefineInverse::kDoubleDouble ? &work.X_lo : nullptr;

  // The start: P~ = X~ S B.
  product(m1, work, sys.B, work.P);
  double previous = HUGE_VAL;
  while (work.step < kMaxRefineSteps) {
    residual(m1, sys, work.P, work.r);
    product(m1, work, work.r, work.d);
    for (int i = 0; i < m1; i++) {
      work.P[i] = add(work.P[i], work.d[i]);
    }
    work.step++;
    const double size = largest_of(m1, work.P);
    work.residual = largest_of(m1, work.r);
    // Unknowns that are all 0 give a correction of 0, which ends the loop without a division by
    // zero.
    work.correction = size > 0.0 ? largest_of(m1, work.d) / size : 0.0;
    unscale(m1, sys, work.P, work.coefficients);
    verify(m1, work.X_hi, low, work.coefficients, bound, work.bound);
    // A later step may round to a larger bound than an earlier one: the
    // smallest proven is kept.
    if (work.bound.status == BoundStatus::kBounded &&
        (work.best_step == 0 ||
         work.bound.largest <= work.best_bound.largest)) {
      work.best_step = work.step;
      for (int i = 0; i < m1; i++) {
        work.best[i] = work.coefficients[i];
      }
      work.best_bound = work.bound;
    }
    if (observer != nullptr) {
      observer(context, work);
    }
    // A correction that no longer shrinks is at the level of rounding.
    if (!(work.correction >= kSettled) || !(work.correction < previous)) {
      // The negated tests stop on a NaN ratio too. With corrections 2^-30, 2^-58 and 2^-62 the
      // third ends the loop, its step already judged.
      break;
    }
    previous = work.correction;
  }
  if (work.best_step == 0) {
    return false;
  }
  for (int i = 0; i < m1; i++) {
    P[i] = work.best[i];
  }
  b = work.best_bound;
  return true;
}

bool extend_refinement(const int m1, const ScaledSystem& sys, RefineWork& work,
                       VectorT& hi, VectorT& lo) {
  assert(m1 >= 1 && m1 <= kOrder);
  // refine_fit makes a step only once it has an inverse.
  if (work.step == 0) {
    return false;
  }
  double previous = HUGE_VAL;
  for (int step = 0; step < kMaxRefineSteps; step++) {
    residual(m1, sys, work.P, work.r);
    product(m1, work, work.r, work.d);
    DoubleDouble next[kOrder];
    for (int i = 0; i < m1; i++) {
      // Held apart from work.P so that a step whose correction does not shrink is dropped;
      // refine_fit leaves such a step in work.P.
      next[i] = add(work.P[i], work.d[i]);
    }
    const double size = largest_of(m1, next);
    const double correction = size > 0.0 ? largest_of(m1, work.d) / size : 0.0;
    if (!(correction < previous)) {
      break;
    }
    for (int i = 0; i < m1; i++) {
      work.P[i] = next[i];
    }
    // Tested after the copy, so the last small correction is kept.
    if (!(correction >= kDoubleDoubleSettled)) {
      break;
    }
    previous = correction;
  }
  // largest_of passes over NaN, so the tests above can miss one. All parts are checked before the
  // first write, which keeps hi and lo untouched on failure, though work.P has changed.
  for (int i = 0; i < m1; i++) {
    if (!std::isfinite(work.P[i].hi) || !std::isfinite(work.P[i].lo)) {
      return false;
    }
  }
  for (int i = 0; i < m1; i++) {
    hi[i] = std::ldexp(work.P[i].hi * sys.scale[i], -sys.shift);
    lo[i] = std::ldexp(work.P[i].lo * sys.scale[i], -sys.shift);
  }
  return true;
}

}  // namespace lsqpoly
