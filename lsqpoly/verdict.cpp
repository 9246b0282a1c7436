#include "verdict.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace lsqpoly {

namespace {

void notify(const FitObserver* observer, const FitStage stage,
            const FitWork& work, const Solution& s) {
  if (observer != nullptr && observer->stage != nullptr) {
    observer->stage(observer->context, stage, work, s);
  }
}

// Counts the runs of equal values in v[0..n-1], sorted without NaN.
int runs(const int n, const double* v) {
  int count = n > 0 ? 1 : 0;
  for (int k = 1; k < n; k++) {
    count += v[k] != v[k - 1] ? 1 : 0;
  }
  return count;
}

}  // namespace

bool prints_zero(const int m1, const VectorT& P, const int digits) {
  for (int i = 0; i < m1; i++) {
    if (digits == 0 ? !(std::fabs(P[i]) < kPrintedZero) : P[i] != 0.0) {
      return false;
    }
  }
  return true;
}

namespace {

// The verdict on the coefficients P[0..m1-1] with a bound in s.bound,
// printed with digits significant digits (0: six decimals).
void judge(Solution& s, const int m1, const VectorT& P, const int digits) {
  switch (s.bound.status) {
    case BoundStatus::kBounded: {
      s.zero_fit = s.bound.data_relative <= kTrustedRelativeError;
      const bool says_zero = prints_zero(m1, P, digits);
      const bool sure_zero = s.zero_fit && says_zero;
      s.outcome = s.bound.relative <= kTrustedRelativeError || sure_zero
                      ? Outcome::kFit
                      : Outcome::kInaccurate;
      break;
    }
    case BoundStatus::kSingular:
    case BoundStatus::kNotFinite:
      s.outcome = Outcome::kUnverified;
      break;
  }
}

// Where the bound b of P[0..m1-1], proven with an inverse in double, is
// not established or not trusted, proves it again with the inverse of the
// scaled matrix in double-double and keeps that bound where it is smaller:
// a poor inverse weighs the errors that no double can avoid (those of
// coefficients that underflow, say) on every coefficient. Whether it did.
bool prove_in_double_double(const int m1, const VectorT& P, FitWork& work,
                            ErrorBound& b) {
  const bool trusted =
      b.status == BoundStatus::kBounded && b.relative <= kTrustedRelativeError;
  if (trusted || b.status == BoundStatus::kNotFinite ||
      !invert_double_double(m1, work.bound.system, work.refine)) {
    return false;
  }
  ErrorBound again{};
  verify(m1, work.refine.X_hi, &work.refine.X_lo, P, work.bound, again);
  if (again.status != BoundStatus::kBounded ||
      (b.status == BoundStatus::kBounded && !(again.largest < b.largest))) {
    return false;
  }
  b = again;
  return true;
}

// What the observer of a refinement needs to tell the fit's observer.
struct Refining {
  const FitObserver* observer;
  const FitWork* work;
  const Solution* s;
};

void observe_refinement(void* context, const RefineWork& /*work*/) {
  const Refining& r = *static_cast<const Refining*>(context);
  notify(r.observer, FitStage::kRefining, *r.work, *r.s);
}

// Refines the fit in work and, when the refined coefficients have a bound
// below the inversion's, or the inversion has none, takes them and judges
// them.
void refine_solution(const int n, const int m1, const double* x,
                     const double* y, const Weights* weights, FitWork& work,
                     VectorT& P, Solution& s, const FitObserver* observer,
                     const int digits) {
  if (!work.scaled &&
      !(work.prepared >= m1
            ? scale_system(m1, work.bound)
            : build_scaled_system(n, m1, x, y, work.bound, weights))) {
    return;
  }
  work.scaled = true;
  Refining context{observer, &work, &s};
  ErrorBound b{};
  VectorT refined{};
  if (!refine_fit(m1, work.bound, work.refine, refined, b,
                  observer != nullptr ? observe_refinement : nullptr,
                  &context)) {
    return;
  }
  s.refine_steps = work.refine.step;
  s.refined_step = work.refine.best_step;
  const bool double_double =
      work.refine.inverse == RefineInverse::kDoubleDouble ||
      prove_in_double_double(m1, refined, work, b);
  if (s.bound.status == BoundStatus::kBounded && b.largest > s.bound.largest) {
    s.plain_kept = true;
    s.refined_bound = b;
    return;
  }
  for (int i = 0; i < m1; i++) {
    P[i] = refined[i];
  }
  s.verified_in_double_double = double_double;
  s.bound = b;
  s.refined = true;
  judge(s, m1, P, digits);
}

// Whether the normal matrix of x times 2^-e, e the exponent that brings
// the largest |x| (finite, as the power sums are) below 1 and to at least
// 1/2, inverts where that of x did not (for x at most 1/2 in size):
// A(i,j) 2^(-(i+j) e), exact below overflow. Writes the largest |x| to
// largest.
bool fails_by_scale(const int n, const int m1, const double* x, FitWork& work,
                    double& largest) {
  largest = 0.0;
  for (int k = 0; k < n; k++) {
    const double a = std::fabs(x[k]);
    largest = a > largest ? a : largest;
  }
  if (m1 < 2 || !(largest > 0.0) || largest >= 0.5) {
    return false;
  }
  const int e = std::ilogb(largest) + 1;
  for (int i = 0; i < m1; i++) {
    for (int j = 0; j < m1; j++) {
      work.a[i][j] = std::ldexp(work.A[i][j], -(i + j) * e);
    }
  }
  double det = 0.0;
  int err = 0;
  matrix_inverse(m1, work.a, kPivotTolerance, work.scaled_inverse, det, err);
  return inversion_accepted(err, det);
}

}  // namespace

