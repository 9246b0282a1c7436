// Unit tests of the four integration methods and the table writer of
// odestep, measured against the exact solution of y' = x + y.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "capture.hpp"
#include "case_name.hpp"
#include "driver.hpp"
#include "explain.hpp"
#include "expression.hpp"
#include "format.hpp"
#include "methods.hpp"
#include "odestep_bands.hpp"
#include "table.hpp"

namespace odestep {

namespace {

constexpr double kSentinel = -12345.0;  // marks entries a method must not write

// The tests' vectors: 100 entries, as many as 99 steps write.
constexpr int kEntries = 100;
using VectorT = double[kEntries];
constexpr double kUnit = std::numeric_limits<double>::epsilon() / 2;
const char* const kNoConvergence =
    "No convergence within the given number of iterations\n";

// The exact solution of y' = x + y through (x0, y0).
double exact(double x0, double y0, double x) {
  return (y0 + x0 + 1) * std::exp(x - x0) - x - 1;
}

using Method = void (*)(int, double, double, double, double*, double*);

// Euler3 with the driver's pass limit and tolerance.
void euler3_driver(int n, double x0, double y0, double xf, double* x,
                   double* y) {
  Euler3(100, n, x0, y0, xf, 1e-20, x, y);
}

struct MethodInfo {
  const char* name;
  Method run;
  int last;                   // last entry written, relative to n: n or n - 1
  int order;                  // order of accuracy
  double backward_tolerance;  // relative error allowed by IntegratesBackwards
};

const MethodInfo kEachMethod[] = {
    {"Euler1", Euler1, 0, 1, 0.13},
    {"Euler2", Euler2, 0, 2, 3e-3},
    {"Euler3", euler3_driver, -1, 2, 3e-3},
    {"Runge_Kutta", Runge_Kutta, 0, 4, 5e-7},
};

void PrintTo(const MethodInfo& m, std::ostream* os) { *os << m.name; }

void fill(VectorT& v) { std::fill(std::begin(v), std::end(v), kSentinel); }

// The table every list of methods reads: the titles the tables print and
// the orders --order tests them against, in the order of the run.
TEST(MethodTable, TitlesAndOrdersInTheOrderOfTheRun) {
  ASSERT_EQ(kMethodCount, 4);
  const char* const titles[] = {"Euler1", "Euler2", "Euler3", "Runge_Kutta"};
  const int orders[] = {1, 2, 2, 4};
  for (int m = 0; m < 4; m++) {
    EXPECT_STREQ(kMethods[m].title, titles[m]) << m;
    EXPECT_EQ(kMethods[m].order, orders[m]) << m;
  }
  EXPECT_EQ(kMethods[2].id, MethodId::kIteratedHeun);
  // Euler3 runs with its report; the others by their own steps.
  using Step = decltype(MethodRow::step);
  EXPECT_EQ(kMethods[0].step, static_cast<Step>(&Euler1));
  EXPECT_EQ(kMethods[1].step, static_cast<Step>(&Euler2));
  EXPECT_EQ(kMethods[2].step, nullptr);
  EXPECT_EQ(kMethods[3].step, static_cast<Step>(&Runge_Kutta));
}

class EachMethod : public testing::TestWithParam<MethodInfo> {
 protected:
  void SetUp() override {
    fill(x);
    fill(y);
  }
  VectorT x{};
  VectorT y{};
};

// The grid is accumulated step by step: x[i] is within rounding of
// 1 + i * 7/60 (each of the i additions rounds by at most u * 8 and h itself
// by at most u * h; 64 * i * u bounds both with room), and the point after
// 60 steps falls just short of 8, which x0 + 60 * h would not.
TEST_P(EachMethod, GridIsAccumulatedFromTheStep) {
  GetParam().run(60, 1.0, 7.0, 8.0, x, y);
  const int last = 60 + GetParam().last;
  for (int i = 0; i <= last; i++) {
    EXPECT_NEAR(x[i], 1.0 + i * 7.0 / 60.0, 8.0 * i * kUnit * 8.0) << i;
  }
  EXPECT_EQ(x[0], 1.0);
  EXPECT_EQ(y[0], 7.0);
  if (last == 60) {
    EXPECT_LT(x[60], 8.0);
  }
}

TEST_P(EachMethod, WritesNothingBeyondItsEntries) {
  GetParam().run(60, 1.0, 7.0, 8.0, x, y);
  const int last = 60 + GetParam().last;
  EXPECT_NE(y[last], kSentinel);
  for (int i = last + 1; i < kEntries; i++) {
    EXPECT_EQ(x[i], kSentinel) << i;
    EXPECT_EQ(y[i], kSentinel) << i;
  }
}

// n = 1 is the whole interval in one step (Euler3 computes no step at all);
// n <= 0 makes no step.
TEST_P(EachMethod, FewStepsWriteFewEntries) {
  const struct {
    int n;
    int last;
  } cases[] = {{1, GetParam().last == 0 ? 1 : 0}, {0, 0}, {-5, 0}};
  for (const auto& c : cases) {
    fill(x);
    fill(y);
    GetParam().run(c.n, 1.0, 7.0, 8.0, x, y);
    EXPECT_EQ(x[0], 1.0) << "n = " << c.n;
    EXPECT_EQ(y[0], 7.0) << "n = " << c.n;
    if (c.last == 1) {
      EXPECT_EQ(x[1], 8.0) << "n = " << c.n;
      EXPECT_NE(y[1], kSentinel) << "n = " << c.n;
    }
    EXPECT_EQ(x[c.last + 1], kSentinel) << "n = " << c.n;
    EXPECT_EQ(y[c.last + 1], kSentinel) << "n = " << c.n;
  }
}

// Halving the step divides the global error at a fixed point by 2^order.
// On [1, 3] the point x = 2 is entry 10 of 20 steps and entry 20 of 40;
// the observed ratio must be within 15 % of 2^order.
TEST_P(EachMethod, ConvergesWithItsOrder) {
  VectorT x2;
  VectorT y2;
  GetParam().run(20, 1.0, 7.0, 3.0, x, y);
  GetParam().run(40, 1.0, 7.0, 3.0, x2, y2);
  const double coarse = std::fabs(y[10] - exact(1.0, 7.0, x[10]));
  const double fine = std::fabs(y2[20] - exact(1.0, 7.0, x2[20]));
  const double expected = std::pow(2.0, GetParam().order);
  EXPECT_NEAR(coarse / fine, expected, 0.15 * expected);
}

// Integrating backwards from (3, y(3)) towards 1, the last entry (x = 1, or
// 1 + h for Euler3) lies on the exact solution within the method's error. The
// bounds (backward_tolerance) are two to six times the errors measured: 6.5 %,
// 0.11 %, 0.05 % and 1.4e-7.
TEST_P(EachMethod, IntegratesBackwards) {
  const double y3 = exact(1.0, 7.0, 3.0);
  GetParam().run(40, 3.0, y3, 1.0, x, y);
  const int last = 40 + GetParam().last;
  for (int i = 1; i <= last; i++) {
    EXPECT_LT(x[i], x[i - 1]) << i;
  }
  const double want = exact(3.0, y3, x[last]);
  EXPECT_NEAR(y[last], want, GetParam().backward_tolerance * want);
}

INSTANTIATE_TEST_SUITE_P(Methods, EachMethod, testing::ValuesIn(kEachMethod),
                         CaseName());

// ---------------------------------------------------------------------------
// Accuracy on the driver's problem: y(1) = 7 on [1, 8] in 60 steps

struct AccuracyCase {
  const char* name;
  Method run;
  // The relative error of entry 59 lies in [at59_low, at59_high], and every
  // one of entries 1 ... 59 in the method's band.
  double at59_low;
  double at59_high;
};

void PrintTo(const AccuracyCase& c, std::ostream* os) { *os << c.name; }

class Accuracy : public testing::TestWithParam<AccuracyCase> {};

TEST_P(Accuracy, ErrorHasItsSignAndSize) {
  const AccuracyCase& c = GetParam();
  VectorT x;
  VectorT y;
  c.run(60, 1.0, 7.0, 8.0, x, y);
  const ErrorBand band = band_of(c.name);
  for (int i = 1; i <= 59; i++) {
    const double e = exact(1.0, 7.0, x[i]);
    const double rel = (y[i] - e) / e;
    EXPECT_GE(rel, band.low) << "entry " << i;
    EXPECT_LE(rel, band.high) << "entry " << i;
  }
  const double e59 = exact(1.0, 7.0, x[59]);
  const double rel59 = (y[59] - e59) / e59;
  EXPECT_GE(rel59, c.at59_low);
  EXPECT_LE(rel59, c.at59_high);
}

// At entry 59: Runge-Kutta below the solution by less than 1e-5; Euler3
// above it by about 0.8 %; Euler2 and Euler1 below it by about 1.4 % and
// 31 %.
INSTANTIATE_TEST_SUITE_P(
    DriverProblem, Accuracy,
    testing::Values(AccuracyCase{"Runge_Kutta", Runge_Kutta, -1e-5, 0.0},
                    AccuracyCase{"Euler3", euler3_driver, 0.007, 0.009},
                    AccuracyCase{"Euler2", Euler2, -0.015, -0.013},
                    AccuracyCase{"Euler1", Euler1, -0.32, -0.30}),
    CaseName());

TEST(Euler1, FirstStepIsOneEulerStep) {
  VectorT x;
  VectorT y;
  Euler1(60, 1.0, 7.0, 8.0, x, y);
  const double h = 7.0 / 60.0;
  EXPECT_EQ(x[1], 1.0 + h);
  EXPECT_EQ(y[1], 7.0 + 8.0 * h);  // f(1, 7) = 8
}

// ---------------------------------------------------------------------------
// Euler3's corrector loop

// Values of at least 7 cannot differ by less than 1e-20 unless they are
// equal: each step ends when a corrector pass reproduces its input exactly,
// which takes 12 to 14 passes.
TEST(Euler3, CorrectorReachesFixedPointIn12To14Passes) {
  VectorT x;
  VectorT y;
  int passes[kEntries] = {};
  const std::string msg = captured([&](std::FILE* f) {
    const Euler3Report report{f, passes, nullptr, nullptr, false};
    Euler3(100, 60, 1.0, 7.0, 8.0, 1e-20, x, y, &report);
  });
  EXPECT_EQ(msg, "");
  for (int i = 1; i < 60; i++) {
    EXPECT_GE(passes[i], 12) << "step " << i;
    EXPECT_LE(passes[i], 14) << "step " << i;
  }
}

struct FailureCase {
  const char* name;
  int max_rep;
  double eps;
  int passes;  // corrector passes of the failing first step
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class Euler3Failure : public testing::TestWithParam<FailureCase> {};

// The first step fails: x[1] is written, y[1] keeps what it held, nothing
// after it is touched, and the message is written once.
TEST_P(Euler3Failure, StopsAtFirstStep) {
  const FailureCase& c = GetParam();
  VectorT x;
  VectorT y;
  fill(x);
  fill(y);
  int passes[kEntries] = {};
  const std::string msg = captured([&](std::FILE* f) {
    const Euler3Report report{f, passes, nullptr, nullptr, false};
    Euler3(c.max_rep, 60, 1.0, 7.0, 8.0, c.eps, x, y, &report);
  });
  EXPECT_EQ(msg, kNoConvergence);
  EXPECT_EQ(passes[1], c.passes);
  EXPECT_EQ(x[0], 1.0);
  EXPECT_EQ(y[0], 7.0);
  EXPECT_EQ(x[1], 1.0 + 7.0 / 60.0);
  EXPECT_EQ(y[1], kSentinel);
  EXPECT_EQ(x[2], kSentinel);
  EXPECT_EQ(y[2], kSentinel);
}

// max_rep <= 0: the first pass already exceeds it. eps <= 0 or NaN: no
// difference passes the test, so max_rep + 1 passes are made.
INSTANTIATE_TEST_SUITE_P(
    Cases, Euler3Failure,
    testing::Values(FailureCase{"NoPassesAllowed", 0, 1e-20, 1},
                    FailureCase{"NegativePassLimit", -7, 1e-20, 1},
                    FailureCase{"MostNegativePassLimit",
                                std::numeric_limits<int>::min(), 1e-20, 1},
                    FailureCase{"ZeroTolerance", 100, 0.0, 101},
                    FailureCase{"NegativeTolerance", 3, -1.0, 4},
                    FailureCase{"NanTolerance", 5, std::nan(""), 6},
                    FailureCase{"LooseToleranceButNoPasses", 0, 1e300, 1}),
    CaseName());

// Running into the cap takes 2^31 passes (9 s at -O2), so the cap is shown
// on the limit itself: every max_rep below INT_MAX stands as it is.
// On y' = -2y, y(0) = 0.5 in 60 steps of 1/60, the corrector of step 14
// alternates between two neighbouring doubles: the method as written gives
// up there after 101 passes; told that alternation converges, it keeps the
// step, and every value it keeps is a fixed point of the corrector but for
// those two doubles. A corrector that swings between two values 2e-13
// apart (y' = -2y + 2.0000000000002, y(0) = 1, h = 1: from 1 to 1 + 2e-13
// and back) has not converged, and fails either way.
TEST(Euler3, AlternationBetweenNeighbouringDoubles) {
  const auto e = std::make_unique<Expression>();
  ExpressionError error{};
  ASSERT_TRUE(read_expression("-2*y", Variables::kXY, *e, error));
  double x[61];
  double y[61];
  int passes[61] = {};
  const Euler3Report as_written{nullptr, passes, nullptr, nullptr, false};
  Euler3(e.get(), 100, 60, 0.0, 0.5, 1.0, 1e-20, x, y, &as_written);
  EXPECT_EQ(passes[14], 101);
  EXPECT_EQ(passes[15], 0);
  std::fill(passes, passes + 61, 0);
  const Euler3Report cycles{nullptr, passes, nullptr, nullptr, true};
  Euler3(e.get(), 100, 60, 0.0, 0.5, 1.0, 1e-20, x, y, &cycles);
  const double h = 1.0 / 60.0;
  for (int i = 1; i < 60; i++) {
    ASSERT_GT(passes[i], 0) << i;
    ASSERT_LE(passes[i], 100) << i;
    // y[i] = y[i-1] + h/2 (-2 y[i] + -2 y[i-1]) within two units in its
    // last place.
    const double again = y[i - 1] + (h / 2) * (-2.0 * y[i] + -2.0 * y[i - 1]);
    EXPECT_LE(std::fabs(again - y[i]), 2 * 0x1p-52 * y[i]) << i;
  }
  ASSERT_TRUE(
      read_expression("-2*y + 2.0000000000002", Variables::kXY, *e, error));
  std::fill(passes, passes + 61, 0);
  Euler3(e.get(), 100, 2, 0.0, 1.0, 2.0, 1e-20, x, y, &cycles);
  EXPECT_EQ(passes[1], 101);
  // A corrector that gives back its own value does not alternate: with
  // eps = 0 it fails as the method as written does.
  std::fill(passes, passes + 61, 0);
  Euler3(100, 60, 1.0, 7.0, 8.0, 0.0, x, y, &cycles);
  EXPECT_EQ(passes[1], 101);
}

TEST(Euler3, PassLimitLeavesRoomForOneMorePass) {
  const struct {
    int max_rep;
    int limit;
  } cases[] = {
      {100, 100},
      {0, 0},
      {std::numeric_limits<int>::min(), std::numeric_limits<int>::min()},
      {std::numeric_limits<int>::max() - 1,
       std::numeric_limits<int>::max() - 1},
      {std::numeric_limits<int>::max(), std::numeric_limits<int>::max() - 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(pass_limit(c.max_rep), c.limit) << "max_rep " << c.max_rep;
  }
}

// A corrector that meets the tolerance only on pass max_rep + 1 has not
// converged; with one pass more allowed the same step is accepted.
TEST(Euler3, ConvergenceOnTheExtraPassIsAFailure) {
  VectorT x;
  VectorT y;
  int passes[kEntries] = {};
  captured([&](std::FILE* f) {
    const Euler3Report report{f, passes, nullptr, nullptr, false};
    Euler3(100, 60, 1.0, 7.0, 8.0, 1e-20, x, y, &report);
  });
  const int needed = passes[1];
  ASSERT_GT(needed, 1);

  fill(y);
  EXPECT_EQ(captured([&](std::FILE* f) {
              const Euler3Report report{f, nullptr, nullptr, nullptr, false};
              Euler3(needed - 1, 60, 1.0, 7.0, 8.0, 1e-20, x, y, &report);
            }),
            kNoConvergence);
  EXPECT_EQ(y[1], kSentinel);

  fill(y);
  captured([&](std::FILE* f) {
    const Euler3Report report{f, nullptr, nullptr, nullptr, false};
    Euler3(needed, 60, 1.0, 7.0, 8.0, 1e-20, x, y, &report);
  });
  EXPECT_NE(y[1], kSentinel);
}

// ---------------------------------------------------------------------------
// Table writer

TEST(WriteTable, TitleRowsAndOnePauseCharacter) {
  volatile double inf = std::numeric_limits<double>::infinity();
  // A NaN prints without its sign, in either column and beside a finite
  // number: inf - inf is the NaN with the sign bit set.
  VectorT x = {1.0, 1.5, -0.0, inf - inf, 2.0};
  VectorT y = {7.0, std::numeric_limits<double>::quiet_NaN(), -2.25, 3.0,
               inf - inf};
  x[5] = 99.0;  // beyond n: not printed
  std::FILE* in = temporary_file();
  ASSERT_NE(in, nullptr);
  std::fputs("ab", in);
  std::rewind(in);
  const std::string text = captured([&](std::FILE* out) {
    Pager p = make_pager(out, in, nullptr, {false, false, 0, 80});
    EXPECT_TRUE(write_table(p, 5, x, y, "T", ""));
  });
  EXPECT_EQ(text,
            "\n--- T ---\n"
            "1.000000 7.000000\n"
            "1.500000 nan\n"
            "-0.000000 -2.250000\n"
            "nan 3.000000\n"
            "2.000000 nan\n");
  EXPECT_EQ(std::getc(in), 'b');  // exactly one character was consumed
  std::fclose(in);
}

TEST(WriteTable, PauseAtEndOfInputReturns) {
  VectorT x = {1.0};
  VectorT y = {7.0};
  std::FILE* in = temporary_file();
  ASSERT_NE(in, nullptr);
  const std::string text = captured([&](std::FILE* out) {
    Pager p = make_pager(out, in, nullptr, {false, false, 0, 80});
    EXPECT_TRUE(write_table(p, 1, x, y, "E", ""));
  });
  EXPECT_EQ(text, "\n--- E ---\n1.000000 7.000000\n");
  std::fclose(in);
}

// ---------------------------------------------------------------------------
// The pager

// A file holding text, read from its start.
std::FILE* input_of(const std::string& text) {
  std::FILE* in = temporary_file();
  if (in != nullptr) {
    std::fputs(text.c_str(), in);
    std::rewind(in);
  }
  return in;
}

// What one page reader saw: the output, the prompts and what is left of
// the input.
struct Paged {
  std::string out;
  std::string prompts;
  std::string left;
};

// What write does through a pager for console whose keys come from keys.
template <typename Write>
Paged through_pager(const std::string& keys, const numdemo::Console& console,
                    Write write) {
  std::FILE* in = input_of(keys);
  std::FILE* prompts = temporary_file();
  Paged seen;
  seen.out = captured([&](std::FILE* out) {
    Pager p = make_pager(out, in, prompts, console);
    write(p);
  });
  std::rewind(prompts);
  for (int c = std::getc(prompts); c != EOF; c = std::getc(prompts)) {
    seen.prompts += static_cast<char>(c);
  }
  for (int c = std::getc(in); c != EOF; c = std::getc(in)) {
    seen.left += static_cast<char>(c);
  }
  std::fclose(in);
  std::fclose(prompts);
  return seen;
}

// Writes count numbered lines through a pager of rows lines (both streams
// at a terminal when rows > 0) whose keys come from keys, then the pause
// of a table.
Paged page_lines(int rows, const std::string& keys, int count,
                 bool input_is_terminal = true) {
  return through_pager(keys, {input_is_terminal, rows > 0, rows, 80},
                       [count](Pager& p) {
                         for (int i = 1; i <= count; i++) {
                           say(p, "%d\n", i);
                         }
                         pause(p, "END ");
                       });
}

const std::string kMore = "Press Enter for more, or q and Enter to quit ";

// A screen of 5 lines holds 4 and the prompt; each pause takes one whole
// line, whatever it holds.
TEST(Pager, PausesAtEachFullScreenForAWholeLine) {
  const Paged p = page_lines(5, "abc\n\nxyz\nrest", 9);
  EXPECT_EQ(p.out, "1\n2\n3\n4\n5\n6\n7\n8\n9\n");
  EXPECT_EQ(p.prompts, kMore + kMore + "END ");
  EXPECT_EQ(p.left, "rest");
}

// q first on its line, after blanks, ends the run: nothing is written after
// it, and later pauses read nothing.
TEST(Pager, QEndsTheRun) {
  for (const char* keys : {"q\nmore", "  Quit\nmore", "\tq x\nmore"}) {
    const Paged p = page_lines(3, keys, 9);
    EXPECT_EQ(p.out, "1\n2\n") << keys;
    EXPECT_EQ(p.prompts, kMore) << keys;
    EXPECT_EQ(p.left, "more") << keys;
  }
  // A q later on the line is no q.
  const Paged p = page_lines(3, "no q\n\n\n\n\n", 4);
  EXPECT_EQ(p.out, "1\n2\n3\n4\n");
}

// The end of input at a pause ends the prompt's line and moves on.
TEST(Pager, EndOfInputMovesOn) {
  const Paged p = page_lines(3, "", 5);
  EXPECT_EQ(p.out, "1\n2\n3\n4\n5\n");
  EXPECT_EQ(p.prompts, kMore + "\n" + kMore + "\n" + "END \n");
}

// Input at a terminal without paging (output elsewhere): no pause for a
// screen, but a pause still takes the whole line, and q ends the run.
// Input from elsewhere: a pause reads one character, q is a key like any
// other, and there are no prompts.
TEST(Pager, WithoutPagingOnePausePerTable) {
  const Paged p = page_lines(0, "xy\nrest", 30);
  EXPECT_EQ(p.prompts, "END ");
  EXPECT_EQ(p.left, "rest");
  EXPECT_EQ(std::count(p.out.begin(), p.out.end(), '\n'), 30);
  std::FILE* keys = input_of("q\nrest");
  const std::string quitted = captured([&](std::FILE* out) {
    Pager pager = make_pager(out, keys, out, {true, false, 0, 80});
    EXPECT_FALSE(pause(pager, "P "));
    EXPECT_FALSE(say(pager, "after\n"));
  });
  EXPECT_EQ(quitted, "P ");
  std::fclose(keys);
  const Paged quiet = page_lines(0, "ab", 3, false);
  EXPECT_EQ(quiet.prompts, "");
  EXPECT_EQ(quiet.left, "b");
  // Output at a terminal but input from elsewhere: no paging either.
  std::FILE* in = input_of("xy");
  Pager pager = make_pager(stdout, in, nullptr, {false, true, 24, 80});
  EXPECT_FALSE(paging(pager));
  pager = make_pager(stdout, in, nullptr, {true, true, 24, 80});
  EXPECT_TRUE(paging(pager));
  std::fclose(in);
}

// A pager counts the rows of the screen, not lines: on 20 columns a line of
// 30 characters takes 2 rows, a tab goes to the next multiple of 8, UTF-8's
// continuation bytes take no column, and the longest prompt (68 columns)
// takes 4 rows, so that a screen of 10 rows holds 6 rows of text a page.
TEST(Pager, CountsTheRowsOfTheScreen) {
  const std::string wide(30, 'w');
  const Paged seen =
      through_pager("\n\n\n\n\n\n", {true, true, 10, 20}, [&](Pager& p) {
        EXPECT_EQ(screen_rows(p, kLongestPrompt), 4);
        EXPECT_EQ(screen_rows(p, 0), 1);
        EXPECT_EQ(screen_rows(p, 20), 1);
        EXPECT_EQ(screen_rows(p, 21), 2);
        say(p, "%s\n%s\n%s\n", wide.c_str(), wide.c_str(), wide.c_str());
        EXPECT_EQ(p.written, 6);  // the page is full
        say(p, "\t\t\tx\n");      // column 25: 2 rows, after a pause
        EXPECT_EQ(p.written, 2);
        say(p,
            "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
            "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
            "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\n");
        EXPECT_EQ(p.written, 3);  // 20 characters in 40 bytes: one row
      });
  EXPECT_EQ(std::count(seen.out.begin(), seen.out.end(), '\n'), 5);
  EXPECT_EQ(seen.prompts, kMore);
}

// A screen of one row, or too small for the prompt, still shows a line a
// page.
TEST(Pager, SmallScreensShowALineAPage) {
  for (const int rows : {1, 2, 4}) {
    const Paged seen =
        through_pager("\n\n\n\n\n", {true, true, rows, 20}, [&](Pager& p) {
          EXPECT_TRUE(paging(p)) << rows;
          say(p, "1\n2\n3\n");
        });
    EXPECT_EQ(seen.out, "1\n2\n3\n");
    EXPECT_EQ(seen.prompts, kMore + kMore) << rows << " rows";
  }
}

// Text longer than say's own buffer is written whole, each of its lines
// counted.
TEST(Pager, LongTextIsWrittenWholeAndCounted) {
  const std::string line(400, 'x');
  const Paged seen =
      through_pager("\n\n\n\n", {true, true, 3, 80}, [&](Pager& p) {
        EXPECT_TRUE(say(p, "%s\n%s\n%s\n%s", line.c_str(), line.c_str(),
                        line.c_str(), "end"));
        EXPECT_EQ(p.written, 5);
      });
  // Each line of 400 columns takes 5 rows of 80: a page of its own.
  EXPECT_EQ(seen.out, line + "\n" + line + "\n" + line + "\nend");
  EXPECT_EQ(seen.prompts, kMore + kMore);
}

// The pass that meets the test: the last allowed pass (max_rep) keeps its
// value; the pass beyond the limit meets it too late, and the step fails.
TEST(ExplainFirstStep, LastPassesOfTheLimit) {
  struct Case {
    int pass;
    const char* said;
  };
  const Case cases[] = {
      {100,
       "  the difference is below eps after 100 passes, the last one "
       "giving back\n  the same double: y1 = 7.500000\n"},
      {101,
       "  the difference is below eps only at pass 101, after the 100 "
       "passes\n  in which the method must meet its test: the step "
       "fails\n"},
  };
  for (const Case& c : cases) {
    std::FILE* in = input_of("");
    const std::string text = captured([&](std::FILE* out) {
      Pager pager = make_pager(out, in, nullptr, {false, false, 0, 80});
      Euler3Trace trace{&pager, {60, {}, 1e-20, 100}};
      explain_first_step(&trace, {1, c.pass, 7.5, 7.5, 0.0, false});
    });
    EXPECT_EQ(text.substr(text.find('\n', text.find("pass ")) + 1), c.said)
        << c.pass;
    std::fclose(in);
  }
}

// ---------------------------------------------------------------------------
// The run

// With no corrector pass allowed, Euler3 fails at its first step: its table
// shows entry 0, the grid point x[1] = 1 + 7/60 it wrote and nan for y[1],
// and for every later row the grid point, 1 + i 7/60 to six decimals, and
// nan, where Euler2's values stood before.
TEST(RunTables, FailedEuler3ShowsNothingItDidNotCompute) {
  const auto storage = std::make_unique<RunStorage>();
  std::FILE* in = temporary_file();
  std::FILE* err = temporary_file();
  ASSERT_NE(in, nullptr);
  ASSERT_NE(err, nullptr);
  int status = -1;
  const std::string out = captured([&](std::FILE* f) {
    status = run_tables(f, in, err, {60, 0, false, {}}, {false, false, 0, 0},
                        *storage);
  });
  EXPECT_EQ(status, 0);
  std::string expected =
      "No convergence within the given number of iterations\n"
      "\n--- Euler3 ---\n"
      "1.000000 7.000000\n"
      "1.116667 nan\n";
  for (int row = 2; row < 60; row++) {
    char grid[32];
    std::snprintf(grid, sizeof grid, "%.6f nan\n", 1.0 + row * 7.0 / 60.0);
    expected += grid;
  }
  expected += "\n--- Runge_Kutta ---\n1.000000 7.000000\n";
  EXPECT_NE(out.find(expected), std::string::npos) << out;
  EXPECT_EQ(std::ftell(err), 0L);
  std::fclose(in);
  std::fclose(err);
}

// With the program's limit the run writes four whole tables.
TEST(RunTables, FourTablesOfSixtyRows) {
  const auto storage = std::make_unique<RunStorage>();
  std::FILE* in = temporary_file();
  ASSERT_NE(in, nullptr);
  const std::string out = captured([&](std::FILE* f) {
    EXPECT_EQ(run_tables(f, in, f, {60, 100, false, {}}, {false, false, 0, 0},
                         *storage),
              0);
  });
  EXPECT_EQ(out.find("nan"), std::string::npos);
  EXPECT_EQ(out.find("No convergence"), std::string::npos);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 4 * 62);
  std::fclose(in);
}

// A table's row, both numbers in six decimals as number_text spells them.
TEST(FormatNumbers, SixDecimalsCorrectlyRounded) {
  for (const FormatCase& c : fixed_format_cases()) {
    char row[2 * numdemo::kNumberChars + 2];
    const int length = numdemo::format_numbers(row, sizeof row, c.value, 1.0);
    EXPECT_EQ(std::string(row, static_cast<std::size_t>(length)),
              std::string(c.text) + " 1.000000\n")
        << "value " << c.value;
  }
}

// The widest row, the largest double twice (309 digits each, as Python's
// '%f' spells it), and the ends of the subnormals; and 100,000 random bit
// patterns, spelled as the C library's "%f" spells them.
TEST(FormatNumbers, WidestRowsAndRandomDoubles) {
  const std::string largest =
      "17976931348623157081452742373170435679807056752584499659891747680315726"
      "07800285387605895586327668781715404589535143824642343213268894641827684"
      "67546703537516986049910576551282076245490090389328944075868508455133942"
      "30458323690322294816580855933212334827479782620414472316873817718091929"
      "9881250404026184124858368.000000";
  char row[2 * numdemo::kNumberChars + 2];
  const double top = std::numeric_limits<double>::max();
  int length = numdemo::format_numbers(row, sizeof row, -top, top);
  EXPECT_EQ(std::string(row, static_cast<std::size_t>(length)),
            "-" + largest + " " + largest + "\n");
  length = numdemo::format_numbers(row, sizeof row, 5e-324, -5e-324);
  EXPECT_EQ(std::string(row, static_cast<std::size_t>(length)),
            "0.000000 -0.000000\n");
  std::uint64_t state = 20270103;
  for (int i = 0; i < 100000; i++) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const std::uint64_t bits = state ^ (state >> 29U);
    double v = 0.0;
    std::memcpy(&v, &bits, sizeof v);
    if (v != v) {
      continue;
    }
    // Most patterns are huge or tiny: every fourth is scaled to between
    // 2^-67 and 2^33.
    if (i % 4 == 0) {
      int e = 0;
      v = std::ldexp(std::frexp(v, &e), i % 100 - 66);
    }
    char expected[2 * numdemo::kNumberChars + 2];
    std::snprintf(expected, sizeof expected, "%f %f\n", v, -v);
    length = numdemo::format_numbers(row, sizeof row, v, -v);
    ASSERT_EQ(std::string(row, static_cast<std::size_t>(length)), expected)
        << std::hexfloat << v;
  }
}

// The methods check their sizes against the step limit of the build where
// assertions are on; the check comes before anything is written.
#if !defined(NDEBUG) && !defined(_WIN32)
TEST(SizeContracts, BeyondTheCapacityStop) {
  static VectorT x;
  static VectorT y;
  EXPECT_DEATH(Euler1(kMaxSteps + 1, 1.0, 7.0, 8.0, x, y), "Assertion");
  EXPECT_DEATH(Euler2(kMaxSteps + 1, 1.0, 7.0, 8.0, x, y), "Assertion");
  EXPECT_DEATH(Runge_Kutta(kMaxSteps + 1, 1.0, 7.0, 8.0, x, y), "Assertion");
  EXPECT_DEATH(Euler3(100, kMaxSteps + 2, 1.0, 7.0, 8.0, 1e-20, x, y),
               "Assertion");
  // The largest sizes pass.
  static std::vector<double> big_x(static_cast<std::size_t>(kMaxSteps) + 1);
  static std::vector<double> big_y(static_cast<std::size_t>(kMaxSteps) + 1);
  Euler1(kMaxSteps, 1.0, 7.0, 8.0, big_x.data(), big_y.data());
  Runge_Kutta(kMaxSteps, 1.0, 7.0, 8.0, big_x.data(), big_y.data());
  Euler3(100, kMaxSteps + 1, 1.0, 7.0, 8.0, 1e-20, big_x.data(), big_y.data());
  EXPECT_EQ(big_x[0], 1.0);
}
#endif

}  // namespace

}  // namespace odestep
