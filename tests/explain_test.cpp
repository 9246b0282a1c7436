// --explain of both programs: the worked example checked against a hand
// calculation, the cases that change the course of an explanation, and the
// rule that the option adds to standard output and changes nothing else.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "lines.hpp"
#include "process.hpp"
#include "read_file.hpp"

namespace {

const std::string kLsqpoly = program_path("LSQPOLY_BIN", LSQPOLY_BIN);
const std::string kOdestep = program_path("ODESTEP_BIN", ODESTEP_BIN);
const std::string kExamples = EXAMPLES_DIR;
const std::string kTables = read_file(EXPECTED_DIR "/odestep.txt");

std::string between(const std::string& text, const std::string& from,
                    const std::string& to) {
  const std::size_t a = text.find(from);
  const std::size_t b = text.find(to, a == std::string::npos ? 0 : a);
  if (a == std::string::npos || b == std::string::npos) {
    return "";
  }
  return text.substr(a, b - a);
}

// The points (0, 1), (1, 3), (2, 5) at degree 1, worked out by hand.
// A = ((3, 3), (3, 5)), B = (9, 13). Step 1: the column holds 3 and 3, the
// upper row wins: pivot 3, no exchange, det 3; row 1 / 3 = (1, 1 | 1/3, 0),
// row 2 - 3 row 1 = (0, 2 | -1, 1). Step 2: pivot 2, det 6; row 2 / 2 =
// (0, 1 | -1/2, 1/2), row 1 - 1 row 2 = (1, 0 | 5/6, -1/2). So
// A^-1 = ((5/6, -1/2), (-1/2, 1/2)) and P = (5/6 9 - 13/2, -9/2 + 13/2) =
// (1, 2), with residuals 0. In double, 1/3 + 1/2 rounds to
// 0.8333333333333333 (below 5/6), 9 times that to 7.499999999999999, and
// P0 = 7.499999999999999 - 6.5 = 0.9999999999999991: the residuals are
// 1 - P0 = 8.88e-16 at each point (p(1) and p(2) round the same way), and
// their squares sum to 3 (8.881784197001252e-16)^2 = 2.36658e-30.
// The product shows its terms: 0.833333*9 + (-0.5)*13 and
// (-0.5)*9 + 0.5*13. V = ((1, 0), (1, 1), (1, 2)) and A = V^T V has the
// eigenvalues 4 +- sqrt(10), 7.1623 and 0.8377: kappa(A) = 8.55 and
// kappa(V) = sqrt(8.55) = 2.92, log10 of them 0.93 and 0.47.
const std::string kWorkedBeforeTrust =
    "The data: 3 points (x, y) as read, and degree 1\n"
    "  1: 0, 1\n"
    "  2: 1, 3\n"
    "  3: 2, 5\n"
    "The x values: 3 distinct; the 2 coefficients of a degree-1 polynomial\n"
    "need at least 2.\n"
    "The normal equations A P = B, with A(i,j) = s(i+j-2) and\n"
    "B(i) = sum of x^(i-1)*y over the points:\n"
    "  why: the sum of squared residuals, the sum of (y - p(x))^2 over the\n"
    "  points, is a quadratic in the 2 coefficients, least where its\n"
    "  derivative in each is 0, and those 2 equations are A P = B. With\n"
    "  at least as many distinct x as coefficients A is positive definite:\n"
    "  their one solution is the least-squares polynomial.\n"
    "  the power sums s(p) = sum of x^p:\n"
    "    s(0) = 3\n"
    "    s(1) = 3\n"
    "    s(2) = 5\n"
    "  the right-hand side:\n"
    "    B(1) = 9\n"
    "    B(2) = 13\n"
    "  [A | B], 6 significant digits:\n"
    "     3   3 |   9\n"
    "     3   5 |  13\n"
    "The same elimination on [A | B] would give P alone; on [A | I] it gives\n"
    "the inverse A^-1, from which P = A^-1 B follows, and which the error\n"
    "bound further down needs as well.\n"
    "Gauss-Jordan elimination with partial pivoting on [a | b] = [A | I]:\n"
    "step k makes column k of a that of the identity; b becomes A^-1.\n"
    "    3  3 |  1  0\n"
    "    3  5 |  0  1\n"
    "Step 1, column 1:\n"
    "  the largest |a(i,1)| for rows i >= 1 is 3, in row 1\n"
    "  no exchange\n"
    "  pivot 3, determinant so far 3\n"
    "  row 1 divided by the pivot\n"
    "  row 2 minus 3 times row 1\n"
    "  [a | b] after step 1:\n"
    "           1         1 |  0.333333         0\n"
    "           0         2 |        -1         1\n"
    "Step 2, column 2:\n"
    "  the largest |a(i,2)| for rows i >= 2 is 2, in row 2\n"
    "  no exchange\n"
    "  pivot 2, determinant so far 6\n"
    "  row 2 divided by the pivot\n"
    "  row 1 minus 1 times row 2\n"
    "  [a | b] after step 2:\n"
    "           1         0 |  0.833333      -0.5\n"
    "           0         1 |      -0.5       0.5\n"
    "The inverse A^-1, the right half b:\n"
    "    0.833333      -0.5\n"
    "        -0.5       0.5\n"
    "det A = 6: the product of the pivots, its sign changed\n"
    "at each exchange of rows\n"
    "The product P = A^-1 B, each row of A^-1 times B, 6 significant "
    "digits:\n"
    "  P(1) = 0.833333*9 + (-0.5)*13\n"
    "       = 0.9999999999999991\n"
    "  P(2) = (-0.5)*9 + 0.5*13\n"
    "       = 2\n"
    "Why the normal equations lose digits: A = V^T V, where V is the 3 x 2\n"
    "matrix of the powers x^j at the points. Rounding may cost a solution\n"
    "about log10(kappa) digits, kappa being the condition number of its "
    "matrix\n"
    "(its largest singular value over its smallest):\n"
    "  kappa(V) = 2.9, from a QR factorization of V\n"
    "  kappa(A) = ||A|| ||A^-1|| = 8.5, and kappa(V)^2 = 8.5\n"
    "Through A the fit may lose 0.9 of the 16 digits of a double; by a QR\n"
    "factorization of V itself it would lose 0.5.\n"
    "The coefficients P = A^-1 B, by power of x, and how far each can be\n"
    "off the exact least-squares solution:\n"
    "  power  coefficient         error bound  printed\n";

const std::string kWorkedAfterTrust =
    "The fit at each point:\n"
    "  x  y  p(x)  y - p(x)\n"
    "  0  1  1     8.88e-16\n"
    "  1  3  3     8.88e-16\n"
    "  2  5  5     8.88e-16\n"
    "  sum of squared residuals: 2.36658e-30\n"
    "The coefficients, as the program prints them:\n"
    "1.000000 + x^1*2.000000 ";

TEST(LsqpolyExplain, WorkedExampleMatchesTheHandCalculation) {
  const RunResult r =
      run_program(kLsqpoly, {"--explain"}, "3\n0,1\n1,3\n2,5\n1\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(r.out.substr(0, kWorkedBeforeTrust.size()), kWorkedBeforeTrust);
  const std::size_t after = r.out.find("The fit at each point:\n");
  ASSERT_NE(after, std::string::npos);
  EXPECT_EQ(r.out.substr(after), kWorkedAfterTrust);

  // The rows of the coefficients: full precision, a bound that covers the
  // exact error (|P0 - 1| = 8.88e-16, P1 exact), and the printed digits.
  const std::vector<std::string> trust = lines_of(r.out.substr(
      kWorkedBeforeTrust.size(), after - kWorkedBeforeTrust.size()));
  ASSERT_GE(trust.size(), 2U);
  const struct {
    const char* power;
    const char* full;
    double error;
    const char* printed;
  } rows[] = {{"x^0", "0.9999999999999991", 8.881784197001252e-16, "1.000000"},
              {"x^1", "2", 0.0, "2.000000"}};
  for (std::size_t i = 0; i < 2; i++) {
    std::istringstream fields(trust[i]);
    std::string power;
    std::string full;
    std::string bound_text;
    std::string printed;
    ASSERT_TRUE(fields >> power >> full >> bound_text >> printed) << trust[i];
    char* end = nullptr;
    const double bound = std::strtod(bound_text.c_str(), &end);
    ASSERT_EQ(*end, '\0') << trust[i];
    EXPECT_EQ(power, rows[i].power);
    EXPECT_EQ(full, rows[i].full);
    EXPECT_GE(bound, rows[i].error) << rows[i].power;
    // The bound, rounded up to two digits, is within a factor of 2 of the
    // error of P0 and far below the printed precision for both.
    EXPECT_LE(bound, 2e-15) << rows[i].power;
    EXPECT_EQ(printed, rows[i].printed);
  }
  EXPECT_NE(r.out.find("within 1e-06:\n  the line below comes without a "
                       "warning.\n"),
            std::string::npos);
}

struct ExplainCase {
  const char* name;
  std::string input;
  // Lines the explanation must hold, and lines it must not.
  std::vector<std::string> holds;
  std::vector<std::string> lacks;
};

void PrintTo(const ExplainCase& c, std::ostream* os) { *os << c.name; }

std::string eleven_points(int first, int degree, bool cubic) {
  std::string text = "11\n";
  for (long long x = first; x < first + 11; x++) {
    const long long y = 1 + x + x * x + (cubic ? x * x * x : 0);
    text += std::to_string(x) + "," + std::to_string(y) + "\n";
  }
  return text + std::to_string(degree) + "\n";
}

class LsqpolyExplain : public testing::TestWithParam<ExplainCase> {};

// The lines of out hold each of holds whole, and out none of lacks.
void expect_lines(const std::vector<std::string>& lines, const std::string& out,
                  const std::vector<std::string>& holds,
                  const std::vector<std::string>& lacks) {
  for (const std::string& line : holds) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
        << "missing: " << line;
  }
  for (const std::string& phrase : lacks) {
    EXPECT_EQ(out.find(phrase), std::string::npos) << "present: " << phrase;
  }
}

// The explanation goes before the coefficient line, which stays the same,
// as do standard error and the status.
TEST_P(LsqpolyExplain, AddsOnlyTheExplanation) {
  const ExplainCase& c = GetParam();
  const RunResult plain = run_program(kLsqpoly, {}, c.input);
  const RunResult r = run_program(kLsqpoly, {"--explain"}, c.input);
  EXPECT_EQ(r.err, plain.err);
  EXPECT_EQ(r.status, plain.status);
  ASSERT_GE(r.out.size(), plain.out.size());
  EXPECT_EQ(r.out.substr(r.out.size() - plain.out.size()), plain.out);
  const std::vector<std::string> lines = lines_of(r.out);
  expect_lines(lines, r.out, c.holds, c.lacks);
  // Every line of the explanation fits 80 columns; only the coefficient
  // line itself may be longer.
  for (std::size_t i = 0; i + 1 < lines.size(); i++) {
    EXPECT_LE(lines[i].size(), 80U) << lines[i];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LsqpolyExplain,
    testing::Values(
        // A = ((2, 5), (5, 13)): the larger entry of column 1 is in row 2.
        ExplainCase{"RowExchange",
                    "2\n2,1\n3,2\n1\n",
                    {"  the largest |a(i,1)| for rows i >= 1 is 5, in row 2",
                     "  rows 1 and 2 exchanged, which changes the sign of the "
                     "determinant",
                     "  pivot 5, determinant so far -5"},
                    {}},
        // A = ((2, 1e-11), (1e-11, 1e-22)): the second pivot is
        // 1e-22 - 1e-11 * 1e-11 / 2 = 5e-23, below the tolerance; nothing
        // after it is shown.
        ExplainCase{"FailingPivot",
                    "2\n0,0\n1e-11,1\n1\n",
                    {"  pivot 4.9999999999999997e-23 is below the tolerance "
                     "1e-20:",
                     "  in double precision."},
                    {"The inverse", "The coefficients", "The fit"}},
        // Rounding loses the cubic of eleven years: the inversion runs
        // through, but to a negative determinant.
        ExplainCase{"DeterminantNotPositive",
                    eleven_points(1000, 3, true),
                    {"rounding has spoilt the inversion and the fit is "
                     "rejected."},
                    {"The coefficients", "The fit"}},
        // Two distinct x values for a parabola: the one that repeats is
        // named, the other not.
        ExplainCase{"RankDeficient",
                    "3\n1,1\n1,2\n2,3\n2\n",
                    {"  x = 1 stands at 2 points", "the fit is undetermined."},
                    {"x = 2 stands", "The normal equations", "Step 1"}},
        ExplainCase{"NoPoints", "0\n1\n", {"the fit is undetermined."}, {}},
        ExplainCase{"NegativeCount",
                    "-2\n0\n",
                    {"The data: no points (the count -2 is negative), and "
                     "degree 0"},
                    {"Step 1"}},
        // Eleven points at degree 5: [a | b] has 12 columns and is written
        // in blocks.
        ExplainCase{"LargestDegree",
                    read_file(kExamples + "/measurements-deg5.txt"),
                    {"  columns 1 to 5 of 12:", "  columns 11 to 12 of 12:"},
                    {}},
        // A warning on standard error; the explanation says why: a bound
        // above the largest coefficient, from kappa(V) = 1.16e11 (numpy's
        // cond of the Vandermonde matrix), kappa(A) = 1.33e22.
        ExplainCase{"Inaccurate",
                    eleven_points(1000, 2, false),
                    {"  The bound is as large as the largest coefficient, or "
                     "larger: no digit",
                     "  kappa(V) = 1.2e+11, from a QR factorization of V",
                     "  kappa(A) = ||A|| ||A^-1|| = 1.3e+22, and kappa(V)^2 = "
                     "1.3e+22",
                     "Near 1e16 and beyond, A^-1 itself, and so this "
                     "kappa(A), is unreliable."},
                    {"bound is inf", "and so is kappa(V)"}},
        // kappa(V) beyond 1e15 from a QR factorization in double is
        // unreliable too: at x = 1 ... 1.000005, degree 4, it prints 4e+17
        // where the exact value is 5.05e24. Here x = 100000 ... 100010 at
        // degree 2 (integers, whose powers every C library's pow gives
        // alike): 1.1e+19, and 1.13e19 exactly (mpmath).
        ExplainCase{"VandermondeUnreliable",
                    eleven_points(100000, 2, false),
                    {"Near 1e16 and beyond, A^-1 itself, and so this "
                     "kappa(A), is unreliable,",
                     "and so is kappa(V): the QR factorization in double "
                     "that gives it loses",
                     "as many digits; either may be far too small."},
                    {}},
        // The mean of 1 and -1 is exactly 0: judged against the data, not
        // against a largest coefficient of 0.
        ExplainCase{"ZeroFit",
                    "2\n0,1\n1,-1\n0\n",
                    {"  of the size of y, and the line below says 0, without "
                     "a warning."},
                    {"as large as the largest coefficient"}},
        ExplainCase{"Unverified",
                    "2\n0,1e308\n1,1e308\n0\n",
                    {"  The line below comes with a warning on standard "
                     "error."},
                    {}},
        ExplainCase{"Rejected", "2\n0,1\n", {}, {"The data"}}),
    CaseName());

// The explanation with options: lines it holds, phrases it lacks, and an
// ending some line of it has, for lines whose figures are the program's
// own (the steps of a refinement).
struct ExplainOptionCase {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  std::vector<std::string> holds;
  std::vector<std::string> lacks;
  std::string ending;
};

void PrintTo(const ExplainOptionCase& c, std::ostream* os) { *os << c.name; }

class LsqpolyExplainOptions : public testing::TestWithParam<ExplainOptionCase> {
};

TEST_P(LsqpolyExplainOptions, ShowsWhatTheOptionsDo) {
  const ExplainOptionCase& c = GetParam();
  const RunResult r = run_program(kLsqpoly, c.args, c.input);
  EXPECT_EQ(r.status, 0);
  const std::vector<std::string> lines = lines_of(r.out);
  expect_lines(lines, r.out, c.holds, c.lacks);
  if (!c.ending.empty()) {
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [&c](const std::string& line) {
                             return line.size() >= c.ending.size() &&
                                    line.compare(line.size() - c.ending.size(),
                                                 c.ending.size(),
                                                 c.ending) == 0;
                           }),
              lines.end())
        << "no line ends with: " << c.ending;
  }
}

