// The statistics of NIST's certified data sets: lsqpoly's standard errors,
// residual standard deviation and R squared against those of the exact
// least-squares solution of the same double data, in rational arithmetic.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "accuracy.hpp"
#include "statistics.hpp"

namespace accuracy {

namespace {

// The exact statistics of d's least-squares fit: the squares of the
// standard errors and of the residual standard deviation, and R squared.
struct ExactStatistics {
  std::vector<Rational> variance;  // se_i^2
  Rational s2;
  Rational r_squared;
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
  e.s2 = rss / df;
  e.r_squared = 1 - rss / tss;
  e.variance.assign(m1, 0);
  for (std::size_t i = 0; i < m1; i++) {
    std::vector<Rational> unit(m1, 0);
    unit[i] = 1;
    elimination = a;
    if (!solve_exact(elimination, unit)) {
      return false;
    }
    e.variance[i] = e.s2 * unit[i];
  }
  return true;
}

// The relative error of q against the square root of the exact square q2:
// |q^2 - q2| / q2 halved, which it is to first order; 0 for both 0.
double relative_to_root(const double q, const Rational& q2) {
  if (q2 == 0) {
    return q == 0.0 ? 0.0 : HUGE_VAL;
  }
  const Rational d = Rational(q) * Rational(q) - q2;
  return Rational(abs(d) / q2).get_d() / 2.0;
}

double relative_to(const double q, const Rational& exact) {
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

// The statistics of d as lsqpoly computes them, refined or not.
struct Computed {
  Solution s{};
  Statistics st{};
  bool fitted = false;
};

Computed compute(const DataSet& d, const bool refine) {
  Computed c;
  auto work = std::make_unique<FitWork>();
  auto sw = std::make_unique<StatisticsWork>();
  std::vector<double> scratch(static_cast<std::size_t>(d.n));
  VectorT P{};
  solve_fit(d.n, d.m + 1, d.x.data(), d.y.data(), scratch.data(), *work, P, c.s,
            nullptr, refine);
  c.fitted = fitted(c.s.outcome);
  if (c.fitted) {
    fit_statistics(d.n, d.m + 1, d.x.data(), d.y.data(), P, c.s, *work, *sw,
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
  return std::fflush(stdout) == 0 && !beyond ? 0 : 1;
}

}  // namespace accuracy
