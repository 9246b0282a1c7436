// End-to-end tests of odestep on the learner's own problems (--f, --from,
// --to, --y0, --exact): the tables against the methods' recurrences
// written out here, the errors and orders against closed-form solutions,
// solutions that leave the doubles, and the side-by-side table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "lines.hpp"
#include "process.hpp"
#include "read_file.hpp"

namespace {

const std::string kProgram = program_path("ODESTEP_BIN", ODESTEP_BIN);

// A Windows build (TEST_CRLF) has a C library of its own, whose sin, cos,
// exp and pow may round otherwise than the one these tests are built with.
bool same_library() { return std::getenv("TEST_CRLF") == nullptr; }

// The printed texts of two numbers agree: exactly with the same C
// library, otherwise within a relative 1e-3 of the printed digits or
// 1e-12.
void expect_same(const std::string& expected, const std::string& printed,
                 const std::string& where) {
  if (same_library()) {
    EXPECT_EQ(expected, printed) << where;
    return;
  }
  const double a = std::strtod(expected.c_str(), nullptr);
  const double b = std::strtod(printed.c_str(), nullptr);
  EXPECT_NEAR(a, b, 1e-12 + 1e-3 * std::fabs(a)) << where;
}
const char* const kTitles[] = {"Euler1", "Euler2", "Euler3", "Runge_Kutta"};

using Slope = std::function<double(double, double)>;

// A problem with a closed-form solution: the options that give it, f as
// the program evaluates its expression (each operation in the order
// written), and the solution.
struct Problem {
  const char* name;
  const char* f_text;
  const char* exact_text;
  double x0;
  double y0;
  double xf;
  Slope f;
  std::function<double(double)> exact;
  bool arithmetic;  // f uses no function of the C library
};

const Problem kProblems[] = {
    {"Decay", "-2*y", "exp(-2*x)", 0.0, 1.0, 2.0,
     [](double, double y) { return -2.0 * y; },
     [](double x) { return std::exp(-2.0 * x); }, true},
    {"Periodic", "y*cos(x)", "exp(sin(x))", 0.0, 1.0, 3.0,
     [](double x, double y) { return y * std::cos(x); },
     [](double x) { return std::exp(std::sin(x)); }, false},
    {"Tangent", "1 + y^2", "tan(x)", 0.0, 0.0, 1.0,
     [](double, double y) { return 1.0 + std::pow(y, 2.0); },
     [](double x) { return std::tan(x); }, false},
    {"Logistic", "y*(1-y)", "1/(1+9*exp(-x))", 0.0, 0.1, 5.0,
     [](double, double y) { return y * (1.0 - y); },
     [](double x) { return 1.0 / (1.0 + 9.0 * std::exp(-x)); }, true},
    {"Linear", "x - y/2", "2*x - 4 + 5*exp(-x/2)", 0.0, 1.0, 4.0,
     [](double x, double y) { return x - y / 2.0; },
     [](double x) { return 2.0 * x - 4.0 + 5.0 * std::exp(-x / 2.0); }, true},
};

// The four methods' recurrences on the grid x(i+1) = x(i) + h, h =
// (xf - x0)/n. Euler3 repeats the trapezoidal corrector from the Euler
// predictor until two values differ by less than 1e-20 or a value comes
// back from two passes before, at most 101 passes (a step that meets
// neither in its first 100 fails), and makes n - 1 steps (n with `whole`);
// the others make n.
struct Solution {
  std::vector<double> x;
  std::vector<double> y;
  bool failed = false;
};

Solution solve(int method, const Problem& p, int n, bool whole = false) {
  Solution s;
  const double h = (p.xf - p.x0) / static_cast<double>(n);
  s.x.assign(static_cast<std::size_t>(n) + 1, NAN);
  s.y.assign(static_cast<std::size_t>(n) + 1, NAN);
  s.x[0] = p.x0;
  s.y[0] = p.y0;
  for (std::size_t i = 1; i < s.x.size(); i++) {
    s.x[i] = s.x[i - 1] + h;
  }
  const int steps = method == 2 && !whole ? n - 1 : n;
  for (int i = 0; i < steps; i++) {
    const auto at = static_cast<std::size_t>(i);
    const double x = s.x[at];
    const double y = s.y[at];
    const double x1 = s.x[at + 1];
    double next = 0.0;
    if (method == 0) {
      next = y + h * p.f(x, y);
    } else if (method == 1) {
      next = y + (h / 2) * (p.f(x1, y + h * p.f(x, y)) + p.f(x, y));
    } else if (method == 2) {
      double previous = y + h * p.f(x, y);
      double two_back = NAN;
      int passes = 0;
      bool done = false;
      while (!done && passes <= 100) {
        next = y + (h / 2) * (p.f(x1, previous) + p.f(x, y));
        passes++;
        done = std::fabs(next - previous) < 1e-20 ||
               (next == two_back && next != previous);
        two_back = previous;
        previous = next;
      }
      if (passes > 100) {
        s.failed = true;
        break;
      }
    } else {
      const double k1 = h * p.f(x, y);
      const double k2 = h * p.f(x + h / 2, y + k1 / 2);
      const double k3 = h * p.f(x + h / 2, y + k2 / 2);
      const double k4 = h * p.f(x + h, y + k3);
      next = y + (k1 + 2 * k2 + 2 * k3 + k4) / 6;
    }
    s.y[at + 1] = next;
  }
  return s;
}

std::string text_of(const char* format, double v) {
  if (std::isnan(v)) {
    return "nan";
  }
  char buf[400];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// The tables of n steps as the program prints them.
std::string tables(const Problem& p, int n) {
  std::string text;
  for (int m = 0; m < 4; m++) {
    const Solution s = solve(m, p, n);
    if (s.failed) {
      text += "No convergence within the given number of iterations\n";
    }
    text += std::string("\n--- ") + kTitles[m] + " ---\n";
    for (int i = 0; i < n; i++) {
      const auto at = static_cast<std::size_t>(i);
      text += text_of("%f", s.x[at]) + " " + text_of("%f", s.y[at]) + "\n";
    }
  }
  return text;
}

std::string number(double v) { return text_of("%.17g", v); }

// The words of a line read as numbers: a word that is not one whole
// number ("-", a title) reads as a NaN.
std::vector<double> numbers_of(const std::string& line) {
  std::vector<double> numbers;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    const std::string word = line.substr(at, end - at);
    char* stop = nullptr;
    const double v = std::strtod(word.c_str(), &stop);
    numbers.push_back(*stop == '\0' ? v : NAN);
    at = end;
  }
  return numbers;
}

// A row of --order's table: N, then each method's error and order.
struct OrderRow {
  double n;
  double error[4];
  double order[4];
};

OrderRow order_row(const std::string& line) {
  const std::vector<double> v = numbers_of(line);
  OrderRow row{NAN, {NAN, NAN, NAN, NAN}, {NAN, NAN, NAN, NAN}};
  if (v.size() == 9) {
    row.n = v[0];
    for (std::size_t m = 0; m < 4; m++) {
      row.error[m] = v[1 + 2 * m];
      row.order[m] = v[2 + 2 * m];
    }
  }
  return row;
}

std::vector<std::string> options_of(const Problem& p) {
  return {"--f",        p.f_text, "--from",     number(p.x0), "--to",
          number(p.xf), "--y0",   number(p.y0), "--exact",    p.exact_text};
}

void PrintTo(const Problem& p, std::ostream* os) { *os << p.name; }

class OwnProblem : public testing::TestWithParam<Problem> {};

// Each table holds the recurrence's values, digit for digit, for the
// expression computes what the recurrence computes.
TEST_P(OwnProblem, TablesAreTheRecurrences) {
  const Problem& p = GetParam();
  for (const int n : {7, 60}) {
    std::vector<std::string> args = options_of(p);
    args.insert(args.end(), {"--steps", std::to_string(n)});
    const RunResult r = run_program(kProgram, args, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> got = lines_of(r.out);
    const std::vector<std::string> want = lines_of(tables(p, n));
    ASSERT_EQ(got.size(), want.size()) << n;
    for (std::size_t i = 0; i < got.size(); i++) {
      if (p.arithmetic || same_library()) {
        EXPECT_EQ(got[i], want[i]) << n;
      } else if (got[i] != want[i]) {
        const std::vector<double> a = numbers_of(got[i]);
        const std::vector<double> b = numbers_of(want[i]);
        ASSERT_EQ(a.size(), 2U) << got[i];
        ASSERT_EQ(b.size(), 2U) << want[i];
        EXPECT_EQ(a[0], b[0]);
        EXPECT_NEAR(a[1], b[1], 2e-6) << got[i];
      }
    }
  }
}

// With --explain, the error column is y minus the closed form given by
// --exact, and Runge_Kutta's errors are far below Euler1's.
TEST_P(OwnProblem, ExplainedErrorsAreAgainstTheExactSolution) {
  const Problem& p = GetParam();
  std::vector<std::string> args = options_of(p);
  args.emplace_back("--explain");
  const RunResult r = run_program(kProgram, args, "");
  ASSERT_EQ(r.status, 0);
  const std::string heading = std::string("x y exact error  (exact = ") +
                              p.exact_text + ", error = y - exact)\n";
  const std::size_t rk = r.out.find("--- Runge_Kutta ---\n" + heading);
  ASSERT_NE(rk, std::string::npos) << r.out;
  const Solution s = solve(3, p, 60);
  const std::vector<std::string> rows =
      lines_of(r.out.substr(rk + 20 + heading.size()));
  ASSERT_GE(rows.size(), 60U);
  for (std::size_t i = 0; i < 60; i++) {
    const double exact = p.exact(s.x[i]);
    // The closed form is the same formula in the same operations, but the
    // C library's functions may differ by an ulp between the two builds:
    // compare the printed error within 1e-12 of the value.
    const std::vector<double> v = numbers_of(rows[i]);
    ASSERT_EQ(v.size(), 4U) << rows[i];
    const double printed_exact = v[2];
    const double error = v[3];
    EXPECT_NEAR(exact, printed_exact, 1e-6) << i;
    EXPECT_NEAR(error, s.y[i] - exact, 1e-12 + 1e-3 * std::fabs(error)) << i;
    EXPECT_LT(std::fabs(error), 1e-5) << i;
  }
}

// --order against the closed form: each error is y_N - y(xf) of the
// recurrence, and the observed orders at N = 240 are 1, 2, 2 and 4.
TEST_P(OwnProblem, OrdersAgainstTheExactSolution) {
  const Problem& p = GetParam();
  std::vector<std::string> args = options_of(p);
  args.emplace_back("--order");
  const RunResult r = run_program(kProgram, args, "");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("The error y - exact at x = ", 0), 0U) << r.out;
  EXPECT_NE(r.out.find(p.exact_text), std::string::npos);
  const std::vector<std::string> lines = lines_of(r.out);
  std::size_t top = 0;
  while (top < lines.size() &&
         lines[top].find("Euler1 order") == std::string::npos) {
    top++;
  }
  ASSERT_LT(top + 8, lines.size());
  const int orders[] = {1, 2, 2, 4};
  for (int k = 0; k < 8; k++) {
    const int n = 60 << k;
    const std::string& row = lines[top + 1 + static_cast<std::size_t>(k)];
    const OrderRow read = order_row(row);
    EXPECT_EQ(read.n, n) << row;
    const double* e = read.error;
    for (int m = 0; m < 4; m++) {
      const Solution s = solve(m, p, n, true);
      const double expected = s.y[static_cast<std::size_t>(n)] - p.exact(p.xf);
      expect_same(
          text_of("%+.3e", expected), text_of("%+.3e", e[m]),
          std::string(p.name) + " N = " + std::to_string(n) + " " + kTitles[m]);
    }
    // At N = 240 the errors are far above rounding, and each method shows
    // its order.
    if (k == 2) {
      for (int m = 0; m < 4; m++) {
        EXPECT_NEAR(read.order[m], orders[m], 0.2)
            << p.name << " " << kTitles[m];
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Closed, OwnProblem, testing::ValuesIn(kProblems),
                         [](const testing::TestParamInfo<Problem>& i) {
                           return std::string(i.param.name);
                         });

// The options that restate the program's own problem print its bytes.
TEST(OwnProblemOptions, TheBuiltInProblemRestatedPrintsThePlainRun) {
  const std::vector<std::string> restated = {"--f",  "x + y", "--from", "1",
                                             "--to", "8",     "--y0",   "7"};
  EXPECT_EQ(run_program(kProgram, restated, "").out,
            read_file(EXPECTED_DIR "/odestep.txt"));
  std::vector<std::string> order = restated;
  order.emplace_back("--order");
  // The exact solution of x + y is known only without --f: restated with
  // its --exact, the table of orders is the program's own.
  order.insert(order.end(), {"--exact", "9*exp(x-1) - x - 1"});
  const RunResult plain = run_program(kProgram, {"--order"}, "");
  const RunResult given = run_program(kProgram, order, "");
  EXPECT_EQ(given.out.substr(given.out.find("\n\n")),
            plain.out.substr(plain.out.find("\n\n")));
}

// Without --f the exact solution of y' = x + y from any start is known:
// (y0 + x0 + 1) e^(x - x0) - x - 1, 3 e^x - x - 1 from y(0) = 2 and
// 0.5 e^(x+1) - x - 1 from y(-1) = 0.5.
TEST(OwnProblemOptions, BuiltInEquationFromAnyStartKnowsItsSolution) {
  const RunResult r =
      run_program(kProgram, {"--explain", "--from", "0", "--y0", "2"}, "");
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(
      r.out.find("with f(x, y) = x + y, x0 = 0, y0 = 2 and h = (8 - 0)/60"),
      std::string::npos);
  EXPECT_NE(r.out.find("(exact = 3 e^x - x - 1, error = y - exact)"),
            std::string::npos);
  // Each row's exact solution is 3 e^x - x - 1 at its x.
  const std::size_t top = r.out.find("--- Euler1 ---\n");
  ASSERT_NE(top, std::string::npos);
  const std::vector<std::string> rows = lines_of(r.out.substr(top));
  for (std::size_t i = 2; i < 62; i++) {
    const std::vector<double> v = numbers_of(rows[i]);
    ASSERT_EQ(v.size(), 4U) << rows[i];
    const double x = v[0];
    const double exact = v[2];
    EXPECT_NEAR(exact, 3.0 * std::exp(x) - x - 1.0,
                1e-6 * (3.0 * std::exp(x)) + 1e-6)
        << rows[i];
  }
  EXPECT_NE(
      run_program(kProgram, {"--explain", "--from", "0", "--y0", "-2"}, "")
          .out.find("(exact = -e^x - x - 1, error = y - exact)"),
      std::string::npos);
  const RunResult shifted =
      run_program(kProgram, {"--order", "--from", "-1", "--y0", "0.5"}, "");
  EXPECT_NE(shifted.out.find("solution 0.5 e^(x+1) - x - 1"), std::string::npos)
      << shifted.out;
}

// The explanation of a problem of the learner's: its f and numbers in the
// heading, each first step with f evaluated, and Euler3's corrector
// alternating between two neighbouring doubles. y' = x - y/2, y(0) = 1/8,
// h = 1/2: by hand, f(0, 1/8) = -1/16, Heun's predictor 1/8 - 1/32 =
// 3/32, f(1/2, 3/32) = 29/64 and y1 = 1/8 + 1/4 (29/64 - 1/16) = 57/256.
TEST(OwnProblemExplained, FirstStepsWithTheLearnersF) {
  const RunResult r =
      run_program(kProgram,
                  {"--explain", "--f", "x - y/2", "--from", "0", "--to", "1",
                   "--y0", "0.125", "--steps", "2"},
                  "");
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("with f(x, y) = x - y/2, x0 = 0, y0 = 0.125 and h = "
                       "(1 - 0)/2 = 0.5.\nThe first step:\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("  f(0.000000, 0.125000) = -0.062500\n"
                       "  p = 0.125000 + 0.5 * -0.062500 = 0.093750\n"
                       "  f(0.500000, 0.093750) = 0.453125\n"
                       "  y1 = 0.125000 + 0.5/2 * (0.453125 + -0.062500) = "
                       "0.222656\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  or until   y[k] = y[k-2] a few units in the last "
                       "place from y[k-1]:\n"),
            std::string::npos);
  // The corrector y = 1/8 + 1/4 ((1/2 - y/2) - 1/16) as the program
  // computes it, from the predictor, until a value comes back from two
  // passes before.
  double previous = 0.125 + 0.5 * -0.0625;
  double two_back = NAN;
  int pass = 0;
  double next = 0;
  for (;;) {
    next = 0.125 + (0.5 / 2) * ((0.5 - previous / 2) + -0.0625);
    pass++;
    ASSERT_FALSE(std::fabs(next - previous) < 1e-20);
    if (next == two_back) {
      break;
    }
    two_back = previous;
    previous = next;
    ASSERT_LT(pass, 100);
  }
  EXPECT_NE(r.out.find("  y[" + std::to_string(pass) + "] = y[" +
                       std::to_string(pass - 2) +
                       "]: the passes alternate between two neighbouring "
                       "doubles, so the\n  step keeps y1 = " +
                       text_of("%f", next) + "\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("--- Euler3 ---\nx y passes  (no exact solution is "
                       "known, so no error: --exact EXPR gives one)\n"
                       "0.000000 0.125000 -\n0.500000 " +
                       text_of("%f", next) + " " + std::to_string(pass) + "\n"),
            std::string::npos)
      << r.out;
  // Side by side, Euler3 keeps the same step.
  const RunResult c =
      run_program(kProgram,
                  {"--compare", "--f", "x - y/2", "--from", "0", "--to", "1",
                   "--y0", "0.125", "--steps", "2"},
                  "");
  EXPECT_EQ(c.out.find("nan"), std::string::npos) << c.out;
  EXPECT_NE(c.out.find(" " + text_of("%.6g", next) + " "), std::string::npos)
      << c.out;
}

// The program's own problem, from another start or with its exact solution
// restated: Euler3's rule of alternation is named only where the problem is
// not the program's own.
TEST(OwnProblemExplained, AlternationIsNamedOnlyForOtherProblems) {
  const std::string rule = "  or until   y[k] = y[k-2]";
  EXPECT_NE(
      run_program(kProgram, {"--explain", "--y0", "8"}, "").out.find(rule),
      std::string::npos);
  EXPECT_EQ(
      run_program(kProgram, {"--explain", "--exact", "9*exp(x-1) - x - 1"}, "")
          .out.find(rule),
      std::string::npos);
}

// Without an exact solution the explained tables leave the columns out and
// say why, and --order estimates each error from twice the steps.
TEST(OwnProblemOptions, WithoutAnExactSolutionErrorsAreEstimated) {
  const Problem p{"Wave",
                  "sin(x*y)",
                  "",
                  0.0,
                  1.0,
                  3.0,
                  [](double x, double y) { return std::sin(x * y); },
                  nullptr,
                  false};
  const std::vector<std::string> problem = {"--f",  "sin(x*y)", "--from", "0",
                                            "--to", "3",        "--y0",   "1"};
  std::vector<std::string> explain = problem;
  explain.emplace_back("--explain");
  const RunResult e = run_program(kProgram, explain, "");
  ASSERT_EQ(e.status, 0);
  EXPECT_NE(
      e.out.find("--- Euler1 ---\nx y  (no exact solution is known, so "
                 "no error: --exact EXPR gives one)\n0.000000 1.000000\n"),
      std::string::npos)
      << e.out;
  EXPECT_NE(e.out.find("--- Euler3 ---\nx y passes  (no exact solution"),
            std::string::npos);

  std::vector<std::string> order = problem;
  order.insert(order.end(), {"--order", "--steps", "30"});
  const RunResult r = run_program(kProgram, order, "");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(
      r.out.rfind("The error at x = 3 after N steps of h = 3/N, estimated "
                  "as y_N - y_2N, for no\nexact solution is known",
                  0),
      0U)
      << r.out;
  const std::vector<std::string> lines = lines_of(r.out);
  std::size_t top = 0;
  while (top < lines.size() &&
         lines[top].find("Euler1 order") == std::string::npos) {
    top++;
  }
  ASSERT_LT(top + 8, lines.size());
  for (int k = 0; k < 8; k++) {
    const int n = 30 << k;
    const std::string& row = lines[top + 1 + static_cast<std::size_t>(k)];
    const OrderRow read = order_row(row);
    EXPECT_EQ(read.n, n) << row;
    const double* e_n = read.error;
    for (int m = 0; m < 4; m++) {
      const Solution coarse = solve(m, p, n, true);
      const Solution fine = solve(m, p, 2 * n, true);
      const double expected = coarse.y[static_cast<std::size_t>(n)] -
                              fine.y[2 * static_cast<std::size_t>(n)];
      expect_same(text_of("%+.3e", expected), text_of("%+.3e", e_n[m]),
                  "N = " + std::to_string(n) + " " + kTitles[m]);
    }
  }
  // The orders of the middle rows are the methods' own.
  const OrderRow middle = order_row(lines[top + 5]);
  const double* o = middle.order;
  EXPECT_NEAR(o[0], 1.0, 0.1);
  EXPECT_NEAR(o[1], 2.0, 0.1);
  EXPECT_NEAR(o[2], 2.0, 0.1);
  EXPECT_NEAR(o[3], 4.0, 0.2);
}

// y' = y^2, y(0) = 1 blows up at x = 1: the tables show what the methods
// computed, and a line on standard error names the first x of each method
// whose y is no longer finite, as the recurrences find it.
TEST(OwnProblemOptions, BlowUpIsNamedOnStandardError) {
  const Problem p{"BlowUp",
                  "y^2",
                  "",
                  0.0,
                  1.0,
                  2.0,
                  [](double, double y) { return std::pow(y, 2.0); },
                  nullptr,
                  false};
  const RunResult r = run_program(
      kProgram,
      {"--f", "y^2", "--from", "0", "--to", "2", "--y0", "1", "--steps", "20"},
      "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, tables(p, 20));
  std::string expected;
  int named = 0;
  for (const int m : {0, 1, 3}) {
    const Solution s = solve(m, p, 20);
    for (std::size_t i = 0; i < s.y.size(); i++) {
      if (!std::isfinite(s.y[i])) {
        expected +=
            std::string("odestep: ") + kTitles[m] +
            ": y is no longer finite from x = " + text_of("%f", s.x[i]) +
            " (y = " + text_of("%f", s.y[i]) + ")\n";
        named++;
        break;
      }
    }
  }
  EXPECT_EQ(named, 2);  // Euler2 and Runge_Kutta; Euler1 stays finite
  EXPECT_EQ(r.err, expected);
  EXPECT_NE(r.out.find(" inf\n"), std::string::npos);
}

// The side-by-side table: a row every K steps from the first grid point,
// its last row the end of the interval (x = 8 for the program's problem,
// which the tables never reach), each method's value with six significant
// digits, the exact solution and the errors with two.
TEST(Compare, RowsEveryKStepsEndingAtTheEnd) {
  const RunResult r = run_program(kProgram, {"--compare"}, "");
  ASSERT_EQ(r.status, 0);
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 3U + 21U);
  EXPECT_EQ(lines[0].find("error y - exact"), 45U);
  EXPECT_EQ(lines[2],
            "   x  Euler1  Euler2  Euler3   Kutta   exact   Euler1   Euler2  "
            "Euler3    Kutta");
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 80U) << line;
  }
  const Problem p{"Builtin",
                  "x + y",
                  "",
                  1.0,
                  7.0,
                  8.0,
                  [](double x, double y) { return x + y; },
                  [](double x) { return 9.0 * std::exp(x - 1.0) - x - 1.0; },
                  true};
  for (const int row : {0, 1, 20}) {
    const std::size_t i = row == 20 ? 60 : 3 * static_cast<std::size_t>(row);
    char x[32];
    std::snprintf(x, sizeof x, "%.6f",
                  1.0 + 7.0 * static_cast<double>(i) / 60.0);
    std::string shown = x;
    shown.erase(shown.find_last_not_of('0') + 1);
    if (shown.back() == '.') {
      shown.pop_back();
    }
    std::string expected = shown;
    std::vector<double> values;
    values.reserve(4);
    for (int m = 0; m < 4; m++) {
      values.push_back(solve(m, p, 60, true).y[i]);
    }
    const double exact = p.exact(solve(0, p, 60).x[i]);
    std::string cells[9];
    for (int m = 0; m < 4; m++) {
      cells[m] = text_of("%.6g", values[static_cast<std::size_t>(m)]);
      cells[5 + m] =
          text_of("%.1e", values[static_cast<std::size_t>(m)] - exact);
    }
    cells[4] = text_of("%.6g", exact);
    const std::vector<std::string> words = [&] {
      std::vector<std::string> w;
      std::size_t at = 0;
      const std::string& line = lines[3 + static_cast<std::size_t>(row)];
      while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
        const std::size_t end = line.find(' ', at);
        w.push_back(line.substr(at, end - at));
        at = end;
      }
      return w;
    }();
    ASSERT_EQ(words.size(), 10U) << row;
    EXPECT_EQ(words[0], expected) << row;
    for (int c = 0; c < 9; c++) {
      EXPECT_EQ(words[1 + static_cast<std::size_t>(c)], cells[c])
          << "row " << row << " column " << c;
    }
  }
  // --every 7 of 60: rows 0, 7, ... 56 and 60; without an exact solution the
  // table has only x and the methods.
  const RunResult every =
      run_program(kProgram, {"--compare", "--every", "7", "--f", "x + y"}, "");
  const std::vector<std::string> rows = lines_of(every.out);
  ASSERT_EQ(rows.size(), 2U + 10U) << every.out;
  EXPECT_EQ(rows[1].substr(0, 8), "       x");
  EXPECT_EQ(rows.back().substr(0, 9), "       8 ");
  EXPECT_EQ(rows[rows.size() - 2].substr(0, 9), "7.533333 ");
}

// What the closing sentences of --order say of orders that do not settle:
// each cause as the errors show it.
struct SentenceCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> said;
  std::vector<std::string> unsaid;
};