std::string points_on(const double first, const int degree) {
  std::string text = "11\n";
  char line[64];
  for (int k = 0; k < 11; k++) {
    const double x = first + k;
    double y = 0;
    double power = 1;
    for (int i = 0; i <= degree; i++) {
      y += power;
      power *= x;
    }
    std::snprintf(line, sizeof line, "%.17g,%.17g\n", x, y);
    text += line;
  }
  return text + std::to_string(degree) + "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LsqpolyExplainOptions,
    testing::Values(
        // max |y| = 5e-5 = 1.6384 2^-15: y is taken times 2^15 to reach 1.
        ExplainOptionCase{"RefineShiftsTinyY",
                          {"--explain", "--refine"},
                          "3\n0,1e-5\n1,3e-5\n2,5e-5\n1\n",
                          {"  and y is taken times 2^15, which keeps every "
                           "digit."},
                          {},
                          ""},
        // max |y| = 5e40 = 1.148 2^135, beyond 2^100, where products with
        // powers of x might overflow: y is taken times 2^-135.
        ExplainOptionCase{"RefineShiftsHugeY",
                          {"--explain", "--refine"},
                          "3\n0,1e40\n1,3e40\n2,5e40\n1\n",
                          {"  and y is taken times 2^-135, which keeps every "
                           "digit."},
                          {},
                          ""},
        // max |y| = 5 is at least 1: no shift, and no line about one.
        ExplainOptionCase{"RefineKeepsY",
                          {"--explain", "--refine"},
                          "3\n0,1\n1,3\n2,5\n1\n",
                          {},
                          {"y is taken times"},
                          ""},
        // Degree 4 at 1000 ... 1010: steps whose bound cannot be
        // established say so.
        ExplainOptionCase{"RefineStepsWithoutABound",
                          {"--explain", "--refine"},
                          points_on(1000, 4),
                          {},
                          {},
                          "  none"},
        // Degree 4 at 1e8 ... 1e8 + 10: the scaled matrix's condition is
        // beyond double-double, and no step is taken.
        ExplainOptionCase{"RefineWithoutAnInverse",
                          {"--explain", "--refine"},
                          points_on(1e8, 4),
                          {"  No inverse of S A S can be made, even in "
                           "double-double: the fit is",
                           "  not refined."},
                          {"  step  largest |r(i)|"},
                          ""},
        // Degree 0: V is a column of ones and A = (4), A^-1 = (1/4):
        // kappa(V) = kappa(A) = 1, and nothing is lost.
        ExplainOptionCase{"ConditionOne",
                          {"--explain"},
                          "4\n0,2\n1,3\n2,2\n3,3\n0\n",
                          {"  kappa(V) = 1, from a QR factorization of V",
                           "  kappa(A) = ||A|| ||A^-1|| = 1, and kappa(V)^2 = "
                           "1",
                           "Through A the fit may lose 0.0 of the 16 digits "
                           "of a double; by a QR",
                           "factorization of V itself it would lose 0.0."},
                          {},
                          ""}),
    CaseName());

