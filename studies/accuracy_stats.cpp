// The statistics of NIST's certified data sets: lsqpoly's standard errors,
// residual standard deviation and R squared against those of the exact
// least-squares solution of the same double data, in rational arithmetic.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "accuracy.hpp"
#include "degrees.hpp"
#include "statistics.hpp"

namespace accuracy {

namespace {

// The exact statistics of d's least-squares fit: the squares of the
// standard errors and of the residual standard deviation, and R squared.
struct ExactStatistics {
  std::vector<Rational> variance;  // se_i^2
  Rational s2;
  Rational r_squared;
  RationalMatrix a;        // the normal matrix
  RationalMatrix inverse;  // its inverse, by columns
  std::vector<Rational> coefficients;
};

bool exact_statistics(const DataSet& d, ExactStatistics& e) {
  const std::size_t m1 = static_cast<std::size_t>(d.m) + 1;
  std::vector<Rational> sums(2 * m1 - 1, 0);
  std::vector<Rational> rhs(m1, 0);
  Rational y_sum = 0;
  for (int k = 0; k < d.n; k++) {
    const Rational x(d.x[k]);
    const Rational y(d.y[k]);
    Rational power = 1;
    for (std::size_t p = 0; p < sums.size(); p++) {
      sums[p] += power;
      if (p < m1) {
        rhs[p] += power * y;
      }
      power *= x;
    }
    y_sum += y;
  }
  RationalMatrix a(m1, std::vector<Rational>(m1));
  for (std::size_t i = 0; i < m1; i++) {
    for (std::size_t j = 0; j < m1; j++) {
      a[i][j] = sums[i + j];
    }
  }
  std::vector<Rational> c = rhs;
  RationalMatrix elimination = a;
  if (!solve_exact(elimination, c)) {
    return false;
  }
  Rational rss = 0;
  Rational tss = 0;
  const Rational mean = y_sum / d.n;
  for (int k = 0; k < d.n; k++) {
    const Rational x(d.x[k]);
    Rational p = c[m1 - 1];
    for (std::size_t i = m1 - 1; i-- > 0;) {
      p = p * x + c[i];
    }
    const Rational r = Rational(d.y[k]) - p;
    rss += r * r;
    const Rational t = Rational(d.y[k]) - mean;
    tss += t * t;
  }
  const int df = d.n - static_cast<int>(m1);
  if (df <= 0) {
    return false;
  }
  e.s2 = rss / df;
  e.r_squared = tss != 0 ? Rational(1 - rss / tss) : Rational(0);
  e.a = a;
  e.coefficients = c;
  e.inverse.assign(m1, {});
  e.variance.assign(m1, 0);
  for (std::size_t i = 0; i < m1; i++) {
    std::vector<Rational> unit(m1, 0);
    unit[i] = 1;
    elimination = a;
    if (!solve_exact(elimination, unit)) {
      return false;
    }
    e.variance[i] = e.s2 * unit[i];
    e.inverse[i] = unit;
  }
  return true;
}

// The relative error of q against the square root of the exact square q2,
// |r - 1| = |r^2 - 1| / (r + 1) for r^2 = q^2 / q2: r^2 - 1 exactly, the
// rest in double; 0 for both 0, inf for a q that is not finite.
double relative_to_root(const double q, const Rational& q2) {
  if (!std::isfinite(q)) {
    return HUGE_VAL;
  }
  if (q2 == 0) {
    return q == 0.0 ? 0.0 : HUGE_VAL;
  }
  const Rational ratio = Rational(q) * Rational(q) / q2;
  const Rational d = ratio - 1;
  return Rational(abs(d)).get_d() / (std::sqrt(ratio.get_d()) + 1.0);
}

double relative_to(const double q, const Rational& exact) {
  if (!std::isfinite(q)) {
    return HUGE_VAL;
  }
  if (exact == 0) {
    return q == 0.0 ? 0.0 : HUGE_VAL;
  }
  return Rational(abs(Rational(q) - exact) / abs(exact)).get_d();
}

// The digits of a relative error, capped at 17 (exact).
double digits_of(const double relative) {
  if (!(relative > 0.0)) {
    return std::isnan(relative) ? 0.0 : 17.0;
  }
  return std::fmax(0.0, std::fmin(17.0, -std::log10(relative)));
}

// The statistics of d as lsqpoly computes them, refined or not, with the
// work that the fitted values at new x are computed from.
struct Computed {
  Solution s{};
  Statistics st{};
  bool fitted = false;
  std::unique_ptr<FitWork> work = std::make_unique<FitWork>();
  StatisticsWork sw{};  // points into *work
};

Computed compute(const DataSet& d, const bool refine) {
  Computed c;
  std::vector<double> scratch(static_cast<std::size_t>(d.n));
  VectorT P{};
  solve_fit(d.n, d.m + 1, d.x.data(), d.y.data(), scratch.data(), *c.work, P,
            c.s, nullptr, refine);
  c.fitted = fitted(c.s.outcome);
  if (c.fitted) {
    fit_statistics(d.n, d.m + 1, d.x.data(), d.y.data(), P, c.s, *c.work, c.sw,
                   c.st);
  }
  return c;
}

// The worst relative error of the standard errors and of s against the
// exact ones.
double worst_error(const Computed& c, const ExactStatistics& e) {
  double worst = relative_to_root(c.st.s, e.s2);
  for (std::size_t i = 0; i < e.variance.size(); i++) {
    worst = std::fmax(worst, relative_to_root(c.st.se[i], e.variance[i]));
  }
  return worst;
}

}  // namespace

// The digits every refined statistic of the certified sets must reach.
constexpr double kRefinedDigits = 10.0;

int nist_statistics(const std::string& dir) {
  std::ifstream tsv;
  if (!open_certified(dir, tsv)) {
    return 1;
  }
  std::printf(
      "| NIST data set | n | degree | lsqpoly --stats: std. errors, LRE | "
      "its bound | --refine: std. errors, LRE | residual SD, LRE | R², LRE | "
      "its bound |\n"
      "|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  bool beyond = false;
  bool short_refined = false;  // a refined statistic below 10 digits
  CertifiedSet set;
  int read = 0;
  while ((read = next_certified(tsv, dir, set)) > 0) {
    const DataSet& d = set.data;
    const std::string& name = set.name;
    ExactStatistics e;
    if (!exact_statistics(d, e)) {
      std::fprintf(stderr, "lsqpoly_accuracy: %s: no exact solution\n",
                   name.c_str());
      return 1;
    }
    std::string cells[2][2];
    double refined_r2 = 0.0;
    double refined_s = 0.0;
    for (const bool refine : {false, true}) {
      const Computed c = compute(d, refine);
      std::string& digits = cells[refine ? 1 : 0][0];
      std::string& bound = cells[refine ? 1 : 0][1];
      if (!c.fitted) {
        digits = "–";
        bound = "–";
        continue;
      }
      const double error = worst_error(c, e);
      beyond = beyond || error > c.st.relative_error;
      char text[32];
      std::snprintf(text, sizeof text, "%.1f", digits_of(error));
      digits = text;
      bound = scientific(c.st.relative_error);
      if (refine) {
        refined_s = digits_of(relative_to_root(c.st.s, e.s2));
        refined_r2 = digits_of(relative_to(c.st.r_squared, e.r_squared));
        short_refined = short_refined || digits_of(error) < kRefinedDigits ||
                        refined_s < kRefinedDigits ||
                        refined_r2 < kRefinedDigits;
      }
    }
    std::printf("| %s | %d | %d | %s | %s | %s | %.1f | %.1f | %s |\n",
                name.c_str(), d.n, d.m, cells[0][0].c_str(),
                cells[0][1].c_str(), cells[1][0].c_str(), refined_s, refined_r2,
                cells[1][1].c_str());
  }
  if (read < 0) {
    return 1;
  }
  if (beyond) {
    std::fputs("lsqpoly_accuracy: a statistic's error exceeds its bound\n",
               stderr);
  }
  if (short_refined) {
    std::fputs(
        "lsqpoly_accuracy: a refined statistic has fewer than 10 "
        "correct digits\n",
        stderr);
  }
  return std::fflush(stdout) == 0 && !beyond && !short_refined ? 0 : 1;
}

namespace {

// The sets of one kind for the check of the statistics.
struct StatisticsTally {
  int sets = 0;
  int statistics = 0;  // fits with degrees of freedom left
  int proven = 0;      // within a millionth, as printed without a warning
  int proven_beyond = 0;
  int warned = 0;
  int warned_accurate = 0;  // warned, error below 1e-9
  int beyond_bound = 0;
  double worst_ratio = 0.0;  // largest error / bound
};

void statistics_row(const char* name, const StatisticsTally& t) {
  std::printf("| %s | %d | %d | %d | %d | %d | %d | %d | %.3f |\n", name,
              t.sets, t.statistics, t.proven, t.proven_beyond, t.warned,
              t.warned_accurate, t.beyond_bound, t.worst_ratio);
}

void statistics_table(const StatisticsTally* by_kind,
                      const StatisticsTally& all) {
  std::printf(
      "| Kind | sets | with statistics | proven | proven, error > 1e-06 | "
      "warned | warned, error < 1e-09 | error > bound | largest error / "
      "bound |\n|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (std::size_t k = 0; k < std::size(kKinds); k++) {
    statistics_row(kind_name(kKinds[k]), by_kind[k]);
  }
  statistics_row("all", all);
}

// The worst relative error and the largest bound of the standard errors
// of the fitted values at the first x, the middle of the x and twice the
// farthest, against s^2 v^T A*^-1 v exactly.
void fitted_values(const DataSet& d, const Computed& c,
                   const ExactStatistics& e, double& error, double& bound) {
  double low = d.x[0];
  double high = d.x[0];
  for (int k = 1; k < d.n; k++) {
    low = std::fmin(low, d.x[k]);
    high = std::fmax(high, d.x[k]);
  }
  const int m1 = d.m + 1;
  for (const double x : {d.x[0], low / 2 + high / 2,
                         2 * std::fmax(std::fabs(low), std::fabs(high))}) {
    std::vector<Rational> v(static_cast<std::size_t>(m1));
    Rational power = 1;
    for (int i = 0; i < m1; i++) {
      v[static_cast<std::size_t>(i)] = power;
      power *= Rational(x);
    }
    std::vector<Rational> z = v;
    RationalMatrix elimination = e.a;
    if (!solve_exact(elimination, z)) {
      continue;
    }
    Rational q = 0;
    for (int i = 0; i < m1; i++) {
      q += v[static_cast<std::size_t>(i)] * z[static_cast<std::size_t>(i)];
    }
    double relative = 0.0;
    const double se = fit_error_at(m1, x, c.st, c.sw, *c.work, relative);
    error = std::fmax(error, relative_to_root(se, e.s2 * q));
    bound = std::fmax(bound, relative);
  }
}

// The relative error and the bound of the cross-validation error PRESS
// of d's fit as --degrees works it out, against the exact fit's
// sum_k (r_k / (1 - h_k))^2, into error and bound (their largest), for
// sets of at most 100 points whose leverages are all below 1.
void press_check(const DataSet& d, const bool refine, const ExactStatistics& e,
                 double& error, double& bound) {
  if (d.n > 100) {
    return;
  }
  const auto m1 = static_cast<std::size_t>(d.m) + 1;
  Rational press = 0;
  for (int k = 0; k < d.n; k++) {
    const Rational x(d.x[k]);
    std::vector<Rational> v(m1);
    Rational power = 1;
    for (std::size_t i = 0; i < m1; i++) {
      v[i] = power;
      power *= x;
    }
    Rational h = 0;
    Rational p = 0;
    for (std::size_t i = 0; i < m1; i++) {
      p += e.coefficients[i] * v[i];
      for (std::size_t j = 0; j < m1; j++) {
        h += v[i] * e.inverse[j][i] * v[j];
      }
    }
    if (h == 1) {
      return;
    }
    const Rational t = (Rational(d.y[k]) - p) / (1 - h);
    press += t * t;
  }
  auto work = std::make_unique<FitWork>();
  std::vector<double> scratch(static_cast<std::size_t>(d.n));
  VectorT P{};
  StatisticsWork sw;
  DegreeFit row;
  row.degree = d.m;
  fit_degree(d.n, d.x.data(), d.y.data(), refine, scratch.data(), *work, P, sw,
             nullptr, row);
  if (std::isnan(row.press)) {
    return;
  }
  error = std::fmax(error, relative_to(row.press, press));
  bound = std::fmax(bound, row.press_relative);
}

// Counts one fit's statistics, of the worst error and the largest bound
// given, into t.
void count_statistics(StatisticsTally& t, const double error,
                      const double bound) {
  t.statistics++;
  if (bound <= kTrustedRelativeError) {
    t.proven++;
    t.proven_beyond += error > kTrustedRelativeError ? 1 : 0;
  } else {
    t.warned++;
    t.warned_accurate += error < 1e-9 ? 1 : 0;
  }
  t.beyond_bound += error > bound ? 1 : 0;
  if (bound > 0 && std::isfinite(bound)) {
    t.worst_ratio = std::fmax(t.worst_ratio, error / bound);
  }
}

}  // namespace

int check_statistics(const int count) {
  std::uint64_t state = kSeed;
  StatisticsTally by_kind[2][std::size(kKinds)];
  StatisticsTally all[2];
  for (int i = 0; i < count; i++) {
    const std::size_t k = static_cast<std::size_t>(i) % std::size(kKinds);
    const DataSet d = random_set(kKinds[k], state);
    ExactStatistics e;
    const bool exact = exact_statistics(d, e);
    for (int refine = 0; refine < 2; refine++) {
      for (StatisticsTally* t : {&by_kind[refine][k], &all[refine]}) {
        t->sets++;
      }
      if (!exact) {
        continue;
      }
      const Computed c = compute(d, refine == 1);
      if (!c.fitted) {
        continue;
      }
      double error = worst_error(c, e);
      double bound = c.st.relative_error;
      fitted_values(d, c, e, error, bound);
      press_check(d, refine == 1, e, error, bound);
      for (StatisticsTally* t : {&by_kind[refine][k], &all[refine]}) {
        count_statistics(*t, error, bound);
      }
      if (error > bound) {
        std::fprintf(stderr,
                     "lsqpoly_accuracy: set %d (%s%s): statistics' error "
                     "%.3e beyond their bound %.3e\n",
                     i, kind_name(kKinds[k]), refine == 1 ? ", refined" : "",
                     error, bound);
      }
    }
  }
  std::printf("lsqpoly's statistics (--stats, --at, --degrees):\n\n");
  statistics_table(by_kind[0], all[0]);
  std::printf("\nThe same, with --refine:\n\n");
  statistics_table(by_kind[1], all[1]);
  bool ok = true;
  for (const StatisticsTally& t : all) {
    ok = ok && t.beyond_bound == 0 && t.proven_beyond == 0;
  }
  return std::fflush(stdout) == 0 && ok ? 0 : 1;
}

}  // namespace accuracy
