// End-to-end tests: run the built odestep and check its tables, its pauses
// and its handling of a failed write.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "methods.hpp"
#include "process.hpp"

namespace {

const std::string kProgram = program_path("ODESTEP_BIN", ODESTEP_BIN);
constexpr int kRows = 60;
const char* const kTitles[] = {"Euler1", "Euler2", "Euler3", "Runge_Kutta"};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl = text.find('\n'); nl != std::string::npos;
       nl = text.find('\n', start)) {
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  if (start < text.size()) {
    lines.push_back(text.substr(start));  // an unfinished last line
  }
  return lines;
}

// 1 + i * 7/60 = (60 + 7i) / 60 with six decimals, from integers: the exact
// value is never a half in the seventh decimal, so rounding up from above
// a half is enough.
std::string grid_point(int i) {
  const long long scaled = (60LL + 7LL * i) * 1000000LL;
  long long q = scaled / 60;
  if ((scaled % 60) * 2 > 60) {
    q++;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld.%06lld", q / 1000000, q % 1000000);
  return buf;
}

std::string six_decimals(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", v);
  return buf;
}

// Each table of the whole output: a line end, the title line and 60 rows
// whose x column is the grid and whose y column is what the method computes
// with the program's parameters.
TEST(Odestep, PrintsFourTablesInOrder) {
  const RunResult r = run_program(kProgram, {}, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(r.out.rfind("\n--- Euler1 ---\n1.000000 7.000000\n", 0), 0U);
  ASSERT_EQ(r.out.back(), '\n');

  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 4U * (kRows + 2));

  VectorT x{};
  VectorT y{};
  for (int t = 0; t < 4; t++) {
    switch (t) {
      case 0:
        Euler1(kRows, 1.0, 7.0, 8.0, x, y);
        break;
      case 1:
        Euler2(kRows, 1.0, 7.0, 8.0, x, y);
        break;
      case 2:
        Euler3(100, kRows, 1.0, 7.0, 8.0, 1e-20, x, y);
        break;
      default:
        Runge_Kutta(kRows, 1.0, 7.0, 8.0, x, y);
        break;
    }
    const std::size_t top = static_cast<std::size_t>(t) * (kRows + 2);
    EXPECT_EQ(lines[top], "");
    EXPECT_EQ(lines[top + 1], std::string("--- ") + kTitles[t] + " ---");
    for (int i = 0; i < kRows; i++) {
      const std::string& row = lines[top + 2 + static_cast<std::size_t>(i)];
      EXPECT_EQ(row, grid_point(i) + " " + six_decimals(y[i]))
          << kTitles[t] << " row " << i;
    }
  }
}

// Reads from the running program until count more lines have arrived, for
// at most 15 seconds (generous: the program may run under valgrind on a
// loaded machine).
std::string read_lines(Child& c, int count) {
  constexpr int kTries = 750;  // of 20 ms each
  std::string got;
  int seen = 0;
  for (int tries = 0; seen < count && tries < kTries; tries++) {
    const std::string part = c.read_out(1, 20);
    seen += static_cast<int>(std::count(part.begin(), part.end(), '\n'));
    got += part;
  }
  return got;
}

// Each table is on the pipe before its pause waits, and the next one comes
// only after a character has been sent.
TEST(Odestep, EachPauseWaitsForOneCharacter) {
  Child c(kProgram, {});
  for (const char* title : kTitles) {
    const std::string table = read_lines(c, kRows + 2);
    EXPECT_EQ(table.rfind(std::string("\n--- ") + title + " ---\n", 0), 0U)
        << table.substr(0, 40);
    EXPECT_EQ(lines_of(table).size(), static_cast<std::size_t>(kRows + 2));
    EXPECT_TRUE(c.out_quiet(300)) << "did not wait after " << title;
    c.send("x");
  }
  const RunResult r = c.finish();
  EXPECT_EQ(r.status, 0);
}

// A line of several characters satisfies as many pauses, its line end
// included: "ab" and Enter let three tables through.
TEST(Odestep, LineOfCharactersSatisfiesAsManyPauses) {
  Child c(kProgram, {});
  read_lines(c, kRows + 2);
  c.send("ab\n");
  const std::string rest = read_lines(c, 3 * (kRows + 2));
  EXPECT_EQ(lines_of(rest).size(), 3U * (kRows + 2));
  EXPECT_NE(rest.find("--- Runge_Kutta ---"), std::string::npos);
  const RunResult r = c.finish();
  EXPECT_EQ(r.status, 0);
}

TEST(Odestep, FailedWriteIsReported) {
  const RunResult r = run_program(kProgram, {}, "", "/dev/full");
  EXPECT_EQ(r.err,
            "odestep: cannot write the tables: No space left on device\n");
  EXPECT_EQ(r.status, 1);
}

}  // namespace