bool inversion_accepted(const int err, const double det) {
  // A NaN determinant fails the comparison and rejects the fit too.
  return err == 0 && det > 0.0;
}

int distinct_abscissas(const int n, const double* x, double* scratch) {
  // Data from a logger or a spreadsheet are often sorted already: then one
  // pass counts them. A NaN fails every comparison, so data with more than
  // one point and a NaN take the sort.
  bool sorted = true;
  for (int k = 1; k < n && sorted; k++) {
    sorted = x[k - 1] <= x[k];
  }
  if (sorted) {
    return runs(n, x);
  }
  int nans = 0;
  int kept = 0;
  for (int k = 0; k < n; k++) {
    if (std::isnan(x[k])) {
      nans++;
    } else {
      scratch[kept++] = x[k];
    }
  }
  std::sort(scratch, scratch + kept);
  return runs(kept, scratch) + nans;
}

namespace {

// Whether the plain normal equations of n points and m1 coefficients are
// pow's sums (kPowSumPoints, kPowSumCoefficients).
bool by_pow(const int n, const int m1) {
  return n <= kPowSumPoints && m1 <= kPowSumCoefficients;
}

// Forms the plain normal equations of m1 coefficients into work.A and
// work.B: beyond pow's sizes, and where built says that work.bound holds
// the double-double sums for m1 or more, those rounded, when they are
// finite; else pow's sums (weighted by the weights' high parts). Returns
// whether the rounded ones were taken.
bool plain_sums(const int n, const int m1, const double* x, const double* y,
                const bool built, FitWork& work, const Weights* weights) {
  if (built && !by_pow(n, m1) && rounded_sums(m1, work.bound, work.A, work.B)) {
    return true;
  }
  const double* w = weights != nullptr ? weights->hi : nullptr;
  generate_A(n, m1, x, work.A, w);
  generate_B(n, m1, x, y, work.B, w);
  return false;
}

}  // namespace

void prepare_fits(const int n, const int m1, const double* x, const double* y,
                  FitWork& work, const Weights* weights) {
  assert(m1 >= 1 && m1 <= kOrder);
  work.distinct = distinct_up_to(n, x, m1);
  // The sums serve the lower systems whether or not the highest scales.
  static_cast<void>(build_scaled_system(n, m1, x, y, work.bound, weights));
  static_cast<void>(plain_sums(n, m1, x, y, true, work, weights));
  work.prepared = m1;
}

