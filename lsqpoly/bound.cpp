#include "bound.hpp"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "doubleDouble.hpp"

namespace lsqpoly {

namespace {

constexpr double kU = 0x1p-53;   // unit roundoff of double
constexpr double kU2 = kU * kU;  // of double-double, nearly
// A product of two non-zero doubles below this may lose the exactness of
// Dekker's product to underflow, by at most kUnderflow.
constexpr double kTiny = 0x1p-968;
constexpr double kUnderflow = 0x1p-1021;

// v >= 0, computed from exact values in `steps` roundings to nearest,
// enlarged so that it is not below the exact result (the enlargement
// rounds too).
double up(const double v, const int steps) {
  return v * (1.0 + 2.0 * (steps + 2) * kU);
}

// Whether the product a * b = p of non-zero factors may have lost its
// exactness to underflow.
bool tiny(const double a, const double b, const double p) {
  return std::fabs(p) < kTiny && a != 0.0 && b != 0.0;
}

// The larger of a and b; a when either is NaN. (No call into
// the C library: the program's cost is counted in instructions.)
double larger(const double a, const double b) { return b > a ? b : a; }

// 2^-(e / 2) for a positive normal d = f 2^e, 1 <= f < 2: the power of two
// within a factor of 2 of 1 / sqrt(d), from the bits of d.
double inverse_root_scale(const double d) {
  constexpr int kBias = 1023;
  const auto bits = std::bit_cast<std::uint64_t>(d);
  const int e = static_cast<int>((bits >> 52U) & 0x7ffU) - kBias;
  const int half = -(e / 2);
  return std::bit_cast<double>(static_cast<std::uint64_t>(half + kBias) << 52U);
}

// Error of a compensated sum of `terms` terms whose magnitudes add up to
// size, each carrying a relative error of at most 4 (products + 1) u^2 from
// the products that made it, plus the error `tiny_error` of terms made
// near underflow.
double sum_error(const int terms, const int products, const double size,
                 const double tiny_error) {
  const double t = terms + 2.0;
  return up((4.0 * t * t + 4.0 * (products + 1)) * kU2 * size, 8) +
         up(tiny_error, terms);
}

// Adds to s.tiny and s.rhs_tiny the error that underflow may cause in the
// powers of xk and their products with yk, for a point whose powers or
// products come near underflow. Once a power is near underflow, |xk| < 1
// and every later power adds at most kUnderflow to its error; its products
// with yk carry that error times |yk|, plus kUnderflow of their own.
void underflow_errors(const double xk, const double yk, const int m1,
                      PowerSums& s) {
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
      s.rhs_tiny[p] += up(tiny_error * std::fabs(yk), 2) +
                       (tiny(power.hi, yk, term.hi) ? kUnderflow : 0.0);
    }
    if (p < top) {
      power = multiply(ps, power.lo, xs);
      tiny_error += tiny(xk, xk, power.hi) ? kUnderflow : 0.0;
    }
  }
}

// Adds the powers of the points k ... k + L - 1 and their products with y
// to the sums of work, point by point in each sum.
template <int L>
void add_points(const int k, const int m1, const double* x, const double* y,
                BoundWork& work) {
  CompensatedSum* sums = work.sum;
  CompensatedSum* rhs = work.rhs;
  double* size = work.size;
  double* rhs_size = work.rhs_size;
  const int top = 2 * (m1 - 1);
  SplitDouble xs[L];
  SplitDouble ys[L];
  DoubleDouble power[L];
  double last_term[L];  // x^m y
  for (int l = 0; l < L; l++) {
    xs[l] = split(x[k + l]);
    ys[l] = split(y[k + l]);
    power[l] = {1.0, 0.0};
    last_term[l] = y[k + l];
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
    const double yk = y[k + l];
    if ((xk != 0.0 && std::fabs(power[l].hi) < kTiny) ||
        (yk != 0.0 && (std::fabs(yk) < kTiny ||
                       (xk != 0.0 && std::fabs(last_term[l]) < kTiny)))) {
      underflow_errors(xk, yk, m1, work.sums);
    }
  }
}