// Whole explanations of the rarer courses, frozen in
// tests/expected/explain/NAME.txt (standard error in NAME.err) for the
// input NAME.in, each read through by hand once for what it shows:
struct GoldenCase {
  const char* name;
  std::vector<std::string> args;
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

class LsqpolyExplainGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(LsqpolyExplainGolden, IsTheFrozenText) {
  const GoldenCase& c = GetParam();
  const std::string base = std::string(EXPECTED_DIR "/explain/") + c.name;
  const RunResult r = run_program(kLsqpoly, c.args, read_file(base + ".in"));
  EXPECT_EQ(r.out, read_file(base + ".txt"));
  EXPECT_EQ(r.err, read_file(base + ".err"));
  EXPECT_EQ(r.status, 0);
}

const std::vector<std::string> kExplain = {"--explain"};

INSTANTIATE_TEST_SUITE_P(
    Courses, LsqpolyExplainGolden,
    testing::Values(
        // [a | b] after step 2 has 6 columns of width 11 (0.000551876):
        // 5 fit a line, and the last block is the single "column 6 of 6".
        GoldenCase{"LastBlockOneColumn", kExplain},
        // Entries of width 10 (-0.0339463): all 6 columns, 76 characters,
        // still fit one line; one more character would split the matrix.
        GoldenCase{"MatrixOneLineWide", kExplain},
        // -4.081332227446471e-06 and -0.000004: the last row of the
        // coefficients is the widest in both columns.
        GoldenCase{"CoefficientsLastRowWidest", kExplain},
        // 12.65, -16, -16, -8.88e-15: the last residual row is widest.
        GoldenCase{"ResidualsLastRowWidest", kExplain},
        // s(1) = 2 + 4 + 3 + 5 - 8 - 6 = 0: "row 2 minus 0 times row 1".
        GoldenCase{"ZeroMultiplier", kExplain},
        // Step 4 takes row 5, whose entry 3.45e-22 is the largest and still
        // below 1e-20: the exchange, then the failure and nothing after.
        GoldenCase{"FailingPivotAfterExchange", kExplain},
        // s(2) = 5e308 overflows: the not-finite Non-determination, with
        // nothing inverted.
        GoldenCase{"PowerSumsNotFinite", kExplain},
        // x = 10000 ... 10010 at degree 2: kappa(V) = 1.1e15, and the
        // computed inverse cannot prove a bound (rho at least 1); the
        // scaled matrix's inverse in double-double proves 4.9e4, 9.8 and
        // 4.9e-4, where the exact errors (Python's fractions) are 48856,
        // 9.77 and 4.88e-4.
        GoldenCase{"BoundRhoAboveOne", kExplain},
        // 2e23 prints in 31 characters, the most the column holds, and
        // -2e23 in 32, which only the coefficient line shows.
        GoldenCase{"CoefficientAtWidthLimit", kExplain},
        // The data line for no points, and the fit undetermined.
        GoldenCase{"NoPoints", kExplain},
        // 1 + x + x^2 at 1000 ... 1010 refined: the bound of the inversion
        // exceeds the coefficient itself, and three steps of refinement
        // reach 1, 1, 1 (the same data's excerpt follows below).
        GoldenCase{"RefinedFarFromZero", {"--explain", "--refine"}},
        // Weighted by sigma 1, 1, 2, 1/2: the weights 1, 1, 1/4, 4 times
        // 2^-2, so s = 25/16, 27/8, 38/4 and B = 141/16, 191/8 (their
        // determinant 221/64), the line 201/221 + 484/221 x, and
        // chi-square 9/221, the sum of ((y - p(x))/sigma)^2 with sigma
        // itself.
        GoldenCase{"Weighted", {"--explain", "-d", "1", "--sigma"}}),
    CaseName());

// The refinement of 1 + x + x^2 at 1000 ... 1010, after the inversion: the
// scale factors are the powers of two nearest 1/sqrt(A(i,i)): A(1,1) = 11
// is 1.375 * 2^3, so s(1) = 2^-1; A(2,2) = sum x^2 = 11.1e6, 1.3 * 2^23,
// so 2^-11; A(3,3) = sum x^4 = 1.1e13, 1.3 * 2^43, so 2^-21. The inverse in
// double contracts there, each step's row follows, and the conclusion is
// that of the refined coefficients, exact.
TEST(LsqpolyExplainRefined, ShowsTheScaledSystemAndEachStep) {
  const std::string input = eleven_points(1000, 2, false);
  const RunResult plain = run_program(kLsqpoly, {"--refine"}, input);
  const RunResult r = run_program(kLsqpoly, {"--explain", "--refine"}, input);
  EXPECT_EQ(r.err, plain.err);
  EXPECT_EQ(r.status, 0);
  ASSERT_GE(r.out.size(), plain.out.size());
  EXPECT_EQ(r.out.substr(r.out.size() - plain.out.size()), plain.out);
  const std::vector<std::string> lines = lines_of(r.out);
  const auto at = [&lines](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) - lines.begin();
  };
  const auto count = static_cast<std::ptrdiff_t>(lines.size());
  const std::ptrdiff_t start =
      at("Refinement in double-double arithmetic (pairs of doubles, about 32");
  ASSERT_LT(start, count);
  EXPECT_LT(at("The inverse A^-1, the right half b:"), start);
  EXPECT_EQ(at("    s(1) = 2^-1"), start + 4);
  EXPECT_EQ(at("    s(2) = 2^-11"), start + 5);
  EXPECT_EQ(at("    s(3) = 2^-21"), start + 6);
  EXPECT_EQ(lines[static_cast<std::size_t>(start + 7)].rfind(
                "  The inverse X of S A S by the same Gauss-Jordan", 0),
            0U);
  const std::ptrdiff_t table =
      at("  step  largest |r(i)|  correction, relative  bound after the step");
  ASSERT_LT(table, count);
  // One row a step, numbered from 1, then the refined coefficients.
  std::ptrdiff_t row = table + 1;
  for (int step = 1; lines[static_cast<std::size_t>(row)].rfind("  ", 0) == 0;
       step++, row++) {
    EXPECT_EQ(std::stoi(lines[static_cast<std::size_t>(row)]), step);
  }
  EXPECT_GT(row, table + 1);
  EXPECT_EQ(lines[static_cast<std::size_t>(row)],
            "The refined coefficients P = S z, by power of x, and how far "
            "each can be");
  // The refined constant term is exactly 1.
  EXPECT_EQ(lines[static_cast<std::size_t>(row + 3)].rfind("  x^0    1  ", 0),
            0U)
      << lines[static_cast<std::size_t>(row + 3)];
}

