// End-to-end tests of odestep on the learner's own problems (--f, --from,
// --to, --y0, --exact): the tables against the methods' recurrences
// written out here, the errors and orders against closed-form solutions,
// solutions that leave the doubles, and the side-by-side table.

#include <gtest/gtest.h>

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
        double x[2];
        double y[2];
        ASSERT_EQ(std::sscanf(got[i].c_str(), "%lf %lf", &x[0], &y[0]), 2);
        ASSERT_EQ(std::sscanf(want[i].c_str(), "%lf %lf", &x[1], &y[1]), 2);
        EXPECT_EQ(x[0], x[1]);
        EXPECT_NEAR(y[0], y[1], 2e-6) << got[i];
      }
    }
  }
}

// With --explain, the error column is y minus the closed form given by
// --exact, and Runge_Kutta's errors are far below Euler1's.
TEST_P(OwnProblem, ExplainedErrorsAreAgainstTheExactSolution) {
  const Problem& p = GetParam();
  std::vector<std::string> args = options_of(p);
  args.push_back("--explain");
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
    double x = 0;
    double y = 0;
    double printed_exact = 0;
    double error = 0;
    ASSERT_EQ(std::sscanf(rows[i].c_str(), "%lf %lf %lf %lf", &x, &y,
                          &printed_exact, &error),
              4)
        << rows[i];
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
  args.push_back("--order");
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
    double e[4];
    double o[4] = {};
    int at_n = 0;
    const std::string& row = lines[top + 1 + static_cast<std::size_t>(k)];
    const int read = std::sscanf(row.c_str(), "%d %lf %*s %lf %*s %lf %*s %lf",
                                 &at_n, &e[0], &e[1], &e[2], &e[3]);
    ASSERT_EQ(read, 5) << row;
    EXPECT_EQ(at_n, n);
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
      ASSERT_EQ(std::sscanf(row.c_str(), "%*d %*s %lf %*s %lf %*s %lf %*s %lf",
                            &o[0], &o[1], &o[2], &o[3]),
                4)
          << row;
      for (int m = 0; m < 4; m++) {
        EXPECT_NEAR(o[m], orders[m], 0.2) << p.name << " " << kTitles[m];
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
  order.push_back("--order");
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
  const RunResult shifted =
      run_program(kProgram, {"--order", "--from", "-1", "--y0", "0.5"}, "");
  EXPECT_NE(shifted.out.find("solution 0.5 e^(x+1) - x - 1"), std::string::npos)
      << shifted.out;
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
  explain.push_back("--explain");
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
    double e_n[4];
    const std::string& row = lines[top + 1 + static_cast<std::size_t>(k)];
    ASSERT_EQ(std::sscanf(row.c_str(), "%*d %lf %*s %lf %*s %lf %*s %lf",
                          &e_n[0], &e_n[1], &e_n[2], &e_n[3]),
              4)
        << row;
    for (int m = 0; m < 4; m++) {
      const Solution coarse = solve(m, p, n, true);
      const Solution fine = solve(m, p, 2 * n, true);
      const double expected = coarse.y[static_cast<std::size_t>(n)] -
                              fine.y[static_cast<std::size_t>(2 * n)];
      expect_same(text_of("%+.3e", expected), text_of("%+.3e", e_n[m]),
                  "N = " + std::to_string(n) + " " + kTitles[m]);
    }
  }
  // The orders of the middle rows are the methods' own.
  double o[4];
  ASSERT_EQ(
      std::sscanf(lines[top + 5].c_str(), "%*d %*s %lf %*s %lf %*s %lf %*s %lf",
                  &o[0], &o[1], &o[2], &o[3]),
      4);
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

}  // namespace
