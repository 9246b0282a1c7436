// End-to-end tests: run the built lsqpoly on given standard input and check
// standard output, standard error and exit status exactly.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "case_name.hpp"
#include "process.hpp"
#include "read_file.hpp"

namespace {

const std::string kProgram = program_path("LSQPOLY_BIN", LSQPOLY_BIN);
const std::string kExamples = EXAMPLES_DIR;

// The limits of the build under test: 1,000,000 points and degree 10 by
// default, 11 and 5 in the build at the limits of the original program.
constexpr int kMaxPoints = LSQPOLY_MAX_POINTS;
constexpr int kMaxDegree = LSQPOLY_MAX_DEGREE;

struct CliCase {
  const char* name;
  std::string input;
  std::string out;
  std::string err;
  int status;
};

void PrintTo(const CliCase& c, std::ostream* os) { *os << c.name; }

class Lsqpoly : public testing::TestWithParam<CliCase> {};

TEST_P(Lsqpoly, PrintsExactly) {
  const CliCase& c = GetParam();
  const RunResult r = run_program(kProgram, {}, c.input);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.status, c.status);
}

// A y made of control bytes, a quote, a backslash, a NUL, DEL and a byte
// above ASCII, escaped; the last printable byte, a tilde, stands as it is.
const char kControlBytes[] = "1\n0,\x01\x1f\"\\\x00\x7f\xff~\n0\n";

const std::string kNonDet = "Non-determination\n";
const std::string kLine = "1.000000 + x^1*2.000000 ";
const std::string kUtf16 =
    "lsqpoly: the input is UTF-16 text, which lsqpoly cannot read; save it as "
    "plain text (ASCII or UTF-8)\n";
const std::string kSeparators =
    "; numbers take a decimal point, and x and y are separated by one "
    "comma\n";
const std::string kRemedy =
    "try --refine, or shift x towards 0 (subtract their mean) or rescale "
    "it\n";

const std::string kNoPointsForAQuadratic =
    kNonDet +
    "lsqpoly: without points the 3 coefficients of a degree-2 polynomial "
    "cannot be determined\n";
const std::string kNoPointsForAConstant =
    kNonDet +
    "lsqpoly: without points the 1 coefficient of a degree-0 polynomial "
    "cannot be determined\n";
const std::string kOneAbscissaForALine =
    kNonDet +
    "lsqpoly: 1 distinct x value cannot determine the 2 coefficients of a "
    "degree-1 polynomial; fit degree 0, or add points at other x values\n";
const std::string kThreeAbscissasForACubic =
    kNonDet +
    "lsqpoly: 3 distinct x values cannot determine the 4 coefficients of a "
    "degree-3 polynomial; fit degree 2 or lower, or add points at other x "
    "values\n";

// "Non-determination" and its reason when the x values would determine the
// polynomial but the inversion fails.
std::string lost_to_rounding(int distinct) {
  return kNonDet + "lsqpoly: the " + std::to_string(distinct) +
         " distinct x values would determine the polynomial, but its normal "
         "equations are too badly conditioned to solve in double precision; " +
         kRemedy;
}

// The warning of a fit whose error bound exceeds the trusted error: the
// bound, then the bound relative to the largest coefficient (empty: the
// bound is at least the largest coefficient).
std::string warning(const char* bound, const char* relative,
                    const std::string& cause) {
  return std::string(
             "lsqpoly: warning: the coefficients may be off by up "
             "to ") +
         bound +
         (*relative != '\0'
              ? std::string(" (relative to the largest coefficient: ") +
                    relative + ")"
              : std::string(" (as much as the largest coefficient, or more)")) +
         ": " + cause;
}

const std::string kConditioning =
    "the normal equations are too badly conditioned for double precision; " +
    kRemedy;
const std::string kLargeData =
    "the data are large next to the fitted polynomial (most of y is "
    "residual), so rounding in the sums of x^i*y dominates; try --refine, or "
    "check that a polynomial of this degree suits the data\n";
const std::string kNoBoundNotFinite =
    "lsqpoly: warning: the coefficients may be inaccurate: no error bound can "
    "be established, as the data, their power sums, the inverse or the "
    "coefficients hold inf or nan, or values too large for double "
    "precision\n";

// The points (x, p(x)) for the whole numbers x = first ... last, with p the
// polynomial of the given integer coefficients, constant first, then the
// degree m.
std::string polynomial_input(long long first, long long last,
                             const std::vector<long long>& coeff, int m) {
  std::string text = std::to_string(last - first + 1) + "\n";
  for (long long x = first; x <= last; x++) {
    // Horner's rule, which forms no power beyond the highest term's.
    const long long y = std::accumulate(
        coeff.rbegin(), coeff.rend(), 0LL,
        [x](long long sum, long long c) { return sum * x + c; });
    text += std::to_string(x) + "," + std::to_string(y) + "\n";
  }
  return text + std::to_string(m) + "\n";
}

// An example file with its degree replaced.
std::string with_degree(const std::string& file, int m) {
  std::string text = read_file(kExamples + "/" + file);
  const std::size_t end = text.find_last_not_of('\n');
  const std::size_t start = text.find_last_of('\n', end);
  return text.substr(0, start + 1) + std::to_string(m) + "\n";
}

// Fits whose coefficients are known by hand: the data lie exactly on the
// polynomial, so the printed six decimals are those of its coefficients.
INSTANTIATE_TEST_SUITE_P(
    Fits, Lsqpoly,
    testing::Values(
        CliCase{"Line", "3\n0,1\n1,3\n2,5\n1\n", kLine, "", 0},
        CliCase{"Parabola", "4\n0,1\n1,3\n2,7\n3,13\n2\n",
                "1.000000 + x^1*1.000000 + x^2*1.000000 ", "", 0},
        CliCase{"OnePointDegreeZero", "1\n5,3\n0\n", "3.000000 ", "", 0},
        CliCase{"NegativeCoefficientKeepsItsSign", "2\n0,1\n1,-1\n1\n",
                "1.000000 + x^1*-2.000000 ", "", 0},
        // White space of every kind, line ends included, before each number.
        CliCase{"WhiteSpaceBeforeNumbers", "3\r\n 0, 1\r\n\t1,\n3  2,5 1",
                kLine, "", 0},
        CliCase{"NumbersAsStrtodReadsThem", "+3\n0e0,1\n1,0x3\n2,5.0\n+1\n",
                kLine, "", 0},
        CliCase{"TrailingInputIsNotRead", "1\n5,3\n0\nanything", "3.000000 ",
                "", 0},
        // A count of 011 is eleven, not octal nine.
        CliCase{"CountWithLeadingZero",
                "011\n0,1\n1,3\n2,5\n3,7\n4,9\n5,11\n6,13\n7,15\n8,17\n9,19\n"
                "10,21\n1\n",
                kLine, "", 0},
        // Every white-space character of C separates numbers.
        CliCase{"VerticalTabAndFormFeed", "1\v5,3\f0", "3.000000 ", "", 0},
        // strtod's ERANGE for 1e999 must not make the degree out of range.
        CliCase{"HugeAbscissaThenDegree", "1\n1e999,1\n0\n", "1.000000 ", "",
                0},
        // And a degree written with a sign, which strtol reads.
        CliCase{"HugeAbscissaThenSignedDegree", "1\n1e999,1\n+0\n", "1.000000 ",
                "", 0},
        CliCase{"NumberOf400Characters",
                "1\n0," + std::string(399, '0') + "3\n0\n", "3.000000 ", "", 0},
        // As some editors save a text file.
        CliCase{"Utf8ByteOrderMarkIsSkipped",
                "\xef\xbb\xbf"
                "3\n0,1\n1,3\n2,5\n1\n",
                kLine, "", 0},
        // Degree 0 keeps x out of the sums: only the ordinate reaches P,
        // and a coefficient that is not finite has no error bound.
        CliCase{"NanPrintsWithoutSign", "1\n0,-nan\n0\n", "nan ",
                kNoBoundNotFinite, 0},
        CliCase{"PositiveNan", "1\n0,nan\n0\n", "nan ", kNoBoundNotFinite, 0},
        CliCase{"Infinity", "1\n0,inf\n0\n", "inf ", kNoBoundNotFinite, 0},
        CliCase{"NegativeInfinity", "1\n0,-inf\n0\n", "-inf ",
                kNoBoundNotFinite, 0},
        // Finite data whose sum overflows: the mean is 1e308.
        CliCase{"SumOverflows", "2\n0,1e308\n1,1e308\n0\n", "inf ",
                kNoBoundNotFinite, 0},
        // Abscissas near 4e50 whose normal matrix has a condition number
        // beyond the range of double: the exact fit of y = 1 is 1, and the
        // bound proves the computed one within 3e-10 of it.
        CliCase{"HugeAbscissas", "4\n3e50,1\n4e50,1\n4.5e50,1\n3.5e50,1\n3\n",
                "1.000000 + x^1*-0.000000 + x^2*0.000000 + x^3*-0.000000 ", "",
                0},
        // A badly scaled line (condition number 4e14) whose fit is right.
        CliCase{"BadlyScaledLine", "2\n0,0\n1e-7,1\n1\n",
                "-0.000000 + x^1*10000000.000000 ", "", 0},
        // Six decimals show nothing of -1e-300: the line says so.
        CliCase{"TinyNegativePrintsNegativeZero", "1\n0,-1e-300\n0\n",
                "-0.000000 ",
                "lsqpoly: warning: the coefficients as printed lose the fit: "
                "at x = 0 they give -0.00 where the fit gives -1.00e-300; "
                "--digits 1 prints enough digits\n",
                0}),
    CaseName());