int distinct_up_to(const int n, const double* x, const int limit) {
  assert(limit >= 0 && limit <= kOrder);
  double seen[kOrder];
  int kept = 0;
  int count = 0;
  for (int k = 0; k < n && count < limit; k++) {
    // A NaN equals nothing, itself included: one more each.
    bool known = false;
    for (int v = 0; v < kept && !known; v++) {
      known = seen[v] == x[k];
    }
    if (!known) {
      if (x[k] == x[k]) {
        seen[kept++] = x[k];
      }
      count++;
    }
  }
  return count;
}

void solve_fit(const int n, const int m1, const double* x, const double* y,
               double* scratch, FitWork& work, VectorT& P, Solution& s,
               const FitObserver* observer, const bool refine, const int digits,
               const Weights* weights) {
  assert(m1 <= kOrder);
  s.outcome = Outcome::kFit;
  s.refined = false;
  s.verified_in_double_double = false;
  s.plain_kept = false;
  s.zero_fit = false;
  s.small_x = false;
  s.largest_x = 0.0;
  s.refine_steps = 0;
  s.refined_step = 0;
  work.scaled = false;
  const bool prepared = m1 >= 1 && work.prepared >= m1;
  // Only the explanation shows the whole count; the solve needs to know
  // whether there are m1.
  if (prepared) {
    s.distinct = work.distinct < m1 ? work.distinct : m1;
  } else if (observer != nullptr || m1 < 0) {
    s.distinct = distinct_abscissas(n, x, scratch);
  } else {
    s.distinct = distinct_up_to(n, x, m1);
  }
  s.det = 1.0;
  s.err = 0;
  s.bound.status = BoundStatus::kNotFinite;
  notify(observer, FitStage::kCounted, work, s);
  // Never for m1 <= 0: the empty system is solved trivially.
  if (s.distinct < m1) {
    s.outcome = Outcome::kTooFewAbscissas;
    return;
  }

  // Beyond the sizes of pow's sums, those of the bound, rounded, where
  // they are finite and scale; else pow's, which the bound then tries
  // again.
  bool summed = prepared;
  if (!prepared) {
    const bool built =
        !by_pow(n, m1) && build_scaled_system(n, m1, x, y, work.bound, weights);
    summed = plain_sums(n, m1, x, y, built, work, weights);
  }
  // Every power sum stands in the first row or the last column. Sums that
  // overflowed, or an x that is inf or nan, leave nothing to invert: an
  // infinite pivot would pass the tolerance and make the determinant inf.
  for (int i = 0; i < m1; i++) {
    if (!std::isfinite(work.A[0][i]) || !std::isfinite(work.A[i][m1 - 1])) {
      s.outcome = Outcome::kNotFinite;
    }
  }
  notify(observer, FitStage::kBuilt, work, s);
  if (s.outcome == Outcome::kNotFinite) {
    return;
  }

  for (int i = 0; i < m1; i++) {
    for (int j = 0; j < m1; j++) {
      work.a[i][j] = work.A[i][j];
    }
  }
  matrix_inverse(m1, work.a, kPivotTolerance, work.A_inv, s.det, s.err,
                 observer != nullptr ? observer->step : nullptr,
                 observer != nullptr ? observer->context : nullptr);
  notify(observer, FitStage::kInverted, work, s);

  if (inversion_accepted(s.err, s.det)) {
    matrixProduct(m1, m1, work.A_inv, work.B, P);
    if (m1 <= 0) {
      return;
    }
    work.scaled = error_bound(n, m1, x, y, work.A_inv, P, work.bound, s.bound,
                              weights, summed);
    if (work.scaled) {
      s.verified_in_double_double =
          prove_in_double_double(m1, P, work, s.bound);
    }
    judge(s, m1, P, digits);
    work.product = P;
    notify(observer, FitStage::kJudged, work, s);
  } else {
    s.outcome = Outcome::kInversionFailed;
    s.small_x = fails_by_scale(n, m1, x, work, s.largest_x);
  }
  if (refine && m1 >= 1) {
    refine_solution(n, m1, x, y, weights, work, P, s, observer, digits);
  }
}

}  // namespace lsqpoly
