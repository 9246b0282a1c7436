#include "bound.hpp"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace lsqpoly {

namespace {

constexpr double kU = 0x1p-53;   // unit roundoff of double
constexpr double kU2 = kU * kU;  // of double-double, nearly
// The smallest subnormal: what a product that falls below the normal range
// may lose beyond its relative rounding, and what a scaling by a negative
// power of two may lose there.
constexpr double kEta = 0x1p-1074;
constexpr double kNormal = 0x1p-1022;  // the smallest normal double
// A product of two non-zero doubles below this may lose the exactness of
// Dekker's product to underflow, by at most kUnderflow.
constexpr double kTiny = 0x1p-968;
constexpr double kUnderflow = 0x1p-1021;

// v >= 0, a sum of nonnegative terms computed in `steps` roundings to
// nearest, enlarged so that it is not below the exact sum. A sum never
// underflows, so a relative enlargement is enough; the enlargement rounds
// too, and an enlarged 0 stays 0, which only exact zeros give.
double up(const double v, const int steps) {
  return v * (1.0 + 2.0 * (steps + 2) * kU);
}

// a * b for a, b >= 0, never below the exact product: relative, and the
// smallest subnormal more when both are non-zero, for a product that falls
// below the normal range rounds by up to half of it.
double mul_up(const double a, const double b) {
  const double p = a * b;
  return p + p * (4.0 * kU) + (a != 0.0 && b != 0.0 ? kEta : 0.0);
}

// Whether the product a * b = p of non-zero factors may have lost its
// exactness to underflow.
bool tiny(const double a, const double b, const double p) {
  return std::fabs(p) < kTiny && a != 0.0 && b != 0.0;
}

// The larger of a and b; a when either is NaN. (No call into
// the C library: the program's cost is counted in instructions.)
double larger(const double a, const double b) { return b > a ? b : a; }

// v 2^e for any e from -2200 to 2200, by exact steps of at most 2^1000: as
// exact as one multiplication, which is exact unless the result overflows
// or falls below the normal range.
double times_power(double v, int e) {
  while (e > 1000) {
    v = v * 0x1p1000;
    e -= 1000;
  }
  while (e < -1000) {
    v = v * 0x1p-1000;
    e += 1000;
  }
  const auto bits = static_cast<std::uint64_t>(e + 1023) << 52U;
  return v * std::bit_cast<double>(bits);
}

// v 2^e, adding to error what a scaling down below the normal range may
// lose (less than the smallest subnormal).
double scaled(const double v, const int e, double& error) {
  const double r = times_power(v, e);
  if (e < 0 && v != 0.0 && std::fabs(r) < kNormal) {
    error += kEta;
  }
  return r;
}

// A bound v >= 0 scaled by 2^e, never below the exact v 2^e.
double scaled_up(const double v, const int e) {
  double error = 0.0;
  const double r = scaled(v, e, error);
  return r + error;
}

// e for a positive normal d = f 2^e, 1 <= f < 2, from its bits.
int exponent_of(const double d) {
  constexpr int kBias = 1023;
  const auto bits = std::bit_cast<std::uint64_t>(d);
  return static_cast<int>((bits >> 52U) & 0x7ffU) - kBias;
}

// Error of a compensated sum of `terms` terms whose magnitudes add up to
// size, each carrying a relative error of at most 4 (products + 1) u^2 from
// the products that made it, plus the error `tiny_error` of terms made
// near underflow.
double sum_error(const int terms, const int products, const double size,
                 const double tiny_error) {
  const double t = terms + 2.0;
  return up(mul_up((4.0 * t * t + 4.0 * (products + 1)) * kU2, size), 1) +
         up(tiny_error, terms);
}

// Adds to s.tiny and s.rhs_tiny the error that underflow may cause in the
// powers of xk and their products with yk, for a point whose powers or
// products come near underflow, or whose yk lost bits when y was scaled
// down (lost: by less than the smallest subnormal). Once a power is near
// underflow, |xk| < 1 and every later power adds at most kUnderflow to its
// error; its products with yk carry that error times |yk|, plus kUnderflow
// of their own, plus the power times a lost yk's error.
void underflow_errors(const double xk, const double yk, const int m1,
                      const bool lost, PowerSums& s) {
  const int top = 2 * (m1 - 1);
  const SplitDouble xs = split(xk);
  const SplitDouble ys = split(yk);
  DoubleDouble power{1.0, 0.0};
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

// Adds the powers of the points k ... k + L - 1 and their products with
// y 2^t to the sums of work, point by point in each sum.
template <int L>
void add_points(const int k, const int m1, const double* x, const double* y,
                const Shift& shift, BoundWork& work) {
  CompensatedSum* sums = work.sum;
  CompensatedSum* rhs = work.rhs;
  double* size = work.size;
  double* rhs_size = work.rhs_size;
  const int top = 2 * (m1 - 1);
  SplitDouble xs[L];
  SplitDouble ys[L];
  DoubleDouble power[L];
  double last_term[L];  // x^m y 2^t
  for (int l = 0; l < L; l++) {
    const double yk = y[k + l] * shift.first * shift.second;
    xs[l] = split(x[k + l]);
    ys[l] = split(yk);
    power[l] = {1.0, 0.0};
    last_term[l] = yk;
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
  // |x^p| and |x^p y| are monotonic in p: the smallest are at the ends.
  for (int l = 0; l < L; l++) {
    const double xk = x[k + l];
    const double yk = ys[l].value;
    const double xtop = std::fabs(power[l].hi);
    const double ytop = std::fabs(last_term[l]);
    const bool lost = shift.down && y[k + l] != 0.0 && std::fabs(yk) < kNormal;
    if ((xk != 0.0 && xtop < kTiny) ||
        (yk != 0.0 && (std::fabs(yk) < kTiny || (xk != 0.0 && ytop < kTiny))) ||
        lost) {
      underflow_errors(xk, yk, m1, lost, work.sums);
    }
    if ((xk != 0.0 && xtop < kNormal) ||
        (y[k + l] != 0.0 && std::fabs(y[k + l]) < kNormal) ||
        (yk != 0.0 && xk != 0.0 && ytop < shift.tiny_term)) {
      work.sums.tiny_data = true;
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
                const int t, BoundWork& work) {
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
  const int first = t > 1000 ? 1000 : t;
  const Shift shift{times_power(1.0, first), times_power(1.0, t - first),
                    t - 1022 >= -1074 ? times_power(1.0, t - 1022) : 0.0,
                    t < 0};

  // Four points at a time: their chains of products are independent, so
  // they overlap in the processor, and each sum still takes its terms in
  // the order of the points.
  int k = 0;
  for (; k + 4 <= n; k += 4) {
    add_points<4>(k, m1, x, y, shift, work);
  }
  for (; k < n; k++) {
    add_points<1>(k, m1, x, y, shift, work);
  }

  // |power.hi| is within 2u of the exact |x^p| (relative), and each sum of
  // magnitudes takes n roundings.
  for (int p = 0; p <= top; p++) {
    s.value[p] = sums[p].value();
    s.error[p] = sum_error(n, p, up(size[p], n + 2), s.tiny[p]);
  }
  for (int i = 0; i < m1; i++) {
    s.rhs[i] = rhs[i].value();
    s.rhs_size[i] = up(rhs_size[i], n + 2);
    s.rhs_error[i] = sum_error(n, i + 1, s.rhs_size[i], s.rhs_tiny[i]);
  }
}

bool finite(const DoubleDouble& v) {
  return std::isfinite(v.hi) && std::isfinite(v.lo);
}

// The residual r~ = S B^ 2^t - (S A^ S) P~ in double-double, with the
// bound of its error against the exact system and the size of its terms.
void scaled_residual(const int m1, BoundWork& work) {
  const ScaledSystem& sys = work.system;
  SplitDouble p[kOrder];
  bool exact = true;  // every P~_j is exact
  bool zero = true;   // and 0
  for (int j = 0; j < m1; j++) {
    p[j] = split(-work.P[j]);
    exact = exact && work.P_error[j] == 0.0;
    zero = zero && work.P[j] == 0.0;
  }
  for (int i = 0; i < m1; i++) {
    CompensatedSum sum;
    sum.add(sys.B[i]);
    double magnitude = std::fabs(sys.B[i].hi);
    // The errors of A~ and P~ times what they multiply: products of
    // nonnegative doubles, each off by u of itself and at most the
    // smallest subnormal.
    double data_error = 0.0;
    int tiny_steps = 0;
    for (int j = 0; j < m1; j++) {
      const DoubleDouble& a = sys.A[i][j];
      const DoubleDouble term = multiply(split(a.hi), a.lo, p[j]);
      sum.add(term);
      magnitude += std::fabs(term.hi);
      data_error += sys.A_error[i][j] * std::fabs(p[j].value);
      if (!exact) {
        data_error += (std::fabs(a.hi) + std::fabs(a.lo)) * work.P_error[j];
      }
      tiny_steps += tiny(a.hi, p[j].value, term.hi) ? 1 : 0;
    }
    work.r[i] = sum.value();
    work.r_size[i] = up(magnitude, m1 + 2);
    work.r_error[i] =
        sum_error(m1 + 1, 1, work.r_size[i], tiny_steps * kUnderflow) +
        up(sys.B_error[i] + up(data_error, 4 * m1 + 2), 1) +
        (!zero || !exact ? 2.0 * m1 * kEta : 0.0);
  }
}

// gamma_k = k u / (1 - k u), enlarged.
double gamma(const int k) { return up(k * kU / (1.0 - k * kU), 3); }

// The row sums w_i of |R~| = |I - X~ (S A^ S)| and their bound against the
// exact system, for a double X~: R~ is formed in double from the high parts
// of the scaled matrix, its error bounded by
// gamma (I + |X~| |A~hi|) + |X~| (|A~lo| + error of A~) plus the smallest
// subnormal per product; the error's share of the row sums comes through
// the vectors h and l at a cost of m1^2, not m1^3.
void row_sums_double(const int m1, const MatrixT& X, BoundWork& work) {
  const ScaledSystem& sys = work.system;
  const double g = gamma(m1 + 1);
  double h[kOrder];  // sum_j |A~hi_kj|
  double l[kOrder];  // sum_j (|A~lo_kj| + its error)
  for (int k = 0; k < m1; k++) {
    double hk = 0.0;
    double lk = 0.0;
    for (int j = 0; j < m1; j++) {
      hk += std::fabs(sys.A[k][j].hi);
      lk += std::fabs(sys.A[k][j].lo) + sys.A_error[k][j];
    }
    h[k] = up(hk, m1 + 1);
    l[k] = up(lk, 2 * m1 + 1);
  }
  // Each product of the error's share is off by u of itself and at most the
  // smallest subnormal; the products that form R~ likewise.
  const double products = 2.0 * m1 * static_cast<double>(m1) * kEta;
  double c[kOrder];  // gamma h_k + l_k
  for (int k = 0; k < m1; k++) {
    c[k] = up(mul_up(g, h[k]) + l[k], 1);
  }
  for (int i = 0; i < m1; i++) {
    double row = 0.0;
    double error = 0.0;
    for (int j = 0; j < m1; j++) {
      double rij = i == j ? 1.0 : 0.0;
      for (int k = 0; k < m1; k++) {
        rij -= X[i][k] * sys.A[k][j].hi;
      }
      row += std::fabs(rij);
    }
    for (int k = 0; k < m1; k++) {
      error += std::fabs(X[i][k]) * c[k];
    }
    work.w[i] =
        up(up(row, m1 + 1) + up(g + up(error, 2 * m1 + 2) + products, 2), 1);
  }
}

// The same for a double-double X~ = X_hi + X_lo: each entry of R~ is a
// compensated sum of the identity, the exact products X_hi A~hi and the
// rounded products X_hi A~lo and X_lo A~hi; the roundings of those, the
// products X_lo A~lo and the error of A~ are bounded, not summed.
void row_sums_double_double(const int m1, const MatrixT& X_hi,
                            const MatrixT& X_lo, BoundWork& work) {
  const ScaledSystem& sys = work.system;
  for (int i = 0; i < m1; i++) {
    double row = 0.0;
    double error = 0.0;
    for (int j = 0; j < m1; j++) {
      CompensatedSum sum;
      sum.add(i == j ? 1.0 : 0.0, 0.0);
      double magnitude = i == j ? 1.0 : 0.0;  // of all terms
      double rounded = 0.0;                   // of the rounded products alone
      double rest = 0.0;
      int tiny_steps = 0;
      for (int k = 0; k < m1; k++) {
        const DoubleDouble& a = sys.A[k][j];
        const double xh = -X_hi[i][k];
        const double xl = -X_lo[i][k];
        double p = 0.0;
        double e = 0.0;
        two_product(split(xh), split(a.hi), p, e);
        const double high_low = xh * a.lo;
        const double low_high = xl * a.hi;
        sum.add(p, e);
        sum.add(high_low, 0.0);
        sum.add(low_high, 0.0);
        rounded += std::fabs(high_low) + std::fabs(low_high);
        magnitude += std::fabs(p) + std::fabs(high_low) + std::fabs(low_high);
        rest += mul_up(std::fabs(xl), std::fabs(a.lo)) +
                mul_up(std::fabs(xh) + std::fabs(xl), sys.A_error[k][j]);
        tiny_steps += tiny(xh, a.hi, p) ? 1 : 0;
      }
      const DoubleDouble rij = sum.value();
      row += std::fabs(rij.hi) + std::fabs(rij.lo);
      // Each rounded product is off by u of itself, or by the smallest
      // subnormal below the normal range.
      error += sum_error(3 * m1 + 1, 1, up(magnitude, 3 * m1 + 1),
                         tiny_steps * kUnderflow) +
               mul_up(kU, up(rounded, 2 * m1)) + 2.0 * m1 * kEta +
               up(rest, 2 * m1);
    }
    work.w[i] = up(up(row, 2 * m1 + 1) + up(error, m1), 1);
  }
}

// A bound of |X~ r~*|_i, the rounding of its evaluation, the parts of r~
// it leaves out and the error of r~ included: X~ in double (X_lo null)
// multiplies r~hi in rounded products, X~ in double-double the whole r~,
// the product of the high parts exactly. g is gamma(2 m1 + 2).
double residual_product(const int m1, const int i, const MatrixT& X_hi,
                        const MatrixT* X_lo, const BoundWork& work,
                        const double g) {
  CompensatedSum sum;
  double plain = 0.0;  // the sum in double, for a double X~
  double magnitude = 0.0;
  double rest = 0.0;
  double terms = 0.0;  // the magnitudes of all terms of the sum
  int products = 0;
  int tiny_steps = 0;
  for (int k = 0; k < m1; k++) {
    const DoubleDouble& r = work.r[k];
    const double xh = X_hi[i][k];
    if (X_lo == nullptr) {
      const double p = xh * r.hi;
      plain += p;
      magnitude += std::fabs(p);
      // Off by u of itself and the smallest subnormal: counted below.
      rest += std::fabs(xh) * (std::fabs(r.lo) + work.r_error[k]);
      products +=
          xh != 0.0 && (r.hi != 0.0 || r.lo != 0.0 || work.r_error[k] != 0.0)
              ? 2
              : 0;
      continue;
    }
    const double xl = (*X_lo)[i][k];
    double p = 0.0;
    double e = 0.0;
    two_product(split(xh), split(r.hi), p, e);
    const double high_low = xh * r.lo;
    const double low_high = xl * r.hi;
    sum.add(p, e);
    sum.add(high_low, 0.0);
    sum.add(low_high, 0.0);
    // Only the rounded products count in the magnitude that u weighs.
    magnitude += std::fabs(high_low) + std::fabs(low_high);
    rest += mul_up(std::fabs(xl), std::fabs(r.lo)) +
            mul_up(std::fabs(xh) + std::fabs(xl), work.r_error[k]);
    terms += std::fabs(p) + std::fabs(high_low) + std::fabs(low_high);
    products += (xh != 0.0 || xl != 0.0) &&
                        (r.hi != 0.0 || r.lo != 0.0 || work.r_error[k] != 0.0)
                    ? 4
                    : 0;
    tiny_steps += tiny(xh, r.hi, p) ? 1 : 0;
  }
  const DoubleDouble v =
      X_lo == nullptr ? DoubleDouble{plain, 0.0} : sum.value();
  // In double each product rounds, and so does each step of the sum of m1
  // terms (gamma covers both); in double-double the rounded cross products
  // do, and the compensated sum's own error is a small multiple of u^2.
  const double rounding =
      mul_up(g, up(magnitude, m1)) + products * kEta +
      (X_lo == nullptr
           ? 0.0
           : sum_error(3 * m1, 1, up(terms, 3 * m1), tiny_steps * kUnderflow));
  return up(std::fabs(v.hi) + std::fabs(v.lo) + rounding + up(rest, 4 * m1), 4);
}

}  // namespace

bool build_scaled_system(const int n, const int m1, const double* x,
                         const double* y, BoundWork& work) {
  assert(m1 >= 1 && m1 <= kOrder);
  ScaledSystem& sys = work.system;
  const PowerSums& s = work.sums;
  sys.shift = shift_of(n, y);
  power_sums(n, m1, x, y, sys.shift, work);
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

double contraction(const int m1, const MatrixT& X_hi, const MatrixT* X_lo,
                   BoundWork& work) {
  assert(m1 >= 1 && m1 <= kOrder);
  if (X_lo == nullptr) {
    row_sums_double(m1, X_hi, work);
  } else {
    row_sums_double_double(m1, X_hi, *X_lo, work);
  }
  double rho = 0.0;
  bool finite_sums = true;
  for (int i = 0; i < m1; i++) {
    rho = larger(rho, work.w[i]);
    finite_sums = finite_sums && std::isfinite(work.w[i]);
  }
  return finite_sums ? up(rho, 1) : HUGE_VAL;
}

void verify(const int m1, const MatrixT& X_hi, const MatrixT* X_lo,
            const VectorT& P, BoundWork& work, ErrorBound& b) {
  assert(m1 >= 1 && m1 <= kOrder);
  const ScaledSystem& sys = work.system;
  b.status = BoundStatus::kNotFinite;
  b.largest = HUGE_VAL;
  b.relative = HUGE_VAL;
  b.contraction = HUGE_VAL;
  b.data_ratio = 0.0;
  b.large_data = false;
  b.tiny_data = sys.tiny_data;

  // The scaled unknowns P~ = S^-1 P 2^t: exact, unless a scaling down
  // falls below the normal range.
  int a[kOrder];
  double largest_p = 0.0;
  for (int j = 0; j < m1; j++) {
    a[j] = exponent_of(sys.scale[j]);
    work.P_error[j] = 0.0;
    work.P[j] = scaled(P[j], sys.shift - a[j], work.P_error[j]);
    if (!std::isfinite(work.P[j])) {
      return;
    }
    largest_p = larger(largest_p, std::fabs(P[j]));
  }
  scaled_residual(m1, work);
  if (X_lo == nullptr) {
    row_sums_double(m1, X_hi, work);
  } else {
    row_sums_double_double(m1, X_hi, *X_lo, work);
  }

  // X~ r~, and what weighs in each row: the sums of |x^i y| against those
  // of |A| |P|.
  double rho = 0.0;
  double beta_top = 0.0;
  double large_rhs = 0.0;
  double large_matrix = 0.0;
  const double g = gamma(2 * m1 + 2);
  for (int i = 0; i < m1; i++) {
    work.g[i] = residual_product(m1, i, X_hi, X_lo, work, g);
    double weighed_rhs = 0.0;
    double weighed_matrix = 0.0;
    // Weights for the message's cause, not part of the bound.
    for (int k = 0; k < m1; k++) {
      const double xik = std::fabs(X_hi[i][k]);
      weighed_rhs += xik * sys.B_size[k];
      weighed_matrix += xik * work.r_size[k];
    }
    rho = larger(rho, work.w[i]);
    beta_top = larger(beta_top, work.g[i]);
    large_rhs = larger(large_rhs, weighed_rhs);
    large_matrix = larger(large_matrix, weighed_matrix);
  }
  rho = up(rho, 1);
  b.contraction = rho;
  b.data_ratio = large_rhs / large_matrix;
  b.large_data = large_rhs > 10.0 * large_matrix;

  // larger passes over a NaN, so each input is tested on its own.
  bool finite_steps =
      std::isfinite(rho) && std::isfinite(beta_top) && std::isfinite(largest_p);
  for (int i = 0; i < m1 && finite_steps; i++) {
    finite_steps = std::isfinite(P[i]) && std::isfinite(work.g[i]) &&
                   std::isfinite(work.w[i]);
  }
  if (!finite_steps) {
    return;
  }
  if (!(rho < 1.0)) {
    b.status = BoundStatus::kSingular;
    return;
  }

  const double quotient = beta_top / (1.0 - rho);
  const double beta = up(quotient, 3) + (beta_top != 0.0 ? kEta : 0.0);
  double largest = 0.0;
  for (int i = 0; i < m1; i++) {
    const double scaled_bound = up(work.g[i] + mul_up(work.w[i], beta), 2);
    b.coefficient[i] = scaled_up(scaled_bound, a[i] - sys.shift);
    largest = larger(largest, b.coefficient[i]);
  }
  if (!std::isfinite(largest)) {
    return;
  }
  b.status = BoundStatus::kBounded;
  b.largest = largest;
  if (largest == 0.0) {
    b.relative = 0.0;
  } else if (largest_p > largest) {
    b.relative =
        up(largest / (largest_p - largest), 2) + (largest != 0.0 ? kEta : 0.0);
  }
}

bool error_bound(const int n, const int m1, const double* x, const double* y,
                 const MatrixT& A_inv, const VectorT& P, BoundWork& work,
                 ErrorBound& b) {
  assert(m1 >= 1 && m1 <= kOrder);
  b.status = BoundStatus::kNotFinite;
  b.largest = HUGE_VAL;
  b.relative = HUGE_VAL;
  b.contraction = HUGE_VAL;
  b.data_ratio = 0.0;
  b.large_data = false;
  b.tiny_data = false;
  if (!build_scaled_system(n, m1, x, y, work)) {
    b.tiny_data = work.sums.tiny_data;
    return false;
  }
  // X~ = S^-1 X S^-1: any matrix serves; a scaling that loses bits only
  // makes it a slightly different one.
  double inverse_scale[kOrder];  // 1 / s_i, exact
  for (int i = 0; i < m1; i++) {
    inverse_scale[i] = 1.0 / work.system.scale[i];
  }
  for (int i = 0; i < m1; i++) {
    for (int j = 0; j < m1; j++) {
      // 1 / (s_i s_j) is a power of two from 2^-1022 to 2^1022.
      work.X[i][j] = A_inv[i][j] * (inverse_scale[i] * inverse_scale[j]);
    }
  }
  verify(m1, work.X, nullptr, P, work, b);
  return true;
}

}  // namespace lsqpoly
