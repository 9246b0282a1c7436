// Both programs at a console, on a pseudo-terminal: the help a person gets
// there (lsqpoly's hint and line end, odestep's prompt at each pause) goes
// to standard error or to the terminal itself, and a terminal changes no
// byte of what a pipe or file receives.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "process.hpp"
#include "read_file.hpp"

namespace {

const std::string kLsqpoly = program_path("LSQPOLY_BIN", LSQPOLY_BIN);
const std::string kOdestep = program_path("ODESTEP_BIN", ODESTEP_BIN);
const std::string kTables = read_file(EXPECTED_DIR "/odestep.txt");

// A pseudo-terminal is a POSIX device: a Windows build under Wine does not
// see it as a console, so the tests are skipped there.
template <typename Base>
class OnATerminal : public Base {
 protected:
  void SetUp() override {
    if (std::getenv("TEST_CRLF") != nullptr) {
      GTEST_SKIP() << "a pseudo-terminal is no console to Windows";
    }
  }
};

const std::string kHint =
    "lsqpoly: type the number of points, the points as x,y and the degree, "
    "separated by blanks or line ends ('lsqpoly --help' says more)\n";
const std::string kLine = "1.000000 + x^1*2.000000 ";
const std::string kFit = "3\n0,1\n1,3\n2,5\n1\n";

struct ConsoleCase {
  const char* name;
  unsigned terminal;
  std::string input;
  std::string out;
  std::string err;
  int status;
  std::vector<std::string> args = {};
};

void PrintTo(const ConsoleCase& c, std::ostream* os) { *os << c.name; }

class LsqpolyConsole : public OnATerminal<testing::TestWithParam<ConsoleCase>> {
};

TEST_P(LsqpolyConsole, AddsOnlyTheHelpOfAConsole) {
  const ConsoleCase& c = GetParam();
  Child child(kLsqpoly, c.args, "", false, "", -1, c.terminal);
  child.send(c.input);
  const RunResult r = child.finish();
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LsqpolyConsole,
    testing::Values(
        // The hint stands before anything is read, on standard error.
        ConsoleCase{"InputAtAConsole", kTerminalInput, kFit, kLine, kHint, 0},
        // The coefficients end their line only on a terminal.
        ConsoleCase{"OutputAtAConsole", kTerminalOutput, kFit, kLine + "\n", "",
                    0},
        ConsoleCase{"BothAtAConsole", kTerminalInput | kTerminalOutput, kFit,
                    kLine + "\n", kHint, 0},
        // No coefficients, no line end: the messages end their own lines.
        ConsoleCase{"NonDeterminationAtAConsole",
                    kTerminalInput | kTerminalOutput, "0\n1\n", "",
                    kHint + "Non-determination\nlsqpoly: without points the 2 "
                            "coefficients of a degree-1 polynomial cannot be "
                            "determined\n",
                    0},
        ConsoleCase{"RejectedAtAConsole", kTerminalInput | kTerminalOutput,
                    "help\n", "",
                    kHint +
                        "lsqpoly: line 1: expected the point count, a whole "
                        "number, but found \"help\"; try 'lsqpoly --help'\n",
                    1},
        // Points only: the hint says how to end them.
        ConsoleCase{"PointsOnlyAtAConsole",
                    kTerminalInput,
                    "0,1\n1,3\n2 5\n",
                    kLine,
                    "lsqpoly: type the points, one x,y or x y a line, and end "
                    "them with Ctrl-D (Ctrl-Z and Enter on Windows)\n",
                    0,
                    {"-d", "1"}},
        // Data from a file: nothing to type, so no hint.
        ConsoleCase{"FileAtAConsole",
                    kTerminalInput,
                    "",
                    kLine,
                    "",
                    0,
                    {EXAMPLES_DIR "/line.txt"}},
        // Pipes on both sides: the exact bytes, nothing added.
        ConsoleCase{"NoConsole", 0, kFit, kLine, "", 0}),
    CaseName());

using OdestepConsole = OnATerminal<testing::Test>;

const char* const kPrompts[] = {
    "Press Enter for table 2 of 4 (Euler2) ",
    "Press Enter for table 3 of 4 (Euler3) ",
    "Press Enter for table 4 of 4 (Runge_Kutta) ",
    "Press Enter to end ",
};

// The end of table t (0 ... 3) in the frozen tables: each is a blank line,
// a title line and its rows, and the next starts with the blank line.
std::size_t table_end(int t) {
  std::size_t end = 0;
  for (int i = 0; i <= t; i++) {
    end = kTables.find("\n\n", end + 1);
  }
  return end == std::string::npos ? kTables.size() : end + 1;
}

// At a console each pause says on standard error what the next key does,
// and waits: the next table comes only after the key.
TEST_F(OdestepConsole, PromptsAtEachPauseAndWaits) {
  Child c(kOdestep, {}, "", false, "", -1, kTerminalInput);
  std::string out;
  std::string err;
  for (int t = 0; t < 4; t++) {
    const std::size_t end = table_end(t);
    out += c.read_out(end - out.size(), patience_ms());
    ASSERT_EQ(out, kTables.substr(0, end)) << "table " << t + 1;
    const std::string prompt = kPrompts[t];
    err += c.read_err(prompt.size(), patience_ms());
    ASSERT_EQ(err.substr(err.size() - prompt.size()), prompt)
        << "table " << t + 1;
    EXPECT_TRUE(c.out_quiet(200)) << "went on before the key, table " << t + 1;
    c.send("\n");
  }
  const RunResult r = c.finish();
  EXPECT_EQ(r.out, kTables);
  EXPECT_EQ(r.err,
            std::string(kPrompts[0]) + kPrompts[1] + kPrompts[2] + kPrompts[3]);
  EXPECT_EQ(r.status, 0);
}

// Ctrl-D at the first prompt: every pause meets the end of input, and each
// prompt still ends its line.
TEST_F(OdestepConsole, PromptLineEndsAtTheEndOfInput) {
  Child c(kOdestep, {}, "", false, "", -1, kTerminalInput);
  const std::string first =
      c.read_err(std::string(kPrompts[0]).size(), patience_ms());
  EXPECT_EQ(first, kPrompts[0]);
  const RunResult r = c.finish();
  EXPECT_EQ(r.err, std::string(kPrompts[0]) + "\n" + kPrompts[1] + "\n" +
                       kPrompts[2] + "\n" + kPrompts[3] + "\n");
  EXPECT_EQ(r.out, kTables);
  EXPECT_EQ(r.status, 0);
}

// Tables on a terminal, keys from a pipe: no prompt, and the same bytes.
TEST_F(OdestepConsole, TablesOnATerminalAreTheSameBytes) {
  Child c(kOdestep, {}, "", false, "", -1, kTerminalOutput);
  c.send("\n\n\n\n");
  const RunResult r = c.finish();
  EXPECT_EQ(r.out, kTables);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

}  // namespace