// Every matrix block has its rows of one length, so its columns align.
TEST(LsqpolyExplainLayout, MatrixRowsAlign) {
  const RunResult r = run_program(
      kLsqpoly, {"--explain"}, read_file(kExamples + "/measurements-deg5.txt"));
  const std::vector<std::string> lines = lines_of(r.out);
  std::size_t blocks = 0;
  for (std::size_t i = 0; i < lines.size(); i++) {
    const bool heading = lines[i].rfind("  columns ", 0) == 0 ||
                         lines[i].rfind("  column ", 0) == 0;
    if (!heading) {
      continue;
    }
    blocks++;
    // The rows of a block follow its heading: six rows at degree 5.
    ASSERT_LT(i + 6, lines.size());
    for (std::size_t row = i + 2; row <= i + 6; row++) {
      EXPECT_EQ(lines[row].size(), lines[i + 1].size()) << lines[row];
    }
  }
  // [A | B] in 2 blocks, [a | b] before and after 6 steps in 3 each, the
  // inverse in 2.
  EXPECT_EQ(blocks, 2U + 7U * 3U + 2U);
}

// Through one pipe, as at a console, the warning stands whole between the
// explanation and the coefficients: the explanation is flushed before it.
TEST(LsqpolyExplainOutput, WarningStandsBetweenExplanationAndCoefficients) {
  const std::string input = eleven_points(1000, 2, false);
  const RunResult plain = run_program(kLsqpoly, {}, input);
  const RunResult apart = run_program(kLsqpoly, {"--explain"}, input);
  const RunResult merged = run_merged(kLsqpoly, input, {"--explain"});
  ASSERT_NE(plain.err, "");
  ASSERT_GT(apart.out.size(), plain.out.size());
  const std::string explanation =
      apart.out.substr(0, apart.out.size() - plain.out.size());
  EXPECT_EQ(merged.out, explanation + plain.err + plain.out);
  EXPECT_EQ(merged.status, 0);
}

