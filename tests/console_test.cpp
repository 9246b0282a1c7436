// Both programs at a console, on a pseudo-terminal: the help a person gets
// there (lsqpoly's hint and line end, odestep's prompt at each pause) goes
// to standard error or to the terminal itself, and a terminal changes no
// byte of what a pipe or file receives.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
    "lsqpoly: type the number of points, the points x,y and the degree (see "
    "--help)\n";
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
                    "them with Ctrl-D\n",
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
    "Press Enter for table 2 of 4 (Euler2), or q and Enter to quit ",
    "Press Enter for table 3 of 4 (Euler3), or q and Enter to quit ",
    "Press Enter for table 4 of 4 (Runge_Kutta), or q and Enter to quit ",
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
    EXPECT_TRUE(c.out_quiet(quiet_ms()))
        << "went on before the key, table " << t + 1;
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

// The explanation at a console: its prompts too go to standard error, and
// standard output is the explanation's bytes.
TEST_F(OdestepConsole, ExplanationPromptsOnStandardError) {
  Child c(kOdestep, {"--explain"}, "", false, "", -1, kTerminalInput);
  const std::string explained = read_file(EXPECTED_DIR "/odestep-explain.txt");
  const std::size_t first = explained.find("\nEuler2, ");
  EXPECT_EQ(c.read_out(first, patience_ms()), explained.substr(0, first));
  EXPECT_EQ(c.read_err(std::string(kPrompts[0]).size(), patience_ms()),
            kPrompts[0]);
  c.send("\n\n\n\n");
  const RunResult r = c.finish();
  EXPECT_EQ(r.out, explained);
  EXPECT_EQ(r.err,
            std::string(kPrompts[0]) + kPrompts[1] + kPrompts[2] + kPrompts[3]);
  EXPECT_EQ(r.status, 0);
}

