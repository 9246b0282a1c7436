// Command lines of both programs: they take no arguments, answer --help and
// -h with a usage text and --version with their version, and refuse
// anything else.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.hpp"
#include "process.hpp"
#include "read_file.hpp"

namespace {

struct ArgsCase {
  const char* name;
  std::string program;
  std::vector<std::string> args;
  int status;
  // With status 0: what standard output starts with and a phrase it holds,
  // or with no phrase the whole of standard output. Otherwise: the whole of
  // standard error.
  std::string text;
  std::string phrase;
};

void PrintTo(const ArgsCase& c, std::ostream* os) { *os << c.name; }

class CommandLine : public testing::TestWithParam<ArgsCase> {};

TEST_P(CommandLine, HelpOrRefusal) {
  const ArgsCase& c = GetParam();
  // Input that would make a normal run of either program print something.
  const RunResult r = run_program(c.program, c.args, "1\n5,3\n0\n");
  EXPECT_EQ(r.status, c.status);
  if (c.status == 0 && c.phrase.empty()) {
    EXPECT_EQ(r.out, c.text);
    EXPECT_EQ(r.err, "");
  } else if (c.status == 0) {
    EXPECT_EQ(r.out.rfind(c.text, 0), 0U) << r.out;
    EXPECT_NE(r.out.find(c.phrase), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.text);
  }
}

const std::string kLsq = program_path("LSQPOLY_BIN", LSQPOLY_BIN);
const std::string kOde = program_path("ODESTEP_BIN", ODESTEP_BIN);
const std::string kLsqRefusal =
    "lsqpoly: takes no arguments; the data come on standard input (try "
    "'lsqpoly --help')\n";
const std::string kOdeRefusal =
    "odestep: takes no arguments (try 'odestep --help')\n";

// The usage texts as written, frozen; lsqpoly's names the limits of the
// default build, 11 points and degree 5, which another capacity changes.
std::string replaced(std::string text, const std::string& from,
                     const std::string& to) {
  const std::size_t at = text.find(from);
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

const std::string kLsqUsage = replaced(
    replaced(read_file(EXPECTED_DIR "/lsqpoly-usage.txt"), "(at most 11)",
             "(at most " + std::to_string(LSQPOLY_CAPACITY) + ")"),
    "(0 to 5)", "(0 to " + std::to_string((LSQPOLY_CAPACITY - 1) / 2) + ")");
const std::string kOdeUsage = read_file(EXPECTED_DIR "/odestep-usage.txt");

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    testing::Values(
        ArgsCase{"LsqpolyLongHelp", kLsq, {"--help"}, 0, kLsqUsage, ""},
        ArgsCase{"LsqpolyShortHelp", kLsq, {"-h"}, 0, kLsqUsage, ""},
        ArgsCase{"LsqpolyVersion",
                 kLsq,
                 {"--version"},
                 0,
                 "lsqpoly (numdemo) " NUMDEMO_VERSION "\n",
                 ""},
        ArgsCase{"LsqpolyVersionWithMore",
                 kLsq,
                 {"--version", "--help"},
                 2,
                 kLsqRefusal,
                 ""},
        ArgsCase{"LsqpolyUnknown", kLsq, {"-x"}, 2, kLsqRefusal, ""},
        // Near misses of the options are refused, not taken for them.
        ArgsCase{"LsqpolyShortHelpAndMore", kLsq, {"-hx"}, 2, kLsqRefusal, ""},
        ArgsCase{
            "LsqpolyLongHelpAndMore", kLsq, {"--helpx"}, 2, kLsqRefusal, ""},
        ArgsCase{"LsqpolyVersionWithValue",
                 kLsq,
                 {"--version=1"},
                 2,
                 kLsqRefusal,
                 ""},
        ArgsCase{"LsqpolySingleDashHelp", kLsq, {"-help"}, 2, kLsqRefusal, ""},
        ArgsCase{"LsqpolyDataFile", kLsq, {"points.txt"}, 2, kLsqRefusal, ""},
        ArgsCase{
            "LsqpolyHelpWithMore", kLsq, {"--help", "x"}, 2, kLsqRefusal, ""},
        ArgsCase{"OdestepLongHelp", kOde, {"--help"}, 0, kOdeUsage, ""},
        ArgsCase{"OdestepShortHelp", kOde, {"-h"}, 0, kOdeUsage, ""},
        ArgsCase{"OdestepVersion",
                 kOde,
                 {"--version"},
                 0,
                 "odestep (numdemo) " NUMDEMO_VERSION "\n",
                 ""},
        ArgsCase{"OdestepUnknown", kOde, {"--steps=100"}, 2, kOdeRefusal, ""},
        ArgsCase{"OdestepShortHelpAndMore", kOde, {"-hx"}, 2, kOdeRefusal, ""},
        ArgsCase{
            "OdestepLongHelpAndMore", kOde, {"--helpx"}, 2, kOdeRefusal, ""},
        ArgsCase{"OdestepVersionWithValue",
                 kOde,
                 {"--version=1"},
                 2,
                 kOdeRefusal,
                 ""},
        ArgsCase{"OdestepEmptyArgument", kOde, {""}, 2, kOdeRefusal, ""},
        // --explain combines with nothing, and has no near-misses.
        ArgsCase{"LsqpolyExplainAndHelp",
                 kLsq,
                 {"--explain", "--help"},
                 2,
                 kLsqRefusal,
                 ""},
        ArgsCase{"LsqpolyHelpAndExplain",
                 kLsq,
                 {"--help", "--explain"},
                 2,
                 kLsqRefusal,
                 ""},
        ArgsCase{"LsqpolyExplainTwice",
                 kLsq,
                 {"--explain", "--explain"},
                 2,
                 kLsqRefusal,
                 ""},
        ArgsCase{"LsqpolyExplainShort", kLsq, {"--explai"}, 2, kLsqRefusal, ""},
        ArgsCase{"OdestepExplainAndVersion",
                 kOde,
                 {"--explain", "--version"},
                 2,
                 kOdeRefusal,
                 ""},
        ArgsCase{"OdestepExplainWithValue",
                 kOde,
                 {"--explain=1"},
                 2,
                 kOdeRefusal,
                 ""}),
    CaseName());

// A usage text or version that cannot be written is reported, not passed
// off as success.
TEST(CommandLineOutput, FailedWriteIsReported) {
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
    const RunResult r = run_program(c.program, {c.arg}, "", "/dev/full");
    EXPECT_EQ(r.err, c.err) << c.program << " " << c.arg;
    EXPECT_EQ(r.status, 1) << c.program << " " << c.arg;
  }
}

}  // namespace