void power_sums(const int n, const int m1, const double* x, const double* y,
                BoundWork& work) {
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

  // Four points at a time: their chains of products are independent, so
  // they overlap in the processor, and each sum still takes its terms in
  // the order of the points.
  int k = 0;
  for (; k + 4 <= n; k += 4) {
    add_points<4>(k, m1, x, y, work);
  }
  for (; k < n; k++) {
    add_points<1>(k, m1, x, y, work);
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

// c + sum over k < m1 of a[first + k] * w[k] in double-double, a being the
// power sums. Reports in error a bound of its distance from the same
// expression with the exact power sums, and in size the sum of the
// magnitudes of its terms (enlarged).
DoubleDouble dot(const int m1, const DoubleDouble& c, const double c_error,
                 const PowerSums& s, const SplitDouble* a_split,
                 const int first, const SplitDouble* w, double& error,
                 double& size) {
  CompensatedSum sum;
  sum.add(c);
  double magnitude = std::fabs(c.hi);
  double data_error = c_error;
  int tiny_steps = 0;
  for (int k = 0; k < m1; k++) {
    const int p = first + k;
    const DoubleDouble term = multiply(a_split[p], s.value[p].lo, w[k]);
    sum.add(term);
    magnitude += std::fabs(term.hi);
    data_error += s.error[p] * std::fabs(w[k].value);
    tiny_steps += tiny(s.value[p].hi, w[k].value, term.hi) ? 1 : 0;
  }
  size = up(magnitude, m1 + 2);
  error = sum_error(m1 + 1, 1, size, tiny_steps * kUnderflow) +
          up(data_error, 2 * m1 + 2);
  return sum.value();
}

}  // namespace

void error_bound(const int n, const int m1, const double* x, const double* y,
                 const MatrixT& A_inv, const VectorT& P, BoundWork& work,
                 ErrorBound& b) {
  assert(m1 >= 1 && m1 <= kOrder);
  const PowerSums& s = work.sums;
  SplitDouble* a_split = work.a_split;
  SplitDouble* p_split = work.p_split;
  double* h = work.h;
  double* l = work.l;
  double* scale = work.scale;
  DoubleDouble* r = work.r;
  double* r_error = work.r_error;
  double* w = work.w;
  double* g = work.g;
  double* weight_rhs = work.weight_rhs;
  double* weight_matrix = work.weight_matrix;

  b.status = BoundStatus::kNotFinite;
  b.largest = HUGE_VAL;
  b.relative = HUGE_VAL;
  b.contraction = HUGE_VAL;
  b.data_ratio = 0.0;
  b.large_data = false;

  power_sums(n, m1, x, y, work);
  for (int p = 0; p <= 2 * (m1 - 1); p++) {
    a_split[p] = split(s.value[p].hi);
  }
  for (int i = 0; i < m1; i++) {
    const double diagonal = s.value[static_cast<std::ptrdiff_t>(2) * i].hi;
    if (!std::isnormal(diagonal) || diagonal < 0.0) {
      return;
    }
    scale[i] = inverse_root_scale(diagonal);
    p_split[i] = split(-P[i]);
  }

  // r = B^ - A^ P, and what weighs in each row: sum |x^i y| against
  // sum |A| |P|.
  for (int i = 0; i < m1; i++) {
    double size = 0.0;
    r[i] = dot(m1, s.rhs[i], s.rhs_error[i], s, a_split, i, p_split, r_error[i],
               size);
    weight_rhs[i] = s.rhs_size[i];
    weight_matrix[i] = size;
  }

  // R = I - X A^ is formed in double from the high parts of A^, its
  // error bounded by gamma (I + |X| |A^hi|) + |X| (|A^lo| + error of A^)
  // (recursive summation of m1 products and the identity), plus
  // (m1 + 1) kUnderflow for roundings near underflow; what that contributes
  // to the scaled row sums w comes through the vectors h and l at a cost of
  // m1^2, not m1^3.
  const double gamma = up((m1 + 1) * kU / (1.0 - (m1 + 1) * kU), 3);
  double scale_sum = 0.0;
  for (int j = 0; j < m1; j++) {
    scale_sum += scale[j];
  }
  const double underflow = up((m1 + 1) * kUnderflow * scale_sum, m1 + 2);
  for (int k = 0; k < m1; k++) {
    double hk = 0.0;
    double lk = 0.0;
    for (int j = 0; j < m1; j++) {
      const int p = k + j;
      hk += std::fabs(s.value[p].hi) * scale[j];
      lk += (std::fabs(s.value[p].lo) + s.error[p]) * scale[j];
    }
    h[k] = up(hk, m1 + 1);
    l[k] = up(lk, 3 * m1 + 1);
  }
  double rho = 0.0;
  double beta_top = 0.0;
  double large_rhs = 0.0;
  double large_matrix = 0.0;
  for (int i = 0; i < m1; i++) {
    double row = 0.0;
    double error = 0.0;
    for (int j = 0; j < m1; j++) {
      // The column j of A^ is the power sums j ... j + m.
      double rij = i == j ? 1.0 : 0.0;
      for (int k = 0; k < m1; k++) {
        rij -= A_inv[i][k] * s.value[k + j].hi;
      }
      row += std::fabs(rij) * scale[j];
    }
    for (int k = 0; k < m1; k++) {
      error += std::fabs(A_inv[i][k]) * (gamma * h[k] + l[k]);
    }
    row = up(row, m1 + 1) +
          up(gamma * scale[i] + up(error, 2 * m1 + 2) + underflow, 3);
    w[i] = up(row, 1);

    // X r, with the rounding of its evaluation in double and the parts of
    // r it leaves out.
    double xr = 0.0;
    double xr_size = 0.0;
    double xr_rest = 0.0;
    double weighed_rhs = 0.0;
    double weighed_matrix = 0.0;
    for (int k = 0; k < m1; k++) {
      const double xik = std::fabs(A_inv[i][k]);
      xr += A_inv[i][k] * r[k].hi;
      xr_size += xik * std::fabs(r[k].hi);
      xr_rest += xik * (std::fabs(r[k].lo) + r_error[k]);
      weighed_rhs += xik * weight_rhs[k];
      weighed_matrix += xik * weight_matrix[k];
    }
    g[i] =
        up(std::fabs(xr) + up(2.0 * (m1 + 2) * kU * xr_size, 2 * m1) + xr_rest,
           2 * m1 + 4);

    rho = larger(rho, w[i] / scale[i]);
    beta_top = larger(beta_top, g[i] / scale[i]);
    large_rhs = larger(large_rhs, weighed_rhs / scale[i]);
    large_matrix = larger(large_matrix, weighed_matrix / scale[i]);
  }
  rho = up(rho, 1);
  b.contraction = rho;
  b.data_ratio = large_rhs / large_matrix;
  b.large_data = large_rhs > 10.0 * large_matrix;

  double largest_p = 0.0;
  for (int i = 0; i < m1; i++) {
    largest_p = larger(largest_p, std::fabs(P[i]));
  }
  // larger passes over a NaN, so each input is tested on its own.
  bool finite =
      std::isfinite(rho) && std::isfinite(beta_top) && std::isfinite(largest_p);
  for (int i = 0; i < m1 && finite; i++) {
    finite = std::isfinite(P[i]) && std::isfinite(g[i]) && std::isfinite(w[i]);
  }
  if (!finite) {
    return;
  }
  if (!(rho < 1.0)) {
    b.status = BoundStatus::kSingular;
    return;
  }

  const double beta = up(beta_top / (1.0 - rho), 3);
  double largest = 0.0;
  for (int i = 0; i < m1; i++) {
    b.coefficient[i] = up(g[i] + w[i] * beta, 3);
    largest = larger(largest, b.coefficient[i]);
  }
  b.status = BoundStatus::kBounded;
  b.largest = largest;
  if (largest == 0.0) {
    b.relative = 0.0;
  } else if (largest_p > largest) {
    b.relative = up(largest / (largest_p - largest), 2);
  }
}

}  // namespace lsqpoly
