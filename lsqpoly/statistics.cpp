#include "statistics.hpp"

#include <cassert>
#include <cmath>
#include <initializer_list>

#include "distributions.hpp"
#include "rounding.hpp"

namespace lsqpoly {

using rounding::kEta;
using rounding::kU;
using rounding::kU2;
using rounding::larger;
using rounding::mul_up;
using rounding::up;

DoubleDouble polynomial_at(const int m1, const VectorT& P, const double x,
                           const VectorT* low) {
  assert(m1 >= 1 && m1 <= kOrder);
  const SplitDouble xs = split(x);
  const auto coefficient = [&](const int i) {
    return DoubleDouble{P[i], low != nullptr ? (*low)[i] : 0.0};
  };
  DoubleDouble v = coefficient(m1 - 1);
  for (int i = m1 - 2; i >= 0; i--) {
    v = add(multiply(split(v.hi), v.lo, xs), coefficient(i));
  }
  if (std::isfinite(v.hi) && std::isfinite(v.lo)) {
    return v;
  }
  // Beyond the range of doubles, where the double-double steps turn an
  // overflow into NaN: the double steps' inf, with its sign.
  double d = P[m1 - 1];
  for (int i = m1 - 2; i >= 0; i--) {
    d = d * x + P[i];
  }
  return DoubleDouble{d, 0.0};
}

DoubleDouble residual_at(const int m1, const VectorT& P, const double x,
                         const double y, const VectorT* low) {
  return add(DoubleDouble{y, 0.0}, negated(polynomial_at(m1, P, x, low)));
}

namespace {

// sum (|P_i| + |low_i|) |x|^i, enlarged for its roundings: the size the
// roundings of polynomial_at are relative to (low null: 0).
double polynomial_size(const int m1, const VectorT& P, const double x,
                       const VectorT* low = nullptr) {
  const double ax = std::fabs(x);
  const auto size = [&](const int i) {
    return std::fabs(P[i]) + (low != nullptr ? std::fabs((*low)[i]) : 0.0);
  };
  double v = size(m1 - 1);
  for (int i = m1 - 2; i >= 0; i--) {
    v = mul_up(v, ax) + size(i);
  }
  return up(v, 2 * m1 + 1);
}

// The bound of |polynomial_at - p(x)| for a value of size `size`: each of
// the m1 - 1 steps multiplies and adds with a relative error of 3u^2 of
// its partial value, which is at most the size, and may lose the smallest
// subnormal to underflow twice.
double polynomial_error(const int m1, const double size) {
  return mul_up(8.0 * (m1 + 1) * kU2, size) + 4.0 * (m1 + 1) * kEta;
}

// The bound of the rounding of residual_at, r, against y - p(x).
double residual_rounding(const int m1, const VectorT& P, const VectorT* low,
                         const double x, const DoubleDouble& r) {
  return polynomial_error(m1, polynomial_size(m1, P, x, low)) +
         mul_up(3.0 * kU2, std::fabs(r.hi) + std::fabs(r.lo));
}

// The weight of point k in double-double: 1 without weights.
DoubleDouble weight_of(const Weights* weights, const int k) {
  return weights != nullptr ? DoubleDouble{weights->hi[k], weights->lo[k]}
                            : DoubleDouble{1.0, 0.0};
}

// The sum of squared residuals of st's coefficients at the points, each
// weighted when weights is not null, into st.rss and st.exact, and an
// upper bound of its distance from the exact sum of w (y - p(x))^2 into
// error.
void residual_sum(const int n, const int m1, const double* x, const double* y,
                  const Weights* weights, Statistics& st, double& error) {
  const VectorT& P = st.high;
  const VectorT* low = &st.low;
  CompensatedSum sum;
  double size = 0.0;    // sum of w r^2, in double
  double spread = 0.0;  // sum of w (2 |r| e + e^2), e the residual's error
  bool exact = true;
  // A weighted square w r^2 carries w's relative error and one product
  // more.
  const double weight_error = weights != nullptr ? weights->error : 0.0;
  for (int k = 0; k < n; k++) {
    const DoubleDouble r = residual_at(m1, P, x[k], y[k], low);
    exact = exact && r.hi == 0.0;
    const double e = residual_rounding(m1, P, low, x[k], r);
    const double ar = std::fabs(r.hi);
    DoubleDouble r2 = multiply(r, r);
    double term_spread = mul_up(2.0 * ar + e, e);
    if (weights != nullptr) {
      const DoubleDouble w = weight_of(weights, k);
      r2 = multiply(r2, w);
      term_spread = mul_up(term_spread, up(w.hi + std::fabs(w.lo), 1));
    }
    spread = spread + term_spread;
    size = size + std::fabs(r2.hi);
    sum.add(r2);
  }
  const DoubleDouble total = sum.value();
  st.rss = total.hi;
  st.exact = exact;
  // Each square carries 7u^2 of its size (and its weighting as much again)
  // and near underflow 4 subnormals (8 weighted); the compensated sum its
  // own error; rounding the sum to double half an ulp.
  const double squares = up(size, n);
  const int products = weights != nullptr ? 4 : 2;
  error = up(up(spread, n) +
                 rounding::sum_error(n, products, squares, sum.rounded,
                                     2.0 * products * n * kEta) +
                 mul_up(weight_error, squares) + mul_up(kU, std::fabs(st.rss)),
             3);
}

// The sum of squares of y about their mean, each weighted when weights is
// not null (about the weighted mean), in double-double.
double total_sum(const int n, const double* y, const Weights* weights) {
  CompensatedSum sum;
  CompensatedSum weight_sum;
  for (int k = 0; k < n; k++) {
    const DoubleDouble w = weight_of(weights, k);
    sum.add(weights != nullptr ? multiply(DoubleDouble{y[k], 0.0}, w)
                               : DoubleDouble{y[k], 0.0});
    weight_sum.add(w);
  }
  const DoubleDouble mean =
      divide(sum.value(), weights != nullptr
                              ? weight_sum.value()
                              : DoubleDouble{static_cast<double>(n), 0.0});
  CompensatedSum squares;
  for (int k = 0; k < n; k++) {
    const DoubleDouble d = add(DoubleDouble{y[k], 0.0}, negated(mean));
    const DoubleDouble d2 = multiply(d, d);
    squares.add(weights != nullptr ? multiply(d2, weight_of(weights, k)) : d2);
  }
  return squares.value().hi;
}

// An upper bound of (P - P*)^T A* (P - P*), the excess of P's residual sum
// over the exact solution's, from the coefficients' bound e in bound (of
// st's coefficients): the smaller of
// (sum_i e_i sqrt(A_ii))^2, A_ii the double power sums enlarged for the
// roundings of n terms, and, as A* (P - P*) is the residual of the normal
// equations, 2^-t sum_i e_i |r~*_i| / s_i with the scaled residual r~ that
// verify formed for P in work.bound (which bounds it for the exact system).
// The second is far smaller where the error lies along the directions that
// A* shrinks, as in badly conditioned fits. inf without a bound.
double coefficient_term(const int n, const int m1, const ErrorBound& bound,
                        const FitWork& work, const bool residual,
                        const bool weighted) {
  if (bound.status != BoundStatus::kBounded) {
    return HUGE_VAL;
  }
  double t = 0.0;
  for (int i = 0; i < m1; i++) {
    // A weighted term carries the roundings of its weight and of the
    // product too.
    const double a = up(up(work.A[i][i], n), weighted ? 4 : 1);
    t = t + mul_up(bound.coefficient[i], up(std::sqrt(a), 1));
  }
  const double spread = mul_up(up(t, m1), up(t, m1));
  if (!residual) {
    return spread;
  }
  const BoundWork& b = work.bound;
  double sum = 0.0;
  for (int i = 0; i < m1; i++) {
    const double r =
        up(std::fabs(b.r[i].hi) + std::fabs(b.r[i].lo) + b.r_error[i], 2);
    sum = sum + mul_up(bound.coefficient[i], r) / b.system.scale[i];
  }
  const double through_residual =
      rounding::scaled_up(up(up(sum, 2 * m1), 1), -b.system.shift);
  return through_residual < spread ? through_residual : spread;
}

// Entry (i, j) of the scaled inverse in sw.
DoubleDouble inverse_entry(const StatisticsWork& sw, const int i, const int j) {
  return DoubleDouble{(*sw.X_hi)[i][j],
                      sw.X_lo != nullptr ? (*sw.X_lo)[i][j] : 0.0};
}

// The solution z = X~ w a quadratic form was worked with: |z_i|, enlarged,
// and a bound of the distance of each entry from that of M^-1 w.
struct FormSolution {
  double z[kOrder]{};
  double spread = 0.0;
};

// q = w^T (S A* S)^-1 w for the exact scaled matrix, from its approximate
// inverse X~ in sw: with z = X~ w in double-double (a pair of doubles) and
// r = w - (S A* S) z,
//   q = w^T z + z^T r + r^T (S A* S)^-1 r
// exactly, and the last term, the square of a residual at the level of
// the double-double rounding, is at most |r|_1 |r|_inf ||X~||_inf /
// (1 - rho) for the contraction rho < 1 of X~. w may be off by lost in all
// from the vector meant. Returns w^T z + z^T r, with an upper bound of its
// distance from q in error (inf when rho is not below 1 or a step is not
// finite), and z into solution when not null: M^-1 w - z = M^-1 r.
double quadratic_form(const int m1, const DoubleDouble* w, const double lost,
                      const StatisticsWork& sw, const ScaledSystem& sys,
                      double& error, FormSolution* solution = nullptr) {
  double z_hi[kOrder]{};
  double z_lo[kOrder]{};
  const double exact[kOrder] = {};  // z is the vector the identity takes
  double w_error[kOrder]{};
  double inverse_norm = 0.0;  // ||X~||inf
  double z_size = 0.0;
  for (int i = 0; i < m1; i++) {
    CompensatedSum sum;
    double row = 0.0;
    for (int j = 0; j < m1; j++) {
      const DoubleDouble x_ij = inverse_entry(sw, i, j);
      sum.add(multiply(x_ij, w[j]));
      row = row + (std::fabs(x_ij.hi) + std::fabs(x_ij.lo));
    }
    const DoubleDouble zi = sum.value();
    z_hi[i] = zi.hi;
    z_lo[i] = zi.lo;
    z_size = larger(z_size, std::fabs(zi.hi) + std::fabs(zi.lo));
    inverse_norm = larger(inverse_norm, up(row, m1));
    w_error[i] = lost;
  }
  // r = (w - A z_hi) - A z_lo, the second step's right-hand side carrying
  // the first's error.
  DoubleDouble partial[kOrder]{};
  double partial_error[kOrder]{};
  double r_size[kOrder]{};
  system_residual(m1, sys, w, w_error, z_hi, exact, partial, partial_error,
                  r_size);
  DoubleDouble r[kOrder]{};
  double r_error[kOrder]{};
  system_residual(m1, sys, partial, partial_error, z_lo, exact, r, r_error,
                  r_size);

  CompensatedSum q;
  double size = 0.0;            // sum of |w_i z_i| + |r_i z_i|
  double r_sum = 0.0;           // |r|_1, for the exact residual
  double r_largest = 0.0;       // |r|_inf
  double residual_error = 0.0;  // sum of |z_i| r_error_i
  int tiny_steps = 0;
  for (int i = 0; i < m1; i++) {
    for (const double zp : {z_hi[i], z_lo[i]}) {
      const SplitDouble zs = split(zp);
      const DoubleDouble a = multiply(split(w[i].hi), w[i].lo, zs);
      const DoubleDouble b = multiply(split(r[i].hi), r[i].lo, zs);
      q.add(a);
      q.add(b);
      size = size + std::fabs(a.hi) + std::fabs(b.hi);
      tiny_steps += (rounding::tiny(w[i].hi, zp, a.hi) ? 1 : 0) +
                    (rounding::tiny(r[i].hi, zp, b.hi) ? 1 : 0);
    }
    const double ri =
        up(std::fabs(r[i].hi) + std::fabs(r[i].lo) + r_error[i], 2);
    r_sum = r_sum + ri;
    r_largest = larger(r_largest, ri);
    residual_error =
        residual_error +
        mul_up(up(std::fabs(z_hi[i]) + std::fabs(z_lo[i]), 1), r_error[i]);
  }
  const double value = q.value().hi;
  const double rho = sw.contraction;
  // ||M^-1||inf <= ||X~||inf / (1 - rho).
  const double inverse_bound =
      rho < 1.0 ? up(inverse_norm / (1.0 - up(rho, 1)), 2) : HUGE_VAL;
  const double second = mul_up(mul_up(up(r_sum, m1), r_largest), inverse_bound);
  if (solution != nullptr) {
    for (int i = 0; i < m1; i++) {
      solution->z[i] = up(std::fabs(z_hi[i]) + std::fabs(z_lo[i]), 1);
    }
    solution->spread = mul_up(inverse_bound, r_largest);
  }
  // The sum's rounding, in double-double and then to double; the
  // residual's error through z; the last term; w's loss in w^T z.
  error = up(rounding::sum_error(4 * m1, 1, up(size, 4 * m1), q.rounded,
                                 tiny_steps * rounding::kUnderflow) +
                 mul_up(kU, std::fabs(value)) + up(residual_error, m1) +
                 second + mul_up(lost, z_size),
             4);
  if (!std::isfinite(value) || !std::isfinite(error)) {
    error = HUGE_VAL;
  }
  return value;
}

// The diagonal of A^-1, s_i^2 (S A* S)^-1_ii, from the scaled inverse in
// sw into st.variance, each entry a quadratic form of e_i, and the largest
// bound of their relative errors: inf when none holds or an entry is not
// positive.
double diagonal(const int m1, const ScaledSystem& sys, const StatisticsWork& sw,
                Statistics& st) {
  double worst = 0.0;
  for (int i = 0; i < m1; i++) {
    DoubleDouble e[kOrder]{};
    e[i] = DoubleDouble{1.0, 0.0};
    double error = 0.0;
    const double d = quadratic_form(m1, e, 0.0, sw, sys, error);
    st.variance[i] = d * (sys.scale[i] * sys.scale[i]);
    const double relative = d > 0.0 ? up(error / d, 1) : HUGE_VAL;
    worst = larger(worst, relative);
    if (!(st.variance[i] > 0.0) || !std::isfinite(st.variance[i])) {
      worst = HUGE_VAL;
    }
  }
  return worst;
}

// The relative error, against the exact ones, of s and of the standard
// errors for a residual sum and a diagonal within rss_error and
// diagonal_error of themselves (relative to the computed values): the
// product's ratio to the exact one lies between 1 / ((1 + d1) (1 + d2))
// and 1 / ((1 - d1) (1 - d2)) = 1 + D, D <= (d1 + d2) / ((1 - d1) (1 -
// d2)), and its square root within D / 2 of 1 on either side; the product
// s sqrt(v) rounds twice. inf unless both are below 1/2.
double standard_error_bound(const double rss_error,
                            const double diagonal_error) {
  if (!(rss_error < 0.5) || !(diagonal_error < 0.5)) {
    return HUGE_VAL;
  }
  const double below = (1.0 - up(rss_error, 1)) *
                       (1.0 - up(diagonal_error, 1)) * (1.0 - 4.0 * kU);
  const double D = up(up(rss_error + diagonal_error, 1) / below, 1);
  return up(0.5 * D, 1) + 2.0 * kU;
}

// The coefficients' standard errors, t values and p-values from st.s and
// st.variance.
void coefficient_tests(const int m1, const VectorT& P, Statistics& st) {
  for (int i = 0; i < m1; i++) {
    st.se[i] = st.s * std::sqrt(st.variance[i]);
    st.t[i] = P[i] / st.se[i];
    st.p[i] = t_test_p(st.t[i], st.df);
  }
}

// The fit's summary beyond the coefficients: R squared, adjusted, and F.
void fit_tests(const int n, const int m1, Statistics& st) {
  const double rss = st.rss;
  const double tss = st.tss;
  st.r_squared = tss > 0.0 ? 1.0 - rss / tss : NAN;
  st.adjusted =
      tss > 0.0 && st.df > 0 ? 1.0 - (rss / st.df) / (tss / (n - 1)) : NAN;
  st.f = NAN;
  st.f_p = NAN;
  if (m1 >= 2 && st.df > 0 && tss > 0.0) {
    const double explained = tss > rss ? tss - rss : 0.0;
    st.f = (explained / (m1 - 1)) / (rss / st.df);
    st.f_p = f_test_p(st.f, m1 - 1, st.df);
  }
}

// v = (1, x, ..., x^m) scaled by S and by 2^-k, w_i = s_i x^i 2^-k, into
// w[0..m1-1] in double-double, 2^k the power of two that brings the
// largest entry to [1/2, 1]: whatever the size of x^m, nothing overflows.
// Returns k. x^i is carried as a double-double power of f, x = f 2^e with
// 1/2 <= |f| < 1, times a power of two, which is exact but for the
// products' u^2. An entry far below the largest may fall below the normal
// range in its scaling, each of its parts losing at most the smallest
// subnormal, which lost adds up.
int scaled_powers(const int m1, const double x, const ScaledSystem& sys,
                  DoubleDouble* w, double& lost) {
  int e = 0;
  const SplitDouble f = split(std::frexp(x, &e));
  DoubleDouble power{1.0, 0.0};
  int power_exponent = 0;  // x^i = power 2^power_exponent
  int exponent[kOrder];    // w_i 2^k = power_i 2^exponent[i]
  DoubleDouble powers[kOrder];
  int top = 0;
  for (int i = 0; i < m1; i++) {
    powers[i] = power;
    exponent[i] = power_exponent + rounding::exponent_of(sys.scale[i]);
    if (i == 0 || (power.hi != 0.0 && exponent[i] > top)) {
      top = exponent[i];
    }
    // 1/4 <= |power f| < 1: a doubling, exact, brings it back to [1/2, 1).
    power = multiply(split(power.hi), power.lo, f);
    power_exponent += e;
    if (power.hi != 0.0 && std::fabs(power.hi) < 0.5) {
      power = DoubleDouble{2.0 * power.hi, 2.0 * power.lo};
      power_exponent -= 1;
    }
  }
  for (int i = 0; i < m1; i++) {
    w[i] =
        DoubleDouble{rounding::scaled(powers[i].hi, exponent[i] - top, lost),
                     rounding::scaled(powers[i].lo, exponent[i] - top, lost)};
  }
  return top;
}

}  // namespace

double residual_error_at(const int m1, const Statistics& st, const double x,
                         const double y, const double fitted_error) {
  // sum_i e_i |x|^i, enlarged, as polynomial_size sums |P_i| |x|^i.
  double through = st.bound.status == BoundStatus::kBounded
                       ? polynomial_size(m1, st.bound.coefficient, x)
                       : HUGE_VAL;
  through = fitted_error < through ? fitted_error : through;
  const DoubleDouble r = residual_at(m1, st.high, x, y, &st.low);
  return up(residual_rounding(m1, st.high, &st.low, x, r) + through, 2);
}

namespace {

// The coefficients of a refined fit carried on in double-double, with
// their bound, into st where that bound is proven and no larger than the
// solve's; else P and the solve's bound. Leaves the normal equations'
// residual of the extended coefficients in work.bound when it takes them.
void residual_coefficients(const int m1, const VectorT& P, const Solution& s,
                           FitWork& work, Statistics& st) {
  st.extended = false;
  for (int i = 0; i < kOrder; i++) {
    st.high[i] = i < m1 ? P[i] : 0.0;
    st.low[i] = 0.0;
  }
  st.bound = s.bound;
  VectorT high{};
  VectorT low{};
  if (!s.refined || !work.scaled ||
      !extend_refinement(m1, work.bound.system, work.refine, high, low)) {
    return;
  }
  const MatrixT* X_lo = work.refine.inverse == RefineInverse::kDoubleDouble
                            ? &work.refine.X_lo
                            : nullptr;
  ErrorBound b{};
  verify(m1, work.refine.X_hi, X_lo, high, work.bound, b, &low);
  if (b.status == BoundStatus::kBounded && !(b.largest > s.bound.largest)) {
    st.extended = true;
    for (int i = 0; i < m1; i++) {
      st.high[i] = high[i];
      st.low[i] = low[i];
    }
    st.bound = b;
  }
}

}  // namespace

void fit_statistics(const int n, const int m1, const double* x, const double* y,
                    const VectorT& P, const Solution& s, FitWork& work,
                    StatisticsWork& sw, Statistics& st,
                    const Weights* weights) {
  assert(m1 >= 1 && m1 <= kOrder && n >= m1);
  st.df = n - m1;
  st.weight_exponent = weights != nullptr ? weights->exponent : 0;
  residual_coefficients(m1, P, s, work, st);
  double rss_error = 0.0;
  residual_sum(n, m1, x, y, weights, st, rss_error);
  st.tss = total_sum(n, y, weights);
  // work.scaled is false only where solve_fit could not build the scaled
  // system of these data, which another try would not change.
  // The scaled residual of the normal equations at the coefficients, for
  // the excess of their residual sum (verify left it for extended ones).
  const bool residual =
      work.scaled && (st.extended || normal_residual(m1, st.high, work.bound));
  const double coefficients =
      coefficient_term(n, m1, st.bound, work, residual, weights != nullptr);
  const double rss_relative =
      st.rss > 0.0 ? up((rss_error + coefficients) / st.rss, 2) : HUGE_VAL;

  double diagonal_error = HUGE_VAL;
  st.double_double = false;
  const bool inverted = inversion_accepted(s.err, s.det);
  if (work.scaled && inverted) {
    scale_inverse(m1, work.A_inv, work.bound);
    sw.X_hi = &work.bound.X;
    sw.X_lo = nullptr;
    sw.contraction = contraction(m1, work.bound.X, nullptr, work.bound);
    diagonal_error = diagonal(m1, work.bound.system, sw, st);
  } else {
    sw = StatisticsWork{};
    for (int i = 0; i < m1; i++) {
      st.variance[i] = NAN;
    }
  }
  // The double-double inverse serves wherever it proves the diagonal at
  // least as closely: its cost is that of a few inversions of m1 by m1,
  // and the fitted values at new x may need it where the coefficients'
  // standard errors do not.
  if (work.scaled && invert_double_double(m1, work.bound.system, work.refine)) {
    StatisticsWork again;
    Statistics other = st;
    again.X_hi = &work.refine.X_hi;
    again.X_lo = &work.refine.X_lo;
    again.contraction =
        contraction(m1, work.refine.X_hi, &work.refine.X_lo, work.bound);
    const double e = diagonal(m1, work.bound.system, again, other);
    if (!(e >= diagonal_error)) {
      sw = again;
      st = other;
      diagonal_error = e;
      st.double_double = true;
    }
  }

  sw.residual = residual;
  st.rss_relative = rss_relative;
  st.diagonal_relative = diagonal_error;
  st.s = st.df > 0 ? std::sqrt(st.rss / st.df) : NAN;
  st.relative_error =
      st.exact ? 0.0 : standard_error_bound(rss_relative, diagonal_error);
  if (st.exact && !(diagonal_error < HUGE_VAL)) {
    st.relative_error = HUGE_VAL;
  }
  // Scaled back to sigma's own weights, the residual sum may leave the
  // normal range of doubles, and s with it: s^2 df is the sum.
  const double rss = unscaled_rss(st);
  st.beyond_range = st.rss > 0.0 && std::isfinite(st.rss) &&
                    !(rss >= rounding::kNormal && rss < HUGE_VAL);
  coefficient_tests(m1, P, st);
  fit_tests(n, m1, st);
}

double unscaled_rss(const Statistics& st) {
  return rounding::times_power(st.rss, 2 * st.weight_exponent);
}

double unscaled_s(const Statistics& st) {
  return rounding::times_power(st.s, st.weight_exponent);
}

namespace {

// v^T A*^-1 v 2^-2k for v = (1, x, ..., x^m), as the quadratic form of
// S v 2^-k (scaled_powers), with the bound of its relative error in
// relative (inf when none).
double scaled_leverage(const int m1, const double x, const StatisticsWork& sw,
                       const FitWork& work, int& k, double& relative,
                       FormSolution* solution = nullptr) {
  DoubleDouble w[kOrder]{};
  double lost = 0.0;
  k = scaled_powers(m1, x, work.bound.system, w, lost);
  double error = 0.0;
  const double value =
      quadratic_form(m1, w, lost, sw, work.bound.system, error, solution);
  relative = value > 0.0 ? up(error / value, 1) : HUGE_VAL;
  return value;
}

}  // namespace

double leverage(const int m1, const double x, const StatisticsWork& sw,
                const FitWork& work, double& relative, double* fitted_error) {
  if (fitted_error != nullptr) {
    *fitted_error = HUGE_VAL;
  }
  if (sw.X_hi == nullptr) {
    relative = HUGE_VAL;
    return NAN;
  }
  int k = 0;
  FormSolution z;
  const double q = scaled_leverage(m1, x, sw, work, k, relative, &z);
  if (fitted_error != nullptr && sw.residual) {
    // v^T (P - P*) = -2^(k - t) z*^T r~* for the scaled residual r~ of the
    // normal equations at P, whose bound holds for the exact system.
    const BoundWork& b = work.bound;
    double sum = 0.0;
    for (int i = 0; i < m1; i++) {
      const double r =
          up(std::fabs(b.r[i].hi) + std::fabs(b.r[i].lo) + b.r_error[i], 2);
      sum = sum + mul_up(up(z.z[i] + z.spread, 1), r);
    }
    *fitted_error = rounding::scaled_up(up(sum, 2 * m1), k - b.system.shift);
  }
  const double h = rounding::times_power(q, 2 * k);
  if (h > 0.0 && h < rounding::kNormal) {
    relative = up(relative + 2.0 * kEta / h, 1);
  }
  return h;
}

double fit_error_at(const int m1, const double x, const Statistics& st,
                    const StatisticsWork& sw, const FitWork& work,
                    double& relative) {
  if (sw.X_hi == nullptr) {
    relative = HUGE_VAL;
    return NAN;
  }
  int k = 0;
  double q_relative = 0.0;
  const double value = scaled_leverage(m1, x, sw, work, k, q_relative);
  const double s_relative = st.relative_error;
  relative = standard_error_bound(0.0, q_relative);
  // Scaled back by 2^k, a standard error below the normal range is
  // rounded to the smallest subnormal; one beyond the range of doubles is
  // inf, the rounding of what lies beyond.
  const double se = rounding::times_power(st.s * std::sqrt(value), k);
  const double scaling =
      se > 0.0 && se < rounding::kNormal ? up(2.0 * kEta / se, 1) : 0.0;
  relative = up(relative + s_relative + relative * s_relative + scaling, 4);
  if (st.exact) {
    relative = q_relative < HUGE_VAL ? 0.0 : HUGE_VAL;
  }
  return se;
}

}  // namespace lsqpoly
