// How accurate lsqpoly's coefficients are, and whether its verdict says so.
//   lsqpoly_accuracy EXAMPLES_DIR   the table of named data sets
//   lsqpoly_accuracy --nist DIR     NIST's certified polynomial data sets
//                                   (needs a build of 82 points, degree 10)
//   lsqpoly_accuracy --nist-points DIR
//                                   the same sets' relative bounds and
//                                   errors, plain and refined, one a line,
//                                   for the picture
//   lsqpoly_accuracy --random N     N random data sets of every kind, one
//                                   line each, for the picture
//   lsqpoly_accuracy --check N      N random data sets: a summary by kind;
//                                   fails when an error exceeds its bound
//   lsqpoly_accuracy --numpy FILE   numpy.polyfit's coefficients for the
//                                   random sets (studies/numpy_polyfit.py)
//                                   beside lsqpoly's
//
// Each data set goes through the same solve as lsqpoly (solve_fit: the rank
// test, generate_A, generate_B, matrix_inverse, matrixProduct and the error
// bound). Its coefficients are compared with the exact least-squares
// solution of the same double data, worked out in rational arithmetic with
// GMP. The error is the largest coefficient error divided by the largest
// exact coefficient in magnitude; the bound is lsqpoly's verified bound of
// that ratio. Every coefficient is also checked against its own bound.

#include <gmpxx.h>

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
#include "leastSquares.hpp"
#include "lsqpoly_random.hpp"
#include "verdict.hpp"

// The program's routines and types, for this tool.
using namespace lsqpoly;  // NOLINT(google-build-using-namespace)