TEST(LsqpolyExplainOutput, FailedWriteIsReported) {
  for (const char* input : {"3\n0,1\n1,3\n2,5\n1\n", "3\n1,1\n1,2\n1,3\n1\n"}) {
    const RunResult r =
        run_program(kLsqpoly, {"--explain"}, input, "/dev/full");
    EXPECT_EQ(r.err,
              "lsqpoly: cannot write the result: No space left on device\n")
        << input;
    EXPECT_EQ(r.status, 1) << input;
  }
}

// odestep: the first step of each method, worked out by hand with
// h = 7/60 = 0.1166666...: f(1, 7) = 8.
// Euler1: y1 = 7 + 8h = 7.933333.
// Euler2: p = 7.933333, f(x1, p) = 1.116667 + 7.933333 = 9.05,
//   y1 = 7 + h/2 (9.05 + 8) = 7 + 17.05 * 7/120 = 7.994583.
// Euler3: pass k gives 7 + (h/2)(x1 + y[k-1] + 8); pass 1 is Euler2's
//   7.99458333..., pass 2 is 7 + (7/120) 17.11125 = 7.99815625, each
//   difference 7/120 of the one before (6.125e-2, 3.573e-3), the fixed
//   point (7 + (7/120) 9.1166667) / (1 - 7/120) = 7.998378.
// Runge_Kutta: k1 = 8h = 0.933333; k2 = h (1.058333 + 7.466667) = 8.525h
//   = 0.994583; k3 = h (1.058333 + 7.497292) = 0.998156;
//   k4 = h (1.116667 + 7.998156) = 1.063396; y1 = 7 + (0.933333 + 1.989167 +
//   1.996313 + 1.063396)/6 = 7.997035.
const char* const kRungeKuttaStep =
    "  y1 = 7.000000 + (0.933333 + 2*0.994583 + 2*0.998156 + 1.063396)/6 = "
    "7.997035";

