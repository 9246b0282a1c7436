// End-to-end tests of odestep's experiments: the same problem in N steps
// (--steps), and the errors and observed orders as the step is halved
// (--order), each against a computation of its own.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "lines.hpp"
#include "process.hpp"
#include "read_file.hpp"

namespace {

const std::string kProgram = program_path("ODESTEP_BIN", ODESTEP_BIN);
const std::string kPlain = read_file(EXPECTED_DIR "/odestep.txt");

// The four methods as their formulas read, in double on the grid
// x(i+1) = x(i) + h from x = 1, y = 7, h = 7/n; f(x, y) = x + y. Euler3
// repeats the trapezoidal corrector from the Euler predictor until two
// values differ by less than 1e-20, at most 101 times, and makes n - 1
// steps; the others make n.
struct Solution {
  std::vector<double> x;
  std::vector<double> y;
  bool failed = false;
};

Solution solve(int method, int n) {
  Solution s;
  const double h = 7.0 / static_cast<double>(n);
  s.x.assign(static_cast<std::size_t>(n) + 1, NAN);
  s.y.assign(static_cast<std::size_t>(n) + 1, NAN);
  s.x[0] = 1.0;
  s.y[0] = 7.0;
  // Every table shows the same grid, also where Euler3 gave up.
  for (std::size_t i = 1; i < s.x.size(); i++) {
    s.x[i] = s.x[i - 1] + h;
  }
  const int steps = method == 2 ? n - 1 : n;
  for (int i = 0; i < steps; i++) {
    const auto at = static_cast<std::size_t>(i);
    const double x = s.x[at];
    const double y = s.y[at];
    const double x1 = s.x[at + 1];
    double next = 0.0;
    if (method == 0) {
      next = y + h * (x + y);
    } else if (method == 1) {
      next = y + (h / 2) * ((x1 + (y + h * (x + y))) + (x + y));
    } else if (method == 2) {
      double previous = y + h * (x + y);
      int passes = 0;
      double difference = 0.0;
      do {
        next = y + (h / 2) * ((x1 + previous) + (x + y));
        difference = std::fabs(next - previous);
        previous = next;
        passes++;
      } while (!(difference < 1e-20) && passes <= 100);
      if (passes > 100) {
        s.failed = true;
        break;
      }
    } else {
      const double k1 = h * (x + y);
      const double k2 = h * ((x + h / 2) + (y + k1 / 2));
      const double k3 = h * ((x + h / 2) + (y + k2 / 2));
      const double k4 = h * ((x + h) + (y + k3));
      next = y + (k1 + 2 * k2 + 2 * k3 + k4) / 6;
    }
    s.y[at + 1] = next;
  }
  return s;
}

std::string fixed(double v) {
  if (std::isnan(v)) {
    return "nan";
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", v);
  return buf;
}

// The tables of n steps as the program prints them, from solve.
std::string tables(int n) {
  const char* const titles[] = {"Euler1", "Euler2", "Euler3", "Runge_Kutta"};
  std::string text;
  for (int m = 0; m < 4; m++) {
    const Solution s = solve(m, n);
    if (s.failed) {
      text += "No convergence within the given number of iterations\n";
    }
    text += std::string("\n--- ") + titles[m] + " ---\n";
    for (int i = 0; i < n; i++) {
      const auto at = static_cast<std::size_t>(i);
      text += fixed(s.x[at]) + " " + fixed(s.y[at]) + "\n";
    }
  }
  return text;
}

TEST(Steps, SixtyIsThePlainRun) {
  for (const char* arg : {"--steps=60", "--steps"}) {
    std::vector<std::string> args = {arg};
    if (std::string(arg) == "--steps") {
      args.emplace_back("60");
    }
    Child c(kProgram, args, "", false, "/dev/null");
    const RunResult r = c.finish();
    EXPECT_EQ(r.out, kPlain) << arg;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
}

// The frozen plain run is what the methods' formulas give, too.
TEST(Steps, FormulasGiveThePlainRun) { EXPECT_EQ(tables(60), kPlain); }

// Other step counts: 120, one step (each table one row, Euler3 no step),
// four (Euler3's corrector, contracting by h/2 = 0.875, does not meet its
// test in 101 passes: it stops at its first step), and 100000.
TEST(Steps, TablesAreTheFormulas) {
  for (const int n : {120, 1, 4, 7, 100000}) {
    Child c(kProgram, {"--steps", std::to_string(n)}, "", false, "/dev/null");
    const RunResult r = c.finish();
    EXPECT_EQ(r.out, tables(n)) << n << " steps";
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
}

// The explanation states the step.
TEST(Steps, ExplanationShowsTheStep) {
  Child c(kProgram, {"--explain", "--steps", "120"}, "", false, "/dev/null");
  const RunResult r = c.finish();
  EXPECT_NE(r.out.find("x0 = 1, y0 = 7 and h = (8 - 1)/120 = 0.0583333.\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("  y1 = 7.000000 + 0.0583333 * 8.000000 = 7.466667\n"),
            std::string::npos);
  EXPECT_EQ(r.status, 0);
}

// In 5 steps (h = 1.4) Euler3's corrector contracts by h/2 = 0.7: the
// 101st pass of its first step gives back the same double, one pass beyond
// the 100 in which a step may meet the test, so the step fails, and the
// explanation says so rather than that the test was met. Its table keeps
// the grid: x = 1 + 1.4 i, y unknown from the failing step on.
TEST(Steps, FailingStepIsExplainedAsFailing) {
  Child c(kProgram, {"--explain", "--steps", "5"}, "", false, "/dev/null");
  const RunResult r = c.finish();
  EXPECT_NE(r.out.find("  pass 101: "), std::string::npos);
  EXPECT_NE(r.out.find("  the difference is below eps only at pass 101, "
                       "after the 100 passes\n  in which the method must "
                       "meet its test: the step fails\n"
                       "No convergence within the given number of "
                       "iterations\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("below eps after"), std::string::npos);
  // The exact solution 9 e^(x-1) - x - 1 at x = 2.4 and 3.8; no error and
  // no passes where no value stands.
  EXPECT_NE(r.out.find("\n2.400000 nan 33.096800 nan 101\n"
                       "3.800000 nan 143.201821 nan -\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\n6.600000 nan "), std::string::npos);
  EXPECT_EQ(r.status, 0);
}

// A pause after each of the four tables, as in the plain run.
TEST(Steps, PausesAfterEachTable) {
  Child c(kProgram, {"--steps", "3"});
  const std::string first = tables(3);
  const std::size_t end = first.find("\n--- Euler2");
  const std::string seen = c.read_out(end, patience_ms());
  EXPECT_EQ(seen, first.substr(0, end));
  EXPECT_TRUE(c.out_quiet(quiet_ms()));
  c.send("\n\n\n\n");
  EXPECT_EQ(c.finish().out, first);
}

// ---------------------------------------------------------------------------
// --order

// For y' = x + y the quantity y + x + 1 grows by the same factor R(h) each
// step, e^h exactly: y(8) = 9 e^7 - 9, and a method with factor R makes
// y_N = 9 R^N - 9. R is 1 + h (Euler1), 1 + h + h^2/2 (Euler2),
// (1 + h/2)/(1 - h/2) (Euler3, its corrector iterated to its fixed point),
// and 1 + h + h^2/2 + h^3/6 + h^4/24 (Runge_Kutta). The error in exact
// arithmetic, in long double.
long double exact_error(int method, int n) {
  const long double h = 7.0L / n;
  long double r = 1.0L + h;
  if (method == 1) {
    r = 1.0L + h + h * h / 2;
  } else if (method == 2) {
    r = (1.0L + h / 2) / (1.0L - h / 2);
  } else if (method == 3) {
    r = 1.0L + h + h * h / 2 + h * h * h / 6 + h * h * h * h / 24;
  }
  return 9.0L * (std::pow(r, static_cast<long double>(n)) - std::exp(7.0L));
}

TEST(Order, ErrorsAndOrdersAgreeWithTheMethodsFactors) {
  Child c(kProgram, {"--order"}, "", false, kClosedInput);
  const RunResult r = c.finish();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_GE(lines.size(), 13U);
  EXPECT_EQ(lines[4],
            "    N      Euler1 order      Euler2 order      Euler3 order "
            "Runge_Kutta order");
  const int orders[] = {1, 2, 2, 4};
  bool reached[4] = {false, false, false, false};
  for (int k = 0; k < 8; k++) {
    const int n = 60 << k;
    std::istringstream row(lines[5 + static_cast<std::size_t>(k)]);
    int shown_n = 0;
    row >> shown_n;
    EXPECT_EQ(shown_n, n);
    for (int m = 0; m < 4; m++) {
      double error = 0.0;
      std::string order;
      row >> error >> order;
      const long double exact = exact_error(m, n);
      // Printed with 4 digits; the rounding of N steps in double, a sum of
      // N roundings of either sign, moves y_N by a few sqrt(N) units in the
      // last place of y(8) < 2^14 (1.3e-10 at N = 7680, of 1.3e-9 allowed).
      // Comparing with y at the summed grid point x_N instead of at 8 is
      // off by 3.3e-9 at N = 3840.
      const double rounding =
          8.0 * std::sqrt(static_cast<double>(n)) * std::ldexp(1.0, 13 - 52);
      const double allowed =
          5e-4 * std::fabs(static_cast<double>(exact)) + rounding;
      EXPECT_NEAR(error, static_cast<double>(exact), allowed)
          << "N " << n << " method " << m;
      if (k == 0) {
        EXPECT_EQ(order, "-");
        continue;
      }
      const double observed = std::stod(order);
      const double expected =
          std::log2(std::fabs(static_cast<double>(exact_error(m, n / 2))) /
                    std::fabs(static_cast<double>(exact)));
      if (rounding < 1e-4 * std::fabs(static_cast<double>(exact))) {
        // Where the method's own error outweighs any rounding, the printed
        // order is the factors' to two decimals.
        EXPECT_NEAR(observed, expected, 0.006) << "N " << n << " method " << m;
      }
      reached[m] = reached[m] || std::fabs(observed - orders[m]) < 0.05;
    }
  }
  for (int m = 0; m < 4; m++) {
    EXPECT_TRUE(reached[m]) << "method " << m;
  }
  EXPECT_NE(r.out.find("\nA method of order p makes an error of about C h^p: "
                       "each halving of the step\ndivides it by 2^p, by 2 for "
                       "Euler1, by 4 for Euler2 and Euler3, by 16 for\n"
                       "Runge_Kutta, and the observed orders approach 1, 2, 2 "
                       "and 4.\n"),
            std::string::npos);
  // Only Runge_Kutta's error gets as small as the rounding of the doubles.
  EXPECT_NE(r.out.find("At N = 7680, the observed order of Runge_Kutta "
                       "strays from 4 by more than a\nhalf: its error is no "
                       "longer far above the rounding of the doubles"),
            std::string::npos);
  EXPECT_EQ(r.out.find("the order of Euler"), std::string::npos);
}

TEST(Order, EulerThreesFailureIsNamedAboveTheTable) {
  // From 2 to 5 steps Euler3's corrector does not settle: N = 2 and 4.
  const RunResult r = run_program(kProgram, {"--order", "--steps", "2"}, "");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("No convergence within the given number of "
                        "iterations\nNo convergence within the given number "
                        "of iterations\nThe error y - exact at x = 8",
                        0),
            0U)
      << r.out;
}

TEST(Order, FailedWriteIsReported) {
  Child c(kProgram, {"--order"}, "/dev/full");
  const RunResult r = c.finish();
  EXPECT_EQ(r.err,
            "odestep: cannot write the table: No space left on device\n");
  EXPECT_EQ(r.status, 1);
}

}  // namespace