namespace {

using Rational = mpq_class;
using RationalMatrix = std::vector<std::vector<Rational>>;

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

// The exact least-squares coefficients of the double data; false when the
// data do not determine them, or hold inf or nan.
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

struct Result {
  Solution s;
  VectorT P;
  bool determined;  // the data determine the coefficients exactly
  std::vector<Rational> exact;
  double error;  // relative coefficient error; -1 when not fitted
  // Some coefficient error exceeds its bound, or the relative error the
  // relative bound, for a bounded fit.
  bool beyond_bound;
  // A bound as the program prints it, rounded to two digits, lies below
  // the exact error it bounds.
  bool printed_below;
};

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

// Whether the bound v, printed as the program prints it, lies below the
// exact error.
bool printed_below(const double v, const Rational& error) {
  char text[32];
  numdemo::format_bound(text, sizeof text, v);
  bool infinite = false;
  const Rational printed = decimal_value(text, infinite);
  return !infinite && printed < error;
}

Result evaluate(const DataSet& d, const bool refine = false) {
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

// The relative bound of a result, or -1 when there is none to show.
double shown_bound(const Result& r) {
  return fitted(r.s.outcome) && r.s.bound.status == BoundStatus::kBounded
             ? r.s.bound.relative
             : -1.0;
}

// ---------------------------------------------------------------------------
// The table's data sets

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

DataSet read_example(const std::string& dir, const char* file) {
  DataSet d;
  if (!read_set(dir + "/" + file, std::string("examples/") + file, d)) {
    std::fprintf(stderr, "lsqpoly_accuracy: cannot read %s/%s\n", dir.c_str(),
                 file);
    std::exit(1);
  }
  return d;
}

// 1 + x + x^2 + ... + x^m, evaluated in double (its value at the data need
// not be exact: the reference is the exact solution of the double data).
double ones_polynomial(int m, double x) {
  double sum = 0;
  double power = 1;
  for (int i = 0; i <= m; i++) {
    sum += power;
    power *= x;
  }
  return sum;
}

// 11 points x = offset + scale * k, k = 0 ... 10, on 1 + x + ... + x^m.
DataSet on_polynomial(int m, double offset, double scale) {
  DataSet d;
  std::string name = "1 + x";
  for (int i = 2; i <= m; i++) {
    name += " + x^" + std::to_string(i);
  }
  char where[64];
  if (scale == 1.0) {
    std::snprintf(where, sizeof where, " at x = %g ... %g", offset,
                  offset + 10);
  } else {
    std::snprintf(where, sizeof where, " at x = 0, %g ... %g", scale,
                  10 * scale);
  }
  d.name = name + where;
  d.n = 11;
  d.m = m;
  for (int k = 0; k < d.n; k++) {
    d.x[k] = offset + scale * k;
    d.y[k] = ones_polynomial(m, d.x[k]);
  }
  return d;
}

// A data set's points with x moved by shift, fitted with degree m.
DataSet shifted(const DataSet& base, int m, double shift, const char* name) {
  DataSet d = base;
  d.name = name;
  d.m = m;
  for (int k = 0; k < d.n; k++) {
    d.x[k] = base.x[k] + shift;
  }
  return d;
}

DataSet points(const char* name, int m, const std::vector<double>& xy) {
  DataSet d;
  d.name = name;
  d.m = m;
  d.n = static_cast<int>(xy.size() / 2);
  for (int k = 0; k < d.n; k++) {
    d.x[k] = xy[2 * static_cast<std::size_t>(k)];
    d.y[k] = xy[2 * static_cast<std::size_t>(k) + 1];
  }
  return d;
}

const DataSet& by_name(const std::vector<DataSet>& sets,
                       const std::string& name) {
  const auto it =
      std::find_if(sets.begin(), sets.end(),
                   [&name](const DataSet& d) { return d.name == name; });
  if (it == sets.end()) {
    std::fprintf(stderr, "lsqpoly_accuracy: no data set %s\n", name.c_str());
    std::exit(1);
  }
  return *it;
}

const char kTableHead[] =
    "| Data set | n | degree | error bound | exact error | lsqpoly reports "
    "|\n|---|---:|---:|---:|---:|---|\n";

void table_row(const DataSet& d, const Result& r) {
  std::printf("| %s | %d | %d | %s | %s | %s |\n", d.name.c_str(), d.n, d.m,
              scientific(shown_bound(r)).c_str(), scientific(r.error).c_str(),
              verdict(r.s.outcome));
}

int table(const std::string& dir) {
  const char* const examples[] = {"line.txt",
                                  "parabola.txt",
                                  "measurements-deg2.txt",
                                  "measurements-deg5.txt",
                                  "cooling.txt",
                                  "co2.txt",
                                  "vertical.txt"};
  std::vector<DataSet> sets(std::size(examples));
  std::transform(std::begin(examples), std::end(examples), sets.begin(),
                 [&dir](const char* file) { return read_example(dir, file); });
  const DataSet co2 = by_name(sets, "examples/co2.txt");
  const DataSet measured = by_name(sets, "examples/measurements-deg2.txt");
  const DataSet known[] = {
      on_polynomial(2, 0.0, 1.0),   on_polynomial(2, 10.0, 1.0),
      on_polynomial(2, 100.0, 1.0), on_polynomial(2, 1000.0, 1.0),
      on_polynomial(3, 0.0, 1.0),   on_polynomial(3, 10.0, 1.0),
      on_polynomial(3, 100.0, 1.0), on_polynomial(3, 1000.0, 1.0),
      on_polynomial(2, 0.0, 0.01),  on_polynomial(2, 0.0, 100.0)};
  sets.insert(sets.end(), std::begin(known), std::end(known));
  sets.push_back(shifted(co2, 2, 0.0, "examples/co2.txt"));
  sets.push_back(shifted(co2, 3, 0.0, "examples/co2.txt"));
  sets.push_back(shifted(co2, 2, -2016.0, "examples/co2.txt, x - 2016"));
  sets.push_back(shifted(co2, 3, -2016.0, "examples/co2.txt, x - 2016"));
  sets.push_back(
      shifted(measured, 1, 1000.0, "examples/measurements-deg2.txt, x + 1000"));
  sets.push_back(
      shifted(measured, 2, 1000.0, "examples/measurements-deg2.txt, x + 1000"));
  sets.push_back(points("(0.5, 1e14), (0.6, -2e14), (0.7, 1e14)", 1,
                        {0.5, 1e14, 0.6, -2e14, 0.7, 1e14}));
  sets.push_back(
      points("7 points of 1e5 ... 2e6, mostly residual", 5,
             {0.5, 100001.5, 0.6, -599998.4, 0.7, 1500001.7, 0.8, -1999998.2,
              0.9, 1500001.9, 1.0, -599998.0, 1.1, 100002.1}));
  sets.push_back(points("(0, 1e308), (1, 1e308)", 0, {0, 1e308, 1, 1e308}));
  sets.push_back(points("(0, 1), (1, 3), (2, 5)", 3, {0, 1, 1, 3, 2, 5}));
  sets.push_back(points(
      "9 points on 3 abscissas", 3,
      {0, 1, 0, 1.1, 0, 0.9, 1, 3, 1, 3.2, 1, 2.8, 2, 5, 2, 5.1, 2, 4.9}));

  std::fputs(kTableHead, stdout);
  bool beyond = false;
  for (const DataSet& d : sets) {
    const Result r = evaluate(d);
    table_row(d, r);
    beyond = beyond || r.beyond_bound;
  }
  std::printf(
      "\nWarning when the error bound exceeds %.0e of the largest "
      "coefficient.\n",
      kTrustedRelativeError);
  if (beyond) {
    std::fputs("lsqpoly_accuracy: an error exceeds its bound\n", stderr);
  }
  return std::fflush(stdout) == 0 && !beyond ? 0 : 1;
}

// ---------------------------------------------------------------------------
// NIST's certified data sets

// The digits LRE = -log10(|q - c| / |c|) of values q that agree with c,
// the worst over the coefficients, capped at 15 (NIST gives 15
// significant digits).
double lre(const std::vector<double>& q, const std::vector<double>& c) {
  double worst = 15.0;
  for (std::size_t i = 0; i < c.size(); i++) {
    const double rel = std::fabs(q[i] - c[i]) / std::fabs(c[i]);
    const double digits = rel > 0 ? -std::log10(rel) : 15.0;
    worst = std::isnan(digits) ? 0.0 : std::fmin(worst, digits);
  }
  return std::fmax(worst, 0.0);
}

// The LRE of a fit's coefficients against c, or "–" for no fit.
std::string lre_text(const Result& r, const std::vector<double>& c) {
  if (!fitted(r.s.outcome)) {
    return "–";
  }
  char text[16];
  std::snprintf(text, sizeof text, "%.1f",
                lre(std::vector<double>(r.P, r.P + c.size()), c));
  return text;
}

// With points, one line for each fit of the plain and the refined run in
// place of the table: the relative bound, the relative error, the set's
// name and the run, for the picture of the bound.
int nist(const std::string& dir, const bool points = false) {
  std::ifstream tsv(dir + "/certified.tsv");
  if (!tsv) {
    std::fprintf(stderr, "lsqpoly_accuracy: cannot read %s/certified.tsv\n",
                 dir.c_str());
    return 1;
  }
  if (!points) {
    std::printf(
        "| NIST data set | n | degree | lsqpoly: LRE | reports | --refine: "
        "LRE | its bound | against the exact solution | reports | exact "
        "solution: LRE |\n"
        "|---|---:|---:|---:|---|---:|---:|---:|---|---:|\n");
  }
  bool beyond = false;
  std::string line;
  while (std::getline(tsv, line)) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::istringstream fields(line);
    std::string name;
    int count = 0;
    int degree = 0;
    fields >> name >> count >> degree;
    std::vector<double> certified;
    for (std::string c; fields >> c;) {
      certified.push_back(std::strtod(c.c_str(), nullptr));
    }
    DataSet d;
    if (count > kMaxPoints || degree > kMaxDegree) {
      std::printf(
          "| %s | %d | %d | beyond this build's limits of %d points and "
          "degree %d |\n",
          name.c_str(), count, degree, kMaxPoints, kMaxDegree);
      continue;
    }
    std::string path = dir;
    path += "/" + name + ".txt";
    if (!read_set(path, name, d)) {
      std::fprintf(stderr, "lsqpoly_accuracy: cannot read %s/%s.txt\n",
                   dir.c_str(), name.c_str());
      return 1;
    }
    const Result plain = evaluate(d);
    const Result refined = evaluate(d, true);
    beyond = beyond || plain.beyond_bound || refined.beyond_bound ||
             plain.printed_below || refined.printed_below;
    if (points) {
      for (const Result* r : {&plain, &refined}) {
        if (shown_bound(*r) >= 0.0 && r->error > 0.0) {
          std::printf("%.6e %.6e %s %s\n", shown_bound(*r), r->error,
                      name.c_str(), r == &plain ? "plain" : "refined");
        }
      }
      continue;
    }
    std::vector<double> exact;
    for (const Rational& e : refined.exact) {
      exact.push_back(e.get_d());
    }
    std::string against = "–";
    if (fitted(refined.s.outcome) && refined.determined) {
      char text[16];
      std::snprintf(
          text, sizeof text, "%.1f",
          lre(std::vector<double>(refined.P, refined.P + exact.size()), exact));
      against = text;
    }
    char exact_digits[16];
    std::snprintf(exact_digits, sizeof exact_digits, "%.1f",
                  lre(exact, certified));
    std::printf("| %s | %d | %d | %s | %s | %s | %s | %s | %s | %s |\n",
                name.c_str(), d.n, d.m, lre_text(plain, certified).c_str(),
                verdict(plain.s.outcome), lre_text(refined, certified).c_str(),
                scientific(shown_bound(refined)).c_str(), against.c_str(),
                verdict(refined.s.outcome), exact_digits);
  }
  if (beyond) {
    std::fputs("lsqpoly_accuracy: an error exceeds its bound\n", stderr);
  }
  return std::fflush(stdout) == 0 && !beyond ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Random data sets

// One line per set: the relative bound (or inf), the error, the verdict
// and the kind.
int random_sets(const int count) {
  std::uint64_t state = kSeed;
  std::printf("# bound error outcome degree kind\n");
  bool beyond = false;
  for (int i = 0; i < count; i++) {
    const Kind kind = kKinds[static_cast<std::size_t>(i) % std::size(kKinds)];
    const DataSet d = random_set(kind, state);
    const Result r = evaluate(d);
    beyond = beyond || r.beyond_bound;
    if (r.error >= 0) {
      const double bound = shown_bound(r);
      std::printf("%.6e %.6e %s %d %s\n", bound < 0 ? HUGE_VAL : bound, r.error,
                  r.s.outcome == Outcome::kFit ? "fit" : "warning", d.m,
                  kind_name(kind));
    } else {
      std::printf("# set %d: %s\n", i, verdict(r.s.outcome));
    }
  }
  return std::fflush(stdout) == 0 && !beyond ? 0 : 1;
}

struct Tally {
  int sets = 0;
  int fits = 0;
  int quiet = 0;
  int quiet_beyond_threshold = 0;  // quiet, yet the error exceeds it
  int warned = 0;
  int warned_accurate = 0;  // warned, error below a thousandth of it
  int beyond_bound = 0;
  int printed_below = 0;
  double worst_ratio = 0;  // largest error / bound among bounded fits
};

void tally(Tally& t, const Result& r) {
  t.sets++;
  if (r.error < 0) {
    return;
  }
  t.fits++;
  if (r.s.outcome == Outcome::kFit) {
    t.quiet++;
    t.quiet_beyond_threshold += r.error > kTrustedRelativeError ? 1 : 0;
  } else {
    t.warned++;
    t.warned_accurate += r.error < kTrustedRelativeError / 1000 ? 1 : 0;
  }
  t.beyond_bound += r.beyond_bound ? 1 : 0;
  t.printed_below += r.printed_below ? 1 : 0;
  const double bound = shown_bound(r);
  if (bound > 0 && std::isfinite(r.error)) {
    t.worst_ratio = std::fmax(t.worst_ratio, r.error / bound);
  }
}

void tally_row(const char* name, const Tally& t) {
  std::printf("| %s | %d | %d | %d | %d | %d | %d | %d | %d | %.3f |\n", name,
              t.sets, t.fits, t.quiet, t.quiet_beyond_threshold, t.warned,
              t.warned_accurate, t.beyond_bound, t.printed_below,
              t.worst_ratio);
}

// The table of one way of fitting the sets, by kind.
void tally_table(const Tally* by_kind, const Tally& all) {
  std::printf(
      "| Kind | sets | fits | quiet | quiet, error > %.0e | warned | warned, "
      "error < %.0e | error > bound | printed bound < error | largest "
      "error / bound |\n"
      "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n",
      kTrustedRelativeError, kTrustedRelativeError / 1000);
  for (std::size_t k = 0; k < std::size(kKinds); k++) {
    tally_row(kind_name(kKinds[k]), by_kind[k]);
  }
  tally_row("all", all);
}

// The summary by kind of count random sets, fitted plainly and refined;
// fails when any coefficient error exceeds its bound, as computed or as
// printed, or a quiet fit exceeds the threshold.
int check(const int count_sets) {
  std::uint64_t state = kSeed;
  Tally by_kind[2][std::size(kKinds)];
  Tally all[2];
  for (int i = 0; i < count_sets; i++) {
    const std::size_t k = static_cast<std::size_t>(i) % std::size(kKinds);
    const DataSet d = random_set(kKinds[k], state);
    for (int refine = 0; refine < 2; refine++) {
      const Result r = evaluate(d, refine == 1);
      tally(by_kind[refine][k], r);
      tally(all[refine], r);
      if (r.beyond_bound || r.printed_below) {
        std::fprintf(stderr,
                     "lsqpoly_accuracy: set %d (%s%s): error %.3e beyond "
                     "its bound %.3e%s\n",
                     i, kind_name(kKinds[k]), refine == 1 ? ", refined" : "",
                     r.error, shown_bound(r),
                     r.printed_below ? " as printed" : "");
      }
    }
  }
  std::printf("lsqpoly:\n\n");
  tally_table(by_kind[0], all[0]);
  std::printf("\nlsqpoly --refine:\n\n");
  tally_table(by_kind[1], all[1]);
  bool ok = true;
  for (const Tally& t : all) {
    ok = ok && t.beyond_bound == 0 && t.printed_below == 0 &&
         t.quiet_beyond_threshold == 0;
  }
  return std::fflush(stdout) == 0 && ok ? 0 : 1;
}

// ---------------------------------------------------------------------------
// numpy.polyfit beside lsqpoly

// The relative error of coefficients c against the exact ones, as for a
// fit: the largest coefficient error over the largest exact coefficient.
double relative_error(const std::vector<double>& c,
                      const std::vector<Rational>& exact) {
  Rational worst(0);
  Rational size(0);
  for (std::size_t i = 0; i < exact.size(); i++) {
    if (i >= c.size() || !std::isfinite(c[i])) {
      return HUGE_VAL;
    }
    const Rational e = abs(Rational(c[i]) - exact[i]);
    worst = e > worst ? e : worst;
    size = abs(exact[i]) > size ? abs(exact[i]) : size;
  }
  if (size == 0) {
    return worst == 0 ? 0.0 : HUGE_VAL;
  }
  return Rational(worst / size).get_d();
}

double median(std::vector<double> v) {
  if (v.empty()) {
    return -1.0;
  }
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One way of fitting, over the sets.
struct Way {
  int fits = 0;
  int warned = 0;                  // warned or refused, determined or not
  int quiet_wrong = 0;             // quiet, yet the error exceeds 1e-6
  int quiet_where_numpy_fits = 0;  // quiet among the sets numpy fits to 1e-9
  std::vector<double> errors;      // over the sets numpy fits to 1e-9
};

void count_fit(Way& w, const bool quiet, const double error,
               const bool numpy_fits) {
  w.fits += error >= 0 ? 1 : 0;
  w.warned += quiet ? 0 : 1;
  w.quiet_wrong += quiet && error > kTrustedRelativeError ? 1 : 0;
  if (numpy_fits) {
    w.quiet_where_numpy_fits += quiet ? 1 : 0;
    w.errors.push_back(error >= 0 ? error : HUGE_VAL);
  }
}

std::string percent(const int part, const int whole) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %%",
                whole > 0 ? 100.0 * part / whole : 0.0);
  return text;
}

// The table of numpy.polyfit's coefficients (numpy_polyfit.py's lines for
// the sets lsqpoly_bounds --write wrote) beside lsqpoly's, plain and
// refined, against the exact solutions of the same double data.
int compare_numpy(const std::string& path) {
  std::ifstream lines(path);
  if (!lines) {
    std::fprintf(stderr, "lsqpoly_accuracy: cannot read %s\n", path.c_str());
    return 1;
  }
  std::uint64_t state = kSeed;
  long next = 0;
  DataSet d;
  int sets = 0;
  int numpy_fits = 0;
  Way ways[3];  // numpy, lsqpoly, lsqpoly --refine
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string name;
    int warned = 0;
    fields >> name >> warned;
    const long index = std::strtol(name.c_str() + 7, nullptr, 10);
    for (; next <= index; next++) {
      d = random_set(kKinds[static_cast<std::size_t>(next) % std::size(kKinds)],
                     state);
    }
    std::vector<double> c;
    for (std::string v; fields >> v;) {
      c.push_back(v == "-" ? HUGE_VAL : std::strtod(v.c_str(), nullptr));
    }
    std::vector<Rational> exact;
    if (!exact_coefficients(d, exact)) {
      continue;
    }
    sets++;
    const double numpy_error = relative_error(c, exact);
    const bool fits = warned == 0 && numpy_error <= 1e-9;
    numpy_fits += fits ? 1 : 0;
    count_fit(ways[0], warned == 0, numpy_error, fits);
    for (int refine = 0; refine < 2; refine++) {
      const Result r = evaluate(d, refine == 1);
      count_fit(ways[1 + refine], r.s.outcome == Outcome::kFit, r.error, fits);
    }
  }
  char head[160];
  std::snprintf(head, sizeof head,
                "| %d data sets with an exact solution | numpy.polyfit | "
                "lsqpoly | lsqpoly --refine |\n|---|---:|---:|---:|\n",
                sets);
  std::fputs(head, stdout);
  std::printf("| quiet fits wrong by more than 1e-6 | %d | %d | %d |\n",
              ways[0].quiet_wrong, ways[1].quiet_wrong, ways[2].quiet_wrong);
  std::printf("| sets warned or refused | %s | %s | %s |\n",
              percent(ways[0].warned, sets).c_str(),
              percent(ways[1].warned, sets).c_str(),
              percent(ways[2].warned, sets).c_str());
  std::printf(
      "| of the %d sets numpy fits within 1e-9, quiet | %s | %s | %s |\n",
      numpy_fits, percent(ways[0].quiet_where_numpy_fits, numpy_fits).c_str(),
      percent(ways[1].quiet_where_numpy_fits, numpy_fits).c_str(),
      percent(ways[2].quiet_where_numpy_fits, numpy_fits).c_str());
  std::printf("| median error on those sets | %s | %s | %s |\n",
              scientific(median(ways[0].errors)).c_str(),
              scientific(median(ways[1].errors)).c_str(),
              scientific(median(ways[2].errors)).c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

bool parse_count(const char* text, int& count) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (*end != '\0' || v <= 0 || v > 1000000) {
    return false;
  }
  count = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int count = 0;
  if (argc == 3 && std::strcmp(argv[1], "--random") == 0 &&
      parse_count(argv[2], count)) {
    return random_sets(count);
  }
  if (argc == 3 && std::strcmp(argv[1], "--check") == 0 &&
      parse_count(argv[2], count)) {
    return check(count);
  }
  if (argc == 3 && std::strcmp(argv[1], "--nist") == 0) {
    return nist(argv[2]);
  }
  if (argc == 3 && std::strcmp(argv[1], "--nist-points") == 0) {
    return nist(argv[2], true);
  }
  if (argc == 3 && std::strcmp(argv[1], "--numpy") == 0) {
    return compare_numpy(argv[2]);
  }
  if (argc == 2 && argv[1][0] != '-') {
    return table(argv[1]);
  }
  std::fputs(
      "Usage: lsqpoly_accuracy EXAMPLES_DIR | --nist DIR | --nist-points DIR "
      "| --random N | --check N | --numpy FILE\n",
      stderr);
  return 2;
}