TEST(OdestepExplain, FirstStepsMatchTheHandCalculation) {
  const RunResult e = [] {
    Child c(kOdestep, {"--explain"});
    return c.finish();
  }();
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.err, "");
  const std::vector<std::string> lines = lines_of(e.out);
  for (const char* line : {
           "  f(1.000000, 7.000000) = 8.000000",
           "  y1 = 7.000000 + 0.116667 * 8.000000 = 7.933333",
           "  p = 7.000000 + 0.116667 * 8.000000 = 7.933333",
           "  f(1.116667, 7.933333) = 9.050000",
           "  y1 = 7.000000 + 0.116667/2 * (9.050000 + 8.000000) = 7.994583",
           "  pass  1: y[1] = 7.994583333333333, |y[1] - y[0]| = 6.125e-02",
           "  pass  2: y[2] = 7.998156250000000, |y[2] - y[1]| = 3.573e-03",
           "  k1 = 0.116667 * f(1.000000, 7.000000) = 0.933333",
           "  k2 = 0.116667 * f(1.058333, 7.466667) = 0.994583",
           "  k3 = 0.116667 * f(1.058333, 7.497292) = 0.998156",
           "  k4 = 0.116667 * f(1.116667, 7.998156) = 1.063396",
           kRungeKuttaStep,
       }) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
        << "missing: " << line;
  }
  // Euler3's predictor, 7 + 8h = 7.9333... (the double nearest it is
  // 7.93333333333333357), stands between its slope and its first pass.
  EXPECT_NE(
      e.out.find("The first step:\n  f(1.000000, 7.000000) = 8.000000\n"
                 "  y[0] = 7.000000 + 0.116667 * 8.000000 = 7.933333333333334\n"
                 "  pass  1: "),
      std::string::npos);
  // Euler3's passes end with a difference of 0, and its first row gives
  // the number of passes the explanation counted.
  const std::string passes =
      between(e.out, "  y[0] = ", "the difference is below eps after ");
  const std::size_t last = passes.rfind("  pass ");
  ASSERT_NE(last, std::string::npos);
  char* end = nullptr;
  const long count = std::strtol(passes.c_str() + last + 7, &end, 10);
  ASSERT_EQ(*end, ':');
  EXPECT_NE(passes.find("= 0.000e+00\n", last), std::string::npos);
  EXPECT_NE(e.out.find("after " + std::to_string(count) + " passes"),
            std::string::npos);
  EXPECT_NE(e.out.find("\n1.000000 7.000000 7.000000 +0.000e+00 -\n"),
            std::string::npos);
  EXPECT_NE(e.out.find("\n1.116667 7.998378 "), std::string::npos);
  EXPECT_NE(e.out.find(" " + std::to_string(count) + "\n1.233333 "),
            std::string::npos);
}

