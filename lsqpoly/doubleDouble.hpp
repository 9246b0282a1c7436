// Error-free transformations and double-double values: a number held as the
// unevaluated sum hi + lo of two doubles, about 106 bits of precision.
//
// Products use Dekker's splitting, never a fused multiply-add, so that the
// results are the same bytes on every platform. The error bounds below hold
// in round-to-nearest barring overflow and underflow; u is 2^-53.
#pragma once

#include <cmath>

namespace lsqpoly {

struct DoubleDouble {
  double hi;
  double lo;
};

// s + e = a + b exactly, s = fl(a + b) (Knuth's TwoSum).
inline void two_sum(const double a, const double b, double& s, double& e) {
  s = a + b;
  const double bb = s - a;
  e = (a - (s - bb)) + (b - bb);
}

// s + e = a + b exactly, s = fl(a + b), when a is 0 or |a| >= |b|
// (Dekker's FastTwoSum).
inline void fast_two_sum(const double a, const double b, double& s, double& e) {
  s = a + b;
  e = b - (s - a);
}

// hi + lo = a exactly, each half with at most 26 significant bits (Veltkamp's
// splitting). Values beyond 2^995, whose splitting constant product would
// overflow, are split scaled down by 2^28 and scaled back, which is exact.
inline void split(const double a, double& hi, double& lo) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  constexpr double kLarge = 0x1p995;
  if (std::fabs(a) > kLarge) {
    const double scaled = a * 0x1p-28;
    const double c = kSplitter * scaled;
    const double h = c - (c - scaled);
    hi = h * 0x1p28;
    lo = (scaled - h) * 0x1p28;
    return;
  }
  const double c = kSplitter * a;
  hi = c - (c - a);
  lo = a - hi;
}

// A double with its two halves, split once for use in many products.
struct SplitDouble {
  double value;
  double hi;
  double lo;
};

inline SplitDouble split(const double a) {
  SplitDouble s{a, 0.0, 0.0};
  split(a, s.hi, s.lo);
  return s;
}

// p + e = a * b exactly, p = fl(a * b) (Dekker's TwoProduct), from operands
// split beforehand.
inline void two_product(const SplitDouble& a, const SplitDouble& b, double& p,
                        double& e) {
  p = a.value * b.value;
  e = ((a.hi * b.hi - p) + a.hi * b.lo + a.lo * b.hi) + a.lo * b.lo;
}

// hi + lo = (x.hi + x.lo) * y with a relative error of at most 3u^2: x.hi
// comes split in xs, y in ys. The result is normalised (|lo| <= ulp(hi) / 2).
inline DoubleDouble multiply(const SplitDouble& xs, const double xlo,
                             const SplitDouble& ys) {
  double p = 0.0;
  double e = 0.0;
  two_product(xs, ys, p, e);
  e = e + xlo * ys.value;
  DoubleDouble r{};
  fast_two_sum(p, e, r.hi, r.lo);
  return r;
}

// a + b, relative error at most 3u^2 (Joldes, Muller and Popescu's
// accurate double-double addition).
inline DoubleDouble add(const DoubleDouble& a, const DoubleDouble& b) {
  double s = 0.0;
  double e = 0.0;
  double t = 0.0;
  double f = 0.0;
  two_sum(a.hi, b.hi, s, e);
  two_sum(a.lo, b.lo, t, f);
  e = e + t;
  fast_two_sum(s, e, s, e);
  e = e + f;
  DoubleDouble r{};
  fast_two_sum(s, e, r.hi, r.lo);
  return r;
}

inline DoubleDouble negated(const DoubleDouble& a) { return {-a.hi, -a.lo}; }

// a * b, relative error at most about 7u^2: the product of the high parts
// exactly, the cross products rounded.
inline DoubleDouble multiply(const DoubleDouble& a, const DoubleDouble& b) {
  double p = 0.0;
  double e = 0.0;
  two_product(split(a.hi), split(b.hi), p, e);
  e = e + (a.hi * b.lo + a.lo * b.hi);
  DoubleDouble r{};
  fast_two_sum(p, e, r.hi, r.lo);
  return r;
}

// a / b to about double-double precision, by three quotients of the high
// parts, each correcting the remainder of the ones before.
inline DoubleDouble divide(const DoubleDouble& a, const DoubleDouble& b) {
  const double q1 = a.hi / b.hi;
  DoubleDouble r = add(a, negated(multiply(DoubleDouble{q1, 0.0}, b)));
  const double q2 = r.hi / b.hi;
  r = add(r, negated(multiply(DoubleDouble{q2, 0.0}, b)));
  const double q3 = r.hi / b.hi;
  DoubleDouble q{};
  fast_two_sum(q1, q2, q.hi, q.lo);
  return add(q, DoubleDouble{q3, 0.0});
}

// A sum of many normalised double-double terms (|lo| <= u |hi|) with
// compensation (Ogita, Rump and Oishi's Sum2, the low parts of the terms
// going to the compensation c), which keeps the sum of |c| after each of
// its steps, the size of what the compensation's own roundings can lose.
// For N terms whose magnitudes add up to H the value differs from the exact
// sum by at most (N + 1) u^2 H (1 + 2^-20) + u rounded (rounding::
// sum_error): each error of the high parts' sum plus a low part is rounded
// once, and each step of c is off by at most u |c|. For N terms that is
// about N^1.5 u^2 H where the errors cancel as at random, not the N^2 u^2 H
// that bounds the roundings of c without their sizes.
struct CompensatedSum {
  double s = 0.0;
  double c = 0.0;
  double rounded = 0.0;
  void add(const double hi, const double lo) {
    double t = 0.0;
    double e = 0.0;
    two_sum(s, hi, t, e);
    s = t;
    c = c + (e + lo);
    rounded = rounded + std::fabs(c);
  }
  void add(const DoubleDouble& v) { add(v.hi, v.lo); }
  // The sum as a normalised double-double, with no further error.
  [[nodiscard]] DoubleDouble value() const {
    DoubleDouble r{};
    two_sum(s, c, r.hi, r.lo);
    return r;
  }
};

}  // namespace lsqpoly