// Keys at a terminal, tables into a file: a pause takes the whole line, so
// that Enter moves one table on (no two prompts run together), and q and
// Enter end the run at once.
TEST_F(OdestepConsole, KeysAtATerminalTakeTheLine) {
  const std::string file = testing::TempDir() + "odestep-keys.txt";
  std::fclose(std::fopen(file.c_str(), "w"));
  {
    Child c(kOdestep, {}, file, false, "", -1, kTerminalInput);
    const std::string first = std::string(kPrompts[0]);
    EXPECT_EQ(c.read_err(first.size(), patience_ms()), first);
    c.send("x\n");
    const std::string second = std::string(kPrompts[1]);
    EXPECT_EQ(c.read_err(second.size(), patience_ms()), second);
    EXPECT_EQ(c.read_err(1, quiet_ms()), "") << "a prompt too many";
    c.send("q\n");
    const RunResult r = c.finish();
    EXPECT_EQ(r.err, first + second);
    EXPECT_EQ(r.status, 0);
  }
  EXPECT_EQ(read_file(file), kTables.substr(0, table_end(1)));
  std::remove(file.c_str());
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

// ---------------------------------------------------------------------------
// Both streams at one terminal, standard error too, as at a console: the
// run pages.

const std::string kMore = "Press Enter for more, or q and Enter to quit ";
const char* const kPagedPrompts[] = {
    "Press Enter for table 2 of 4 (Euler2), or q and Enter to quit ",
    "Press Enter for table 3 of 4 (Euler3), or q and Enter to quit ",
    "Press Enter for table 4 of 4 (Runge_Kutta), or q and Enter to quit ",
    "Press Enter to end ",
};

// What a paged run showed between two pauses: the text, and the prompt
// that ended it (empty when the run ended without one).
struct Page {
  std::string text;
  std::string prompt;
};

bool ends_with(const std::string& s, const std::string& end) {
  return s.size() >= end.size() &&
         s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Reads the terminal up to the next prompt: one that ends "to quit " or is
// "Press Enter to end ".
Page next_page(Child& c) {
  std::string text;
  for (;;) {
    const std::string more = c.read_out(1, patience_ms());
    if (more.empty()) {
      return {text, ""};
    }
    text += more;
    const std::size_t line = text.rfind('\n');
    const std::string last =
        line == std::string::npos ? text : text.substr(line + 1);
    if (ends_with(last, "and Enter to quit ") ||
        last == "Press Enter to end ") {
      return {text.substr(0, text.size() - last.size()), last};
    }
  }
}

std::size_t lines(const std::string& s) {
  return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
}

class OdestepPaged : public OnATerminal<testing::Test> {
 protected:
  // Runs odestep with args at a terminal of rows lines (0: of no size),
  // answering every pause with answer, and returns its pages.
  std::vector<Page> run(const std::vector<std::string>& args, int rows,
                        const std::string& answer) {
    Child c(kOdestep, args, "", true, "", -1, kTerminalInput | kTerminalOutput,
            "", rows);
    std::vector<Page> pages;
    for (;;) {
      pages.push_back(next_page(c));
      if (pages.back().prompt.empty()) {
        break;
      }
      c.send(answer);
      if (pages.back().prompt == "Press Enter to end ") {
        break;
      }
    }
    const RunResult r = c.finish();
    status_ = r.status;
    whole_ = r.out;
    return pages;
  }

  int status_ = -1;
  std::string whole_;  // all the run wrote, prompts too
};

// text without the prompts of a paged run.
std::string without_prompts(std::string text) {
  std::vector<std::string> prompts(std::begin(kPagedPrompts),
                                   std::end(kPagedPrompts));
  prompts.push_back(kMore);
  for (const std::string& p : prompts) {
    for (std::size_t at = text.find(p); at != std::string::npos;
         at = text.find(p, at)) {
      text.erase(at, p.size());
    }
  }
  return text;
}

// At 24 lines, a terminal of no size, no stretch between two pauses is
// longer than the screen less the prompt's line, the full ones fill it, and
// the text between the prompts is the plain run's bytes. A line of several
// characters at a pause moves one page on.
TEST_F(OdestepPaged, NoScreenfulScrollsUnseen) {
  for (const int rows : {0, 10}) {
    const std::size_t screen = rows == 0 ? 24 : static_cast<std::size_t>(rows);
    const std::vector<Page> pages = run({}, rows, "go on\n");
    std::string text;
    std::size_t longest = 0;
    int table = 0;
    for (const Page& p : pages) {
      text += p.text;
      longest = std::max(longest, lines(p.text));
      if (p.prompt.empty()) {
        continue;
      }
      if (p.prompt != kMore) {
        ASSERT_LT(table, 4);
        EXPECT_EQ(p.prompt, kPagedPrompts[table]) << "rows " << rows;
        table++;
      }
    }
    EXPECT_EQ(table, 4) << "rows " << rows;
    EXPECT_EQ(longest, screen - 1) << "rows " << rows;
    EXPECT_EQ(text, kTables) << "rows " << rows;
    EXPECT_EQ(without_prompts(whole_), kTables) << "rows " << rows;
    EXPECT_EQ(status_, 0);
  }
}

// The rows a text takes on a screen of the given columns, each line
// wrapped, the text's last line and the prompt after it included.
std::size_t screen_rows(const std::string& text, std::size_t columns) {
  std::size_t rows = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    const std::size_t width =
        (end == std::string::npos ? text.size() : end) - start;
    rows += width == 0 ? 1 : (width + columns - 1) / columns;
    if (end == std::string::npos) {
      return rows;
    }
    start = end + 1;
  }
}

// On a narrow screen of 12 rows by 20 columns, where the explanation's
// lines and the prompts wrap, no page with its prompt takes more than the
// 12 rows, the first page included, and the text is the explanation's
// bytes.
TEST_F(OdestepPaged, NarrowScreenCountsWrappedRows) {
  Child c(kOdestep, {"--explain"}, "", true, "", -1,
          kTerminalInput | kTerminalOutput, "", 12, 20);
  std::string text;
  int pages = 0;
  for (Page page = next_page(c); !page.prompt.empty(); page = next_page(c)) {
    EXPECT_LE(screen_rows(page.text + page.prompt, 20), 12U)
        << "page " << pages << ":\n"
        << page.text << page.prompt;
    text += page.text;
    pages++;
    c.send("\n");
    if (page.prompt == "Press Enter to end ") {
      break;
    }
  }
  c.finish();
  EXPECT_EQ(text, read_file(EXPECTED_DIR "/odestep-explain.txt"));
  EXPECT_GT(pages, 40);
}

// A terminal of one row is believed, not taken for one of no size: each
// page is a line, so that nothing scrolls by unseen there either.
TEST_F(OdestepPaged, OneRowTerminalShowsALineAPage) {
  Child c(kOdestep, {"--steps", "1"}, "", true, "", -1,
          kTerminalInput | kTerminalOutput, "", 1);
  std::string text;
  for (Page page = next_page(c); !page.prompt.empty(); page = next_page(c)) {
    EXPECT_LE(lines(page.text), 1U) << page.text;
    text += page.text;
    c.send("\n");
    if (page.prompt == "Press Enter to end ") {
      break;
    }
  }
  c.finish();
  // Four tables of a blank line, a title and one row.
  EXPECT_EQ(lines(text), 12U);
}

// A window made smaller during a pause: the next page fits the new size.
TEST_F(OdestepPaged, ResizedWindowPagesAtItsNewSize) {
  Child c(kOdestep, {}, "", true, "", -1, kTerminalInput | kTerminalOutput, "",
          24);
  const Page first = next_page(c);
  EXPECT_EQ(lines(first.text), 23U);
  c.resize(8, 80);
  c.send("\n");
  const Page second = next_page(c);
  EXPECT_EQ(second.prompt, kMore);
  EXPECT_EQ(lines(second.text), 7U);
  EXPECT_EQ(first.text + second.text,
            kTables.substr(0, (first.text + second.text).size()));
}

// A pause waits for its line: nothing more comes before it.
TEST_F(OdestepPaged, WaitsForTheLine) {
  Child c(kOdestep, {}, "", true, "", -1, kTerminalInput | kTerminalOutput, "",
          24);
  const Page first = next_page(c);
  EXPECT_EQ(first.prompt, kMore);
  EXPECT_EQ(lines(first.text), 23U);
  c.send("x");  // a character without its line end moves nothing
  EXPECT_TRUE(c.out_quiet(quiet_ms()));
  c.send("\n");
  const Page second = next_page(c);
  EXPECT_EQ(lines(second.text), 23U);
  EXPECT_EQ(first.text + second.text,
            kTables.substr(0, (first.text + second.text).size()));
}

// q, alone or first on its line after blanks, ends the run at once with
// status 0, at a full screen or at the end of a table.
TEST_F(OdestepPaged, QEndsTheRun) {
  for (const char* answer : {"q\n", "  quit\n", "Q\n"}) {
    Child c(kOdestep, {}, "", true, "", -1, kTerminalInput | kTerminalOutput,
            "", 24);
    const Page first = next_page(c);
    c.send(answer);
    const RunResult r = c.finish();
    EXPECT_EQ(r.out, first.text + kMore) << answer;
    EXPECT_EQ(r.status, 0) << answer;
    EXPECT_EQ(first.text, kTables.substr(0, first.text.size())) << answer;
  }
  // At the end of the first table, on a screen that holds it whole.
  Child c(kOdestep, {}, "", true, "", -1, kTerminalInput | kTerminalOutput, "",
          70);
  const Page first = next_page(c);
  EXPECT_EQ(first.prompt, kPagedPrompts[0]);
  EXPECT_EQ(first.text, kTables.substr(0, table_end(0)));
  c.send("q\n");
  const RunResult r = c.finish();
  EXPECT_EQ(r.out, first.text + kPagedPrompts[0]);
  EXPECT_EQ(r.status, 0);
  // In 3 steps Euler3 fails with a message of its own: after q, the run
  // computes nothing more, so that message never comes either.
  Child few(kOdestep, {"--steps", "3"}, "", true, "", -1,
            kTerminalInput | kTerminalOutput, "", 24);
  const Page table = next_page(few);
  EXPECT_EQ(table.prompt, kPagedPrompts[0]);
  few.send("q\n");
  EXPECT_EQ(few.finish().out, table.text + kPagedPrompts[0]);
  // q in the middle of Euler3's explanation, before its failing step ends.
  Child explained(kOdestep, {"--steps", "5", "--explain"}, "", true, "", -1,
                  kTerminalInput | kTerminalOutput, "", 10);
  for (Page page = next_page(explained);
       page.text.find("Euler3, ") == std::string::npos;
       page = next_page(explained)) {
    ASSERT_FALSE(page.prompt.empty());
    explained.send("\n");
  }
  explained.send("q\n");
  const RunResult quitted = explained.finish();
  EXPECT_EQ(quitted.out.find("No convergence"), std::string::npos);
  EXPECT_EQ(quitted.status, 0);
}

// With --explain, each method's explanation ends in a pause of its own, and
// its table starts after it.
TEST_F(OdestepPaged, ExplainPausesBeforeEachTable) {
  const std::vector<Page> pages = run({"--explain"}, 24, "\n");
  const char* const titles[] = {"Euler1", "Euler2", "Euler3", "Runge_Kutta"};
  int seen = 0;
  for (std::size_t i = 0; i + 1 < pages.size(); i++) {
    EXPECT_LE(lines(pages[i].text), 23U) << "page " << i;
    if (seen < 4 &&
        pages[i].prompt == std::string("Press Enter for the table of ") +
                               titles[seen] + ", or q and Enter to quit ") {
      EXPECT_EQ(pages[i + 1].text.rfind(
                    std::string("\n--- ") + titles[seen] + " ---\n", 0),
                0U)
          << titles[seen];
      seen++;
    }
  }
  EXPECT_EQ(seen, 4);
  EXPECT_EQ(status_, 0);
}

// The end of input at a paged pause is no q: the run goes on to its end,
// each prompt ending its line.
TEST_F(OdestepPaged, EndOfInputGoesOn) {
  Child c(kOdestep, {}, "", true, "", -1, kTerminalInput | kTerminalOutput, "",
          24);
  next_page(c);
  const RunResult r = c.finish();
  std::string text = r.out;
  int pauses = 0;
  for (std::size_t at = text.find("quit "); at != std::string::npos;
       at = text.find("quit ", at)) {
    at += 5;
    ASSERT_LT(at, text.size());
    EXPECT_EQ(text[at], '\n');
    text.erase(at, 1);
    pauses++;
  }
  EXPECT_GT(pauses, 4);
  EXPECT_TRUE(ends_with(text, "Press Enter to end \n"));
  text.erase(text.size() - 1);
  EXPECT_EQ(without_prompts(text), kTables);
  EXPECT_EQ(r.status, 0);
}

}  // namespace