// Fewer distinct abscissas than coefficients cannot determine the
// polynomial, whatever rounding does to the normal equations: 0 and -0 are
// one abscissa, every NaN is one more.
INSTANTIATE_TEST_SUITE_P(
    Undetermined, Lsqpoly,
    testing::Values(
        CliCase{"NoPoints", "0\n2\n", "", kNoPointsForAQuadratic, 0},
        CliCase{"NoPointsDegreeZero", "0\n0\n", "", kNoPointsForAConstant, 0},
        CliCase{"SameAbscissa", "3\n1,1\n1,2\n1,3\n1\n", "",
                kOneAbscissaForALine, 0},
        CliCase{"NegativeZeroIsZero", "2\n0,1\n-0,2\n1\n", "",
                kOneAbscissaForALine, 0},
        CliCase{"TooFewPoints", "2\n0,1\n1,2\n2\n", "",
                kNonDet +
                    "lsqpoly: 2 distinct x values cannot determine the 3 "
                    "coefficients of a degree-2 polynomial; fit degree 1 or "
                    "lower, or add points at other x values\n",
                0},
        // Rounding leaves every pivot of this singular system above the
        // tolerance: the inversion alone would print a cubic.
        CliCase{"ThreePointsCubic", "3\n0,1\n1,3\n2,5\n3\n", "",
                kThreeAbscissasForACubic, 0},
        CliCase{"RepeatedAbscissas",
                "9\n0,1\n0,1.1\n0,0.9\n1,3\n1,3.2\n1,2.8\n2,5\n2,5.1\n"
                "2,4.9\n3\n",
                "", kThreeAbscissasForACubic, 0},
        // A negative count reads no points; the reason names the count.
        CliCase{"NegativeCount", "-3\n2\n", "",
                kNonDet +
                    "lsqpoly: the point count -3 is negative, so there are no "
                    "points to determine the 3 coefficients of a degree-2 "
                    "polynomial\n",
                0},
        CliCase{"MostNegativeCount", "-2147483648\n0\n", "",
                kNonDet +
                    "lsqpoly: the point count -2147483648 is negative, so "
                    "there are no points to determine the 1 coefficient of a "
                    "degree-0 polynomial\n",
                0},
        // Each NaN is an abscissa of its own; its power sums are NaN, and
        // so is the determinant.
        CliCase{"NanAbscissa", "2\n0,1\nnan,2\n1\n", "",
                kNonDet +
                    "lsqpoly: the normal equations hold inf or nan: an x "
                    "value is inf or nan, or too large for x^2 to fit in a "
                    "double\n",
                0},
        CliCase{"PowersOverflow", "3\n0,1\n1e100,2\n2,3\n2\n", "",
                kNonDet +
                    "lsqpoly: the normal equations hold inf or nan: an x "
                    "value is inf or nan, or too large for x^4 to fit in a "
                    "double\n",
                0},
        // The same cause at degree 1, where the inversion of the infinite
        // pivot would succeed: power sums that overflow are not inverted.
        CliCase{"PowersOverflowAtDegreeOne", "2\n1e154,1\n2e154,2\n1\n", "",
                kNonDet +
                    "lsqpoly: the normal equations hold inf or nan: an x "
                    "value is inf or nan, or too large for x^2 to fit in a "
                    "double\n",
                0},
        // Enough abscissas, but the inversion fails: the second pivot,
        // 0.5e-24, is below the tolerance (the partial determinant 2 is
        // positive, so only the flag rejects it). It is small because x
        // is: with x times 2^40 the pivots are 2 and 0.3, and the
        // reason says so ...
        CliCase{"TinyAbscissas", "2\n0,1\n1e-12,2\n1\n", "",
                kNonDet +
                    "lsqpoly: the 2 distinct x values would determine the "
                    "polynomial, but the pivots of its normal equations fall "
                    "below 1e-20 because x is small (|x| at most 1.0e-12), "
                    "not because they are badly conditioned; rescale x by a "
                    "power of ten, or try --refine\n",
                0},
        // ... as for eleven x = 1e-5 ... 1.1e-4 at degree 3, whose fit at
        // x = 1 ... 11 is quiet ...
        CliCase{"SmallAbscissas",
                "11\n1e-05,1\n2e-05,4\n3e-05,2\n4e-05,2\n5e-05,4\n"
                "6e-05,1\n7e-05,0\n8e-05,1\n9e-05,4\n0.0001,2\n"
                "0.00011,2\n3\n",
                "",
                kNonDet +
                    "lsqpoly: the 11 distinct x values would determine the "
                    "polynomial, but the pivots of its normal equations fall "
                    "below 1e-20 because x is small (|x| at most 1.1e-04), "
                    "not because they are badly conditioned; rescale x by a "
                    "power of ten, or try --refine\n",
                0},
        // ... rounding makes the determinant negative ...
        CliCase{"NegativeDeterminant",
                "5\n594,0\n588,1\n586,2\n589,3\n593,4\n4\n", "",
                lost_to_rounding(5), 0},
        // ... or a pivot vanishes far from 0.
        CliCase{"CubicFarFromZero",
                polynomial_input(1000, 1010, {1, 1, 1, 1}, 3), "",
                lost_to_rounding(11), 0}),
    CaseName());

