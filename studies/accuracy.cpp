// The exact least-squares solution of a data set, and the judgement of
// lsqpoly's fit and bound against it.

#include "accuracy.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "format.hpp"
#include "input.hpp"

namespace accuracy {

namespace {

// Solves a * v = rhs exactly by Gauss-Jordan elimination (a and rhs are
// overwritten); false when a is singular.
bool solve_exact(RationalMatrix& a, std::vector<Rational>& rhs) {
  const std::size_t n = rhs.size();
  for (std::size_t k = 0; k < n; k++) {
    std::size_t p = k;
    while (p < n && a[p][k] == 0) {
      p++;
    }
    if (p == n) {
      return false;
    }
    std::swap(a[p], a[k]);
    std::swap(rhs[p], rhs[k]);
    for (std::size_t i = 0; i < n; i++) {
      if (i != k && a[i][k] != 0) {
        const Rational factor = a[i][k] / a[k][k];
        for (std::size_t j = k; j < n; j++) {
          a[i][j] -= factor * a[k][j];
        }
        rhs[i] -= factor * rhs[k];
      }
    }
  }
  for (std::size_t i = 0; i < n; i++) {
    rhs[i] /= a[i][i];
  }
  return true;
}

// The exact value of a decimal "d.de±x" as format_bound writes it; inf for
// "inf".
Rational decimal_value(const char* text, bool& infinite) {
  infinite = std::strcmp(text, "inf") == 0;
  if (infinite) {
    return {0};
  }
  const long units = 10L * (text[0] - '0') + (text[2] - '0');
  const long e = std::strtol(text + 4, nullptr, 10) - 1;
  Rational power(1);
  for (long i = 0; i < (e < 0 ? -e : e); i++) {
    power *= 10;
  }
  if (e < 0) {
    return Rational(units) / power;
  }
  return Rational(units) * power;
}

}  // namespace

const char* verdict(const Outcome o) {
  switch (o) {
    case Outcome::kFit:
      return "fit";
    case Outcome::kInaccurate:
      return "warning";
    case Outcome::kUnverified:
      return "warning, no bound";
    case Outcome::kTooFewAbscissas:
    case Outcome::kNotFinite:
    case Outcome::kInversionFailed:
      return "Non-determination";
  }
  return "?";
}

bool exact_coefficients(const DataSet& d, std::vector<Rational>& c) {
  for (int k = 0; k < d.n; k++) {
    if (!std::isfinite(d.x[k]) || !std::isfinite(d.y[k])) {
      return false;
    }
  }
  const std::size_t m1 = static_cast<std::size_t>(d.m) + 1;
  std::vector<Rational> sums(2 * m1 - 1, 0);
  c.assign(m1, 0);
  for (int k = 0; k < d.n; k++) {
    const Rational xk(d.x[k]);
    const Rational yk(d.y[k]);
    Rational power(1);
    for (std::size_t p = 0; p < sums.size(); p++) {
      sums[p] += power;
      if (p < m1) {
        c[p] += power * yk;
      }
      power *= xk;
    }
  }
  RationalMatrix a(m1, std::vector<Rational>(m1));
  for (std::size_t i = 0; i < m1; i++) {
    for (std::size_t j = 0; j < m1; j++) {
      a[i][j] = sums[i + j];
    }
  }
  return solve_exact(a, c);
}

bool fitted(const Outcome o) {
  switch (o) {
    case Outcome::kFit:
    case Outcome::kInaccurate:
    case Outcome::kUnverified:
      return true;
    case Outcome::kTooFewAbscissas:
    case Outcome::kNotFinite:
    case Outcome::kInversionFailed:
      return false;
  }
  return false;
}

bool printed_below(const double v, const Rational& error) {
  char text[32];
  numdemo::format_bound(text, sizeof text, v);
  bool infinite = false;
  const Rational printed = decimal_value(text, infinite);
  return !infinite && printed < error;
}

Result evaluate(const DataSet& d, const bool refine) {
  Result r{};
  const Fitted f = fit(d, refine);
  std::copy(std::begin(f.P), std::end(f.P), std::begin(r.P));
  r.s = f.s;
  r.determined = exact_coefficients(d, r.exact);
  r.error = -1.0;
  if (!r.determined || !fitted(r.s.outcome)) {
    return r;
  }
  Rational worst(0);
  Rational size(0);
  bool finite = true;
  const ErrorBound& b = r.s.bound;
  const bool bounded = b.status == BoundStatus::kBounded;
  for (std::size_t i = 0; i < r.exact.size(); i++) {
    if (!std::isfinite(r.P[i])) {
      finite = false;
      break;
    }
    const Rational e = abs(Rational(r.P[i]) - r.exact[i]);
    if (bounded && e > Rational(b.coefficient[i])) {
      r.beyond_bound = true;
    }
    if (bounded && printed_below(b.coefficient[i], e)) {
      r.printed_below = true;
    }
    worst = e > worst ? e : worst;
    size = abs(r.exact[i]) > size ? abs(r.exact[i]) : size;
  }
  r.absolute_error = finite ? Rational(worst).get_d() : HUGE_VAL;
  if (bounded && finite && printed_below(b.largest, worst)) {
    r.printed_below = true;
  }
  if (!finite) {
    r.error = HUGE_VAL;
    r.beyond_bound = r.beyond_bound || bounded;
  } else if (size == 0) {
    r.error = worst == 0 ? 0.0 : HUGE_VAL;
  } else {
    r.error = Rational(worst / size).get_d();
    if (bounded && b.relative < HUGE_VAL &&
        printed_below(b.relative, worst / size)) {
      r.printed_below = true;
    }
  }
  if (bounded && r.error > b.relative) {
    r.beyond_bound = true;
  }
  return r;
}

std::string scientific(const double v) {
  if (v < 0 || std::isnan(v)) {
    return "–";
  }
  if (std::isinf(v)) {
    return "∞";
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1e", v);
  return text;
}

double shown_bound(const Result& r) {
  return fitted(r.s.outcome) && r.s.bound.status == BoundStatus::kBounded
             ? r.s.bound.relative
             : -1.0;
}

bool read_set(const std::string& path, const std::string& name, DataSet& d) {
  d.name = name;
  std::FILE* in = std::fopen(path.c_str(), "r");
  if (in == nullptr) {
    return false;
  }
  const bool ok = read_input(in, stderr, {}, kSetCapacity, d.x, d.y, d.n, d.m);
  std::fclose(in);
  return ok;
}

}  // namespace accuracy
