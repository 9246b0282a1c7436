// How accurate lsqpoly's coefficients are, and whether its warning says so.
//   lsqpoly_accuracy EXAMPLES_DIR   the table of data sets in the README
//   lsqpoly_accuracy --random N     N random data sets, one line each, for
//                                   the conditioning picture
//
// Each data set goes through the same solve as lsqpoly (the rank test,
// generate_A, generate_B, matrix_inverse, matrixProduct and the warning
// rule). Its coefficients are compared with the exact least-squares
// solution of the same double data, worked out in rational arithmetic with
// GMP: the error is the largest coefficient error divided by the largest
// exact coefficient in magnitude. kappa * u is lsqpoly's estimate
// ||A||inf * ||A_inv||inf times u = 2^-53; the exact column takes A_inv
// from the exact inverse of the double matrix A instead.

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "fit.hpp"
#include "input.hpp"
#include "leastSquares.hpp"

namespace {

using Rational = mpq_class;
using RationalMatrix = std::vector<std::vector<Rational>>;

struct DataSet {
  std::string name;
  int n = 0;
  int m = 0;
  VectorT x{};
  VectorT y{};
};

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
// data do not determine them.
bool exact_coefficients(const DataSet& d, std::vector<Rational>& c) {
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

// kappa of lsqpoly's double normal matrix with its exact inverse; a negative
// value when that matrix is singular.
double exact_condition(const DataSet& d) {
  const int m1 = d.m + 1;
  MatrixT A;
  generate_A(d.n, m1, d.x, A);
  const auto size = static_cast<std::size_t>(m1);
  Rational norm_a(0);
  Rational norm_inv(0);
  for (std::size_t col = 0; col < size; col++) {
    RationalMatrix a(size, std::vector<Rational>(size));
    std::vector<Rational> e(size, 0);
    for (std::size_t i = 0; i < size; i++) {
      for (std::size_t j = 0; j < size; j++) {
        a[i][j] = Rational(A[i][j]);
      }
    }
    e[col] = 1;
    if (!solve_exact(a, e)) {
      return -1.0;
    }
    // The inverse's rows are needed for its norm; its columns come out here,
    // and the inverse of a symmetric matrix is symmetric.
    Rational row_inv(0);
    Rational row_a(0);
    for (std::size_t i = 0; i < size; i++) {
      row_inv += abs(e[i]);
      row_a += abs(Rational(A[col][i]));
    }
    norm_inv = row_inv > norm_inv ? row_inv : norm_inv;
    norm_a = row_a > norm_a ? row_a : norm_a;
  }
  return Rational(norm_a * norm_inv).get_d();
}

struct Result {
  Solution s;
  bool determined;   // the data determine the coefficients exactly
  double error;      // relative coefficient error; valid after a fit
  double condition;  // exact_condition
};

Result evaluate(const DataSet& d) {
  Result r{};
  VectorT P;
  solve_fit(d.n, d.m + 1, d.x, d.y, P, r.s);
  std::vector<Rational> c;
  r.determined = exact_coefficients(d, c);
  r.condition = r.determined ? exact_condition(d) : -1.0;
  r.error = -1.0;
  const bool fitted =
      r.s.outcome == Outcome::kFit || r.s.outcome == Outcome::kIllConditioned;
  if (r.determined && fitted) {
    Rational worst(0);
    Rational size(0);
    bool finite = true;
    for (std::size_t i = 0; i < c.size(); i++) {
      if (!std::isfinite(P[i])) {
        finite = false;
        break;
      }
      const Rational e = abs(Rational(P[i]) - c[i]);
      worst = e > worst ? e : worst;
      size = abs(c[i]) > size ? abs(c[i]) : size;
    }
    if (!finite) {
      r.error = HUGE_VAL;
    } else {
      r.error = (size == 0 ? worst : Rational(worst / size)).get_d();
    }
  }
  return r;
}

const char* verdict(const Outcome o) {
  switch (o) {
    case Outcome::kFit:
      return "fit";
    case Outcome::kIllConditioned:
      return "warning";
    default:
      return "Non-determination";
  }
}

std::string scientific(double v) {
  if (v < 0) {
    return "–";
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1e", v);
  return text;
}

// ---------------------------------------------------------------------------
// The table's data sets

DataSet read_example(const std::string& dir, const char* file) {
  DataSet d;
  d.name = std::string("examples/") + file;
  const std::string path = dir + "/" + file;
  std::FILE* in = std::fopen(path.c_str(), "r");
  if (in == nullptr || !read_input(in, stderr, d.x, d.y, d.n, d.m)) {
    std::fprintf(stderr, "lsqpoly_accuracy: cannot read %s\n", path.c_str());
    std::exit(1);
  }
  std::fclose(in);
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

// An example's points with x moved by shift.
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
  const DataSet co2 = sets[5];
  const DataSet measured = sets[2];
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
  sets.push_back(points("(0, 1), (1, 3), (2, 5)", 3, {0, 1, 1, 3, 2, 5}));
  sets.push_back(points(
      "9 points on 3 abscissas", 3,
      {0, 1, 0, 1.1, 0, 0.9, 1, 3, 1, 3.2, 1, 2.8, 2, 5, 2, 5.1, 2, 4.9}));

  std::printf(
      "| Data set | n | degree | κ∞(A)·u, lsqpoly's estimate | κ∞(A)·u, exact "
      "inverse | coefficient error | lsqpoly reports |\n"
      "|---|---:|---:|---:|---:|---:|---|\n");
  for (const DataSet& d : sets) {
    const Result r = evaluate(d);
    const bool solved =
        r.s.outcome == Outcome::kFit || r.s.outcome == Outcome::kIllConditioned;
    const double estimate = solved ? r.s.condition * kUnitRoundoff : -1.0;
    const double exact = r.condition >= 0 ? r.condition * kUnitRoundoff : -1.0;
    std::printf("| %s | %d | %d | %s | %s | %s | %s |\n", d.name.c_str(), d.n,
                d.m, scientific(estimate).c_str(), scientific(exact).c_str(),
                scientific(r.error).c_str(), verdict(r.s.outcome));
  }
  std::printf("\nWarning threshold: κ∞(A)·u > %.0e, u = 2^-53.\n",
              kWarnThreshold);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Random data sets

// splitmix64: the same numbers on every platform.
std::uint64_t next(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27U)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31U);
}

// Uniform in [0, 1).
double uniform(std::uint64_t& state) {
  return static_cast<double>(next(state) >> 11U) * 0x1p-53;
}

// Degree 1 to 5, m + 2 to 11 points at distinct x = offset + scale * t with
// t in [0, 10), offset and scale spread over many decades, y on a random
// polynomial in t plus noise.
DataSet random_set(std::uint64_t& state) {
  DataSet d;
  d.m = 1 + static_cast<int>(uniform(state) * 5);
  d.n = d.m + 2 + static_cast<int>(uniform(state) * (10 - d.m));
  const double offset =
      uniform(state) < 0.2 ? 0.0 : std::pow(10.0, -1.0 + 5.0 * uniform(state));
  const double scale = std::pow(10.0, -2.0 + 4.0 * uniform(state));
  double coeff[6];
  std::generate(std::begin(coeff), std::end(coeff),
                [&state] { return 4 * uniform(state) - 2; });
  for (int k = 0; k < d.n; k++) {
    const double t = 10.0 * (k + uniform(state)) / d.n;
    double v = 0;
    double power = 1;
    for (int i = 0; i <= d.m; i++) {
      v += coeff[i] * power;
      power *= t / 10;
    }
    d.x[k] = offset + scale * t;
    d.y[k] = v + 0.1 * (uniform(state) - 0.5);
  }
  return d;
}

int random_sets(int count) {
  std::uint64_t state = 20261222;
  std::printf("# kappa*u error outcome degree\n");
  for (int i = 0; i < count; i++) {
    const DataSet d = random_set(state);
    const Result r = evaluate(d);
    if (r.error >= 0) {
      std::printf("%.6e %.6e %s %d\n", r.s.condition * kUnitRoundoff, r.error,
                  verdict(r.s.outcome), d.m);
    } else {
      std::printf("# set %d: %s\n", i, verdict(r.s.outcome));
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--random") == 0) {
    char* end = nullptr;
    const long count = std::strtol(argv[2], &end, 10);
    if (*end == '\0' && count > 0 && count <= 1000000) {
      return random_sets(static_cast<int>(count));
    }
  }
  if (argc == 2 && argv[1][0] != '-') {
    return table(argv[1]);
  }
  std::fputs(
      "Usage: lsqpoly_accuracy EXAMPLES_DIR | lsqpoly_accuracy --random N\n",
      stderr);
  return 2;
}
