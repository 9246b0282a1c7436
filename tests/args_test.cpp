// Command lines of both programs: they take no arguments, answer --help and
// -h with a usage text and --version with their version, and refuse
// anything else.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "process.hpp"
#include "read_file.hpp"

namespace {

// Runs lsqpoly and odestep as separate programs and compares their exit status, standard output
// and standard error with expected text. Two tables drive most of it: rows of this type pass
// through run_program and are judged by status and text, while WholeLinesCase rows pass through
// stderr_writes, which also shows how the messages were split into writes. Stand-alone tests then
// check the layout of the help, how lsqpoly quotes bytes under different locales, and what happens
// when standard output cannot be written. The paths, usage lines and refusal builders defined
// between the tests are shared, so a change to a program's usage line is made once here and
// reaches the refusal rows of that program.
struct ArgsCase {
  const char* name;
  std::string program;
  std::vector<std::string> args;
  // The rows use 0 for a run that succeeds, 2 for a command line that is refused, and 1 for a
  // well-formed command line whose work fails, as with a file that cannot be opened. The value
  // also decides which stream text is compared with.
  int status;
  // With status 0: what standard output starts with and a phrase it holds,
  // or with no phrase the whole of standard output. Otherwise: the whole of
  // standard error.
  std::string text;
  // Filling this in loosens the check of standard output from equality to a prefix plus a phrase,
  // which suits long reports. It is read only when status is 0, so a phrase on a refusal row would
  // check nothing.
  std::string phrase;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the same
// namespace as ArgsCase. Without it a failing case would be described by a dump of the struct's
// bytes instead of its name.
void PrintTo(const ArgsCase& c, std::ostream* os) { *os << c.name; }

// The fixture holds no state. It exists to tie the test body below to the rows instantiated under
// the same suite name, and to give the body GetParam.
class CommandLine : public testing::TestWithParam<ArgsCase> {};

// The body picks one of three checks from the row: the whole of standard output, a prefix and a
// phrase of it, or the whole of standard error. In each case the other stream must be empty, so a
// warning beside a good answer fails, and so does partial output before a refusal.
TEST_P(CommandLine, HelpOrRefusal) {
  const ArgsCase& c = GetParam();
  // Input that would make a normal run of either program print something.
  const RunResult r = run_program(c.program, c.args, "1\n5,3\n0\n");
  // EXPECT rather than ASSERT lets the comparisons of the streams run after a wrong status, and
  // the text they print usually tells why the status was wrong.
  EXPECT_EQ(r.status, c.status);
  if (c.status == 0 && c.phrase.empty()) {
    EXPECT_EQ(r.out, c.text);
    EXPECT_EQ(r.err, "");
  } else if (c.status == 0) {
    // rfind with start position 0 can match at index 0 and nowhere else, so this asks whether the
    // output starts with text, without searching the rest. The output is added to the failure
    // message because the two positions alone would not show what was printed.
    EXPECT_EQ(r.out.rfind(c.text, 0), 0U) << r.out;
    EXPECT_NE(r.out.find(c.phrase), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
  } else {
    // The input given to the run holds one point with y = 3, which a normal fit of degree 0
    // answers with 3. Empty output therefore shows that the program stopped at the fault instead
    // of reporting it and carrying on.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.text);
  }
}

// The two arguments look alike but differ: the quoted one stays the literal name, while the bare
// one is a macro that the preprocessor replaces. The macro has to be defined when this file is
// compiled.
const std::string kLsq = program_path("LSQPOLY_BIN", LSQPOLY_BIN);

// count copies of arg, then last.
std::vector<std::string> repeated(const std::size_t count,
                                  const std::string& arg,
                                  const std::string& last) {
  // The result holds count + 1 arguments. For example, repeated(1001, "--at=0", "-") gives 1001
  // values for --at, one more than the 1000 allowed, followed by the operand for standard input.
  std::vector<std::string> args(count, arg);
  args.push_back(last);
  return args;
}
const std::string kOde = program_path("ODESTEP_BIN", ODESTEP_BIN);
// These two lines close the refusals of lsqpoly and are compared byte for byte, final newline
// included. They are separate from the long help text, which is read from a file.
const std::string kLsqUsageLine =
    "Usage: lsqpoly [OPTION]... [FILE]\n"
    "Try 'lsqpoly --help' for more.\n";
// This short form differs from the usage in the help, where --order has a line of its own and
// --plot appears. The two are compared separately, so a new option may call for a change in both
// places.
const std::string kOdeUsageLine =
    "Usage: odestep [--explain | --compare | --order] [--steps N] [PROBLEM]\n"
    "Try 'odestep --help' for more.\n";

// lsqpoly's refusal of an argument: the fault, then the usage.
std::string lsq_refusal(const std::string& fault) {
  // The prefix and the line end are added here, so fault is passed without either. Failures that
  // are not about the command line, such as a file that cannot be opened, carry no usage lines,
  // and their rows spell out the message in full instead of calling this.
  return "lsqpoly: " + fault + "\n" + kLsqUsageLine;
}
std::string ode_refusal(const std::string& fault) {
  // Built like lsq_refusal, but with odestep's name and usage, so a row that pairs kOde with the
  // wrong helper fails on both the prefix and the closing lines.
  return "odestep: " + fault + "\n" + kOdeUsageLine;
}

// The usage texts as written, frozen; lsqpoly's names the limits of the
// default build, 1000000 points and degree 10, which another build changes.
std::string replaced(std::string text, const std::string& from,
                     const std::string& to) {
  // Only the first occurrence is replaced, and a text without the phrase comes back unchanged
  // instead of raising an error. The parameter is taken by value, so the edit does not touch the
  // caller's string.
  const std::size_t at = text.find(from);
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The phrase must stand in the expected file with exactly this wording and on one line, or the
// search misses it. With limits of 1000000 and 10 the replacement changes nothing; with a maximum
// degree of 12 the ending becomes "degree 12". The two macros must hold the limits that the tested
// lsqpoly was built with, or the help rows fail although the program is right.
const std::string kLsqUsage =
    replaced(read_file(EXPECTED_DIR "/lsqpoly-usage.txt"),
             "at most 1000000 points and degree 10",
             "at most " + std::to_string(LSQPOLY_MAX_POINTS) +
                 " points and degree " + std::to_string(LSQPOLY_MAX_DEGREE));
// No limits are substituted here, unlike for lsqpoly, and the rows for odestep write theirs, such
// as 1000000 steps, as plain text. The file is read while namespace-scope objects are initialised,
// outside the body of any test.
const std::string kOdeUsage = read_file(EXPECTED_DIR "/odestep-usage.txt");
// The pieces are joined by the compiler as adjacent string literals, so NUMDEMO_VERSION has to
// expand to a quoted string and not to a bare number.
const std::string kLsqVersion = "lsqpoly (numdemo) " NUMDEMO_VERSION "\n";

// Several rows sit just past a limit. With --order, 7813 steps would need 7813 * 2^7 = 1000064 in
// the last row, beyond the 1000000 allowed, while 7812 gives 999936; an estimated error doubles
// the count, which halves the limit to 3906. The long unknown option is cut to 60 bytes, two
// dashes and 58 letters, before the dots, and the number of 70 digits is cut to 63. Degree limits
// come from LSQPOLY_MAX_DEGREE, so those rows hold for other builds as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    testing::Values(
        ArgsCase{"LsqpolyLongHelp", kLsq, {"--help"}, 0, kLsqUsage, ""},
        // --at: numbers between commas, finite, at most 1000 in all.
        ArgsCase{"AtWord",
                 kLsq,
                 {"--at", "1,x"},
                 2,
                 lsq_refusal("--at takes numbers separated by commas, not "
                             "'1,x'"),
                 ""},
        ArgsCase{"AtEmptyItem",
                 kLsq,
                 {"--at", "1,,2"},
                 2,
                 lsq_refusal("--at takes numbers separated by commas, not "
                             "'1,,2'"),
                 ""},
        ArgsCase{"AtSemicolon",
                 kLsq,
                 {"--at", "1;2"},
                 2,
                 lsq_refusal("--at takes numbers separated by commas, not "
                             "'1;2'"),
                 ""},
        // --degrees: A-B, whole degrees within the build's, A <= B, alone.
        ArgsCase{"DegreesOne",
                 kLsq,
                 {"--degrees", "3"},
                 2,
                 lsq_refusal("--degrees takes a range of degrees A-B with A "
                             "<= B, as 1-5, not '3'"),
                 ""},
        ArgsCase{"DegreesNegative",
                 kLsq,
                 {"--degrees", "-3"},
                 2,
                 lsq_refusal("--degrees takes a range of degrees A-B with A "
                             "<= B, as 1-5, not '-3'"),
                 ""},
        ArgsCase{"DegreesDescending",
                 kLsq,
                 {"--degrees=5-2"},
                 2,
                 lsq_refusal("--degrees takes a range of degrees A-B with A "
                             "<= B, as 1-5, not '5-2'"),
                 ""},
        ArgsCase{"DegreesTrailing",
                 kLsq,
                 {"--degrees", "1-2-3"},
                 2,
                 lsq_refusal("--degrees takes a range of degrees A-B with A "
                             "<= B, as 1-5, not '1-2-3'"),
                 ""},
        ArgsCase{
            "DegreesBeyond",
            kLsq,
            {"--degrees", "1-" + std::to_string(LSQPOLY_MAX_DEGREE + 1)},
            2,
            lsq_refusal("degree " + std::to_string(LSQPOLY_MAX_DEGREE + 1) +
                        " is out of range: the degree is a whole number "
                        "from 0 to " +
                        std::to_string(LSQPOLY_MAX_DEGREE)),
            ""},
        ArgsCase{"DegreesWithStats",
                 kLsq,
                 {"--degrees", "1-2", "--stats"},
                 2,
                 lsq_refusal("--degrees compares whole fits, and takes none of "
                             "--degree, --stats, --residuals, --at and "
                             "--explain"),
                 ""},
        ArgsCase{"DegreesWithDegree",
                 kLsq,
                 {"-d", "2", "--degrees", "1-2"},
                 2,
                 lsq_refusal("--degrees compares whole fits, and takes none of "
                             "--degree, --stats, --residuals, --at and "
                             "--explain"),
                 ""},
        ArgsCase{"SigmaWithoutDegree",
                 kLsq,
                 {"--sigma"},
                 2,
                 lsq_refusal("--sigma reads sigma as a third column of points "
                             "one a line: give the degree with -d, or the "
                             "degrees with --degrees"),
                 ""},
        ArgsCase{"SeparatorWithoutDegree",
                 kLsq,
                 {"--separator", ";"},
                 2,
                 lsq_refusal("--separator, --decimal-comma and --columns read "
                             "points one a line: give the degree with -d, or "
                             "the degrees with --degrees"),
                 ""},
        ArgsCase{"DecimalCommaWithoutDegree",
                 kLsq,
                 {"--decimal-comma"},
                 2,
                 lsq_refusal("--separator, --decimal-comma and --columns read "
                             "points one a line: give the degree with -d, or "
                             "the degrees with --degrees"),
                 ""},
        ArgsCase{"ColumnsWithoutDegree",
                 kLsq,
                 {"--columns", "1,2"},
                 2,
                 lsq_refusal("--separator, --decimal-comma and --columns read "
                             "points one a line: give the degree with -d, or "
                             "the degrees with --degrees"),
                 ""},
        ArgsCase{"UnknownSeparator",
                 kLsq,
                 {"-d", "1", "--separator", "|"},
                 2,
                 lsq_refusal("--separator takes , ; tab or space, not '|'"),
                 ""},
        ArgsCase{"ColumnsOfSigmaWithoutSigma",
                 kLsq,
                 {"-d", "1", "--columns", "1,2,3"},
                 2,
                 lsq_refusal("--columns X,Y,S names a column of sigma, which "
                             "--sigma reads"),
                 ""},
        ArgsCase{"ColumnZero",
                 kLsq,
                 {"-d", "1", "--columns", "0,1"},
                 2,
                 lsq_refusal("--columns takes two or three column numbers "
                             "from 1 to 100, as 1,3 or 1,3,4, not '0,1'"),
                 ""},
        ArgsCase{"OneColumn",
                 kLsq,
                 {"-d", "1", "--columns", "3"},
                 2,
                 lsq_refusal("--columns takes two or three column numbers "
                             "from 1 to 100, as 1,3 or 1,3,4, not '3'"),
                 ""},
        ArgsCase{"FourColumns",
                 kLsq,
                 {"-d", "1", "--columns", "1,2,3,4"},
                 2,
                 lsq_refusal("--columns takes two or three column numbers "
                             "from 1 to 100, as 1,3 or 1,3,4, not '1,2,3,4'"),
                 ""},
        ArgsCase{"ColumnBeyondTheLimit",
                 kLsq,
                 {"-d", "1", "--columns", "1,101"},
                 2,
                 lsq_refusal("--columns takes two or three column numbers "
                             "from 1 to 100, as 1,3 or 1,3,4, not '1,101'"),
                 ""},
        ArgsCase{"EmptyColumn",
                 kLsq,
                 {"-d", "1", "--columns", "1,,2"},
                 2,
                 lsq_refusal("--columns takes two or three column numbers "
                             "from 1 to 100, as 1,3 or 1,3,4, not '1,,2'"),
                 ""},
        ArgsCase{"SignedColumn",
                 kLsq,
                 {"-d", "1", "--columns", "+1,2"},
                 2,
                 lsq_refusal("--columns takes two or three column numbers "
                             "from 1 to 100, as 1,3 or 1,3,4, not '+1,2'"),
                 ""},
        ArgsCase{"SigmaWithTwoColumns",
                 kLsq,
                 {"-d", "1", "--sigma", "--columns", "1,2"},
                 2,
                 lsq_refusal("with --sigma, --columns takes three columns "
                             "X,Y,S: sigma's too"),
                 ""},

        ArgsCase{"FormatUnknown",
                 kLsq,
                 {"--format", "excel"},
                 2,
                 lsq_refusal("--format takes gnuplot, python, spreadsheet or "
                             "csv, not 'excel'"),
                 ""},
        ArgsCase{"FormatWithDegrees",
                 kLsq,
                 {"--format", "csv", "--degrees", "1-2"},
                 2,
                 lsq_refusal("--format writes one fit's coefficients, and "
                             "--degrees compares fits"),
                 ""},
        ArgsCase{"AtTrailingComma",
                 kLsq,
                 {"--at=3,"},
                 2,
                 lsq_refusal("--at takes numbers separated by commas, not "
                             "'3,'"),
                 ""},
        ArgsCase{"AtInfinite",
                 kLsq,
                 {"--at", "2,inf"},
                 2,
                 lsq_refusal("--at takes finite numbers, not '2,inf'"),
                 ""},
        ArgsCase{"AtOverflow",
                 kLsq,
                 {"--at", "1e999"},
                 2,
                 lsq_refusal("--at takes finite numbers, not '1e999'"),
                 ""},
        ArgsCase{"AtTooMany", kLsq, repeated(1001, "--at=0", "-"), 2,
                 lsq_refusal("--at takes at most 1000 numbers in all"), ""},
        ArgsCase{"LsqpolyShortHelp", kLsq, {"-h"}, 0, kLsqUsage, ""},
        ArgsCase{"LsqpolyVersion", kLsq, {"--version"}, 0, kLsqVersion, ""},
        // Help wins over everything else that is well formed.
        ArgsCase{"LsqpolyVersionAndHelp",
                 kLsq,
                 {"--version", "--help"},
                 0,
                 kLsqUsage,
                 ""},
        ArgsCase{
            "LsqpolyHelpWithAFile", kLsq, {"--help", "x"}, 0, kLsqUsage, ""},
        ArgsCase{"LsqpolyExplainAndHelp",
                 kLsq,
                 {"--explain", "--help"},
                 0,
                 kLsqUsage,
                 ""},
        ArgsCase{"LsqpolyUnknown",
                 kLsq,
                 {"-x"},
                 2,
                 lsq_refusal("unknown option '-x'"),
                 ""},
        // Near misses of the options are refused, not taken for them.
        ArgsCase{"LsqpolyShortHelpAndMore",
                 kLsq,
                 {"-hx"},
                 2,
                 lsq_refusal("unknown option '-hx'"),
                 ""},
        ArgsCase{"LsqpolyLongHelpAndMore",
                 kLsq,
                 {"--helpx"},
                 2,
                 lsq_refusal("unknown option '--helpx'"),
                 ""},
        ArgsCase{"LsqpolyVersionWithValue",
                 kLsq,
                 {"--version=1"},
                 2,
                 lsq_refusal("option '--version' takes no value"),
                 ""},
        ArgsCase{"LsqpolySingleDashHelp",
                 kLsq,
                 {"-help"},
                 2,
                 lsq_refusal("unknown option '-help'"),
                 ""},
        ArgsCase{"LsqpolyExplainShort",
                 kLsq,
                 {"--explai"},
                 2,
                 lsq_refusal("unknown option '--explai'"),
                 ""},
        ArgsCase{"LsqpolyExplainWithValue",
                 kLsq,
                 {"--explain=1"},
                 2,
                 lsq_refusal("option '--explain' takes no value"),
                 ""},
        // Bytes of an argument that are no text are shown escaped, on one
        // line.
        ArgsCase{"LsqpolyUnknownWithLineEnd",
                 kLsq,
                 {"--a\nb"},
                 2,
                 lsq_refusal("unknown option '--a\\x0ab'"),
                 ""},
        ArgsCase{"LsqpolyDegreeMissing",
                 kLsq,
                 {"--degree"},
                 2,
                 lsq_refusal("option '--degree' needs a value"),
                 ""},
        ArgsCase{"LsqpolyDegreeNotANumber",
                 kLsq,
                 {"-d", "two"},
                 2,
                 lsq_refusal("--degree takes a whole number, not 'two'"),
                 ""},
        ArgsCase{"LsqpolyDegreeNotWhole",
                 kLsq,
                 {"--degree=1.5"},
                 2,
                 lsq_refusal("--degree takes a whole number, not '1.5'"),
                 ""},
        ArgsCase{"LsqpolyDegreeEmpty",
                 kLsq,
                 {"--degree="},
                 2,
                 lsq_refusal("--degree takes a whole number, not ''"),
                 ""},
        ArgsCase{"LsqpolyDegreeOutOfInt",
                 kLsq,
                 {"-d99999999999999999999"},
                 2,
                 lsq_refusal("degree 99999999999999999999 is out of range: "
                             "the degree is a whole number from 0 to " +
                             std::to_string(LSQPOLY_MAX_DEGREE)),
                 ""},
        // Beyond int, and beyond a 32-bit long, as Windows has: the same
        // message on every system.
        ArgsCase{"LsqpolyDegreeBeyondInt",
                 kLsq,
                 {"-d", "2147483648"},
                 2,
                 lsq_refusal("degree 2147483648 is out of range: the degree "
                             "is a whole number from 0 to " +
                             std::to_string(LSQPOLY_MAX_DEGREE)),
                 ""},
        ArgsCase{"LsqpolyDigitsBeyondLong32",
                 kLsq,
                 {"--digits=4294967296"},
                 2,
                 lsq_refusal("number of digits 4294967296 is out of range: "
                             "the number of digits is a whole number from 1 "
                             "to 17"),
                 ""},
        // A number too long to show whole is cut in the message.
        ArgsCase{"LsqpolyDegreeOfSeventyDigits",
                 kLsq,
                 {"-d", std::string(70, '9')},
                 2,
                 lsq_refusal("degree " + std::string(63, '9') +
                             "... is out of range: the degree is a whole "
                             "number from 0 to " +
                             std::to_string(LSQPOLY_MAX_DEGREE)),
                 ""},
        // Blanks around a whole number are taken alike, before and after.
        ArgsCase{"LsqpolyDigitsBlankAfter",
                 kLsq,
                 {"--digits", "5 "},
                 0,
                 "3.0000e+00 ",
                 ""},
        ArgsCase{"LsqpolyDigitsBlankBefore",
                 kLsq,
                 {"--digits", " 5"},
                 0,
                 "3.0000e+00 ",
                 ""},
        ArgsCase{"LsqpolyDegreeBelowInt",
                 kLsq,
                 {"--degree", "-2147483649"},
                 2,
                 lsq_refusal("degree -2147483649 is out of range: the degree "
                             "is a whole number from 0 to " +
                             std::to_string(LSQPOLY_MAX_DEGREE)),
                 ""},
        ArgsCase{"LsqpolyDegreeNegative",
                 kLsq,
                 {"-d", "-1"},
                 2,
                 lsq_refusal("degree -1 is out of range: the degree is a "
                             "whole number from 0 to " +
                             std::to_string(LSQPOLY_MAX_DEGREE)),
                 ""},
        ArgsCase{
            "LsqpolyDegreeTooHigh",
            kLsq,
            {"--degree", std::to_string(LSQPOLY_MAX_DEGREE + 1)},
            2,
            lsq_refusal("degree " + std::to_string(LSQPOLY_MAX_DEGREE + 1) +
                        " is out of range: the degree is a whole number "
                        "from 0 to " +
                        std::to_string(LSQPOLY_MAX_DEGREE)),
            ""},
        // After "--" every argument is a file, "-" standard input.
        ArgsCase{"LsqpolyDoubleDash",
                 kLsq,
                 {"--", "--weird"},
                 1,
                 "lsqpoly: cannot open '--weird': No such file or "
                 "directory\n",
                 ""},
        // Any number of arguments is taken, as many as the system passes
        // (a Windows command line holds 32,767 characters).
        ArgsCase{"LsqpolyManyArguments", kLsq,
                 std::vector<std::string>(1000, "--explain"), 0,
                 "The data: 1 point (x, y) as read", "3.000000 "},
        ArgsCase{"LsqpolyManyArgumentsLastOneWrong", kLsq,
                 repeated(1000, "-d1", "--nope"), 2,
                 lsq_refusal("unknown option '--nope'"), ""},
        // A long argument is cut in the message, which stays one line.
        ArgsCase{
            "LsqpolyLongUnknown",
            kLsq,
            {"--" + std::string(70, 'a')},
            2,
            lsq_refusal("unknown option '--" + std::string(58, 'a') + "...'"),
            ""},
        ArgsCase{"LsqpolyDigitsZero",
                 kLsq,
                 {"--digits", "0"},
                 2,
                 lsq_refusal("number of digits 0 is out of range: the number "
                             "of digits is a whole number from 1 to 17"),
                 ""},
        ArgsCase{"LsqpolyDigitsEighteen",
                 kLsq,
                 {"--digits=18"},
                 2,
                 lsq_refusal("number of digits 18 is out of range: the number "
                             "of digits is a whole number from 1 to 17"),
                 ""},
        ArgsCase{"LsqpolyDigitsNotANumber",
                 kLsq,
                 {"--digits", "six"},
                 2,
                 lsq_refusal("--digits takes a whole number, not 'six'"),
                 ""},
        ArgsCase{"LsqpolyRefineWithValue",
                 kLsq,
                 {"--refine=yes"},
                 2,
                 lsq_refusal("option '--refine' takes no value"),
                 ""},
        ArgsCase{"LsqpolyTwoFiles",
                 kLsq,
                 {"a.txt", "b.txt"},
                 2,
                 lsq_refusal("more than one file: 'a.txt' and 'b.txt'"),
                 ""},
        ArgsCase{"OdestepLongHelp", kOde, {"--help"}, 0, kOdeUsage, ""},
        ArgsCase{"OdestepShortHelp", kOde, {"-h"}, 0, kOdeUsage, ""},
        ArgsCase{"OdestepVersion",
                 kOde,
                 {"--version"},
                 0,
                 "odestep (numdemo) " NUMDEMO_VERSION "\n",
                 ""},
        ArgsCase{"OdestepUnknown",
                 kOde,
                 {"--stepz=100"},
                 2,
                 ode_refusal("unknown option '--stepz=100'"),
                 ""},
        ArgsCase{"OdestepShortHelpAndMore",
                 kOde,
                 {"-hx"},
                 2,
                 ode_refusal("unknown option '-hx'"),
                 ""},
        ArgsCase{"OdestepLongHelpAndMore",
                 kOde,
                 {"--helpx"},
                 2,
                 ode_refusal("unknown option '--helpx'"),
                 ""},
        ArgsCase{"OdestepVersionWithValue",
                 kOde,
                 {"--version=1"},
                 2,
                 ode_refusal("option '--version' takes no value"),
                 ""},
        ArgsCase{"OdestepEmptyArgument",
                 kOde,
                 {""},
                 2,
                 ode_refusal("unexpected argument ''"),
                 ""},
        // A number alone is taken for a step count that needs its option.
        ArgsCase{"OdestepNumberOperand",
                 kOde,
                 {"120"},
                 2,
                 ode_refusal("unexpected argument '120': for 120 steps, say "
                             "--steps 120"),
                 ""},
        // The hint comes for the numbers --steps takes, and only for them.
        ArgsCase{"OdestepLargestNumberOperand",
                 kOde,
                 {"1000000"},
                 2,
                 ode_refusal("unexpected argument '1000000': for 1000000 "
                             "steps, say --steps 1000000"),
                 ""},
        ArgsCase{"OdestepNumberOperandBeyondTheLimit",
                 kOde,
                 {"1000001"},
                 2,
                 ode_refusal("unexpected argument '1000001'"),
                 ""},
        ArgsCase{"OdestepOneOperand",
                 kOde,
                 {"1"},
                 2,
                 ode_refusal("unexpected argument '1': for 1 step, say "
                             "--steps 1"),
                 ""},
        ArgsCase{"OdestepNumberAndWordOperand",
                 kOde,
                 {"12x"},
                 2,
                 ode_refusal("unexpected argument '12x'"),
                 ""},
        ArgsCase{"OdestepStepsBeyondLong32",
                 kOde,
                 {"--steps", "4294967297"},
                 2,
                 ode_refusal("number of steps 4294967297 is out of range: "
                             "the number of steps is a whole number from 1 "
                             "to 1000000"),
                 ""},
        ArgsCase{"OdestepOperand",
                 kOde,
                 {"0"},
                 2,
                 ode_refusal("unexpected argument '0'"),
                 ""},
        ArgsCase{"OdestepStepsZero",
                 kOde,
                 {"--steps", "0"},
                 2,
                 ode_refusal("number of steps 0 is out of range: the number "
                             "of steps is a whole number from 1 to 1000000"),
                 ""},
        ArgsCase{"OdestepStepsBeyondTheLimit",
                 kOde,
                 {"--steps=1000001"},
                 2,
                 ode_refusal("number of steps 1000001 is out of range: the "
                             "number of steps is a whole number from 1 to "
                             "1000000"),
                 ""},
        ArgsCase{"OdestepStepsNotWhole",
                 kOde,
                 {"--steps", "6e1"},
                 2,
                 ode_refusal("--steps takes a whole number, not '6e1'"),
                 ""},
        ArgsCase{"OdestepStepsWithoutValue",
                 kOde,
                 {"--steps"},
                 2,
                 ode_refusal("option '--steps' needs a value"),
                 ""},
        ArgsCase{"OdestepOrderWithStepsBeyondItsLimit",
                 kOde,
                 {"--order", "--steps", "7813"},
                 2,
                 ode_refusal("--order takes --steps up to 7812, for its last "
                             "row has 2^7 times the steps"),
                 ""},
        ArgsCase{"OdestepEstimatedOrderWithStepsBeyondItsLimit",
                 kOde,
                 {"--order", "--steps", "3907", "--f", "x + y"},
                 2,
                 ode_refusal("--order takes --steps up to 3906, for its last "
                             "row has 2^7 times the steps and its estimate of "
                             "the errors twice as many"),
                 ""},
        ArgsCase{"OdestepCompareWithExplain",
                 kOde,
                 {"--explain", "--compare"},
                 2,
                 ode_refusal("--compare cannot go with --explain"),
                 ""},
        ArgsCase{"OdestepEveryWithoutCompare",
                 kOde,
                 {"--every", "3"},
                 2,
                 ode_refusal("--every goes with --compare"),
                 ""},
        ArgsCase{"OdestepEveryBeyondTheSteps",
                 kOde,
                 {"--compare", "--every", "61"},
                 2,
                 ode_refusal("--every 61 is more than the 60 steps of the run"),
                 ""},
        ArgsCase{"OdestepEmptyInterval",
                 kOde,
                 {"--from", "2", "--to", "4/2"},
                 2,
                 ode_refusal("the interval is empty: --from and --to are both "
                             "2"),
                 ""},
        ArgsCase{"OdestepIntervalBeyondTheDoubles",
                 kOde,
                 {"--from", "-1e308", "--to", "1e308"},
                 2,
                 ode_refusal("the interval from -1e+308 to 1e+308 is longer "
                             "than the doubles reach"),
                 ""},
        ArgsCase{"OdestepValueNotFinite",
                 kOde,
                 {"--y0", "log(0)"},
                 2,
                 ode_refusal("--y0 'log(0)' is not a finite number"),
                 ""},
        ArgsCase{"OdestepValueWithAVariable",
                 kOde,
                 {"--to", "2*x"},
                 2,
                 ode_refusal("--to '2*x': at column 3, unknown name 'x': the "
                             "known names are pi, e, sin, cos, tan, asin, "
                             "acos, atan, sinh, cosh, tanh, exp, log, log10, "
                             "sqrt, abs"),
                 ""},
        ArgsCase{"OdestepBadExpression",
                 kOde,
                 {"--f", "x + * y"},
                 2,
                 ode_refusal("--f 'x + * y': at column 5, expected a number, "
                             "x, y, a function or '('"),
                 ""},
        ArgsCase{"OdestepExactWithY",
                 kOde,
                 {"--exact=exp(y)"},
                 2,
                 ode_refusal("--exact 'exp(y)': at column 5, unknown name 'y': "
                             "the known names are x, pi, e, sin, cos, tan, "
                             "asin, acos, atan, sinh, cosh, tanh, exp, log, "
                             "log10, sqrt, abs"),
                 ""},
        ArgsCase{"OdestepOrderWithExplain",
                 kOde,
                 {"--explain", "--order"},
                 2,
                 ode_refusal("--order cannot go with --explain"),
                 ""},
        ArgsCase{"OdestepManyArguments", kOde,
                 std::vector<std::string>(1000, "--order"), 0,
                 "The error y - exact at x = 8", "Runge_Kutta order"},
        ArgsCase{"OdestepManyArgumentsLastOneWrong", kOde,
                 repeated(1000, "--steps=7", "8"), 2,
                 ode_refusal("unexpected argument '8': for 8 steps, say "
                             "--steps 8"),
                 ""},
        ArgsCase{"OdestepOrderWithValue",
                 kOde,
                 {"--order=2"},
                 2,
                 ode_refusal("option '--order' takes no value"),
                 ""},
        ArgsCase{"OdestepExplainWithValue",
                 kOde,
                 {"--explain=1"},
                 2,
                 ode_refusal("option '--explain' takes no value"),
                 ""}),
    CaseName());

// Every message line goes to standard error in one write, so that runs
// sharing a log do not mangle each other's lines: each write ends a line,
// however the message is put together (a file name, a line number, the
// usage after the fault).
struct WholeLinesCase {
  // Besides labelling the case, the name becomes part of the name of the temporary input file. It
  // must therefore be valid in a file name, and distinct, so that cases running at the same time
  // do not overwrite each other's input.
  const char* name;
  std::string program;
  // An argument that is exactly INPUT stands for the path of the temporary file, which is not
  // known until the test runs. An argument that merely contains the word is passed on as it is.
  std::vector<std::string> args;
  // This is written to the temporary file in every case, even when it is empty. The same file can
  // thus serve as standard input and, through INPUT, as a named operand.
  std::string input;  // the contents of standard input
  // Here INPUT is replaced wherever it occurs, not just as a whole string, because messages put
  // the path in front of other text, as in "INPUT:2:".
  std::string err;    // all of standard error
};

// Needed separately from the overload for ArgsCase, since the lookup goes by the type of the
// parameter.
void PrintTo(const WholeLinesCase& c, std::ostream* os) { *os << c.name; }

class MessageLines : public testing::TestWithParam<WholeLinesCase> {};

// The case is prepared by writing the input file and filling its path into copies of the arguments
// and the expected text. The program is then run through stderr_writes, and the pieces that come
// back are checked twice: one by one for their line ends, and joined for their content.
TEST_P(MessageLines, EachIsOneWrite) {
  // The mere presence of either variable counts, so one that is set to an empty value skips the
  // test too.
  if (std::getenv("TEST_WRAPPER") != nullptr ||
      std::getenv("TEST_CRLF") != nullptr) {
    // GTEST_SKIP returns from the test body at once, before the temporary file is created, so
    // there is nothing to clean up on this path.
    GTEST_SKIP() << "counts the writes of the program itself";
  }
  const WholeLinesCase& c = GetParam();
  // TempDir returns a path that already ends in a separator, so the file name is simply appended.
  const std::string input =
      testing::TempDir() + "message-lines-" + c.name + ".txt";
  {
    // Mode "w" empties a file left over from an earlier run, so old contents cannot leak into this
    // case.
    std::FILE* f = std::fopen(input.c_str(), "w");
    // ASSERT ends the test here, which is needed because the calls below must not be given a null
    // stream.
    ASSERT_NE(f, nullptr);
    std::fputs(c.input.c_str(), f);
    // Closing flushes the buffered text to disk. It has to happen before the program is started,
    // or the program could read an empty or incomplete file.
    std::fclose(f);
  }
  // GetParam returns a reference to a constant row, so the placeholders are filled in on a copy.
  std::vector<std::string> args = c.args;
  for (std::string& a : args) {
    if (a == "INPUT") {
      a = input;
    }
  }
  std::string err = c.err;
  // The search starts again at the front after each replacement and ends when no INPUT is left. It
  // relies on the path not containing that word itself, so a case name, being part of the path,
  // must not contain it either.
  for (std::size_t at = err.find("INPUT"); at != std::string::npos;
       at = err.find("INPUT")) {
    // 5 is the length of "INPUT". The text after the placeholder is kept, so "INPUT:2: expected"
    // becomes the path followed by ":2: expected".
    err.replace(at, 5, input);
  }
  // The result keeps the boundaries between writes, which run_program's single err string would
  // lose. Those boundaries are what this test is about.
  const std::vector<std::string> writes = stderr_writes(c.program, args, input);
  std::string all;
  for (const std::string& w : writes) {
    EXPECT_FALSE(w.empty());
    // Only the last byte of a write is looked at. A refusal of three lines passes whether it is
    // sent in one write or in three, but a line begun in one write and finished in the next fails,
    // because the first piece does not end in a line end.
    EXPECT_EQ(w.back(), '\n') << "a write that ends no line: " << w;
    all += w;
  }
  // Joining the pieces checks content and order together. It also catches a program that wrote
  // nothing, for which the loop above would run zero times and find no fault.
  EXPECT_EQ(all, err);
  // The checks above are EXPECTs, which do not leave the test, so the file is removed after a
  // mismatch as well.
  std::remove(input.c_str());
}

// The rows cover messages put together in different ways: a quoted file name, a file name with a
// line number, a line without the program's name followed by one with it, and a fault followed by
// two usage lines. In NonDetermination both points have x = 1, so there is one distinct x for the
// two coefficients of degree 1. The missing file's name is 13 + 40 = 53 bytes, short enough to be
// shown whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageLines,
    testing::Values(
        WholeLinesCase{"MissingFile",
                       kLsq,
                       {"no-such-file-" + std::string(40, 'x')},
                       "",
                       "lsqpoly: cannot open 'no-such-file-" +
                           std::string(40, 'x') +
                           "': No such file or directory\n"},
        WholeLinesCase{"BadLineOfAFile",
                       kLsq,
                       {"-d", "1", "INPUT"},
                       "0,1\n1,x\n",
                       "lsqpoly: INPUT:2: expected y of point 2, a number, "
                       "but found \"x\"\n"},
        WholeLinesCase{"NonDetermination",
                       kLsq,
                       {"INPUT"},
                       "2\n1,1\n1,2\n1\n",
                       "Non-determination\nlsqpoly: 1 distinct x value "
                       "cannot determine the 2 coefficients of a degree-1 "
                       "polynomial; fit degree 0, or add points at other x "
                       "values\n"},
        WholeLinesCase{"UnknownOption",
                       kLsq,
                       {"--nope"},
                       "",
                       lsq_refusal("unknown option '--nope'")},
        WholeLinesCase{"UnexpectedArgument",
                       kOde,
                       {"7"},
                       "",
                       ode_refusal("unexpected argument '7': for 7 steps, "
                                   "say --steps 7")}),
    CaseName());

// The help's first screen: at a terminal of 80 x 24, whose last line the
// shell's next prompt takes, the first 21 lines hold the usage, the
// commonest forms and every option the program takes, and no line of the
// help is wider than the screen.
struct FirstScreen {
  std::string program;
  // The entries are searched for as plain substrings, so the spacing and the names of the values
  // must match the help exactly: "-d, --degree M" is not found if the help writes it with two
  // blanks.
  std::vector<std::string> options;  // as the help names them
};

TEST(Help, FirstScreenHoldsEveryOption) {
  // The lists are kept by hand and not derived from the programs. An option added to a program is
  // not checked here until its entry is added as well.
  const FirstScreen programs[] = {
      {kLsq,
       {"Usage: lsqpoly",
        "lsqpoly data.txt",
        "lsqpoly -d 2 data.csv",
        "-d, --degree M",
        "--refine",
        "--digits N",
        "--stats",
        "--residuals",
        "--at X",
        "--degrees A-B",
        "--sigma",
        "--format FORM",
        "--separator C",
        "--decimal-comma",
        "--columns X,Y",
        "--plot FILE",
        "--explain",
        "-h, --help",
        "--version",
        "(none or -: standard input)"}},
      {kOde,
       // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one line, split
       {"Usage: odestep [--explain | --compare] [--steps N] [--plot FILE] "
        "[PROBLEM]",
        "odestep --order [--steps N] [--plot FILE] [PROBLEM]",
        "odestep --help | --version", "--explain", "--compare", "--every K",
        "--order", "--plot FILE", "--steps N", "--f EXPR", "--from X0",
        "--to X1", "--y0 Y0", "--exact EXPR"}},
  };
  for (const FirstScreen& p : programs) {
    const RunResult r = run_program(p.program, {"--help"}, "");
    // A failure here leaves the whole test, so the programs later in the list are not examined.
    // Without a good run there would be no help text to measure.
    ASSERT_EQ(r.status, 0);
    std::istringstream lines(r.out);
    std::string screen;
    std::string line;
    for (int row = 0; std::getline(lines, line); row++) {
      // The width is checked on every line of the help, also past the first screen. size counts
      // bytes, so a character outside ASCII would count as more than one column.
      EXPECT_LE(line.size(), 80U) << p.program << ": " << line;
      // row starts at 0, so rows 0 to 20 are the 21 lines kept. The line end is put back after
      // getline drops it, which stops an entry from matching across two lines.
      if (row < 21) {
        screen += line + "\n";
      }
    }
    for (const std::string& option : p.options) {
      // EXPECT lets the loop go on, so one run names all the entries that are absent from the
      // first screen.
      EXPECT_NE(screen.find(option), std::string::npos)
          << p.program << " --help shows " << option << " past line 21";
    }
  }
}

#ifndef _WIN32
// In a UTF-8 locale a message shows UTF-8 as it is: a file's name, and a
// word of the input. Bytes that are not UTF-8, control characters (C1's
// included) and characters that show nothing (the byte-order mark) stay
// escaped, and so does everything outside a UTF-8 locale.
// The tests skip through Wine, which would run env itself.
bool wrapped() {
  // These are the same two variables that MessageLines checks. As there, it matters whether they
  // are set, not what they hold.
  return std::getenv("TEST_WRAPPER") != nullptr ||
         std::getenv("TEST_CRLF") != nullptr;
}

// Runs lsqpoly through env, so that the locale changes for the child and not for the test program.
// The caller gives just the value of LANG and the arguments of lsqpoly.
RunResult run_in_locale(const std::string& locale,
                        const std::vector<std::string>& args,
                        const std::string& input) {
  // LC_ALL takes precedence over LC_CTYPE, and LC_CTYPE over LANG, so both are removed; a setting
  // inherited from the developer's shell would otherwise override the locale under test. The order
  // matters to env as well: its options come first, then the assignment, then the program.
  std::vector<std::string> all = {"-u",       "LC_ALL",         "-u",
                                  "LC_CTYPE", "LANG=" + locale, kLsq};
  // The arguments go after the program's path. Placed before it, something like -d would be read
  // as an option of env.
  all.insert(all.end(), args.begin(), args.end());
  return run_program("/usr/bin/env", all, input);
}

TEST(LsqpolyMessages, ShowUtf8AsItIsInAUtf8Locale) {
  if (wrapped()) {
    GTEST_SKIP() << "env runs the Linux way";
  }
  // The literal is split because a hexadecimal escape takes in as many hexadecimal digits as
  // follow it. Since b is one, "\x9cbung" in one piece would be read as the escape \x9cb and then
  // "ung".
  const std::string missing =
      "/nonexistent/\xc3\x9c"
      "bung.csv";
  EXPECT_EQ(run_in_locale("C.UTF-8", {"-d", "1", missing}, "").err,
            "lsqpoly: cannot open '/nonexistent/\xc3\x9c"
            "bung.csv': No "
            "such file or directory\n");
  // The codeset is spelled "utf8" here, in lower case and without a hyphen, and has to be
  // recognised just like "UTF-8".
  EXPECT_EQ(run_in_locale("de_DE.utf8", {"-d", "1", missing}, "").err,
            "lsqpoly: cannot open '/nonexistent/\xc3\x9c"
            "bung.csv': No "
            "such file or directory\n");
  // The doubled backslashes stand for real backslashes in the message: the two bytes of the letter
  // come out as eight visible characters. No split is needed here, for the b follows ordinary text
  // and not an escape.
  EXPECT_EQ(run_in_locale("C", {"-d", "1", missing}, "").err,
            "lsqpoly: cannot open '/nonexistent/\\xc3\\x9cbung.csv': No "
            "such file or directory\n");
  // U+00DC, then a C1 control (C2 85), a byte-order mark, a lone
  // continuation byte and a cut-off sequence.
  const std::string word = "0 \xc3\x9c\xc2\x85\xef\xbb\xbf\x80\xe2\x82\n";
  // The first two bytes form a printable letter and appear raw. The eight after them are escaped
  // one by one: two of the control character, three of the byte-order mark, the lone 80, and the
  // two of a three-byte sequence that lacks its end. A bad sequence thus loses no bytes in the
  // message.
  EXPECT_EQ(run_in_locale("C.UTF-8", {"-d", "0"}, word).err,
            "lsqpoly: line 1: expected y of point 1, a number, but found "
            "\"\xc3\x9c\\xc2\\x85\\xef\\xbb\\xbf\\x80\\xe2\\x82\"\n");
}

// Only a well-formed printable character is shown: a lead byte without its
// continuation, an over-long form and a zero-width space stay escaped; a
// locale that merely resembles UTF-8 shows nothing raw, and an empty
// LC_ALL gives way to LANG.
TEST(LsqpolyMessages, ShowOnlyWellFormedCharacters) {
  if (wrapped()) {
    GTEST_SKIP() << "env runs the Linux way";
  }
  // In order: two lead bytes C3 with no continuation, E0 80 80 as an over-long form of U+0000, E2
  // 80 8B for the zero-width space U+200B, and CE A9 for the Greek capital omega U+03A9. The valid
  // letter comes last, so it also shows that decoding recovers after the bad bytes.
  const std::string word = "0 \xc3\xc3\xe0\x80\x80\xe2\x80\x8b\xce\xa9\n";
  const std::string shown =
      "lsqpoly: line 1: expected y of point 1, a number, but found "
      "\"\\xc3\\xc3\\xe0\\x80\\x80\\xe2\\x80\\x8b\xce\xa9\"\n";
  EXPECT_EQ(run_in_locale("C.UTF-8", {"-d", "0"}, word).err, shown);
  // This run calls env directly because run_in_locale removes LC_ALL, while here the variable must
  // exist and be empty. The result has to equal that of the run before it.
  EXPECT_EQ(
      run_program(
          "/usr/bin/env",
          {"-u", "LC_CTYPE", "LC_ALL=", "LANG=C.UTF-8", kLsq, "-d", "0"}, word)
          .err,
      shown);
  // The input is the same omega that was shown raw above, so the name of the codeset is what makes
  // the difference: one changed letter, and both bytes are escaped.
  EXPECT_EQ(run_in_locale("C.XTF-8", {"-d", "0"}, "0 \xce\xa9\n").err,
            "lsqpoly: line 1: expected y of point 1, a number, but found "
            "\"\\xce\\xa9\"\n");
}

// A file's name before the line of a message, whole, shows as it is too.
TEST(LsqpolyMessages, FileNameBeforeTheLine) {
  if (wrapped()) {
    GTEST_SKIP() << "env runs the Linux way";
  }
  // No split is needed after \xa9 here, since m is not a hexadecimal digit and so ends the escape.
  const std::string path = testing::TempDir() + "\xce\xa9mega.txt";
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("1\n0,a\n0\n", f);
  std::fclose(f);
  // The file is named as an operand and standard input is left empty, so the text can come only
  // from the file. The path is expected in full, whatever directory TempDir puts before the name.
  EXPECT_EQ(run_in_locale("C.UTF-8", {path}, "").err,
            "lsqpoly: " + path +
                ":2: expected y of point 1, a number, but found \"a\"\n");
  std::remove(path.c_str());
}

// A usage error quotes the argument the same way, cut after 60 bytes.
TEST(LsqpolyMessages, QuoteArgumentsAlike) {
  if (wrapped()) {
    GTEST_SKIP() << "env runs the Linux way";
  }
  const RunResult r = run_in_locale("en_US.UTF-8", {"--\xce\xa9"}, "");
  // Only the text before the first line end is compared. The usage lines that follow a refusal are
  // covered by the CommandLine cases.
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "lsqpoly: unknown option '--\xce\xa9'");
  // The name is 59 + 2 = 61 bytes, one over the limit, and the cut at 60 would fall between the
  // two bytes of the omega. The expected text therefore stops at 59 letters, with the omega
  // dropped whole.
  const std::string name = std::string(59, 'a') + "\xce\xa9";
  EXPECT_EQ(run_in_locale("C.UTF-8", {"-d", "1", name}, "").err,
            "lsqpoly: cannot open '" + std::string(59, 'a') +
                "...': No such file or directory\n");
}