// The whole explanation, frozen in tests/expected/odestep-explain.txt and
// read through once by hand: its first steps are the hand calculation
// above, and its tables are checked against the plain ones below.
TEST(OdestepExplain, WholeTextIsTheFrozenOne) {
  Child c(kOdestep, {"--explain"}, "", false, "/dev/null");
  const RunResult e = c.finish();
  EXPECT_EQ(e.out, read_file(EXPECTED_DIR "/odestep-explain.txt"));
  EXPECT_EQ(e.err, "");
  EXPECT_EQ(e.status, 0);
}

// The explained tables hold the plain tables' rows in their first two
// columns, beside the exact solution and the error.
TEST(OdestepExplain, TablesKeepTheirRowsBesideExactAndError) {
  Child c(kOdestep, {"--explain"});
  const RunResult e = c.finish();
  const std::vector<std::string> plain = lines_of(kTables);
  const std::vector<std::string> lines = lines_of(e.out);
  std::size_t at = 0;
  std::size_t rows = 0;
  for (const std::string& row : plain) {
    if (row.empty() || row[0] == '-') {
      continue;  // the blank line and the title of each table
    }
    while (at < lines.size() && lines[at].rfind(row + " ", 0) != 0) {
      at++;
    }
    ASSERT_LT(at, lines.size()) << "row not found in order: " << row;
    rows++;
  }
  EXPECT_EQ(rows, 240U);
  // The exact solution at x = 1 is y0 itself; at the last row it is
  // 9 e^(6.883333) - 7.883333 - 1 = 8773.981381.
  EXPECT_NE(e.out.find("\n1.000000 7.000000 7.000000 +0.000e+00\n"),
            std::string::npos);
  EXPECT_NE(e.out.find("\n7.883333 6040.792391 8773.981381 -2.733e+03\n"),
            std::string::npos);
  EXPECT_NE(e.out.find("\n7.883333 8773.896683 8773.981381 -8.470e-02\n"),
            std::string::npos);
}

