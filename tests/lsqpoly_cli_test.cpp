// End-to-end tests: run the built lsqpoly on given standard input and check
// standard output, standard error and exit status exactly.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "case_name.hpp"
#include "process.hpp"

namespace {

const std::string kProgram = program_path("LSQPOLY_BIN", LSQPOLY_BIN);
const std::string kExamples = EXAMPLES_DIR;

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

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

// A y made of a control byte, a quote, a backslash, a NUL and a byte above
// ASCII.
const char kControlBytes[] = "1\n0,\x01\"\\\x00\xff\n0\n";

const std::string kNonDet = "Non-determination\n";
const std::string kLine = "1.000000 + x^1*2.000000 ";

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
        // Degree 0 keeps x out of the sums: only the ordinate reaches P.
        CliCase{"NanPrintsWithoutSign", "1\n0,-nan\n0\n", "nan ", "", 0},
        CliCase{"PositiveNan", "1\n0,nan\n0\n", "nan ", "", 0},
        CliCase{"Infinity", "1\n0,inf\n0\n", "inf ", "", 0},
        CliCase{"NegativeInfinity", "1\n0,-inf\n0\n", "-inf ", "", 0},
        CliCase{"TinyNegativePrintsNegativeZero", "1\n0,-1e-300\n0\n",
                "-0.000000 ", "", 0},
        // A negative degree leaves nothing to print.
        CliCase{"NegativeDegree", "2\n0,1\n1,2\n-1\n", "", "", 0},
        CliCase{"MostNegativeDegree", "2\n0,1\n1,2\n-2147483648\n", "", "", 0}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Undetermined, Lsqpoly,
    testing::Values(
        CliCase{"NoPoints", "0\n2\n", "", kNonDet, 0},
        CliCase{"NoPointsDegreeZero", "0\n0\n", "", kNonDet, 0},
        CliCase{"SameAbscissa", "3\n1,1\n1,2\n1,3\n1\n", "", kNonDet, 0},
        CliCase{"TooFewPoints", "2\n0,1\n1,2\n2\n", "", kNonDet, 0},
        CliCase{"NegativeCount", "-3\n2\n", "", kNonDet, 0},
        CliCase{"MostNegativeCount", "-2147483648\n0\n", "", kNonDet, 0}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Rejected, Lsqpoly,
    testing::Values(
        CliCase{"EmptyInput", "", "",
                "lsqpoly: line 1: expected the point count, but the input "
                "ended\n",
                1},
        CliCase{"CountNotANumber", "abc\n", "",
                "lsqpoly: line 1: expected the point count, a whole number, "
                "but found \"abc\"\n",
                1},
        CliCase{"CountNotWhole", "3.0\n", "",
                "lsqpoly: line 1: expected the point count, a whole number, "
                "but found \"3.0\"\n",
                1},
        CliCase{"TooManyPoints", "12\n", "",
                "lsqpoly: line 1: 12 points are too many: at most 11 points "
                "are accepted\n",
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
                "2, but found white space\n",
                1},
        CliCase{"WrongSeparator", "1\n0;1\n0\n", "",
                "lsqpoly: line 2: expected x of point 1, a number, but found "
                "\"0;1\"\n",
                1},
        CliCase{"MissingX", "1\n,1\n0\n", "",
                "lsqpoly: line 2: expected x of point 1, a number, but found "
                "\",\"\n",
                1},
        CliCase{"EndAfterX", "1\n0", "",
                "lsqpoly: line 2: expected a comma after x of point 1, but "
                "the input ended\n",
                1},
        CliCase{"EndAfterComma", "1\n0,\n", "",
                "lsqpoly: line 2: expected y of point 1, but the input "
                "ended\n",
                1},
        CliCase{"ThreeNumbersInAPoint", "2\n0,1,2\n", "",
                "lsqpoly: line 2: expected y of point 1, a number, but found "
                "\"1,2\"\n",
                1},
        CliCase{"TooFewPointsGiven", "3\n0,1\n1,3\n", "",
                "lsqpoly: line 3: expected x of point 3, but the input "
                "ended\n",
                1},
        CliCase{"ControlBytesAreEscaped",
                std::string(kControlBytes, sizeof kControlBytes - 1), "",
                "lsqpoly: line 2: expected y of point 1, a number, but found "
                "\"\\x01\\\"\\\\\\x00\\xff\"\n",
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
        CliCase{"MissingDegree", "1\n5,3\n", "",
                "lsqpoly: line 2: expected the degree, but the input ended\n",
                1},
        CliCase{"DegreeNotANumber", "1\n5,3\nx\n", "",
                "lsqpoly: line 3: expected the degree, a whole number, but "
                "found \"x\"\n",
                1},
        CliCase{"DegreeTooHigh", "1\n5,3\n6\n", "",
                "lsqpoly: line 3: degree 6 is too high: at most degree 5 is "
                "accepted\n",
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
        CliCase{"ExampleVertical", read_file(kExamples + "/vertical.txt"), "",
                kNonDet, 0}),
    CaseName());

TEST(LsqpolyOutput, FailedWriteIsReported) {
  const RunResult r =
      run_program(kProgram, {}, "3\n0,1\n1,3\n2,5\n1\n", "/dev/full");
  EXPECT_EQ(r.err,
            "lsqpoly: cannot write the result: No space left on device\n");
  EXPECT_EQ(r.status, 1);
}

// Typed at a console, the fit appears as soon as the degree is read; the
// program does not wait for the end of input.
TEST(LsqpolyOutput, AnswersBeforeEndOfInput) {
  Child c(kProgram, {});
  c.send("1\n5,3\n");
  EXPECT_TRUE(c.out_quiet(200)) << "answered before the degree";
  c.send("0\n");
  EXPECT_EQ(c.read_out(9, 15000), "3.000000 ");
  const RunResult r = c.finish();
  EXPECT_EQ(r.status, 0);
}

}  // namespace