// A message cuts a long word after 40 bytes, never inside a character.
TEST(LsqpolyMessages, CutNoCharacterInTwo) {
  if (wrapped()) {
    GTEST_SKIP() << "env runs the Linux way";
  }
  // The word is 39 + 2 + 1 = 42 bytes, and byte 40 is the first half of the two-byte letter, so
  // the message must fall back to 39 letters. The b is a separate literal because it would
  // otherwise be taken into the escape before it.
  std::string word = "0 " + std::string(39, 'a') + "\xc3\x9c" + "b\n";
  EXPECT_EQ(run_in_locale("C.UTF-8", {"-d", "0"}, word).err,
            "lsqpoly: line 1: expected y of point 1, a number, but found "
            "\"" +
                std::string(39, 'a') + "...\"\n");
}
#endif

// A usage text or version that cannot be written is reported, not passed
// off as success.
TEST(CommandLineOutput, FailedWriteIsReported) {
  // The two rows pair the programs with different options, so a short text and a long one are both
  // tried. A short text can sit in the output buffer until it is flushed, where the error first
  // appears; a longer one may fail earlier.
  const struct {
    std::string program;
    const char* arg;
    const char* err;
  } cases[] = {
      {kLsq, "--version",
       "lsqpoly: cannot write to standard output: No space left on device\n"},
      {kOde, "--help",
       "odestep: cannot write to standard output: No space left on device\n"},
  };
  for (const auto& c : cases) {
    // The last argument sends standard output to /dev/full, a device that can be opened but fails
    // writes with the error for a full disk. That is where "No space left on device" in the
    // expected messages comes from.
    const RunResult r = run_program(c.program, {c.arg}, "", "/dev/full");
    // The comparison is with the whole of standard error, so the usage lines must not follow: the
    // command line was correct and only the output failed.
    EXPECT_EQ(r.err, c.err) << c.program << " " << c.arg;
    // The status is 1, as for a file that cannot be opened, and not the 2 of a refused command
    // line, so a calling script can tell the two apart.
    EXPECT_EQ(r.status, 1) << c.program << " " << c.arg;
  }
}

}  // namespace
