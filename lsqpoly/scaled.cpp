#include "scaled.hpp"

#include <cassert>
#include <cmath>
#include <cstddef>

#include "rounding.hpp"

namespace lsqpoly {

namespace {

using rounding::blocked_sum_error;
using rounding::exponent_of;
using rounding::finite;
using rounding::kBlock;
using rounding::kEta;
using rounding::kNormal;
using rounding::kTiny;
using rounding::kUnderflow;
using rounding::mul_up;
using rounding::scaled;
using rounding::scaled_up;
using rounding::times_power;
using rounding::tiny;
using rounding::up;

// Adds to s.tiny and s.rhs_tiny the error that underflow may cause in the
// powers of xk and their products with yk, for a point whose powers or
// products come near underflow, or whose yk lost bits when y was scaled
// down (lost: by less than the smallest subnormal). Once a power is near
// underflow, |xk| < 1 and every later power adds at most kUnderflow to its
// error; its products with yk carry that error times |yk|, plus kUnderflow
// of their own, plus the power times a lost yk's error. The powers start
// from the point's weight wk, a normal double-double (1 unweighted).
void underflow_errors(const double xk, const double yk, const DoubleDouble wk,
                      const int m1, const bool lost, PowerSums& s) {
  const int top = 2 * (m1 - 1);
  const SplitDouble xs = split(xk);
  const SplitDouble ys = split(yk);
  DoubleDouble power = wk;
  double tiny_error = 0.0;
  for (int p = 0; p <= top; p++) {
    const SplitDouble ps = split(power.hi);
    s.tiny[p] += tiny_error;
    if (p < m1) {
      const DoubleDouble term = multiply(ps, power.lo, ys);
      s.rhs_tiny[p] +=
          mul_up(tiny_error, std::fabs(yk)) +
          (tiny(power.hi, yk, term.hi) ? kUnderflow : 0.0) +
          (lost ? mul_up(std::fabs(power.hi) + tiny_error + std::fabs(power.lo),
                         kEta)
                : 0.0);
    }
    if (p < top) {
      power = multiply(ps, power.lo, xs);
      tiny_error += tiny(xk, xk, power.hi) ? kUnderflow : 0.0;
    }
  }
}

// What the points need beyond their sums: the factor 2^t for y, and where
// a product of the method's own sums falls below the normal range.
struct Shift {
  double first;  // y 2^t = (y first) second
  double second;
  // A term x^i y 2^t below this was below normal unshifted (0 when that
  // cannot be told, for a large shift down).
  double tiny_term;
  bool down;  // t < 0: y 2^t may lose bits below the normal range
};

// What a point's sums need to tell whether they come near underflow: x,
// y as read and times 2^t, and the sizes of its smallest terms.
struct SmallTerms {
  double x;
  double y;        // as read
  double shifted;  // y 2^t
  double top;      // |w x^2m|
  double first;    // |w y 2^t|
  double last;     // |w x^m y 2^t|
};

// Lowers s.tiny_power_from and s.tiny_rhs_from to the first power w x^p
// of a point, and the first product with y 2^t, that falls below the
// normal range (the products unshifted: below tiny_term), each power
// formed as the sums form it.
void mark_tiny(const double xk, const double yk, const DoubleDouble wk,
               const int m1, const double tiny_term, PowerSums& s) {
  const int top = 2 * (m1 - 1);
  const SplitDouble xs = split(xk);
  const SplitDouble ys = split(yk);
  DoubleDouble power = wk;
  for (int p = 0; p <= top; p++) {
    const SplitDouble ps = split(power.hi);
    if (std::fabs(power.hi) < kNormal && p < s.tiny_power_from) {
      s.tiny_power_from = p;
    }
    if (p < m1 && yk != 0.0) {
      const DoubleDouble term = multiply(ps, power.lo, ys);
      if (std::fabs(term.hi) < tiny_term && p < s.tiny_rhs_from) {
        s.tiny_rhs_from = p;
      }
    }
    if (p < top) {
      power = multiply(ps, power.lo, xs);
    }
  }
}

// The allowances of a point whose terms come near underflow, and which of
// them fall below the normal range: |w x^p| and |w x^p y| are monotonic in
// p, so the smallest are at the ends, w (a normal double) and w y, which
// is y unweighted. wk is the point's weight (1 unweighted).
void small_terms(const SmallTerms& t, const int m1, const Shift& shift,
                 const DoubleDouble wk, const bool weighted, PowerSums& s) {
  const double xk = t.x;
  const double yk = t.shifted;
  const bool lost = shift.down && t.y != 0.0 && std::fabs(yk) < kNormal;
  if ((xk != 0.0 && t.top < kTiny) ||
      (yk != 0.0 && (t.first < kTiny || (xk != 0.0 && t.last < kTiny))) ||
      lost) {
    underflow_errors(xk, yk, wk, m1, lost, s);
  }
  if ((t.y != 0.0 && std::fabs(t.y) < kNormal) ||
      (weighted && yk != 0.0 && t.first < shift.tiny_term)) {
    s.tiny_y = true;
  }
  // A first term below the normal range marks the data as tiny_y; beyond
  // it, where |x| < 1, the terms fall from there to the last.
  if (xk != 0.0 &&
      (t.top < kNormal || (yk != 0.0 && t.last < shift.tiny_term))) {
    mark_tiny(xk, yk, wk, m1, shift.tiny_term, s);
  }
}

// Adds the powers of the points k ... k + L - 1 and their products with
// y 2^t to the sums of work, point by point in each sum, each power
// multiplied by the point's weight when weights is not null.
template <int L>
void add_points(const int k, const int m1, const double* x, const double* y,
                const Shift& shift, const Weights* weights, ScaledWork& work) {
  CompensatedSum* sums = work.sum;
  CompensatedSum* rhs = work.rhs;
  double* size = work.size;
  double* rhs_size = work.rhs_size;
  const int top = 2 * (m1 - 1);
  SplitDouble xs[L];
  SplitDouble ys[L];
  DoubleDouble power[L];
  double first_term[L];  // w y 2^t
  double last_term[L];   // w x^m y 2^t
  for (int l = 0; l < L; l++) {
    const double yk = y[k + l] * shift.first * shift.second;
    xs[l] = split(x[k + l]);
    ys[l] = split(yk);
    power[l] = weights != nullptr
                   ? DoubleDouble{weights->hi[k + l], weights->lo[k + l]}
                   : DoubleDouble{1.0, 0.0};
    last_term[l] = yk;
    first_term[l] = yk;
  }
  for (int p = 0; p < m1; p++) {
    SplitDouble ps[L];
    DoubleDouble term[L];
    for (int l = 0; l < L; l++) {
      ps[l] = split(power[l].hi);
      term[l] = multiply(ps[l], power[l].lo, ys[l]);
    }
    for (int l = 0; l < L; l++) {
      sums[p].add(power[l]);
      size[p] += std::fabs(power[l].hi);
      rhs[p].add(term[l]);
      rhs_size[p] += std::fabs(term[l].hi);
      last_term[l] = term[l].hi;
    }
    if (p == 0) {
      for (int l = 0; l < L; l++) {
        first_term[l] = term[l].hi;
      }
    }
    if (p < top) {
      for (int l = 0; l < L; l++) {
        power[l] = multiply(ps[l], power[l].lo, xs[l]);
      }
    }
  }
  for (int p = m1; p <= top; p++) {
    for (int l = 0; l < L; l++) {
      sums[p].add(power[l]);
      size[p] += std::fabs(power[l].hi);
    }
    if (p < top) {
      for (int l = 0; l < L; l++) {
        power[l] = multiply(split(power[l].hi), power[l].lo, xs[l]);
      }
    }
  }
  // Most points have no term near underflow: a few comparisons tell.
  for (int l = 0; l < L; l++) {
    const SmallTerms t{x[k + l],
                       y[k + l],
                       ys[l].value,
                       std::fabs(power[l].hi),
                       std::fabs(first_term[l]),
                       std::fabs(last_term[l])};
    const double smallest = t.first < t.last ? t.first : t.last;
    if (t.top < kTiny || smallest < kTiny || smallest < shift.tiny_term ||
        std::fabs(t.y) < kNormal || shift.down) {
      small_terms(t, m1, shift,
                  weights != nullptr
                      ? DoubleDouble{weights->hi[k + l], weights->lo[k + l]}
                      : DoubleDouble{1.0, 0.0},
                  weights != nullptr, work.sums);
    }
  }
}

// The power t of two that brings the largest finite |y| to 1 or more when
// it is below 1, or to below 2 when it is so large that its products with
// powers of x might overflow; 0 otherwise.
int shift_of(const int n, const double* y) {
  constexpr double kLargeY = 0x1p100;
  double largest = 0.0;
  for (int k = 0; k < n; k++) {
    const double v = std::fabs(y[k]);
    largest = v > largest && v < HUGE_VAL ? v : largest;
  }
  if (largest >= kLargeY) {
    return -exponent_of(largest);
  }
  if (largest == 0.0 || largest >= 1.0) {
    return 0;
  }
  // The exponent of a subnormal counts its leading zero bits.
  int e = 0;
  double v = largest;
  while (v < kNormal) {
    v = v * 0x1p52;
    e -= 52;
  }
  return -(e + exponent_of(v));
}

void power_sums(const int n, const int m1, const double* x, const double* y,
                const int t, const Weights* weights, ScaledWork& work) {
  PowerSums& s = work.sums;
  CompensatedSum* sums = work.sum;
  CompensatedSum* rhs = work.rhs;
  double* size = work.size;
  double* rhs_size = work.rhs_size;
  const int top = 2 * (m1 - 1);
  for (int p = 0; p <= top; p++) {
    sums[p] = CompensatedSum{};
    size[p] = 0.0;
    s.tiny[p] = 0.0;
  }
  for (int i = 0; i < m1; i++) {
    rhs[i] = CompensatedSum{};
    rhs_size[i] = 0.0;
    s.rhs_tiny[i] = 0.0;
  }
  s.tiny_data = false;
  s.tiny_y = false;
  s.tiny_power_from = kSums;
  s.tiny_rhs_from = kSums;
  s.m1 = m1;
  const int first = t > 1000 ? 1000 : t;
  const Shift shift{times_power(1.0, first), times_power(1.0, t - first),
                    t - 1022 >= -1074 ? times_power(1.0, t - 1022) : 0.0,
                    t < 0};

  // Blocks of kBlock points, each summed on its own and then added to the
  // sums of the blocks, so that the static part of the allowance grows with
  // the block's and the blocks' count rather than the points'. Within a
  // block, four points at a time: their chains of products are
  // independent, so they overlap in the processor, and each sum still
  // takes its terms in the order of the points.
  const bool blocked = n > kBlock;
  for (int p = 0; p <= top; p++) {
    work.blocks[p] = CompensatedSum{};
    work.rounded[p] = 0.0;
  }
  for (int i = 0; i < m1; i++) {
    work.rhs_blocks[i] = CompensatedSum{};
    work.rhs_rounded[i] = 0.0;
  }
  for (int start = 0; start < n; start += kBlock) {
    const int end = n - start > kBlock ? start + kBlock : n;
    int k = start;
    for (; k + 4 <= end; k += 4) {
      add_points<4>(k, m1, x, y, shift, weights, work);
    }
    for (; k < end; k++) {
      add_points<1>(k, m1, x, y, shift, weights, work);
    }
    if (blocked) {
      for (int p = 0; p <= top; p++) {
        work.blocks[p].add(sums[p].value());
        work.rounded[p] += sums[p].rounded;
        sums[p] = CompensatedSum{};
      }
      for (int i = 0; i < m1; i++) {
        work.rhs_blocks[i].add(rhs[i].value());
        work.rhs_rounded[i] += rhs[i].rounded;
        rhs[i] = CompensatedSum{};
      }
    }
  }
  const CompensatedSum* total = blocked ? work.blocks : sums;
  const CompensatedSum* rhs_total = blocked ? work.rhs_blocks : rhs;

  // |power.hi| is within 2u of the exact |w x^p| (relative), and each sum
  // of magnitudes takes n roundings. Weights off by a relative error add
  // that much of each sum's size.
  for (int p = 0; p <= top; p++) {
    s.value[p] = total[p].value();
    const double magnitude = up(size[p], n + 2);
    s.error[p] = blocked_sum_error(
        n, p, magnitude, work.rounded[p] + total[p].rounded, s.tiny[p]);
    if (weights != nullptr) {
      s.error[p] = up(s.error[p] + mul_up(weights->error, magnitude), 1);
    }
  }
  for (int i = 0; i < m1; i++) {
    s.rhs[i] = rhs_total[i].value();
    s.rhs_size[i] = up(rhs_size[i], n + 2);
    s.rhs_error[i] = blocked_sum_error(
        n, i + 1, s.rhs_size[i], work.rhs_rounded[i] + rhs_total[i].rounded,
        s.rhs_tiny[i]);
    if (weights != nullptr) {
      s.rhs_error[i] =
          up(s.rhs_error[i] + mul_up(weights->error, s.rhs_size[i]), 1);
    }
  }
}

}  // namespace

bool build_scaled_system(const int n, const int m1, const double* x,
                         const double* y, ScaledWork& work,
                         const Weights* weights) {
  assert(m1 >= 1 && m1 <= kOrder);
  work.system.shift = shift_of(n, y);
  power_sums(n, m1, x, y, work.system.shift, weights, work);
  return scale_system(m1, work);
}

bool rounded_sums(const int m1, const ScaledWork& work, MatrixT& A,
                  VectorT& B) {
  assert(m1 >= 1 && m1 <= work.sums.m1);
  const PowerSums& s = work.sums;
  double value[kSums];
  for (int p = 0; p <= 2 * (m1 - 1); p++) {
    // Normalised, the high part is the sum rounded to nearest.
    value[p] = s.value[p].hi;
    if (!std::isfinite(value[p]) || !std::isfinite(s.value[p].lo)) {
      return false;
    }
  }
  double rhs[kOrder];
  for (int i = 0; i < m1; i++) {
    rhs[i] = times_power(s.rhs[i].hi, -work.system.shift);
    if (!std::isfinite(rhs[i]) || !std::isfinite(s.rhs[i].lo)) {
      return false;
    }
  }
  for (int i = 0; i < m1; i++) {
    for (int j = 0; j < m1; j++) {
      A[i][j] = value[i + j];
    }
    B[i] = rhs[i];
  }
  return true;
}

bool scale_system(const int m1, ScaledWork& work) {
  assert(m1 >= 1 && m1 <= work.sums.m1);
  ScaledSystem& sys = work.system;
  PowerSums& s = work.sums;
  s.tiny_data = s.tiny_y || 2 * (m1 - 1) >= s.tiny_power_from ||
                m1 - 1 >= s.tiny_rhs_from;
  sys.tiny_data = s.tiny_data;
  for (int p = 0; p <= 2 * (m1 - 1); p++) {
    if (!finite(s.value[p]) || !std::isfinite(s.error[p])) {
      return false;
    }
  }
  int a[kOrder];  // s_i = 2^a_i
  for (int i = 0; i < m1; i++) {
    if (!finite(s.rhs[i]) || !std::isfinite(s.rhs_error[i])) {
      return false;
    }
    const double diagonal = s.value[static_cast<std::ptrdiff_t>(2) * i].hi;
    if (!std::isnormal(diagonal) || diagonal < 0.0) {
      return false;
    }
    // The power of two within a factor of 2 of 1 / sqrt(diagonal).
    a[i] = -(exponent_of(diagonal) / 2);
    sys.scale[i] = times_power(1.0, a[i]);
  }
  for (int i = 0; i < m1; i++) {
    for (int j = 0; j < m1; j++) {
      // s_i s_j, a power of two from 2^-1022 to 2^1022: one exact factor.
      const double f = sys.scale[i] * sys.scale[j];
      const DoubleDouble& v = s.value[i + j];
      const DoubleDouble scaled_v{v.hi * f, v.lo * f};
      const double scaled_error = s.error[i + j] * f;
      sys.A[i][j] = scaled_v;
      // A scaling down may lose bits below the normal range.
      const bool lost =
          f < 1.0 && ((v.hi != 0.0 && std::fabs(scaled_v.hi) < kNormal) ||
                      (v.lo != 0.0 && std::fabs(scaled_v.lo) < kNormal) ||
                      (s.error[i + j] != 0.0 && scaled_error < kNormal));
      sys.A_error[i][j] = scaled_error + (lost ? 3.0 * kEta : 0.0);
    }
    double error = 0.0;
    sys.B[i] = {scaled(s.rhs[i].hi, a[i], error),
                scaled(s.rhs[i].lo, a[i], error)};
    sys.B_error[i] = scaled_up(s.rhs_error[i], a[i]) + error;
    sys.B_size[i] = scaled_up(s.rhs_size[i], a[i]);
  }
  return true;
}

}  // namespace lsqpoly