// The pauses work as without the option: each table waits for a key.
TEST(OdestepExplain, PausesAsWithoutTheOption) {
  Child c(kOdestep, {"--explain"});
  // The last rows of Euler1 and Euler2.
  for (const char* last :
       {"\n7.883333 6040.792391 ", "\n7.883333 8649.175040 "}) {
    std::string out;
    while (out.find(last) == std::string::npos) {
      const std::string more = c.read_out(1, patience_ms());
      ASSERT_FALSE(more.empty()) << "the table did not come: " << last;
      out += more;
    }
    EXPECT_TRUE(c.out_quiet(quiet_ms())) << "went on before the key: " << last;
    c.send("\n");
  }
  const RunResult r = c.finish();
  for (const char* title : {"--- Euler1 ---", "--- Euler2 ---",
                            "--- Euler3 ---", "--- Runge_Kutta ---"}) {
    EXPECT_NE(r.out.find(title), std::string::npos) << title;
  }
  EXPECT_EQ(r.status, 0);
}

TEST(OdestepExplainOutput, FailedWriteIsReported) {
  Child c(kOdestep, {"--explain"}, "/dev/full");
  const RunResult r = c.finish();
  EXPECT_EQ(r.err,
            "odestep: cannot write the tables: No space left on device\n");
  EXPECT_EQ(r.status, 1);
}

}  // namespace