class OrderSentences : public testing::TestWithParam<SentenceCase> {};

TEST_P(OrderSentences, NameTheCauseTheErrorsShow) {
  const SentenceCase& c = GetParam();
  std::vector<std::string> args = c.args;
  args.emplace_back("--order");
  const RunResult r = run_program(kProgram, args, "");
  ASSERT_EQ(r.status, 0);
  // The sentences are wrapped: compare them as one line.
  std::string text = r.out.substr(r.out.find("approach 1, 2, 2 and 4."));
  std::replace(text.begin(), text.end(), '\n', ' ');
  for (const std::string& s : c.said) {
    EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << r.out;
  }
  for (const std::string& s : c.unsaid) {
    EXPECT_EQ(text.find(s), std::string::npos) << s << "\n" << r.out;
  }
  for (const std::string& line : lines_of(r.out)) {
    EXPECT_LE(line.size(), 79U) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrderSentences,
    testing::Values(
        // y = x + 6: every method is exact but for rounding.
        SentenceCase{"ExactButForRounding",
                     {"--f", "1", "--exact", "x + 6"},
                     {"The errors of Euler1 are within the rounding of the "
                      "doubles from N = 60 on",
                      "The errors of Runge_Kutta are within the rounding"},
                     {"never comes", "strays"}},
        // y = 7: every error is 0, and there is no order to speak of.
        SentenceCase{"NoErrorAtAll",
                     {"--f", "0", "--exact", "7"},
                     {},
                     {"never comes", "strays", "within the rounding"}},
        // The stiff problem: orders far off at first, then the methods'
        // own; no cause to name.
        SentenceCase{"StiffSettles",
                     {"--f", "-15*y", "--from", "0", "--to", "1", "--y0", "1",
                      "--exact", "exp(-15*x)", "--steps", "8"},
                     {},
                     {"never comes", "strays", "within the rounding"}},
        // y = 2/3 x^1.5 is not smooth at 0: orders of 1.5.
        SentenceCase{"NotSmooth",
                     {"--f", "sqrt(x)", "--from", "0", "--to", "1", "--y0", "0",
                      "--exact", "2/3*x^1.5"},
                     {"Up to N = 7680, the observed order of Euler2 never "
                      "comes within a half of 2: its error does not behave as "
                      "C h^2 there",
                      "the observed order of Runge_Kutta never comes within a "
                      "half of 4"},
                     {"of Euler1 never", "strays"}},
        // The same on a line of slope 1e6: errors far below the size of
        // y, but far above the rounding of doubles of that size.
        SentenceCase{"NotSmoothOnALine",
                     {"--f", "1e6 + sqrt(x)", "--from", "0", "--to", "1",
                      "--y0", "0", "--exact", "1e6*x + 2/3*x^1.5"},
                     {"the observed order of Runge_Kutta never comes within a "
                      "half of 4"},
                     {"within the rounding", "strays"}},
        // A kink at x = 1.2345 that the grid meets now here, now there.
        SentenceCase{
            "Kink",
            {"--f", "abs(x-1.2345)", "--from", "0", "--to", "3", "--y0", "0"},
            {"At N = 240, the observed order of Euler2 strays from 2 "
             "by more than a half while its error is far above the "
             "rounding of the doubles"},
            {"no longer far above"}},
        // y' = y^2 from y(0) = 1 blows up at x = 1, before the end.
        SentenceCase{
            "BlowUp",
            {"--f", "y^2", "--from", "0", "--to", "2", "--y0", "1"},
            {"At N = 60, the error of Euler1 is not finite: its "
             "solution in N or 2N steps leaves the doubles before x "
             "= 2.",
             "At N = 60, the error of Runge_Kutta is not finite"},
            {"error of Euler3 is not finite", "exact solution is not"}},
        // The same against its exact solution: errors of inf, not nan.
        SentenceCase{"BlowUpAgainstTheExact",
                     {"--f", "y^2", "--from", "0", "--to", "2", "--y0", "1",
                      "--exact", "1/(1-x)"},
                     {"At N = 60, the error of Euler1 is not finite: its "
                      "solution in N steps leaves the doubles before x = 2."},
                     {"exact solution is not"}},
        // Its exact solution is infinite at the end itself.
        SentenceCase{
            "PoleAtTheEnd",
            {"--f", "y^2", "--from", "0", "--to", "1", "--y0", "1", "--exact",
             "1/(1-x)"},
            {"The exact solution is not finite at x = 1: no error is."},
            {"leaves the doubles"}},
        // The default problem: rounding rivals Runge_Kutta at the last row.
        SentenceCase{"Rounding",
                     {},
                     {"At N = 7680, the observed order of Runge_Kutta strays "
                      "from 4 by more than a half: its error is no longer far "
                      "above the rounding"},
                     {"Euler1 strays", "never comes"}}),
    CaseName());

// y' = y from y(0) = 1e308 overflows in its one step: the line on standard
// error names the end of the interval, which no table row shows.
TEST(NotFinite, AtTheLastGridPoint) {
  const RunResult r = run_program(
      kProgram,
      {"--f", "y", "--from", "0", "--to", "1", "--y0", "1e308", "--steps", "1"},
      "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "odestep: Euler1: y is no longer finite from x = 1.000000 (y = "
            "inf)\nodestep: Euler2: y is no longer finite from x = 1.000000 "
            "(y = inf)\nodestep: Runge_Kutta: y is no longer finite from x = "
            "1.000000 (y = inf)\n");
}

// With both streams in one pipe, as at a console, each line on standard
// error comes after the tables before it.
TEST(NotFinite, ComesAfterTheTablesBeforeIt) {
  Child c(
      kProgram,
      {"--f", "y^2", "--from", "0", "--to", "2", "--y0", "1", "--steps", "20"},
      "", true);
  c.close_input();
  const RunResult r = c.finish();
  const std::size_t euler2 = r.out.find("odestep: Euler2: y is no longer");
  ASSERT_NE(euler2, std::string::npos) << r.out;
  EXPECT_LT(
      r.out.find("1.900000 23768484804071854417902537530460994118034370890"),
      euler2);
  EXPECT_GT(r.out.find("--- Euler2 ---"), euler2);
  // Side by side, Euler3's message on standard output comes before the
  // line of Runge_Kutta, computed after it.
  Child compare(kProgram,
                {"--compare", "--f", "y^2", "--from", "0", "--to", "2", "--y0",
                 "1", "--steps", "20"},
                "", true);
  const RunResult both = compare.finish();
  EXPECT_LT(both.out.find("No convergence"),
            both.out.find("odestep: Runge_Kutta: y is no longer finite"))
      << both.out;
}

// The side-by-side table: its rows, its heading and its failures.
TEST(Compare, RowsHeadingsAndFailures) {
  // 50 steps: a row every 3 (50/20 rounded), 0 ... 48 and 50.
  const RunResult fifty =
      run_program(kProgram, {"--compare", "--steps", "50"}, "");
  EXPECT_EQ(lines_of(fifty.out).size(), 3U + 18U) << fifty.out;
  // --every 1: every grid point.
  const RunResult each =
      run_program(kProgram, {"--compare", "--steps", "40", "--every", "1"}, "");
  EXPECT_EQ(lines_of(each.out).size(), 3U + 41U) << each.out;
  // A title breaks only where its numbers are narrower: in the blow-up,
  // Runge_Kutta's values are wide and its errors are not.
  const RunResult blow = run_program(
      kProgram,
      {"--compare", "--f", "y^2", "--from", "0", "--to", "2", "--y0", "1",
       "--exact", "1/(1-x)", "--steps", "20", "--every", "2"},
      "");
  const std::vector<std::string> heading = lines_of(blow.out);
  ASSERT_GE(heading.size(), 4U);
  // Euler3's message, the errors' label, the first lines of broken titles,
  // the titles.
  EXPECT_EQ(heading[0], "No convergence within the given number of iterations");
  EXPECT_NE(heading[2].find("Runge_"), std::string::npos);
  EXPECT_EQ(heading[2].find("Runge_"), heading[2].rfind("Runge_"));
  EXPECT_NE(heading[3].find(" Runge_Kutta "), std::string::npos);
  // Beyond the pole Euler2 and Runge_Kutta leave the doubles, each named
  // once, in the methods' order (Euler1 grows too slowly to, by x = 2).
  const std::vector<std::string> named = lines_of(blow.err);
  ASSERT_EQ(named.size(), 2U) << blow.err;
  EXPECT_EQ(
      named[0].rfind("odestep: Euler2: y is no longer finite from x = ", 0),
      0U);
  EXPECT_EQ(named[1].rfind(
                "odestep: Runge_Kutta: y is no longer finite from x = ", 0),
            0U);
  // The stiff problem in 8 steps: Euler3 gives up at its first step, and
  // the table shows nan where it computed nothing.
  const RunResult stiff =
      run_program(kProgram,
                  {"--compare", "--f", "-15*y", "--from", "0", "--to", "1",
                   "--y0", "1", "--exact", "exp(-15*x)", "--steps", "8"},
                  "");
  const std::vector<std::string> rows = lines_of(stiff.out);
  ASSERT_EQ(rows.size(), 4U + 9U);
  EXPECT_EQ(rows[0], "No convergence within the given number of iterations");
  EXPECT_NE(rows[5].find(" nan "), std::string::npos) << rows[5];
  // A write that fails.
  Child c(kProgram, {"--compare"}, "/dev/full");
  const RunResult full = c.finish();
  EXPECT_EQ(full.err,
            "odestep: cannot write the table: No space left on device\n");
  EXPECT_EQ(full.status, 1);
}

// The values of a problem of the learner's side by side are its
// recurrences'.
TEST(Compare, TheLearnersProblemByItsRecurrences) {
  const Problem& p = kProblems[0];
  std::vector<std::string> args = options_of(p);
  args.insert(args.end(), {"--compare", "--steps", "20", "--every", "10"});
  const RunResult r = run_program(kProgram, args, "");
  const std::vector<std::string> rows = lines_of(r.out);
  ASSERT_EQ(rows.size(), 3U + 3U) << r.out;
  for (int m = 0; m < 4; m++) {
    const Solution s = solve(m, p, 20, true);
    EXPECT_NE(rows.back().find(" " + text_of("%.6g", s.y[20]) + " "),
              std::string::npos)
        << kTitles[m] << ": " << rows.back();
  }
}

}  // namespace
