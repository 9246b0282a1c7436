#include "bound.hpp"

#include <cassert>
#include <cmath>
#include <cstddef>

#include "rounding.hpp"

namespace lsqpoly {

namespace {

using rounding::exponent_of;
using rounding::kEta;
using rounding::kU;
using rounding::kUnderflow;
using rounding::larger;
using rounding::mul_up;
using rounding::scaled;
using rounding::scaled_up;
using rounding::sum_error;
using rounding::tiny;
using rounding::up;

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
      error += sum_error(3 * m1 + 1, 1, up(magnitude, 3 * m1 + 1), sum.rounded,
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
      (X_lo == nullptr ? 0.0
                       : sum_error(3 * m1, 1, up(terms, 3 * m1), sum.rounded,
                                   tiny_steps * kUnderflow));
  return up(std::fabs(v.hi) + std::fabs(v.lo) + rounding + up(rest, 4 * m1), 4);
}

}  // namespace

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

void system_residual(const int m1, const ScaledSystem& sys,
                     const DoubleDouble* b, const double* b_error,
                     const double* p, const double* p_error, DoubleDouble* r,
                     double* r_error, double* r_size) {
  assert(m1 >= 1 && m1 <= kOrder);
  SplitDouble q[kOrder];
  bool exact = true;  // every p_j is exact
  bool zero = true;   // and 0
  for (int j = 0; j < m1; j++) {
    q[j] = split(-p[j]);
    exact = exact && p_error[j] == 0.0;
    zero = zero && p[j] == 0.0;
  }
  for (int i = 0; i < m1; i++) {
    CompensatedSum sum;
    sum.add(b[i]);
    double magnitude = std::fabs(b[i].hi);
    // The errors of A~ and p times what they multiply: products of
    // nonnegative doubles, each off by u of itself and at most the
    // smallest subnormal.
    double data_error = 0.0;
    int tiny_steps = 0;
    for (int j = 0; j < m1; j++) {
      const DoubleDouble& a = sys.A[i][j];
      const DoubleDouble term = multiply(split(a.hi), a.lo, q[j]);
      sum.add(term);
      magnitude += std::fabs(term.hi);
      data_error += sys.A_error[i][j] * std::fabs(q[j].value);
      if (!exact) {
        data_error += (std::fabs(a.hi) + std::fabs(a.lo)) * p_error[j];
      }
      tiny_steps += tiny(a.hi, q[j].value, term.hi) ? 1 : 0;
    }
    r[i] = sum.value();
    r_size[i] = up(magnitude, m1 + 2);
    r_error[i] =
        sum_error(m1 + 1, 1, r_size[i], sum.rounded, tiny_steps * kUnderflow) +
        up(b_error[i] + up(data_error, 4 * m1 + 2), 1) +
        (!zero || !exact ? 2.0 * m1 * kEta : 0.0);
  }
}

bool normal_residual(const int m1, const VectorT& P, BoundWork& work,
                     const VectorT* P_lo) {
  assert(m1 >= 1 && m1 <= kOrder);
  const ScaledSystem& sys = work.system;
  // The scaled unknowns P~ = S^-1 P 2^t: exact, unless a scaling down
  // falls below the normal range.
  double low[kOrder]{};
  double low_error[kOrder]{};
  for (int j = 0; j < m1; j++) {
    const int shift = sys.shift - exponent_of(sys.scale[j]);
    work.P_error[j] = 0.0;
    work.P[j] = scaled(P[j], shift, work.P_error[j]);
    if (P_lo != nullptr) {
      low[j] = scaled((*P_lo)[j], shift, low_error[j]);
    }
    if (!std::isfinite(work.P[j]) || !std::isfinite(low[j])) {
      return false;
    }
  }
  if (P_lo == nullptr) {
    system_residual(m1, sys, sys.B, sys.B_error, work.P, work.P_error, work.r,
                    work.r_error, work.r_size);
    return true;
  }
  // (S B - A P~hi) - A P~lo, the second step's right-hand side carrying the
  // first's error; the terms' sizes are those of both steps.
  DoubleDouble partial[kOrder]{};
  double partial_error[kOrder]{};
  double high_size[kOrder]{};
  system_residual(m1, sys, sys.B, sys.B_error, work.P, work.P_error, partial,
                  partial_error, high_size);
  system_residual(m1, sys, partial, partial_error, low, low_error, work.r,
                  work.r_error, work.r_size);
  for (int i = 0; i < m1; i++) {
    work.r_size[i] = up(work.r_size[i] + high_size[i], 1);
  }
  return true;
}

void scale_inverse(const int m1, const MatrixT& A_inv, BoundWork& work) {
  assert(m1 >= 1 && m1 <= kOrder);
  // Any matrix serves as X~; a scaling that loses bits only makes it a
  // slightly different one.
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
}

void verify(const int m1, const MatrixT& X_hi, const MatrixT* X_lo,
            const VectorT& P, BoundWork& work, ErrorBound& b,
            const VectorT* P_lo) {
  assert(m1 >= 1 && m1 <= kOrder);
  const ScaledSystem& sys = work.system;
  b.status = BoundStatus::kNotFinite;
  b.largest = HUGE_VAL;
  b.relative = HUGE_VAL;
  b.data_relative = HUGE_VAL;
  b.contraction = HUGE_VAL;
  b.data_ratio = 0.0;
  b.large_data = false;
  b.tiny_data = sys.tiny_data;

  if (!normal_residual(m1, P, work, P_lo)) {
    return;
  }
  int a[kOrder];           // the exponents of the scaling
  double largest_p = 0.0;  // of |P_j|, from below
  double low[kOrder]{};    // |P~lo_j|, enlarged
  for (int j = 0; j < m1; j++) {
    a[j] = exponent_of(sys.scale[j]);
    const double p_lo = P_lo != nullptr ? std::fabs((*P_lo)[j]) : 0.0;
    largest_p = larger(largest_p, (std::fabs(P[j]) - p_lo) * (1.0 - 2.0 * kU));
    low[j] = P_lo != nullptr ? scaled_up(p_lo, sys.shift - a[j]) : 0.0;
  }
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
  double fit_size = 0.0;   // of |P~_i| plus its bound, scaled
  double data_size = 0.0;  // of the scaled sums of |x^i y|
  for (int i = 0; i < m1; i++) {
    const double scaled_bound = up(work.g[i] + mul_up(work.w[i], beta), 2);
    b.coefficient[i] = scaled_up(scaled_bound, a[i] - sys.shift);
    largest = larger(largest, b.coefficient[i]);
    fit_size = larger(
        fit_size,
        up(std::fabs(work.P[i]) + work.P_error[i] + low[i] + scaled_bound, 3));
    data_size = larger(data_size, sys.B_size[i]);
  }
  if (!std::isfinite(largest)) {
    return;
  }
  b.status = BoundStatus::kBounded;
  b.largest = largest;
  // The sums of |x^i y| are enlarged for their rounding: taken a little
  // smaller, they are below the exact ones.
  const double data_below = data_size * (1.0 - 0x1p-20);
  if (data_below > 0.0 && std::isfinite(fit_size)) {
    b.data_relative = up(fit_size / data_below, 1) + kEta;
  }
  if (largest == 0.0) {
    b.relative = 0.0;
  } else if (largest_p > largest) {
    b.relative =
        up(largest / (largest_p - largest), 2) + (largest != 0.0 ? kEta : 0.0);
  }
}

bool error_bound(const int n, const int m1, const double* x, const double* y,
                 const MatrixT& A_inv, const VectorT& P, BoundWork& work,
                 ErrorBound& b, const Weights* weights, const bool summed) {
  assert(m1 >= 1 && m1 <= kOrder);
  b.status = BoundStatus::kNotFinite;
  b.largest = HUGE_VAL;
  b.relative = HUGE_VAL;
  b.data_relative = HUGE_VAL;
  b.contraction = HUGE_VAL;
  b.data_ratio = 0.0;
  b.large_data = false;
  b.tiny_data = false;
  if (!(summed ? scale_system(m1, work)
               : build_scaled_system(n, m1, x, y, work, weights))) {
    b.tiny_data = work.sums.tiny_data;
    return false;
  }
  scale_inverse(m1, A_inv, work);
  verify(m1, work.X, nullptr, P, work, b);
  return true;
}

}  // namespace lsqpoly