// Fits whose error bound exceeds a millionth of the largest coefficient.
// The exact errors are worked out from the exact rational least-squares
// solution of the double data (Python's fractions) and the computed
// coefficients; a printed bound is rounded up to two digits, so it is the
// first two-digit decimal at or above the bound, which lies at or just above
// the exact error: 9.0 exactly prints as 9.1, 7.4222e-3 as 7.5e-03.
INSTANTIATE_TEST_SUITE_P(
    Warned, Lsqpoly,
    testing::Values(
        // The exact solution is 1 + x + x^2: the constant is off by 9.
        CliCase{"QuadraticFarFromZero",
                polynomial_input(1000, 1010, {1, 1, 1}, 2),
                "-8.000000 + x^1*1.023438 + x^2*0.999992 ",
                warning("9.1e+00", "", kConditioning), 0},
        // 1 + x + x^2 + x^3: the constant is off by 3, relative to the
        // exact 1 also 3, and the bound relative to it 3 / (4 - 3).
        CliCase{"CubicAtAHundred", polynomial_input(100, 110, {1, 1, 1, 1}, 3),
                "4.000000 + x^1*0.968750 + x^2*1.000122 + x^3*0.999999 ",
                warning("3.1e+00", "3.1e+00", kConditioning), 0},
        // The exact constant is 43855.294890...: off by 3.596, relative to
        // it 8.20e-05.
        CliCase{"YearlyQuadratic", with_degree("co2.txt", 2),
                "43858.890625 + x^1*-45.617325 + x^2*0.011936 ",
                warning("3.6e+00", "8.2e-05", kConditioning), 0},
        // The exact line is 0 + 0x; the sums of x^i * y cancel: off by
        // 0.390625 exactly.
        CliCase{"ResidualStencil", "3\n0.5,1e14\n0.6,-2e14\n0.7,1e14\n1\n",
                "0.234375 + x^1*-0.390625 ", warning("4.0e-01", "", kLargeData),
                0},
        // The same at y = 3.3e10: zero next to y, but its line does not
        // say 0, and the decimals it shows are rounding.
        CliCase{"ResidualStencilSmaller",
                "3\n0.5,33341861289.520687\n0.6,-66683722579.041374\n"
                "0.7,33341861289.520687\n1\n",
                "-0.000114 + x^1*0.000191 ", warning("2.0e-04", "", kLargeData),
                0},
        // Residuals of 1e5 ... 2e6 about a polynomial near 1.1 + 0.8x: the
        // printed x^3 coefficient is off by 0.0074222, relative to the
        // largest exact coefficient 0.0067474. (The x are dyadic, so that
        // every C library's pow gives the same powers.)
        CliCase{"MostlyResidual",
                "7\n0.5,100001.5\n0.625,-599998.4\n0.75,1500001.7\n"
                "0.875,-1999998.2\n1,1500001.9\n1.125,-599998.0\n"
                "1.25,100002.1\n5\n",
                "1.100399 + x^1*0.797477 + x^2*0.006205 + x^3*-0.007423 + "
                "x^4*0.004326 + x^5*-0.000985 ",
                warning("7.5e-03", "6.8e-03", kLargeData), 0}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Rejected, Lsqpoly,
    testing::Values(
        CliCase{"EmptyInput", "", "",
                "lsqpoly: line 1: expected the point count, but the input "
                "ended\n",
                1},
        // A word for the count: the user may be asking for help.
        CliCase{"CountNotANumber", "abc\n", "",
                "lsqpoly: line 1: expected the point count, a whole number, "
                "but found \"abc\"; try 'lsqpoly --help'\n",
                1},
        CliCase{"CountNotAWord", "+x\n", "",
                "lsqpoly: line 1: expected the point count, a whole number, "
                "but found \"+x\"\n",
                1},
        // A negative degree would fit nothing: it is rejected like one above
        // the limit, whatever the count.
        CliCase{"NegativeDegree", "2\n0,1\n1,2\n-1\n", "",
                "lsqpoly: line 4: degree -1 is negative: the degree is a whole "
                "number from 0 to " +
                    std::to_string(kMaxDegree) + "\n",
                1},
        CliCase{"MostNegativeDegree", "-1\n\n-2147483648\n", "",
                "lsqpoly: line 3: degree -2147483648 is negative: the degree "
                "is a whole number from 0 to " +
                    std::to_string(kMaxDegree) + "\n",
                1},
        CliCase{"Utf16LittleEndian", std::string("\xff\xfe\x33\x00\n\x00", 6),
                "", kUtf16, 1},
        CliCase{"Utf16BigEndian", std::string("\xfe\xff\x00\x33\x00\n", 6), "",
                kUtf16, 1},
        // Only a whole byte-order mark at the very start is skipped.
        CliCase{"ByteOrderMarkCut",
                "\xef\xbb"
                "3\n",
                "",
                "lsqpoly: line 1: expected the point count, a whole number, "
                "but found \"\\xef\\xbb3\"\n",
                1},
        CliCase{"ByteOrderMarkAfterStart",
                "1\n\xef\xbb\xbf"
                "0,1\n0\n",
                "",
                "lsqpoly: line 2: expected x of point 1, a number, but found "
                "\"\\xef\\xbb\\xbf0\"\n",
                1},
        CliCase{"CountNotWhole", "3.0\n", "",
                "lsqpoly: line 1: expected the point count, a whole number, "
                "but found \"3.0\"\n",
                1},
        CliCase{"TooManyPoints", std::to_string(kMaxPoints + 1) + "\n", "",
                "lsqpoly: line 1: " + std::to_string(kMaxPoints + 1) +
                    " points are too many: at most " +
                    std::to_string(kMaxPoints) +
                    " points are accepted; a build with a larger "
                    "LSQPOLY_MAX_POINTS takes more\n",
                1},
        CliCase{"CountOutOfRange", "\n2147483648\n", "",
                "lsqpoly: line 2: the point count 2147483648 is out of "
                "range\n",
                1},
        CliCase{"CountBelowRange", "-2147483649\n", "",
                "lsqpoly: line 1: the point count -2147483649 is out of "
                "range\n",
                1},
        CliCase{"WhiteSpaceBeforeComma", "2\n0,1\n1 ,3\n1\n", "",
                "lsqpoly: line 3: expected a comma directly after x of point "
                "2 of 2, but found white space\n",
                1},
        // A semicolon or a second comma in a point: a hint on separators.
        CliCase{"WrongSeparator", "1\n0;1\n0\n", "",
                "lsqpoly: line 2: expected x of point 1, a number, but found "
                "\"0;1\"" +
                    kSeparators,
                1},
        CliCase{"SemicolonInY", "2\n0,1\n1,5;2\n0\n", "",
                "lsqpoly: line 3: expected y of point 2, a number, but found "
                "\"5;2\"" +
                    kSeparators,
                1},
        CliCase{"DecimalComma", "2\n0,1\n1,5,2.3\n0\n", "",
                "lsqpoly: line 3: expected y of point 2, a number, but found "
                "\"5,2.3\"" +
                    kSeparators,
                1},
        CliCase{"MissingX", "1\n,1\n0\n", "",
                "lsqpoly: line 2: expected x of point 1, a number, but found "
                "\",\"\n",
                1},
        CliCase{"EndAfterX", "1\n0", "",
                "lsqpoly: line 2: expected a comma after x of point 1 of 1, "
                "but the input ended; is the point count 1 on line 1 right?\n",
                1},
        // A count one too high reads the degree as the x of a last point.
        CliCase{"CountOneTooHigh", "\n3\n0,1\n1,3\n1\n", "",
                "lsqpoly: line 5: expected a comma directly after x of point "
                "3 of 3, but found the end of the line; is the point count 3 "
                "on line 2 right?\n",
                1},
        CliCase{"CountOneTooHighCrLf", "3\r\n0,1\r\n1,3\r\n1\r\n", "",
                "lsqpoly: line 4: expected a comma directly after x of point "
                "3 of 3, but found the end of the line; is the point count 3 "
                "on line 1 right?\n",
                1},
        // Not at the last point, a line end is no sign of a wrong count.
        CliCase{"LineEndAfterXBeforeTheLastPoint", "3\n0,1\n1\n,3\n2,5\n1\n",
                "",
                "lsqpoly: line 3: expected a comma directly after x of point "
                "2 of 3, but found the end of the line\n",
                1},
        // A count one too low reads a point as the degree.
        CliCase{"CountOneTooLow", "2\n0,1\n1,3\n2,5\n1\n", "",
                "lsqpoly: line 4: expected the degree, a whole number, but "
                "found \"2,5\"; this looks like a point: is the point count 2 "
                "on line 1 right?\n",
                1},
        CliCase{"EndAfterComma", "1\n0,\n", "",
                "lsqpoly: line 2: expected y of point 1 of 1, but the input "
                "ended\n",
                1},
        CliCase{"ThreeNumbersInAPoint", "2\n0,1,2\n", "",
                "lsqpoly: line 2: expected y of point 1, a number, but found "
                "\"1,2\"" +
                    kSeparators,
                1},
        // Point 2 of 3: the two numbers of a message stand in their order.
        CliCase{"MissingCommaBeforeTheLastPoint", "3\n0,1\n1 ,3\n2,5\n1\n", "",
                "lsqpoly: line 3: expected a comma directly after x of point "
                "2 of 3, but found white space\n",
                1},
        CliCase{"EndAfterCommaBeforeTheLastPoint", "3\n0,1\n1,\n", "",
                "lsqpoly: line 3: expected y of point 2 of 3, but the input "
                "ended\n",
                1},
        // Bytes that begin like a byte-order mark but are none are data.
        CliCase{"LoneByteFF",
                "\xff"
                "3\n",
                "",
                "lsqpoly: line 1: expected the point count, a whole number, "
                "but found \"\\xff3\"\n",
                1},
        CliCase{"LoneByteFE",
                "\xfe"
                "1\n5,3\n0\n",
                "",
                "lsqpoly: line 1: expected the point count, a whole number, "
                "but found \"\\xfe1\"\n",
                1},
        // Whole numbers are decimal: no hexadecimal degree, and a NUL byte
        // is no end of a number.
        CliCase{"HexadecimalDegree", "1\n5,3\n0x1\n", "",
                "lsqpoly: line 3: expected the degree, a whole number, but "
                "found \"0x1\"\n",
                1},
        // Ctrl-Z is a byte like any other in a pipe or a file, as on
        // every system; a Windows program in text mode would end there.
        CliCase{"CtrlZIsData", "2\n0,1\x1a\n1,2\n1\n", "",
                "lsqpoly: line 2: expected y of point 1, a number, but found "
                "\"1\\x1a\"\n",
                1},
        CliCase{"NulAfterTheCount", std::string("1\0\n5,3\n0\n", 9), "",
                "lsqpoly: line 1: expected the point count, a whole number, "
                "but found \"1\\x00\"\n",
                1},
        // The count shows beside the point where the input ends: one too
        // many is then plain.
        CliCase{"TooFewPointsGiven", "3\n0,1\n1,3\n", "",
                "lsqpoly: line 3: expected x of point 3 of 3, but the input "
                "ended; is the point count 3 on line 1 right?\n",
                1},
        CliCase{"ControlBytesAreEscaped",
                std::string(kControlBytes, sizeof kControlBytes - 1), "",
                "lsqpoly: line 2: expected y of point 1, a number, but found "
                "\"\\x01\\x1f\\\"\\\\\\x00\\x7f\\xff~\"\n",
                1},
        CliCase{"LongWordIsCut", "1\n0," + std::string(60, '7') + "x\n0\n", "",
                "lsqpoly: line 2: expected y of point 1, a number, but found "
                "\"" +
                    std::string(40, '7') + "...\"\n",
                1},
        CliCase{"OverlongNumber", "1\n0," + std::string(500, '1') + "\n0\n", "",
                "lsqpoly: line 2: expected y of point 1, but found a word of "
                "more than 400 characters\n",
                1},
        CliCase{"NumberOf401Characters",
                "1\n0," + std::string(400, '0') + "3\n0\n", "",
                "lsqpoly: line 2: expected y of point 1, but found a word of "
                "more than 400 characters\n",
                1},
        CliCase{"OverlongCount", std::string(450, '0') + "\n", "",
                "lsqpoly: line 1: expected the point count, but found a word "
                "of more than 400 characters\n",
                1},
        CliCase{"OverlongDegree", "0\n" + std::string(450, '0') + "\n", "",
                "lsqpoly: line 2: expected the degree, but found a word of "
                "more than 400 characters\n",
                1},
        // A word of exactly 40 characters is shown whole.
        CliCase{"WordOfFortyIsWhole", "1\n0," + std::string(39, '7') + "x\n0\n",
                "",
                "lsqpoly: line 2: expected y of point 1, a number, but found "
                "\"" +
                    std::string(39, '7') + "x\"\n",
                1},
        CliCase{"MissingDegree", "1\n5,3\n", "",
                "lsqpoly: line 2: expected the degree, but the input ended\n",
                1},
        // A blank after the last number is not a line end.
        CliCase{"MissingDegreeAfterBlank", "1\n5,3 ", "",
                "lsqpoly: line 2: expected the degree, but the input ended\n",
                1},
        CliCase{"DegreeNotANumber", "1\n5,3\nx\n", "",
                "lsqpoly: line 3: expected the degree, a whole number, but "
                "found \"x\"\n",
                1},
        CliCase{"DegreeTooHigh", "1\n5,3\n" + std::to_string(kMaxDegree + 1),
                "",
                "lsqpoly: line 3: degree " + std::to_string(kMaxDegree + 1) +
                    " is too high: at most degree " +
                    std::to_string(kMaxDegree) + " is accepted\n",
                1},
        CliCase{"DegreeOutOfRange", "1\n5,3\n99999999999999999999\n", "",
                "lsqpoly: line 3: the degree 99999999999999999999 is out of "
                "range\n",
                1}),
    CaseName());

// Data measured with noise; the expected coefficients are the exact rational
// least-squares solutions of the decimal data (computed with Python's
// fractions module), rounded to six decimals.
INSTANTIATE_TEST_SUITE_P(
    Examples, Lsqpoly,
    testing::Values(
        CliCase{"ExampleLine", read_file(kExamples + "/line.txt"), kLine, "",
                0},
        CliCase{"ExampleParabola", read_file(kExamples + "/parabola.txt"),
                "1.000000 + x^1*1.000000 + x^2*1.000000 ", "", 0},
        CliCase{"ExampleMeasurementsDegree2",
                read_file(kExamples + "/measurements-deg2.txt"),
                "2.051049 + x^1*1.984452 + x^2*0.001282 ", "", 0},
        CliCase{"ExampleMeasurementsDegree5",
                read_file(kExamples + "/measurements-deg5.txt"),
                "2.079371 + x^1*1.880519 + x^2*0.047975 + x^3*-0.004910 + "
                "x^4*-0.000189 + x^5*0.000032 ",
                "", 0},
        CliCase{"ExampleCooling", read_file(kExamples + "/cooling.txt"),
                "77.198601 + x^1*-12.490583 + x^2*0.729604 ", "", 0},
        // Years as x: badly conditioned (kappa * u = 1.8e-4), but the error
        // bound (1.1e-11 of the largest coefficient) is below the threshold.
        CliCase{"ExampleYearly", read_file(kExamples + "/co2.txt"),
                "-4650.391636 + x^1*2.507091 ", "", 0},
        CliCase{"ExampleVertical", read_file(kExamples + "/vertical.txt"), "",
                kOneAbscissaForALine, 0}),
    CaseName());

// --refine and --digits: the coefficients and the messages a refined fit,
// or one printed with more digits, gets.
struct OptionCase {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  std::string out;
  std::string err;
  int status;
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class LsqpolyOptions : public testing::TestWithParam<OptionCase> {};

TEST_P(LsqpolyOptions, PrintsExactly) {
  const OptionCase& c = GetParam();
  const RunResult r = run_program(kProgram, c.args, c.input);
  if (c.out != "<any>") {
    EXPECT_EQ(r.out, c.out);
  }
  // "<warning>": a warning whose bound the study checks (below).
  if (c.err == "<warning>") {
    EXPECT_EQ(r.err.rfind("lsqpoly: warning: ", 0), 0U) << r.err;
  } else {
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_EQ(r.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Refined, LsqpolyOptions,
    testing::Values(
        // The exact solution is 1 + x + x^2, which the refinement reaches.
        OptionCase{"QuadraticFarFromZero",
                   {"--refine"},
                   polynomial_input(1000, 1010, {1, 1, 1}, 2),
                   "1.000000 + x^1*1.000000 + x^2*1.000000 ",
                   "",
                   0},
        OptionCase{"QuadraticFarFromZeroEveryDigit",
                   {"--refine", "--digits", "17"},
                   polynomial_input(1000, 1010, {1, 1, 1}, 2),
                   "1.0000000000000000e+00 + x^1*1.0000000000000000e+00 + "
                   "x^2*1.0000000000000000e+00 ",
                   "",
                   0},
        // The pivot 5e-25 that stops the plain inversion is no obstacle to
        // the scaled one: the line through (0, 1) and (1e-12, 2) is
        // 1 + 1e12 x (Python's fractions).
        OptionCase{"TinyAbscissas",
                   {"--refine"},
                   "2\n0,1\n1e-12,2\n1\n",
                   "1.000000 + x^1*1000000000000.000000 ",
                   "",
                   0},
        // Beyond double-double: x = 1e9 ... 1e9 + 10 at degree 5.
        OptionCase{"BeyondDoubleDouble",
                   {"--refine"},
                   polynomial_input(1000000000, 1000000010, {0, 0, 1}, 5),
                   "",
                   kNonDet +
                       "lsqpoly: the 11 distinct x values would determine the "
                       "polynomial, but its normal equations are too badly "
                       "conditioned to solve in double-double precision; shift "
                       "x towards 0 (subtract their mean) or rescale it\n",
                   0},
        // Undetermined data stay undetermined.
        OptionCase{"TooFewPoints",
                   {"--refine"},
                   "2\n0,1\n1,2\n2\n",
                   "",
                   kNonDet +
                       "lsqpoly: 2 distinct x values cannot determine the 3 "
                       "coefficients of a degree-2 polynomial; fit degree 1 or "
                       "lower, or add points at other x values\n",
                   0},
        // 1 + x + x^2 + x^3 at 1000 ... 1010 is beyond what refinement
        // can prove to a millionth: the warning names no refinement again.
        OptionCase{"CubicFarFromZero",
                   {"--refine"},
                   polynomial_input(1000, 1010, {1, 1, 1, 1}, 3),
                   "1.000000 + x^1*1.000000 + x^2*1.000000 + x^3*1.000000 ",
                   "<warning>",
                   0}),
    CaseName());

// --stats, --residuals and --at on the line through (0, 1), (1, 3.2),
// (2, 4.9), (3, 7.1), worked by hand: 1.05 + 2x, residuals -0.05, 0.15,
// -0.15, 0.05 (RSS 0.05 on 2 degrees of freedom, s = sqrt(0.025)), Sxx = 5,
// se(slope) = s / sqrt(5), se(constant) = s sqrt(1/4 + 1.5^2 / 5), t =
// 28.28 with p = 1 - t / sqrt(2 + t^2), R^2 = 1 - 0.05 / 20.05, F = t^2;
// at x the fit's standard error is s sqrt(1/4 + (x - 1.5)^2 / 5). The
// coefficient line then ends with a line end.
const std::string kScattered = "4\n0,1\n1,3.2\n2,4.9\n3,7.1\n1\n";
const std::string kScatteredLine = "1.050000 + x^1*2.000000 \n";
const std::string kScatteredStats =
    "Coefficients:\n"
    "     Estimate  Std. Error  t value  Pr(>|t|)\n"
    "x^0  1.050000    0.132288    7.937    0.0155\n"
    "x^1  2.000000    0.070711    28.28   0.00125\n"
    "Residual standard error: 0.158114 on 2 degrees of freedom\n"
    "R-squared: 0.997506, adjusted R-squared: 0.996259\n"
    "F-statistic: 800 on 1 and 2 degrees of freedom, p-value: 0.00125\n";

INSTANTIATE_TEST_SUITE_P(
    Statistics, LsqpolyOptions,
    testing::Values(
        OptionCase{"Stats",
                   {"--stats"},
                   kScattered,
                   kScatteredLine + kScatteredStats,
                   "",
                   0},
        OptionCase{"Residuals",
                   {"--residuals"},
                   kScattered,
                   kScatteredLine + "0.000000 1.000000 1.050000 -0.050000\n"
                                    "1.000000 3.200000 3.050000 0.150000\n"
                                    "2.000000 4.900000 5.050000 -0.150000\n"
                                    "3.000000 7.100000 7.050000 0.050000\n"
                                    "sum of squared residuals: 0.05\n",
                   "",
                   0},
        OptionCase{"At",
                   {"--at", "1.5,10", "--at=-2"},
                   kScattered,
                   kScatteredLine + "1.500000 4.050000\n10.000000 21.050000\n"
                                    "-2.000000 -2.950000\n",
                   "",
                   0},
        OptionCase{"AtWithStats",
                   {"--at", "1.5,10", "--stats"},
                   kScattered,
                   kScatteredLine + kScatteredStats +
                       "1.500000 4.050000 0.079057\n"
                       "10.000000 21.050000 0.606218\n",
                   "",
                   0},
        // Three significant digits: the layout stays, the numbers shrink.
        OptionCase{"StatsDigits",
                   {"--stats", "--digits", "3"},
                   kScattered,
                   "1.05e+00 + x^1*2.00e+00 \n"
                   "Coefficients:\n"
                   "     Estimate  Std. Error  t value  Pr(>|t|)\n"
                   "x^0  1.05e+00    1.32e-01     7.94    0.0155\n"
                   "x^1  2.00e+00    7.07e-02     28.3   0.00125\n"
                   "Residual standard error: 0.158 on 2 degrees of freedom\n"
                   "R-squared: 0.998, adjusted R-squared: 0.996\n"
                   "F-statistic: 800 on 1 and 2 degrees of freedom, "
                   "p-value: 0.00125\n",
                   "",
                   0},
        // Points on the line 1 + 2x in double: the inversion's constant is
        // 0.9999999999999991, so its residuals are rounding, which the
        // warning says; refined, the fit is exact and s is 0.
        OptionCase{"RoundingResiduals",
                   {"--stats"},
                   "3\n0,1\n1,3\n2,5\n1\n",
                   "<any>",
                   "lsqpoly: warning: the standard errors may be inaccurate: "
                   "no bound of their error can be established, as the "
                   "residuals are as small as the rounding error of the "
                   "coefficients, so the points lie on the polynomial to "
                   "within rounding; --refine shrinks that error\n",
                   0},
        OptionCase{"ExactRefined",
                   {"--stats", "--refine"},
                   "4\n0,1\n1,3\n2,5\n3,7\n1\n",
                   "1.000000 + x^1*2.000000 \n"
                   "Coefficients:\n"
                   "     Estimate  Std. Error  t value  Pr(>|t|)\n"
                   "x^0  1.000000    0.000000      inf   < 2e-16\n"
                   "x^1  2.000000    0.000000      inf   < 2e-16\n"
                   "Residual standard error: 0 on 2 degrees of freedom\n"
                   "R-squared: 1, adjusted R-squared: 1\n"
                   "F-statistic: inf on 1 and 2 degrees of freedom, p-value: "
                   "< 2e-16\n",
                   "",
                   0},
        // Every y 1, refined: the fit 1 + 0 x is exact, so both standard
        // errors are 0 and the slope's t value is 0 / 0, which prints as
        // nan whatever its sign bit, as its p-value does.
        OptionCase{"FlatDataExactly",
                   {"--stats", "--refine"},
                   "4\n0,1\n1,1\n2,1\n3,1\n1\n",
                   "1.000000 + x^1*0.000000 \n"
                   "Coefficients:\n"
                   "     Estimate  Std. Error  t value  Pr(>|t|)\n"
                   "x^0  1.000000    0.000000      inf   < 2e-16\n"
                   "x^1  0.000000    0.000000      nan       nan\n"
                   "Residual standard error: 0 on 2 degrees of freedom\n"
                   "R-squared: none, as every y is the same: there is no "
                   "variation for the fit to explain\n",
                   "",
                   0},
        // Non-determination prints nothing more.
        OptionCase{"Undetermined",
                   {"--stats", "--residuals", "--at", "1"},
                   "2\n0,1\n1,2\n2\n",
                   "",
                   kNonDet +
                       "lsqpoly: 2 distinct x values cannot determine the 3 "
                       "coefficients of a degree-2 polynomial; fit degree 1 or "
                       "lower, or add points at other x values\n",
                   0}),
    CaseName());

// Far out on the line of kScattered, the fitted value leaves the range of
// doubles at 1e308 (2e308 rounds to inf) while its standard error,
// s sqrt(1/4 + (x - 1.5)^2 / 5) = sqrt(0.005) |x| nearly, does not; nor
// does the x^2 of its quadratic form count.
// --format: each form's terms, read back, are the coefficients that
// --digits 17 prints (17 significant digits read back as the same double),
// with the powers 0 ... m in order, in the form's own spelling of a term;
// csv adds the bound and, with --stats, the standard error, as --stats
// prints it.
struct Term {
  double coefficient;
  int power;
};

// The terms of an expression whose terms match term (the coefficient as
// group 1, x's mark as group 3 and the power's digits as group 4, both
// optional), after the prefix start and separated by plus.
std::vector<Term> terms_of(const std::string& text, const std::string& start,
                           const std::string& plus, const std::regex& term) {
  std::vector<Term> terms;
  EXPECT_EQ(text.rfind(start, 0), 0U) << text;
  EXPECT_EQ(text.back(), '\n') << text;
  std::string rest = text.substr(start.size(), text.size() - start.size() - 1);
  for (std::size_t at = 0; at <= rest.size();) {
    std::size_t end = rest.find(plus, at);
    // A '+' of an exponent is no separator: the next term starts with a
    // digit or a sign after it.
    while (end != std::string::npos && end > 0 &&
           (rest[end - 1] == 'e' || rest[end - 1] == 'E')) {
      end = rest.find(plus, end + 1);
    }
    const std::string piece = rest.substr(
        at, end == std::string::npos ? std::string::npos : end - at);
    std::smatch m;
    EXPECT_TRUE(std::regex_match(piece, m, term)) << piece;
    if (m.size() >= 5) {
      const int power =
          m[4].matched ? std::stoi(m[4].str()) : (m[3].matched ? 1 : 0);
      terms.push_back({std::strtod(m[1].str().c_str(), nullptr), power});
    }
    if (end == std::string::npos) {
      break;
    }
    at = end + plus.size();
  }
  return terms;
}

TEST(LsqpolyFormat, EachFormReadsBackAsTheFit) {
  if (kMaxPoints < 40) {
    GTEST_SKIP() << "a build that takes fewer than 40 points";
  }
  const std::string input = read_file(kExamples + "/ball.csv");
  const RunResult full =
      run_program(kProgram, {"-d", "3", "--digits", "17"}, input);
  ASSERT_EQ(full.status, 0);
  std::vector<double> expected;
  for (std::size_t at = 0;
       (at = full.out.find_first_of("-0123456789", at)) != std::string::npos;) {
    if (at > 0 && full.out[at - 1] == '^') {
      at = full.out.find('*', at);
      continue;
    }
    char* end = nullptr;
    expected.push_back(std::strtod(full.out.c_str() + at, &end));
    at = static_cast<std::size_t>(end - full.out.c_str());
  }
  ASSERT_EQ(expected.size(), 4U) << full.out;
  const std::string number = R"(([-+]?\d\.\d{16}e[-+]\d{2}))";
  struct Form {
    const char* name;
    std::string start;
    std::string plus;
    std::regex term;
  };
  const Form forms[] = {
      {"gnuplot", "f(x) = ", " + ",
       std::regex(number + R"(((\*x)(?:\*\*(\d+))?)?)")},
      {"python", "", " + ", std::regex(number + R"(((\*x)(?:\*\*(\d+))?)?)")},
      {"spreadsheet", "=", "+",
       std::regex(number + R"(((\*A2)(?:\^(\d+))?)?)")},
  };
  for (const Form& f : forms) {
    const RunResult r =
        run_program(kProgram, {"-d", "3", "--format", f.name}, input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "") << f.name;
    const std::vector<Term> terms = terms_of(r.out, f.start, f.plus, f.term);
    ASSERT_EQ(terms.size(), expected.size()) << f.name << ": " << r.out;
    for (std::size_t i = 0; i < terms.size(); i++) {
      EXPECT_EQ(terms[i].coefficient, expected[i]) << f.name << " " << i;
      EXPECT_EQ(terms[i].power, static_cast<int>(i)) << f.name << " " << i;
    }
  }
}

// The table of CSV: ozone's line (NIST's Norris: -0.262323073774029 and
// 1.00211681802045 certified; the exact solution of its doubles, in
// rational arithmetic, -0.26232307377402675 and 1.0021168180204545, which
// the slope printed is 3.18e-16 from, within its bound), its bounds as the
// explanation's table gives them, and the standard errors of --stats
// (NIST's 0.232818234301152 and 0.429796848199937e-3).
TEST(LsqpolyFormat, CsvHoldsBoundsAndStandardErrors) {
  if (kMaxPoints < 36) {
    GTEST_SKIP() << "a build that takes fewer than 36 points";
  }
  const std::string input = read_file(kExamples + "/ozone.csv");
  const RunResult plain =
      run_program(kProgram, {"-d", "1", "--format", "csv"}, input);
  EXPECT_EQ(plain.out,
            "power,coefficient,bound\n"
            "0,-2.6232307377404140e-01,1.5e-14\n"
            "1,1.0021168180204547e+00,3.2e-16\n");
  const RunResult explained =
      run_program(kProgram, {"-d", "1", "--explain"}, input);
  EXPECT_NE(explained.out.find("  x^0    -0.2623230737740414  1.5e-14"),
            std::string::npos);
  EXPECT_NE(explained.out.find("  x^1    1.0021168180204547   3.2e-16"),
            std::string::npos);
  const RunResult stats =
      run_program(kProgram, {"-d", "1", "--format", "csv", "--stats"}, input);
  EXPECT_EQ(stats.out,
            "power,coefficient,bound,std_error\n"
            "0,-2.6232307377404140e-01,1.5e-14,2.328182e-01\n"
            "1,1.0021168180204547e+00,3.2e-16,4.297968e-04\n");
  EXPECT_EQ(stats.err, "");
}

TEST(LsqpolyStatistics, FittedValuesFarOut) {
  const RunResult r = run_program(
      kProgram, {"--at", "1e308,-1e308,1e200", "--stats", "--digits", "6"},
      kScattered);
  const std::string far =
      "1.00000e+308 inf 7.07107e+306\n"
      "-1.00000e+308 -inf 7.07107e+306\n"
      "1.00000e+200 2.00000e+200 7.07107e+198\n";
  ASSERT_GE(r.out.size(), far.size());
  EXPECT_EQ(r.out.substr(r.out.size() - far.size()), far) << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// A cubic of an ADC's counts, x = 0, 400, ..., 4000, y = -20.020001 +
// 0.022007 x + 1.2e-6 x^2 - 2.5e-10 x^3 (six decimals, so the data hold the
// cubic to within 5e-7): fitted exactly, and printed with six decimals as
// -20.020001 + 0.022007 x + 0.000001 x^2 - 0.000000 x^3, which at 4000 is
// -20.020001 + 88.028 + 16 = 84.0 where the cubic is 71.2. With one digit,
// -2e1 + 2e-2 x + 1e-6 x^2 - 2e-10 x^3 is 63.2 there; with two, the
// printed cubic is within 0.008 of the fit everywhere, below a thousandth
// of the range of y, 91.2.
const std::string kCounts =
    "0,-20.020001\n400,-11.041201\n800,-1.774401\n1200,7.684399\n"
    "1600,17.239199\n2000,26.793999\n2400,36.252799\n2800,45.519599\n"
    "3200,54.498399\n3600,63.093199\n4000,71.207999\n";

// Old editors end a text file with Ctrl-Z, which is its end; anywhere
// else it is a byte like any other.
INSTANTIATE_TEST_SUITE_P(
    CtrlZ, LsqpolyOptions,
    testing::Values(OptionCase{"FinalLine",
                               {"-d", "1"},
                               "0,1\r\n1,3\r\n\x1a",
                               "1.000000 + x^1*2.000000 ",
                               "",
                               0},
                    OptionCase{"EndOfTheLastPoint",
                               {"-d", "1"},
                               "0,1\n1,3\x1a",
                               "1.000000 + x^1*2.000000 ",
                               "",
                               0},
                    OptionCase{
                        "NotTheEnd",
                        {"-d", "1"},
                        "0,1\n1,3\x1a\n2,5\n",
                        "",
                        "lsqpoly: line 2: expected y of point 2, a number, but "
                        "found \"3\\x1a\"\n",
                        1}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    PrintedDigits, LsqpolyOptions,
    testing::Values(
        OptionCase{"SixDecimalsLoseTheFit",
                   {"-d", "3"},
                   kCounts,
                   "-20.020001 + x^1*0.022007 + x^2*0.000001 + x^3*-0.000000 ",
                   "lsqpoly: warning: the coefficients as printed lose the "
                   "fit: at x = 4000 they give 84.0 where the fit gives 71.2; "
                   "--digits 2 prints enough digits\n",
                   0},
        OptionCase{"OneDigitLosesIt",
                   {"-d", "3", "--digits", "1"},
                   kCounts,
                   "-2e+01 + x^1*2e-02 + x^2*1e-06 + x^3*-2e-10 ",
                   "lsqpoly: warning: the coefficients as printed lose the "
                   "fit: at x = 4000 they give 63.2 where the fit gives 71.2; "
                   "--digits 2 prints enough digits\n",
                   0},
        OptionCase{"TwoDigitsKeepIt",
                   {"-d", "3", "--digits", "2"},
                   kCounts,
                   "-2.0e+01 + x^1*2.2e-02 + x^2*1.2e-06 + x^3*-2.5e-10 ",
                   "",
                   0},
        // The line through them loses nothing that shows: its six decimals
        // are within 5e-7 x of it.
        OptionCase{"LineKeepsIt", {"-d", "1"}, kCounts, "<any>", "", 0},
        // Every y the same: the scale is the fitted value's size, of which
        // six decimals lose 1e-6, not a thousandth.
        OptionCase{"ConstantKeepsIt",
                   {"-d", "0"},
                   "0 0.3333333333\n1 0.3333333333\n",
                   "0.333333 ",
                   "",
                   0}),
    CaseName());

// --sigma on (0, 1), (1, 3), (2, 5), (3, 7.5) with sigma 1, 1, 2, 1/2,
// weights 1, 1, 1/4, 4, worked by hand in fractions: the weighted sums
// 25/4, 27/2, 38 and 141/4, 191/2 give the line 201/221 + 484/221 x, the
// weighted residual sum 9/221 on 2 degrees of freedom, s^2 = 9/442, the
// diagonal of the inverse 152/221 and 25/221, the weighted mean of y
// 141/25 with the sum of squares 1061/25 about it; t on 2 degrees of
// freedom has the tail 1 - t / sqrt(2 + t^2), F = t^2. At 1.5 the fit is
// 927/221 with s^2 (38 - 40.5 + 225/16) / (221/4) its variance.
const std::string kBeyondRange =
    "lsqpoly: warning: the sum of ((y-p(x))/sigma)^2 lies beyond the range of "
    "double precision, so it and the residual standard error print as 0 or "
    "inf or lose digits: sigma is far smaller or larger than the scatter of y "
    "about the fit\n";
const std::string kWeighted = "0 1 1\n1,3,1\n2, 5, 2\n3 7.5 0.5\n";

INSTANTIATE_TEST_SUITE_P(
    Weighted, LsqpolyOptions,
    testing::Values(
        OptionCase{"Line",
                   {"-d", "1", "--sigma"},
                   kWeighted,
                   "0.909502 + x^1*2.190045 ",
                   "",
                   0},
        OptionCase{
            "Statistics",
            {"-d", "1", "--sigma", "--stats", "--residuals", "--at", "1.5"},
            kWeighted,
            "0.909502 + x^1*2.190045 \n"
            "Coefficients:\n"
            "     Estimate  Std. Error  t value  Pr(>|t|)\n"
            "x^0  0.909502    0.118341    7.685    0.0165\n"
            "x^1  2.190045    0.047994    45.63   0.00048\n"
            "Residual standard error: 0.142695 on 2 degrees of "
            "freedom\n"
            "R-squared: 0.99904, adjusted R-squared: 0.998561\n"
            "F-statistic: 2082.28 on 1 and 2 degrees of freedom, "
            "p-value: 0.00048\n"
            "0.000000 1.000000 0.909502 0.090498\n"
            "1.000000 3.000000 3.099548 -0.099548\n"
            "2.000000 5.000000 5.289593 -0.289593\n"
            "3.000000 7.500000 7.479638 0.020362\n"
            "chi-square, the sum of ((y-p(x))/sigma)^2: 0.040724\n"
            "1.500000 4.194570 0.065278\n",
            "",
            0},
        // Sigma scaled by 2^300 scales every weight alike: the same fit,
        // and the residual standard error 2^-300 times as large,
        // 0.14269544824634822 * 4.909093465297727e-91.
        OptionCase{"FarScaledSigma",
                   {"-d", "1", "--sigma", "--stats", "--digits", "6"},
                   "0 1 0x1p300\n1,3,0x1p300\n2, 5, 0x1p301\n3 7.5 0x1p299\n",
                   "9.09502e-01 + x^1*2.19005e+00 \n"
                   "Coefficients:\n"
                   "        Estimate   Std. Error  t value     Pr(>|t|)\n"
                   "x^0  9.09502e-01  1.18341e-01  7.68543    0.0165121\n"
                   "x^1  2.19005e+00  4.79937e-02   45.632  0.000479898\n"
                   "Residual standard error: 7.00505e-92 on 2 degrees of "
                   "freedom\n"
                   "R-squared: 0.99904, adjusted R-squared: 0.998561\n"
                   "F-statistic: 2082.28 on 1 and 2 degrees of freedom, "
                   "p-value: 0.000479898\n",
                   "",
                   0},
        OptionCase{"MissingSigma",
                   {"-d", "1", "--sigma"},
                   "0 1 1\n1 3\n",
                   "",
                   "lsqpoly: line 2: expected sigma of point 2, but found the "
                   "end of the line; with --sigma a line holds x, y and the "
                   "standard deviation of y\n",
                   1},
        OptionCase{"SigmaNotANumber",
                   {"-d", "1", "--sigma"},
                   "# t U dU\n0 1 1\n1 3 a\n",
                   "",
                   "lsqpoly: line 3: expected sigma of point 2, a number, but "
                   "found \"a\"\n",
                   1},
        OptionCase{"EmptySigma",
                   {"-d", "1", "--sigma"},
                   "0 1 ,,\n",
                   "",
                   "lsqpoly: line 1: expected sigma of point 1, a number, but "
                   "found \",\"\n",
                   1},
        OptionCase{"ZeroSigma",
                   {"-d", "1", "--sigma"},
                   "0 1 1\n1 3 0\n",
                   "",
                   "lsqpoly: line 2: sigma of point 2 is \"0\", but a standard "
                   "deviation must be a positive finite number\n",
                   1},
        OptionCase{"NegativeSigma",
                   {"-d", "1", "--sigma"},
                   "0 1 -1\n",
                   "",
                   "lsqpoly: line 1: sigma of point 1 is \"-1\", but a "
                   "standard deviation must be a positive finite number\n",
                   1},
        OptionCase{"NotANumberSigma",
                   {"-d", "1", "--sigma"},
                   "0 1 nan\n",
                   "",
                   "lsqpoly: line 1: sigma of point 1 is \"nan\", but a "
                   "standard deviation must be a positive finite number\n",
                   1},
        OptionCase{"InfiniteSigma",
                   {"-d", "1", "--sigma"},
                   "0 1 1\n1 2 1\n2 3 inf\n",
                   "",
                   "lsqpoly: line 3: sigma of point 3 is \"inf\", but a "
                   "standard deviation must be a positive finite number\n",
                   1},
        OptionCase{"FourthNumber",
                   {"-d", "1", "--sigma"},
                   "0 1 1 2\n",
                   "",
                   "lsqpoly: line 1: expected the end of the line after point "
                   "1, but found \"2\"; a line holds one point, x, y and "
                   "sigma (--columns picks three of more)\n",
                   1},
        // The largest weight 1, the smallest 2^-800: still normal doubles.
        // One more power of two and they are refused.
        OptionCase{"WidestSpread",
                   {"-d", "1", "--sigma"},
                   "0 1 1\n1 3 1\n2 5 0x1.fffffffffffffp399\n",
                   "1.000000 + x^1*2.000000 ",
                   "",
                   0},
        OptionCase{"SpreadTooWide",
                   {"-d", "1", "--sigma"},
                   "0 1 0.5\n1 3 1\n2 5 0x1p399\n",
                   "",
                   "lsqpoly: the sigma of point 3, 1.2911249390434543e+120, "
                   "is 2^400 (about 2.6e+120) times that of point 1, 0.5, or "
                   "more: their weights 1/sigma^2 lie too far apart for "
                   "double precision\n",
                   1},
        // Sigma 2^1060 times smaller: the sum of ((y-p(x))/sigma)^2 is
        // 9/221 2^2120, beyond the doubles, and said to be.
        OptionCase{"ChiSquareBeyondTheDoubles",
                   {"-d", "1", "--sigma", "--residuals"},
                   "0 1 0x1p-1060\n1,3,0x1p-1060\n2, 5, 0x1p-1059\n"
                   "3 7.5 0x1p-1061\n",
                   "0.909502 + x^1*2.190045 \n"
                   "0.000000 1.000000 0.909502 0.090498\n"
                   "1.000000 3.000000 3.099548 -0.099548\n"
                   "2.000000 5.000000 5.289593 -0.289593\n"
                   "3.000000 7.500000 7.479638 0.020362\n"
                   "chi-square, the sum of ((y-p(x))/sigma)^2: inf\n",
                   kBeyondRange,
                   0},
        // And 2^1000 times larger: 9/221 2^-2000 is below the doubles.
        OptionCase{"ChiSquareBelowTheDoubles",
                   {"-d", "1", "--sigma", "--stats"},
                   "0 1 0x1p1000\n1,3,0x1p1000\n2, 5, 0x1p1001\n"
                   "3 7.5 0x1p999\n",
                   "<any>",
                   kBeyondRange,
                   0},
        // The plain inversion fails at x of 1e-12 (its pivots are too
        // small); refined, the weighted line through t = x / 1e-12 = 0, 1, 2
        // with y = 1, 2, 4 and weights 1, 1, 4: sums 6, 9, 17 and 19, 34,
        // so 17/21 + 33/21 t.
        OptionCase{"RefinedWherePlainFails",
                   {"-d", "1", "--sigma", "--refine", "--digits", "10"},
                   "0 1 1\n1e-12 2 1\n2e-12 4 0.5\n",
                   "8.095238095e-01 + x^1*1.571428571e+12 ",
                   "",
                   0},
        // --degrees on kWeighted, worked in fractions: the weighted mean
        // 141/25 leaves 1061/25; the line 9/221; the quadratic 1/185. PRESS
        // is the sum of w (r / (1 - h))^2 with the leverages h = w v^T A^-1 v:
        // 21650/147, 87114292057/77246196624 and 185/144. AIC and BIC from
        // R's weighted log-likelihood, (sum log w - n (log(2 pi RSS / n) +
        // 1)) / 2. The quadratic's F = (9/221 - 1/185) 185 on 1 and 1 has
        // p = 1 - 2 atan(sqrt(F)) / pi.
        OptionCase{"Degrees",
                   {"--degrees", "0-2", "--sigma"},
                   kWeighted,
                   "degree         RSS  Resid. SE  R-squared  Adj. R-squared  "
                   "      AIC       BIC    PRESS   Pr(>F)  fit\n"
                   "     0       42.44    3.76121          0               0  "
                   "  24.7987   23.5713  147.279        -  quiet\n"
                   "     1    0.040724   0.142695    0.99904        0.998561  "
                   "-0.997422  -2.83854  1.12775  0.00048  quiet\n"
                   "     2  0.00540541  0.0735215   0.999873        0.999618  "
                   " -7.07509  -9.52992  1.28472    0.237  quiet\n"
                   "lowest cross-validation error: degree 1\n",
                   "",
                   0},
        // Sigma 2^300 times larger: RSS and PRESS scale by 2^-600
        // (9/221 2^-600 = 9.81415e-183), the residual standard error by
        // 2^-300, AIC and BIC not at all.
        OptionCase{
            "DegreesFarScaled",
            {"--degrees", "1-1", "--sigma"},
            "0 1 0x1p300\n1,3,0x1p300\n2, 5, 0x1p301\n3 7.5 0x1p299\n",
            "degree           RSS    Resid. SE  R-squared  Adj. "
            "R-squared        AIC       BIC         PRESS  Pr(>F)  fit\n"
            "     1  9.81415e-183  7.00505e-92    0.99904        "
            "0.998561  -0.997422  -2.83854  2.71778e-181       -  quiet\n"
            "lowest cross-validation error: degree 1\n",
            "",
            0},
        // Sigma 2^1060 times smaller: chi-square is beyond the doubles,
        // and the row is warned of, with no refinement to try.
        OptionCase{"DegreesBeyondTheDoubles",
                   {"--degrees", "1-1", "--sigma"},
                   "0 1 0x1p-1060\n1,3,0x1p-1060\n2, 5, 0x1p-1059\n"
                   "3 7.5 0x1p-1061\n",
                   "degree  RSS  Resid. SE  R-squared  Adj. R-squared        "
                   "AIC       BIC  PRESS  Pr(>F)  fit\n"
                   "     1  inf        inf    0.99904        0.998561  "
                   "-0.997422  -2.83854    inf       -  warned\n"
                   "warned: not every number of its row is proven to the "
                   "digits shown\n"
                   "beyond the doubles: RSS, Resid. SE and PRESS of sigma's "
                   "own weights print as 0 or inf or lose digits, as sigma is "
                   "far smaller or larger than the scatter of y about the "
                   "fit\n"
                   "lowest cross-validation error: none, as no fit here is "
                   "quiet (a quiet fit has proven coefficients and "
                   "statistics, and points enough to leave one out)\n",
                   "",
                   0},
        // Too few distinct x, weighted or not.
        OptionCase{"Undetermined",
                   {"-d", "1", "--sigma"},
                   "2 1 1\n2 3 0.5\n",
                   "",
                   kNonDet +
                       "lsqpoly: 1 distinct x value cannot determine the 2 "
                       "coefficients of a degree-1 polynomial; fit degree 0, "
                       "or add points at other x values\n",
                   0}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Degrees, LsqpolyOptions,
    testing::Values(
        // --degrees on the points of kScattered, one a line: degree 0 is the
        // mean 4.05 with RSS = TSS = 20.05 and leverages 1/4, so PRESS = 20.05
        // (4/3)^2; the line (kScattered) has leverages 1/4 + (x - 1.5)^2 / 5 =
        // 0.7, 0.3, 0.3, 0.7, so PRESS = 2 (0.05 / 0.3)^2 + 2 (0.15 / 0.7)^2,
        // and F = 800 on 1 and 2; its residuals 0.05 (-1, 3, -3, 1) are
        // orthogonal to the quadratics, so the quadratic keeps RSS = 0.05 on 1
        // degree of freedom (F = 0, p = 1), with leverages 1 - (1, 9, 9, 1) /
        // 20 and PRESS = 2 + 2 / 9. AIC = n (log(2 pi RSS / n) + 1) + 2 (m +
        // 2), BIC with log(n) for 2 (R's, for lm).
        OptionCase{
            "WorkedByHand",
            {"--degrees", "0-2"},
            "0,1\n1,3.2\n2,4.9\n3,7.1\n",
            "degree    RSS  Resid. SE  R-squared  Adj. R-squared        AIC  "
            "      BIC     PRESS   Pr(>F)  fit\n"
            "     0  20.05    2.58521          0               0    21.7992  "
            "  20.5718   35.6444        -  quiet\n"
            "     1   0.05   0.158114   0.997506        0.996259  -0.176598  "
            " -2.01772  0.147392  0.00125  quiet\n"
            "     2   0.05   0.223607   0.997506        0.992519     1.8234  "
            "-0.631421   2.22222        1  quiet\n"
            "lowest cross-validation error: degree 1\n",
            "",
            0},
        // Three points, refined: the mean (RSS 42/9, leverages 1/3,
        // PRESS 10.5), the line 7/6 + 1.5 x (RSS 1/6, leverages 5/6, 1/3, 5/6,
        // PRESS 2.25, F = 27 on 1 and 1, p = 1 - 2 atan(sqrt(27)) / pi), the
        // parabola through them with nothing left to test, and degrees that
        // three points cannot determine.
        OptionCase{
            "BeyondThePoints",
            {"--degrees", "0-4", "--refine"},
            "0,1\n1,3\n2,4\n",
            "degree       RSS  Resid. SE  R-squared  Adj. R-squared      AIC  "
            "    BIC  PRESS  Pr(>F)  fit\n"
            "     0   4.66667    1.52753          0               0  13.8391  "
            "12.0364   10.5       -  quiet\n"
            "     1  0.166667   0.408248   0.964286        0.928571  5.84252  "
            "3.13835   2.25   0.121  quiet\n"
            "     2         0          -          1               -     -inf  "
            "   -inf      -       -  quiet\n"
            "     3         -          -          -               -        -  "
            "      -      -       -  refused\n"
            "     4         -          -          -               -        -  "
            "      -      -       -  refused\n"
            "lowest cross-validation error: degree 1\n",
            "",
            0}),
    CaseName());

// The cells of the table's row of index row (0: the heading), "< 2e-16"
// one cell.
std::vector<std::string> degree_cells(const std::string& out, const int row) {
  std::istringstream lines(out);
  std::string line;
  for (int i = 0; i <= row; i++) {
    std::getline(lines, line);
  }
  std::istringstream words(line);
  std::vector<std::string> cells;
  for (std::string w; words >> w;) {
    if (w == "2e-16" && !cells.empty() && cells.back() == "<") {
      cells.back() = "< 2e-16";
    } else {
      cells.push_back(w);
    }
  }
  return cells;
}

// What the table cannot stand behind it does not show as sound: points on
// a parabola leave residuals at the level of rounding, so the quadratic's
// and the cubic's rows are warned and no F test rests on the quadratic's
// residual sum; as many points as coefficients leave a residual sum of
// rounding too; a point that alone fixes the line (x = 1 among 0, 0, 1)
// cannot be left out, and PRESS is inf.
TEST(LsqpolyDegrees, WhatIsNotProven) {
  const struct {
    const char* name;
    std::string range;
    std::string input;
    int row;
    std::vector<std::pair<int, std::string>> cells;
  } cases[] = {
      {"Parabola",
       "2-3",
       "0,0\n1,1\n2,4\n3,9\n4,16\n",
       2,
       {{8, "-"}, {9, "warned"}}},
      {"Parabola", "2-3", "0,0\n1,1\n2,4\n3,9\n4,16\n", 1, {{9, "warned"}}},
      {"NoneLeft", "2-2", "0,1\n1,3\n2,4\n", 1, {{7, "-"}, {9, "warned"}}},
      {"OnePointFixesIt",
       "1-1",
       "0,0\n0,1\n1,5\n",
       1,
       {{7, "inf"}, {9, "warned"}}},
  };
  for (const auto& c : cases) {
    const RunResult r = run_program(kProgram, {"--degrees", c.range}, c.input);
    const std::vector<std::string> cells = degree_cells(r.out, c.row);
    ASSERT_EQ(cells.size(), 10U) << c.name << "\n" << r.out;
    for (const auto& [column, text] : c.cells) {
      EXPECT_EQ(cells[static_cast<std::size_t>(column)], text)
          << c.name << " column " << column << "\n"
          << r.out;
    }
    EXPECT_NE(r.out.find("\nwarned: not every number of its row is proven to "
                         "the digits shown (try --refine)\n"),
              std::string::npos)
        << c.name << "\n"
        << r.out;
    EXPECT_EQ(r.status, 0);
  }
}

// Refined, Filip's degrees 9 and 10 are warned (their PRESS rests on
// residuals proven to about 1e-4 of their size), and the line names no
// --refine again; degree 8 is the quiet fit of lowest PRESS.
TEST(LsqpolyDegrees, RefinedWarnedNamesNoRefinement) {
  if (kMaxPoints < 82 || kMaxDegree < 10) {
    GTEST_SKIP() << "a build that takes fewer than 82 points or degree 10";
  }
  std::string points;
  std::istringstream filip(read_file(kExamples + "/nist/Filip.txt"));
  std::string line;
  std::getline(filip, line);  // the count
  for (int k = 0; k < 82 && std::getline(filip, line); k++) {
    points += line + "\n";
  }
  const RunResult r =
      run_program(kProgram, {"--degrees", "8-10", "--refine"}, points);
  EXPECT_EQ(degree_cells(r.out, 1).back(), "quiet") << r.out;
  EXPECT_EQ(degree_cells(r.out, 3).back(), "warned") << r.out;
  EXPECT_NE(r.out.find("\nwarned: not every number of its row is proven to "
                       "the digits shown\nlowest cross-validation error: "
                       "degree 8\n"),
            std::string::npos)
      << r.out;
}

// A residual's bound at a point is the smaller of two routes, through the
// normal equations' residual and through the coefficients' bound: 40
// noisy points of 1 - 2x + 0.75x^2 at x = k / 8 fitted with degree 5 are
// quiet only with the second, their PRESS 0.107458 as exact rational
// arithmetic gives it.
TEST(LsqpolyDegrees, ResidualBoundTakesTheSmallerRoute) {
  if (kMaxPoints < 40) {
    GTEST_SKIP() << "a build that takes fewer than 40 points";
  }
  const double y[] = {1.031,  0.723,  0.582,  0.277,  0.191,  0.041,  -0.058,
                      -0.202, -0.299, -0.326, -0.263, -0.397, -0.353, -0.241,
                      -0.145, -0.016, 0.06,   0.13,   0.305,  0.506,  0.637,
                      0.959,  1.215,  1.545,  1.716,  2.063,  2.464,  2.841,
                      3.122,  3.509,  4.103,  4.42,   5.019,  5.461,  6.058,
                      6.609,  7.167,  7.729,  8.451,  9.118};
  std::string points;
  for (int k = 0; k < 40; k++) {
    char line[64];
    std::snprintf(line, sizeof line, "%.17g,%.17g\n", k / 8.0, y[k]);
    points += line;
  }
  const RunResult r = run_program(kProgram, {"--degrees", "5-5"}, points);
  const std::vector<std::string> row = degree_cells(r.out, 1);
  ASSERT_EQ(row.size(), 10U) << r.out;
  EXPECT_EQ(row[7], "0.107458") << r.out;
  EXPECT_EQ(row[9], "quiet") << r.out;
}

// A ball's heights, a parabola in time with noise: the cross-validation
// error, whose values are those of exact rational arithmetic to the digits
// shown, is lowest at degree 2. Plain, degree 6 is not proven to every
// digit shown, which its row and a line say.
TEST(LsqpolyDegrees, NameTheDegreeOfTheData) {
  if (kMaxPoints < 40 || kMaxDegree < 6) {
    GTEST_SKIP() << "a build that takes fewer than 40 points or degree 6";
  }
  const RunResult r =
      run_program(kProgram, {"--degrees", "0-6", kExamples + "/ball.csv"}, "");
  const char* exact[] = {"93.0039",  "96.6525",  "0.224915", "0.250306",
                         "0.282912", "0.344387", "0.370233"};
  std::istringstream lines(r.out);
  std::string line;
  std::getline(lines, line);
  for (const char* press : exact) {
    ASSERT_TRUE(std::getline(lines, line)) << r.out;
    std::istringstream cells(line);
    std::vector<std::string> row;
    for (std::string c; cells >> c;) {
      row.push_back(c);
    }
    // Ten cells, "< 2e-16" taking two words.
    ASSERT_GE(row.size(), 10U) << line;
    EXPECT_EQ(row[7], press) << line;
  }
  EXPECT_NE(r.out.find(" warned\nwarned: not every number of its row is "
                       "proven to the digits shown (try --refine)\n"
                       "lowest cross-validation error: degree 2\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// The six decimals of the plain run, or N significant digits: the line
// through (0, 1), (1, 3), (2, 5) has the constant 0.9999999999999991 in
// double (1/3 + 1/2 rounds below 5/6) and the slope -9/2 + 13/2 = 2 exactly.
INSTANTIATE_TEST_SUITE_P(
    Digits, LsqpolyOptions,
    testing::Values(
        OptionCase{"Seventeen",
                   {"--digits", "17"},
                   "3\n0,1\n1,3\n2,5\n1\n",
                   "9.9999999999999911e-01 + x^1*2.0000000000000000e+00 ",
                   "",
                   0},
        OptionCase{"One",
                   {"--digits=1"},
                   "3\n0,1\n1,3\n2,5\n1\n",
                   "1e+00 + x^1*2e+00 ",
                   "",
                   0},
        OptionCase{"NegativeAndZero",
                   {"--digits", "3"},
                   "2\n0,0\n1,-1.5\n1\n",
                   "0.00e+00 + x^1*-1.50e+00 ",
                   "",
                   0},
        OptionCase{"NanKeepsItsForm",
                   {"--digits", "3"},
                   "1\n0,-nan\n0\n",
                   "nan ",
                   kNoBoundNotFinite,
                   0}),
    CaseName());

// Fits that are zero next to their data: no significant digit to be sure
// of, so they are judged against the size of y. Their six decimals are
// sure, and so are coefficients that are all 0; significant digits of
// rounding are not. The exact solutions (Python's fractions): 0 for the
// first three; for 1, -2, 1 at the doubles 0.1, 0.2, 0.3 about 2.78e-16
// and -1.39e-15, off the computed 5.55e-16 and -2.78e-15 by as much again:
// within their bounds, 2.8e-16 and 1.4e-15.
// ResidualStencil (above) stays warned: its zero line is off by 0.39.
INSTANTIATE_TEST_SUITE_P(
    ZeroFits, LsqpolyOptions,
    testing::Values(
        OptionCase{"MeanZero", {}, "2\n0,1\n1,-1\n0\n", "0.000000 ", "", 0},
        OptionCase{"MeanZeroRefined",
                   {"--refine"},
                   "2\n0,1\n1,-1\n0\n",
                   "0.000000 ",
                   "",
                   0},
        OptionCase{"SecondDifferenceRefined",
                   {"--refine"},
                   "3\n0,1\n1,-2\n2,1\n1\n",
                   "0.000000 + x^1*0.000000 ",
                   "",
                   0},
        OptionCase{"ZerosInSignificantDigits",
                   {"--digits", "3"},
                   "3\n0,1\n1,-2\n2,1\n1\n",
                   "0.00e+00 + x^1*0.00e+00 ",
                   "",
                   0},
        OptionCase{"RoundingInSixDecimals",
                   {},
                   "3\n0.1,1\n0.2,-2\n0.3,1\n1\n",
                   "0.000000 + x^1*-0.000000 ",
                   "",
                   0},
        OptionCase{"RoundingInSignificantDigits",
                   {"--digits", "3"},
                   "3\n0.1,1\n0.2,-2\n0.3,1\n1\n",
                   "5.55e-16 + x^1*-2.78e-15 ",
                   "lsqpoly: warning: the coefficients may be off by up to "
                   "1.4e-15: the fit is zero next to the data (within 5.3e-16 "
                   "of the size of y), so its significant digits are "
                   "rounding; print it with six decimals, without --digits\n",
                   0},
        // Zero next to y = 1e14, but off by 0.39: six decimals would not
        // help, and the warning names the sums of x^i*y.
        OptionCase{"OffInItsSixDecimalsToo",
                   {"--digits", "3"},
                   "3\n0.5,1e14\n0.6,-2e14\n0.7,1e14\n1\n",
                   "2.34e-01 + x^1*-3.91e-01 ",
                   warning("4.0e-01", "", kLargeData),
                   0}),
    CaseName());

// Subnormal ordinates on well-conditioned abscissas: the digits are lost to
// underflow, not to conditioning, and the warning says so.
TEST(LsqpolyWarned, SubnormalOrdinatesAreNamed) {
  const std::string input =
      "5\n0,3e-320\n1,1e-320\n2,4e-320\n3,1.5e-320\n4,5e-320\n1\n";
  const std::string cause =
      "the data are so small that powers of x or their products with y fall "
      "below the range of double precision, where digits are lost; ";
  const RunResult plain = run_program(kProgram, {}, input);
  EXPECT_EQ(plain.err.rfind("lsqpoly: warning: ", 0), 0U) << plain.err;
  EXPECT_NE(plain.err.find(cause + "try --refine, or rescale x or y by a "
                                   "power of ten\n"),
            std::string::npos)
      << plain.err;
  // Refined, the coefficients themselves are subnormal: rescaling is left.
  const RunResult refined = run_program(kProgram, {"--refine"}, input);
  EXPECT_NE(refined.err.find(cause + "rescale x or y by a power of ten\n"),
            std::string::npos)
      << refined.err;
}

// The refined warning's cause, without the remedy the run has tried; the
// bound itself is the program's own proof, checked by the study.
TEST(LsqpolyRefined, WarningNamesNoRefinementAgain) {
  const RunResult r = run_program(
      kProgram, {"--refine"}, polynomial_input(1000, 1010, {1, 1, 1, 1}, 3));
  EXPECT_EQ(r.err.rfind("lsqpoly: warning: the coefficients may be off by up "
                        "to ",
                        0),
            0U)
      << r.err;
  const std::string cause =
      "the normal equations are too badly conditioned for double-double "
      "precision; shift x towards 0 (subtract their mean) or rescale it\n";
  EXPECT_EQ(r.err.substr(r.err.size() - cause.size()), cause) << r.err;
}

// Five points near x = 5e38 with y near 1e-262: the inversion's bound is
// 3.3e-271, the refinement's smallest 3.5e-271. The refinement may not end
// worse than it began: the inversion's coefficients stand, and the
// explanation says why.
TEST(LsqpolyRefined, NeverEndsWorseThanTheInversion) {
  const std::string input =
      "5\n4.480436715717668e+38,8.585549233745993e-263\n"
      "4.905634598728993e+38,4.9129775643100434e-263\n"
      "5.368570435108397e+38,7.122177746414356e-263\n"
      "5.806515656795166e+38,-6.659891132555707e-264\n"
      "6.2380486018448784e+38,-1.7240292239650783e-262\n2\n";
  const RunResult plain = run_program(kProgram, {}, input);
  EXPECT_EQ(plain.err, "");
  const RunResult refined = run_program(kProgram, {"--refine"}, input);
  EXPECT_EQ(refined.err, "");
  // The inversion's power sums come from the C library's pow: with
  // msvcrt's (the runs through Wine, TEST_CRLF) its bound is the larger,
  // and the refined coefficients are taken.
  if (std::getenv("TEST_CRLF") != nullptr) {
    return;
  }
  EXPECT_EQ(refined.out, plain.out);
  const RunResult explained =
      run_program(kProgram, {"--refine", "--explain"}, input);
  EXPECT_NE(explained.out.find("  inversion's, 3.3e-271: the coefficients "
                               "P = A^-1 B stand.\nThe coefficients P = "
                               "A^-1 B, by power of x,"),
            std::string::npos)
      << explained.out;
}

// Eight points near x = 7e33 with y near 1e-256 at degree 4: the
// coefficients of x^2 and beyond lie below the subnormal range, and no
// double can come nearer them than half the smallest subnormal. Through
// the refinement's inverse in double (rho = 1.9e-06) those errors weighed
// on every coefficient, and the refined fit was warned at 1.8e-06 though
// within 8e-17 of the exact solution (the study's exact arithmetic); the
// inverse in double-double proves it within the trusted error.
TEST(LsqpolyRefined, UnderflowingCoefficientsProvenInDoubleDouble) {
  const std::string input =
      "8\n5.6187781212331595e+33,-9.8018861255234861e-257\n"
      "6.1255730669863857e+33,-2.2006314391339095e-256\n"
      "6.7275909265356967e+33,-1.5543447438961996e-256\n"
      "7.267526116173186e+33,2.2576656220339198e-256\n"
      "7.8132870016264557e+33,9.9733032110272587e-257\n"
      "8.402014903260022e+33,-2.2283871371128595e-256\n"
      "8.9540709679269867e+33,2.5639995075430627e-256\n"
      "9.4937967794491396e+33,-2.7256805796233825e-256\n4\n";
  const RunResult r = run_program(kProgram, {"--refine", "--explain"}, input);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("The refined coefficients P = S z"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  digits), and X, the inverse of the scaled matrix S "
                       "A S by the same\n  elimination in double-double, is "
                       "near enough its true inverse"),
            std::string::npos)
      << r.out;
}

// The cubic through four points near x = 532, refined: the bound is
// smallest after step 1 (tested in RefineSteps), and the explanation says
// which step's coefficients it keeps.
TEST(LsqpolyRefined, ExplanationNamesTheStepKept) {
  const RunResult r = run_program(kProgram, {"--refine", "--explain"},
                                  "4\n531,37\n532,65\n533,39\n534,69\n3\n");
  EXPECT_NE(r.out.find("\n  The bound is smallest after step 1: its "
                       "coefficients are kept.\nThe refined coefficients"),
            std::string::npos)
      << r.out;
}

// NIST's Filip, degree 10, refined: quiet, and its coefficients are the
// certified ones to the six decimals printed (certified.tsv).
TEST(LsqpolyRefined, FilipIsCertified) {
  if (kMaxPoints < 82 || kMaxDegree < 10) {
    GTEST_SKIP() << "a build that takes fewer than 82 points or degree 10";
  }
  const RunResult r =
      run_program(kProgram, {"--refine", kExamples + "/nist/Filip.txt"}, "");
  EXPECT_EQ(r.out,
            "-1467.489614 + x^1*-2772.179592 + x^2*-2316.371082 + "
            "x^3*-1127.973941 + x^4*-354.478234 + x^5*-75.124202 + "
            "x^6*-10.875318 + x^7*-1.062215 + x^8*-0.067019 + "
            "x^9*-0.002468 + x^10*-0.000040 ");
  // The certified coefficients are right to six decimals, and six decimals
  // are not enough to draw Filip's curve: at its first x, -8.781464495,
  // the printed polynomial is 871.5 (in fractions) where the certified one
  // is 0.7697.
  EXPECT_EQ(r.err,
            "lsqpoly: warning: the coefficients as printed lose the fit: at "
            "x = -8.781464495 they give 872 where the fit gives 0.770; "
            "--digits 11 prints enough digits\n");
  EXPECT_EQ(r.status, 0);
}

// NIST's Filip, refined, with its statistics: the standard errors, the
// residual standard deviation and R squared are NIST's certified values
// to the digits printed (the standard deviations of B0 ... B10
// 298.084530995537, 559.779865474950, 466.477572127796,
// 227.204274477751, 71.6478660875927, 15.2897178747400, 2.23691159816033,
// 0.221624321934227, 0.142363763154724e-1, 0.535617408889821e-3,
// 0.896632837373868e-5; the residual standard deviation 0.334801051324544e-2; R
// squared 0.996727416185620). The t values are the certified estimates over
// them, F = (R^2 / 10) / ((1 - R^2) / 71) and adjusted R^2 = 1 - (1 -
// R^2) 81 / 71. At x = -6 the fitted value's standard error is
// 8.34522151609435703e-4 in exact rational arithmetic. No statistic is
// doubted: the bound of the standard errors is 1.5e-9 (docs/accuracy.md).
TEST(LsqpolyRefined, FilipStatisticsAreCertified) {
  if (kMaxPoints < 82 || kMaxDegree < 10) {
    GTEST_SKIP() << "a build that takes fewer than 82 points or degree 10";
  }
  const RunResult r = run_program(
      kProgram,
      {"--refine", "--stats", "--at", "-6", kExamples + "/nist/Filip.txt"}, "");
  EXPECT_EQ(r.out,
            "-1467.489614 + x^1*-2772.179592 + x^2*-2316.371082 + "
            "x^3*-1127.973941 + x^4*-354.478234 + x^5*-75.124202 + "
            "x^6*-10.875318 + x^7*-1.062215 + x^8*-0.067019 + "
            "x^9*-0.002468 + x^10*-0.000040 \n"
            "Coefficients:\n"
            "          Estimate  Std. Error  t value  Pr(>|t|)\n"
            "x^0   -1467.489614  298.084531   -4.923  5.35e-06\n"
            "x^1   -2772.179592  559.779865   -4.952  4.78e-06\n"
            "x^2   -2316.371082  466.477572   -4.966  4.54e-06\n"
            "x^3   -1127.973941  227.204274   -4.965  4.56e-06\n"
            "x^4    -354.478234   71.647866   -4.948  4.87e-06\n"
            "x^5     -75.124202   15.289718   -4.913  5.55e-06\n"
            "x^6     -10.875318    2.236912   -4.862  6.75e-06\n"
            "x^7      -1.062215    0.221624   -4.793  8.75e-06\n"
            "x^8      -0.067019    0.014236   -4.708  1.21e-05\n"
            "x^9      -0.002468    0.000536   -4.607  1.75e-05\n"
            "x^10     -0.000040    0.000009   -4.494  2.65e-05\n"
            "Residual standard error: 0.00334801 on 71 degrees of freedom\n"
            "R-squared: 0.996727, adjusted R-squared: 0.996266\n"
            "F-statistic: 2162.44 on 10 and 71 degrees of freedom, p-value: "
            "< 2e-16\n"
            "-6.000000 0.886048 0.000835\n");
  // The statistics are not doubted; the coefficients' six decimals are, as
  // in FilipIsCertified.
  EXPECT_EQ(r.err,
            "lsqpoly: warning: the coefficients as printed lose the fit: at "
            "x = -8.781464495 they give 872 where the fit gives 0.770; "
            "--digits 11 prints enough digits\n");
  EXPECT_EQ(r.status, 0);
}

// A cubic through seven points that it nearly fits: the exact
// least-squares solution of these doubles (rational arithmetic) leaves
// residuals of about 1e-15, below the last digit of its coefficients in
// double, and its values at 25, 33 and 100, rounded to double, are
// 7.5526751978430609, 13.177617540249079 and 122.01952494712685, where the
// refined coefficients rounded to double give 7.5526751978430617,
// 13.177617540249081 and 122.01952494712687. Refined, --residuals and
// --at take the refinement carried on in double-double: the residuals
// agree with the exact ones to 1e-9 of themselves (they are proven to
// about 1e-13), the values are the exact solution's.
TEST(LsqpolyRefined, ResidualsBelowTheCoefficientsDigits) {
  const std::string points =
      "19.961179440378114,4.809453923430876\n"
      "23.46635412529682,6.652375005344651\n"
      "25.044965265420785,7.57993478452133\n"
      "26.885234409257126,8.737794731196786\n"
      "29.558681769498314,10.566808292709071\n"
      "32.37771939215915,12.68412097260638\n"
      "32.999567854174856,13.177271550527237\n";
  const double exact[] = {-9.2339126821736873e-17, 2.7293583915033479e-16,
                          2.0876905088681097e-16,  -5.8759159578214894e-16,
                          -7.0344577268240483e-17, 1.248055676375349e-15,
                          -9.7948526654036839e-16};
  const RunResult r = run_program(kProgram,
                                  {"-d", "3", "--refine", "--digits", "17",
                                   "--residuals", "--at", "25,33,100"},
                                  points);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  std::istringstream lines(r.out);
  std::string line;
  std::getline(lines, line);  // the coefficients
  for (const double e : exact) {
    ASSERT_TRUE(std::getline(lines, line));
    std::istringstream fields(line);
    double x = 0.0;
    double y = 0.0;
    double p = 0.0;
    double residual = 0.0;
    fields >> x >> y >> p >> residual;
    ASSERT_FALSE(fields.fail()) << line;
    EXPECT_NEAR(residual, e, 1e-9 * std::fabs(e)) << line;
  }
  ASSERT_TRUE(std::getline(lines, line));
  const std::string label = "sum of squared residuals: ";
  ASSERT_EQ(line.rfind(label, 0), 0U) << line;
  const double rss = std::strtod(line.c_str() + label.size(), nullptr);
  EXPECT_NEAR(rss, 2.9938516049303241e-30, 1e-9 * 2.9938516049303241e-30);
  std::string rest;
  std::getline(lines, rest, '\0');
  EXPECT_EQ(rest,
            "2.5000000000000000e+01 7.5526751978430609e+00\n"
            "3.3000000000000000e+01 1.3177617540249079e+01\n"
            "1.0000000000000000e+02 1.2201952494712685e+02\n");
}

// NIST's Wampler 2, an exact polynomial in decimals: the least-squares
// residuals of the doubles that the decimals round to are about 1e-17 of
// y, which the double coefficients cannot reproduce. Refined, the residual
// standard error is that of the exact solution, 7.0016086273318042e-16 in
// rational arithmetic, proven without a warning.
TEST(LsqpolyRefined, WamplerTwoResidualsKeepTheirDigits) {
  if (kMaxPoints < 21) {
    GTEST_SKIP() << "a build that takes fewer than 21 points";
  }
  const RunResult r = run_program(kProgram,
                                  {"--refine", "--stats", "--digits", "17",
                                   kExamples + "/nist/Wampler2.txt"},
                                  "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  const std::string label = "Residual standard error: ";
  const std::size_t at = r.out.find(label);
  ASSERT_NE(at, std::string::npos) << r.out;
  const double s = std::strtod(r.out.c_str() + at + label.size(), nullptr);
  EXPECT_NEAR(s, 7.0016086273318042e-16, 1e-10 * 7.0016086273318042e-16);
}

// Through one pipe, as at a console, the warning stands above the
// coefficients rather than after them on their line.
TEST(LsqpolyOutput, WarningComesBeforeTheCoefficients) {
  const RunResult r =
      run_merged(kProgram, polynomial_input(1000, 1010, {1, 1, 1}, 2));
  EXPECT_EQ(r.out, warning("9.1e+00", "", kConditioning) +
                       "-8.000000 + x^1*1.023438 + x^2*0.999992 ");
  EXPECT_EQ(r.status, 0);
}

// Yearly x at degree 3: the computed inverse is too poor to prove any
// bound (the exact solution differs from the printed one in its first
// digit); the scaled matrix's inverse in double-double proves one larger
// than the coefficients. They are still printed, after the warning.
TEST(LsqpolyOutput, BoundInDoubleDoubleForTheYearlyCubic) {
  const RunResult r = run_program(kProgram, {}, with_degree("co2.txt", 3));
  EXPECT_EQ(r.err.rfind("lsqpoly: warning: the coefficients may be off by up "
                        "to ",
                        0),
            0U)
      << r.err;
  EXPECT_NE(r.err.find("(as much as the largest coefficient, or more): " +
                       kConditioning),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find(" + x^3*"), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 0);
}

// 1 + x + x^2 at x = 10^7 ... 10^7 + 10 and degree 4: the inversion goes
// through, but neither its inverse nor that of the scaled matrix in
// double-double proves a bound.
TEST(LsqpolyOutput, NoBoundEvenInDoubleDouble) {
  const RunResult r = run_program(
      kProgram, {}, polynomial_input(10000000, 10000010, {1, 1, 1}, 4));
  EXPECT_EQ(r.err,
            "lsqpoly: warning: the coefficients may be inaccurate: no error "
            "bound can be established, as " +
                kConditioning);
  EXPECT_NE(r.out.find(" + x^4*"), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 0);
  // With no bound, the table of CSV says inf for each.
  const RunResult csv =
      run_program(kProgram, {"--format", "csv"},
                  polynomial_input(10000000, 10000010, {1, 1, 1}, 4));
  std::istringstream lines(csv.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "power,coefficient,bound");
  int rows = 0;
  while (std::getline(lines, line)) {
    EXPECT_EQ(line.substr(line.rfind(',')), ",inf") << line;
    rows++;
  }
  EXPECT_EQ(rows, 5);
}

// A read that fails is not the end of the input.

TEST(LsqpolyInput, ReadErrorIsReported) {
  if (std::getenv("TEST_CRLF") != nullptr) {
    GTEST_SKIP() << "under Wine a folder as input reads as empty";
  }
  const RunResult r = run_redirected(kProgram, "/", "/dev/null");
  EXPECT_EQ(r.err, "lsqpoly: cannot read the input: Is a directory\n");
  EXPECT_EQ(r.status, 1);
}

TEST(LsqpolyOutput, FailedWriteIsReported) {
  const RunResult r =
      run_program(kProgram, {}, "3\n0,1\n1,3\n2,5\n1\n", "/dev/full");
  EXPECT_EQ(r.err,
            "lsqpoly: cannot write the result: No space left on device\n");
  EXPECT_EQ(r.status, 1);
}

// A message that cannot be written is a failure: nothing is left to report
// it on, so only the status tells. A run that writes no message is not
// touched.
TEST(LsqpolyOutput, LostMessageIsAFailure) {
  const struct {
    const char* name;
    std::string input;
    int status;
  } cases[] = {
      {"Non-determination", read_file(kExamples + "/vertical.txt"), 1},
      {"warning", polynomial_input(1000, 1010, {1, 1, 1}, 2), 1},
      {"rejected input", "2\n0,1\n", 1},
      {"a fit without a message", "3\n0,1\n1,3\n2,5\n1\n", 0},
  };
  for (const auto& c : cases) {
    const RunResult r = run_program(kProgram, {}, c.input, "", "/dev/full");
    EXPECT_EQ(r.status, c.status) << c.name;
  }
  // A wrong command line keeps its status.
  EXPECT_EQ(run_program(kProgram, {"-x"}, "", "", "/dev/full").status, 2);
}

// Typed at a console, the fit appears as soon as the degree is read; the
// program does not wait for the end of input.
// A word beyond 400 characters, or a line beyond 1,000 that is not a
// comment, ends the run as soon as the limit is passed, with the input
// still open: the separator after it may never come (/dev/zero never
// ended).
TEST(LsqpolyInput, EndlessWordEndsTheRunAtItsLimit) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{},
       "lsqpoly: line 1: expected the point count, but found a word of more "
       "than 400 characters\n"},
      {{"-d", "1"},
       "lsqpoly: line 1: expected a point, but found a line of more than "
       "1000 characters\n"},
  };
  for (const auto& c : cases) {
    Child child(kProgram, c.args);
    // One block of the points' reader, 64 KiB.
    child.send(std::string(std::size_t{1} << 16U, '\0'));
    EXPECT_EQ(child.read_err(c.message.size(), patience_ms()), c.message);
    const RunResult r = child.finish();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
  }
}

TEST(LsqpolyOutput, AnswersBeforeEndOfInput) {
  Child c(kProgram, {});
  c.send("1\n5,3\n");
  EXPECT_TRUE(c.out_quiet(quiet_ms())) << "answered before the degree";
  c.send("0\n");
  EXPECT_EQ(c.read_out(9, patience_ms()), "3.000000 ");
  const RunResult r = c.finish();
  EXPECT_EQ(r.status, 0);
}

}  // namespace
