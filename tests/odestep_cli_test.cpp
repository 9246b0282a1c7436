// End-to-end tests: run the built odestep and check its tables, its pauses
// and its handling of a failed write.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lines.hpp"
#include "odestep_bands.hpp"
#include "process.hpp"
#include "read_file.hpp"

namespace {

const std::string kProgram = program_path("ODESTEP_BIN", ODESTEP_BIN);
constexpr int kRows = 60;
const char* const kTitles[] = {"Euler1", "Euler2", "Euler3", "Runge_Kutta"};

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

const std::string kExpected = read_file(EXPECTED_DIR "/odestep.txt");

// Rounding y (at least 7) to six decimals moves it by less than 1e-7
// relative, which the methods' error bands are widened by.
constexpr double kPrinting = 1e-7;

// The exact solution y = 9 e^(x-1) - x - 1 at the exact grid point
// x = 1 + i * 7/60.
double exact_at(int i) {
  const double x = (60.0 + 7.0 * i) / 60.0;
  return 9.0 * std::exp(x - 1.0) - x - 1.0;
}

// The expected output is frozen in tests/expected/odestep.txt. Why it can be
// trusted: each table has its title and 60 rows, the x column is the grid
// worked out with integers, and every y lies on the side of the exact
// solution, and within the distance of it, that its method's error gives.
TEST(OdestepExpected, TablesLieWithinTheMethodsErrors) {
  const std::vector<std::string> lines = lines_of(kExpected);
  ASSERT_EQ(lines.size(), 4U * (kRows + 2));
  for (int t = 0; t < 4; t++) {
    const std::size_t top = static_cast<std::size_t>(t) * (kRows + 2);
    EXPECT_EQ(lines[top], "");
    EXPECT_EQ(lines[top + 1], std::string("--- ") + kTitles[t] + " ---");
    EXPECT_EQ(lines[top + 2], "1.000000 7.000000") << kTitles[t];
    for (int i = 1; i < kRows; i++) {
      const std::string& row = lines[top + 2 + static_cast<std::size_t>(i)];
      const std::size_t blank = row.find(' ');
      ASSERT_NE(blank, std::string::npos) << kTitles[t] << " row " << i;
      EXPECT_EQ(row.substr(0, blank), grid_point(i))
          << kTitles[t] << " row " << i;
      const double y = std::strtod(row.c_str() + blank + 1, nullptr);
      const double rel = (y - exact_at(i)) / exact_at(i);
      const odestep::ErrorBand band = odestep::band_of(kTitles[t]);
      EXPECT_GE(rel, band.low - kPrinting) << kTitles[t] << " row " << i;
      EXPECT_LE(rel, band.high + kPrinting) << kTitles[t] << " row " << i;
    }
  }
}

// The whole output, byte for byte.
TEST(Odestep, PrintsTheExpectedTables) {
  const RunResult r = run_program(kProgram, {}, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, kExpected);
}

// Reads from the running program until count more lines have arrived, for
// at most patience_ms().
std::string read_lines(Child& c, int count) {
  const int tries_allowed = patience_ms() / 20;  // of 20 ms each
  std::string got;
  int seen = 0;
  for (int tries = 0; seen < count && tries < tries_allowed; tries++) {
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
    EXPECT_TRUE(c.out_quiet(quiet_ms())) << "did not wait after " << title;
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

// The write's own error is named, whatever the pauses' reads meet: input
// at its end, closed, or a folder that cannot be read.
TEST(Odestep, FailedWriteIsReported) {
  for (const char* input : {"", kClosedInput, "/"}) {
    if (*input == '/' && std::getenv("TEST_CRLF") != nullptr) {
      continue;  // under Wine a folder as input reads as empty
    }
    const RunResult r = run_redirected(kProgram, input, "/dev/full");
    EXPECT_EQ(r.err,
              "odestep: cannot write the tables: No space left on device\n")
        << "input " << input;
    EXPECT_EQ(r.status, 1) << "input " << input;
  }
}

// A file that fills up after one, two or three whole tables: the write that
// fails is reported, and the file holds exactly the output up to its
// limit, nothing lost before it.
TEST(Odestep, WriteThatFailsAfterSomeTablesIsReported) {
  if (std::getenv("TEST_CRLF") != nullptr) {
    GTEST_SKIP() << "a file size limit is a POSIX resource limit";
  }
  std::size_t table_end = 0;
  for (int tables = 1; tables <= 3; tables++) {
    table_end = kExpected.find("\n--- ", table_end + 1);
    ASSERT_NE(table_end, std::string::npos);
    const std::size_t limit = table_end + 10;
    char path[] = "/tmp/odestep-limit-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    Child c(kProgram, {}, path, false, "", static_cast<long>(limit));
    const RunResult r = c.finish();
    EXPECT_EQ(r.err, "odestep: cannot write the tables: File too large\n")
        << tables << " tables";
    EXPECT_EQ(r.status, 1) << tables << " tables";
    EXPECT_EQ(read_file(path), kExpected.substr(0, limit))
        << tables << " tables";
    unlink(path);
  }
}

// A reader that goes away after the first table: the next table's write
// fails, and that is reported. The Windows C library reports a write to a
// closed pipe as EINVAL, "Invalid argument".
TEST(Odestep, PipeClosedAfterTheFirstTableIsReported) {
  Child c(kProgram, {});
  read_lines(c, kRows + 2);
  c.close_output();
  c.send("x");
  const RunResult r = c.finish();
  const bool windows = std::getenv("TEST_CRLF") != nullptr;
  EXPECT_EQ(r.err, windows
                       ? "odestep: cannot write the tables: Invalid argument\n"
                       : "odestep: cannot write the tables: Broken pipe\n");
  EXPECT_EQ(r.status, 1);
}

}  // namespace
