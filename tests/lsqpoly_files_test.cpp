// End-to-end tests of lsqpoly's ways in beyond standard input: a file
// operand, and points written one a line as other tools write them
// (--degree), with their errors, and fits of many points.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "process.hpp"
#include "read_file.hpp"

namespace {

const std::string kProgram = program_path("LSQPOLY_BIN", LSQPOLY_BIN);
const std::string kExamples = EXAMPLES_DIR;
constexpr int kMaxPoints = LSQPOLY_MAX_POINTS;
constexpr int kMaxDegree = LSQPOLY_MAX_DEGREE;

const std::string kLine = "1.000000 + x^1*2.000000 ";
const std::string kNoPointsForALine =
    "Non-determination\n"
    "lsqpoly: without points the 2 coefficients of a degree-1 polynomial "
    "cannot be determined\n";
const std::string kLargerBuild =
    "; a build with a larger LSQPOLY_MAX_POINTS takes more\n";

// A folder of the test's own for its data files, removed at the end.
class DataFiles : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/lsqpoly-files-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override {
    for (const std::string& f : files_) {
      std::remove(f.c_str());
    }
    rmdir(dir_.c_str());
  }
  // Writes a file of that name and content in the folder; its path.
  std::string file(const std::string& name, const std::string& content) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    files_.push_back(path);
    return path;
  }
  std::string dir_;
  std::vector<std::string> files_;
};

// A data file's case: its content, the options before it, and what the run
// prints; "{}" in err stands for the file's path.
struct FileCase {
  const char* name;
  std::vector<std::string> options;
  std::string content;
  std::string out;
  std::string err;
  int status;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class LsqpolyFile : public DataFiles,
                    public testing::WithParamInterface<FileCase> {};

std::string with_path(std::string text, const std::string& path) {
  for (std::size_t at = text.find("{}"); at != std::string::npos;
       at = text.find("{}", at + path.size())) {
    text.replace(at, 2, path);
  }
  return text;
}

TEST_P(LsqpolyFile, ReadsTheFileItIsGiven) {
  const FileCase& c = GetParam();
  const std::string path = file("data.txt", c.content);
  std::vector<std::string> args = c.options;
  args.push_back(path);
  // Standard input holds other data, which must not be read.
  const RunResult r = run_program(kProgram, args, "1\n5,3\n0\n");
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, with_path(c.err, path));
  EXPECT_EQ(r.status, c.status);
}

const std::string kUtf16 =
    "lsqpoly: {}: the input is UTF-16 text, which lsqpoly cannot read; save "
    "it as plain text (ASCII or UTF-8)\n";

INSTANTIATE_TEST_SUITE_P(
    CountFirst, LsqpolyFile,
    testing::Values(
        FileCase{"Line", {}, "3\n0,1\n1,3\n2,5\n1\n", kLine, "", 0},
        // Messages name the file and its line, as compilers do.
        FileCase{"BadNumber",
                 {},
                 "3\n0,1\n1,x\n2,5\n1\n",
                 "",
                 "lsqpoly: {}:3: expected y of point 2, a number, but found "
                 "\"x\"\n",
                 1},
        FileCase{"EndsEarly",
                 {},
                 "3\n0,1\n1,3\n",
                 "",
                 "lsqpoly: {}:3: expected x of point 3 of 3, but the input "
                 "ended; is the point count 3 on line 1 right?\n",
                 1},
        FileCase{"Utf16",
                 {},
                 std::string("\xff\xfe\x33\x00\n\x00", 6),
                 "",
                 kUtf16,
                 1},
        // Decimal commas read as two points a line: the hint names them,
        // not the count.
        FileCase{"DecimalCommas",
                 {},
                 "2\n1,5 2,5\n3,5 4,5\n1\n",
                 "",
                 "lsqpoly: {}:3: expected the degree, a whole number, but "
                 "found \"3,5\"; this looks like a point: are the commas on "
                 "line 2 decimal commas? numbers take a decimal point, and x "
                 "and y are separated by one comma\n",
                 1},
        // Two points of whole numbers on a line are no decimal commas when
        // the count is right.
        FileCase{"TwoPointsALine", {}, "2\n0,1 1,3\n1\n", kLine, "", 0},
        // The hint names the first line that held two points of whole
        // numbers, not the first point's line nor the last such line.
        FileCase{"DecimalCommasAfterAPoint",
                 {},
                 "3\n0.5,1\n1,5 2,5\n3,5 4,5\n1\n",
                 "",
                 "lsqpoly: {}:4: expected the degree, a whole number, but "
                 "found \"3,5\"; this looks like a point: are the commas on "
                 "line 3 decimal commas? numbers take a decimal point, and x "
                 "and y are separated by one comma\n",
                 1},
        FileCase{"DecimalCommasFirstOfTwo",
                 {},
                 "4\n1,5 2,5\n0.5,1\n3,5 4,5\n",
                 "",
                 "lsqpoly: {}:4: expected the degree, a whole number, but "
                 "found \"4,5\"; this looks like a point: are the commas on "
                 "line 2 decimal commas? numbers take a decimal point, and x "
                 "and y are separated by one comma\n",
                 1},
        // A number has one decimal point.
        FileCase{"SecondDecimalPoint",
                 {},
                 "1\n1.2.3,4\n0\n",
                 "",
                 "lsqpoly: {}:2: expected x of point 1, a number, but found "
                 "\"1.2.3\"\n",
                 1}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    PointsOnly, LsqpolyFile,
    testing::Values(
        // A header, a comment, a blank line, blanks in place of the comma.
        FileCase{"HeaderCommentAndBlanks",
                 {"--degree", "1"},
                 "x,y\n0,1\n1,3\n# a comment\n\n2 5\n",
                 kLine,
                 "",
                 0},
        FileCase{"ShortOptionAndTabs",
                 {"-d", "1"},
                 "0\t1\n1\t3\n2\t5",
                 kLine,
                 "",
                 0},
        FileCase{"AttachedDegree", {"-d1"}, "0,1\n1,3\n2,5\n", kLine, "", 0},
        FileCase{"DegreeWithEquals",
                 {"--degree=1"},
                 "0,1\n1,3\n2,5\n",
                 kLine,
                 "",
                 0},
        // What spreadsheets write: CR LF, blanks around the comma, a byte
        // order mark, a header of words.
        FileCase{"Spreadsheet",
                 {"-d", "1"},
                 "\xef\xbb\xbftime (s) , temp (C)\r\n0 , 1\r\n1, 3\r\n2 ,5\r\n",
                 kLine,
                 "",
                 0},
        // A comment may stand before the header; "#" after blanks too.
        FileCase{"CommentBeforeHeader",
                 {"-d", "1"},
                 "# logged 2026-12-22\n  # by hand\nt,v\n0,1\n1,3\n2,5\n",
                 kLine,
                 "",
                 0},
        FileCase{"DegreeZero", {"-d", "0"}, "5,3\n", "3.000000 ", "", 0},
        FileCase{"HeaderOnly", {"-d", "1"}, "x,y\n", "", kNoPointsForALine, 0},
        FileCase{"Empty", {"-d", "1"}, "", "", kNoPointsForALine, 0},
        FileCase{"OnlyComments",
                 {"-d", "1"},
                 "# nothing\n\n",
                 "",
                 kNoPointsForALine,
                 0},
        // A first line that starts like a number is data, not a header:
        // its semicolons separate its fields.
        FileCase{"SemicolonInTheFirstPoint",
                 {"-d", "1"},
                 "0;1\n1;3\n2;5\n",
                 "1.000000 + x^1*2.000000 ",
                 "",
                 0},
        // A first line that starts with a sign or a decimal point starts
        // like a number: data, not a header, whatever follows.
        FileCase{"SignedWordIsData",
                 {"-d", "1"},
                 "-x,y\n0,1\n",
                 "",
                 "lsqpoly: {}:1: expected x of point 1, a number, but found "
                 "\"-x\"\n",
                 1},
        FileCase{"PlusWordIsData",
                 {"-d", "1"},
                 "+t,v\n0,1\n",
                 "",
                 "lsqpoly: {}:1: expected x of point 1, a number, but found "
                 "\"+t\"\n",
                 1},
        FileCase{"PointWordIsData",
                 {"-d", "1"},
                 ".t,v\n0,1\n",
                 "",
                 "lsqpoly: {}:1: expected x of point 1, a number, but found "
                 "\".t\"\n",
                 1},
        FileCase{"SecondDecimalPoint",
                 {"-d", "1"},
                 "0,1\n1.2.3,4\n",
                 "",
                 "lsqpoly: {}:2: expected x of point 2, a number, but found "
                 "\"1.2.3\"\n",
                 1},
        // Words after y: one point a line, and blanks after it are no word.
        FileCase{"TextAfterY",
                 {"-d", "1"},
                 "0,1 volts\n",
                 "",
                 "lsqpoly: {}:1: expected the end of the line after point 1, "
                 "but found \"volts\"; a line holds one point, x and y "
                 "(--columns picks two of more)\n",
                 1},
        FileCase{
            "BlanksAfterY", {"-d", "1"}, "0,1\n1,3 \t\n2,5\n", kLine, "", 0},
        // Only the first line may be a header.
        FileCase{"WordAfterTheFirstLine",
                 {"-d", "1"},
                 "x,y\n0,1\nx,y\n",
                 "",
                 "lsqpoly: {}:3: expected x of point 2, a number, but found "
                 "\"x\"\n",
                 1},
        FileCase{"BadLineInTheMiddle",
                 {"-d", "1"},
                 "0,1\n1,3\n2,abc\n3,7\n",
                 "",
                 "lsqpoly: {}:3: expected y of point 3, a number, but found "
                 "\"abc\"\n",
                 1},
        FileCase{"NoY",
                 {"-d", "1"},
                 "0,1\n1\n",
                 "",
                 "lsqpoly: {}:2: expected y of point 2, but found the end of "
                 "the line; x and y are separated by a comma or blanks\n",
                 1},
        // An empty cell of x or y is a missing value: its row is skipped,
        // which one note says before the rest.
        FileCase{"NoYAfterComma",
                 {"-d", "1"},
                 "0,1\n1,\n",
                 "",
                 "lsqpoly: note: 1 row without a value was skipped: line 2\n"
                 "Non-determination\n"
                 "lsqpoly: 1 distinct x value cannot determine the 2 "
                 "coefficients of a degree-1 polynomial; fit degree 0, or add "
                 "points at other x values\n",
                 0},
        FileCase{"TwoCommas",
                 {"-d", "1"},
                 "0,,1\n",
                 "",
                 "lsqpoly: note: 1 row without a value was skipped: line 1\n"
                 "Non-determination\n"
                 "lsqpoly: without points the 2 coefficients of a degree-1 "
                 "polynomial cannot be determined\n",
                 0},
        FileCase{"LeadingComma",
                 {"-d", "1"},
                 "0,1\n,1\n",
                 "",
                 "lsqpoly: note: 1 row without a value was skipped: line 2\n"
                 "Non-determination\n"
                 "lsqpoly: 1 distinct x value cannot determine the 2 "
                 "coefficients of a degree-1 polynomial; fit degree 0, or add "
                 "points at other x values\n",
                 0},
        // NA, NaN and nan as exports write a missing value, and empty
        // cells: the points left are on 1 + 2x; six rows skipped, five
        // named. A word is still an error.
        FileCase{"MissingValues",
                 {"-d", "1"},
                 "t,U\n0,1\n1,\n2,NA\n3,7\n4,nan\nNaN,9\n5,11\n,5\n6,na\n",
                 "1.000000 + x^1*2.000000 ",
                 "lsqpoly: note: 6 rows without a value were skipped: lines "
                 "3, 4, 6, 7, 9 and 1 more\n",
                 0},
        FileCase{"WordIsNoMissingValue",
                 {"-d", "1"},
                 "0,1\n1,3\n2,no\n",
                 "",
                 "lsqpoly: {}:3: expected y of point 3, a number, but found "
                 "\"no\"\n",
                 1},
        FileCase{"ThreeNumbers",
                 {"-d", "1"},
                 "0 1 2\n",
                 "",
                 "lsqpoly: {}:1: expected the end of the line after point 1, "
                 "but found \"2\"; a line holds one point, x and y (--columns "
                 "picks two of more)\n",
                 1},
        FileCase{"DecimalCommas",
                 {"-d", "1"},
                 "1,5 2,5\n3,5 4,5\n",
                 "",
                 "lsqpoly: {}:1: expected the end of the line after point 1, "
                 "but found \"2,5\"; are these decimal commas? "
                 "--decimal-comma reads them, as 1,5 for 1.5\n",
                 1},
        // Semicolons between fields, found on the first data line.
        FileCase{"Semicolons",
                 {"-d", "1"},
                 "t;v\n0;1\n1;3\n",
                 "1.000000 + x^1*2.000000 ",
                 "",
                 0},
        FileCase{"LongLine",
                 {"-d", "1"},
                 "0,1\n" + std::string(1001, '1'),
                 "",
                 "lsqpoly: {}:2: expected a point, but found a line of more "
                 "than 1000 characters\n",
                 1},
        // Blanks do not count against the longest line: before a point, in
        // a blank line, or after a line of 1000 characters.
        FileCase{"LongLineOfBlanksThenAPoint",
                 {"-d", "1"},
                 "0,1\n" + std::string(1001, ' ') + "1,3\n",
                 "1.000000 + x^1*2.000000 ",
                 "",
                 0},
        FileCase{"BlankLineOf1001Blanks",
                 {"-d", "1"},
                 "0,1\n" + std::string(1001, ' ') + "\n1,3\n",
                 "1.000000 + x^1*2.000000 ",
                 "",
                 0},
        // The same with the line's 1000th character the last of a 64 KiB
        // block of the reader, and a blank the first of the next.
        FileCase{"LineOf1000CharactersThenABlankAtABlockEnd",
                 {"-d", "1"},
                 "0,1\n#" + std::string(64530, 'x') + "\n1," +
                     std::string(997, '0') + "3 \n",
                 "1.000000 + x^1*2.000000 ",
                 "",
                 0},
        // CR alone ends a line (old Macs, some loggers), in both layouts,
        // and the lines are numbered by it.
        FileCase{"CrLineEnds",
                 {"-d", "1"},
                 "0,1\r1,3\r",
                 "1.000000 + x^1*2.000000 ",
                 "",
                 0},
        FileCase{"CrLineEndsNumbered",
                 {"-d", "1"},
                 "0,1\r1,3\rx,5\r",
                 "",
                 "lsqpoly: {}:3: expected x of point 3, a number, but found "
                 "\"x\"\n",
                 1},
        FileCase{"CrLfLineEndsNumbered",
                 {"-d", "1"},
                 "0,1\r\n1,3\r\nx,5\r\n",
                 "",
                 "lsqpoly: {}:3: expected x of point 3, a number, but found "
                 "\"x\"\n",
                 1},
        FileCase{"CrLineEndsCounted",
                 {},
                 "2\r0,1\r1,3\r1\r",
                 "1.000000 + x^1*2.000000 ",
                 "",
                 0},
        FileCase{"CrLineEndsCountedNumbered",
                 {},
                 "2\r0,1\rx,3\r1\r",
                 "",
                 "lsqpoly: {}:3: expected x of point 2, a number, but found "
                 "\"x\"\n",
                 1},
        FileCase{"LineOf1000CharactersThenBlanksAndCrLf",
                 {"-d", "1"},
                 "0,1\r\n1," + std::string(997, '0') + "3 \t \r\n",
                 "1.000000 + x^1*2.000000 ",
                 "",
                 0},
        // Decimal commas are suspected only where a comma separated x and
        // y and another comma follows.
        FileCase{"BlanksThenCommas",
                 {"-d", "1"},
                 "1 5 2,5\n",
                 "",
                 "lsqpoly: {}:1: expected the end of the line after point 1, "
                 "but found \"2,5\"; a line holds one point, x and y "
                 "(--columns picks two of more)\n",
                 1},
        FileCase{"PointAndANumber",
                 {"-d", "1"},
                 "0,1 2\n",
                 "",
                 "lsqpoly: {}:1: expected the end of the line after point 1, "
                 "but found \"2\"; a line holds one point, x and y (--columns "
                 "picks two of more)\n",
                 1},
        FileCase{"Utf16",
                 {"-d", "1"},
                 std::string("\xfe\xff\x00\x33\x00\n", 6),
                 "",
                 kUtf16,
                 1},
        // Too few distinct x for the degree, as with a count.
        FileCase{"TooFewAbscissas",
                 {"-d", "2"},
                 "0,1\n1,2\n",
                 "",
                 "Non-determination\n"
                 "lsqpoly: 2 distinct x values cannot determine the 3 "
                 "coefficients of a degree-2 polynomial; fit degree 1 or "
                 "lower, or add points at other x values\n",
                 0}),
    CaseName());

using LsqpolyFiles = DataFiles;

// "-" is standard input, as for cat and awk.
TEST(LsqpolyStandardInput, DashIsStandardInput) {
  const RunResult r = run_program(kProgram, {"-"}, "3\n0,1\n1,3\n2,5\n1\n");
  EXPECT_EQ(r.out, kLine);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST(LsqpolyStandardInput, PointsOnlyFromStandardInput) {
  const RunResult r = run_program(kProgram, {"--degree", "1"},
                                  "x,y\n0,1\n1,3\n# a comment\n2 5\n");
  EXPECT_EQ(r.out, kLine);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// Messages about standard input name the line alone.
TEST(LsqpolyStandardInput, PointsOnlyMessageNamesTheLine) {
  const RunResult r = run_program(kProgram, {"-d", "1"}, "0,1\n1;3\n");
  EXPECT_EQ(r.err,
            "lsqpoly: line 2: expected x of point 2, a number, but found "
            "\"1;3\"; numbers take a decimal point, and x and y are "
            "separated by a comma or blanks\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(LsqpolyFiles, MissingFile) {
  const std::string path = dir_ + "/nope.txt";
  const RunResult r = run_program(kProgram, {path}, "");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "lsqpoly: cannot open '" + path + "': No such file or directory\n");
  EXPECT_EQ(r.status, 1);
}

// Windows refuses a folder as "Permission denied": it is named a folder
// there too.
TEST_F(LsqpolyFiles, FolderIsNoFile) {
  const RunResult r = run_program(kProgram, {"-d", "1", dir_}, "");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "lsqpoly: cannot open '" + dir_ + "': Is a directory\n");
  EXPECT_EQ(r.status, 1);
}

// A file name with bytes that are no text stays on one line of message.
TEST_F(LsqpolyFiles, FileNameIsEscaped) {
  if (std::getenv("TEST_CRLF") != nullptr) {
    GTEST_SKIP() << "Windows names no file with a line end";
  }
  const std::string path = file("a\nb.txt", "1\n5;3\n0\n");
  const RunResult r = run_program(kProgram, {path}, "");
  EXPECT_EQ(r.err, "lsqpoly: " + dir_ +
                       "/a\\x0ab.txt:2: expected x of point 1, a number, "
                       "but found \"5;3\"; numbers take a decimal point, and "
                       "x and y are separated by one comma\n");
  EXPECT_EQ(r.status, 1);
}

// Points as spreadsheets and loggers write them: the separator and the
// decimal comma found on the first data line, quoted fields, any number of
// header lines, columns chosen from more, and empty cells; and what cannot
// be read, named on its line.
INSTANTIATE_TEST_SUITE_P(
    Exports, LsqpolyFile,
    testing::Values(
        FileCase{"SemicolonsAndDecimalCommas",
                 {"-d", "1"},
                 "t;U\n0,5;2\n1,5;4\n2,5;6\n",
                 kLine,
                 "",
                 0},
        // The same with CR LF, with CR alone, and after a byte-order mark.
        FileCase{"SemicolonsCrLf",
                 {"-d", "1"},
                 "t;U\r\n0,5;2\r\n1,5;4\r\n",
                 kLine,
                 "",
                 0},
        FileCase{
            "SemicolonsCr", {"-d", "1"}, "t;U\r0,5;2\r1,5;4\r", kLine, "", 0},
        FileCase{"SemicolonsAfterAByteOrderMark",
                 {"-d", "1"},
                 "\xef\xbb\xbft;U\n0,5;2\n1,5;4\n",
                 kLine,
                 "",
                 0},
        FileCase{"QuotedFields",
                 {"-d", "1"},
                 "\"t\",\"U\"\n\"0.5\",\"2\"\n\"1.5\",\"4\"\n",
                 kLine,
                 "",
                 0},
        // A quoted decimal comma, a doubled quote in a header, and a
        // semicolon last on a line.
        FileCase{"QuotedDecimalCommas",
                 {"-d", "1"},
                 "\"t \"\"s\"\"\";\"U\"\n\"0,5\";\"2\";\n\"1,5\";\"4\";\n",
                 kLine,
                 "",
                 0},
        FileCase{"LoggerWithUnits",
                 {"-d", "1"},
                 "time\tU\n(s)\t(V)\n0.5\t2\n1.5\t4\n",
                 kLine,
                 "",
                 0},
        // y after x's column and a column between; y before x.
        FileCase{"Columns",
                 {"-d", "1", "--columns", "1,3"},
                 "t,U,I\n0,9,1\n1,8,3\n2,7,5\n",
                 kLine,
                 "",
                 0},
        FileCase{"ColumnsSwapped",
                 {"-d", "1", "--columns", "2,1"},
                 "1,0\n3,1\n5,2\n",
                 kLine,
                 "",
                 0},
        FileCase{"ColumnsWithSigma",
                 {"-d", "1", "--sigma", "--columns", "3,1,2"},
                 "1;1;0\n3;2;1\n5;1;2\n",
                 kLine,
                 "",
                 0},
        // An empty cell between tabs is a missing y, not a separator more;
        // a tab last leaves nothing.
        FileCase{"EmptyCellBetweenTabs",
                 {"-d", "1"},
                 "0\t\t9\n1\t3\t\n2\t5\n3\t7\n",
                 kLine,
                 "lsqpoly: note: 1 row without a value was skipped: line 1\n",
                 0},
        // A column beyond a line's last is as empty a cell as one within.
        FileCase{"ColumnBeyondTheLine",
                 {"-d", "1", "--columns", "1,3"},
                 "0,0,1\n1,0,3\n9,9\n2,0,5\n",
                 kLine,
                 "lsqpoly: note: 1 row without a value was skipped: line 3\n",
                 0},
        FileCase{"DecimalCommaBetweenBlanks",
                 {"-d", "1", "--decimal-comma"},
                 "0,5 2\n1,5 4\n",
                 kLine,
                 "",
                 0},
        FileCase{"SeparatorGiven",
                 {"-d", "1", "--separator", ";"},
                 "0;1\n1;3\n",
                 kLine,
                 "",
                 0},
        FileCase{"ThousandsAndDecimals",
                 {"-d", "1"},
                 "1.234,5;2\n",
                 "",
                 "lsqpoly: {}:1: expected x of point 1, a number, but found "
                 "\"1.234,5\"\n",
                 1},
        FileCase{"QuotedDecimalCommaInACsv",
                 {"-d", "1"},
                 "\"0,5\",\"2\"\n",
                 "",
                 "lsqpoly: {}:1: expected x of point 1, a number, but found "
                 "\"0,5\"; a decimal comma? --decimal-comma reads 1,5 as "
                 "1.5\n",
                 1},
        FileCase{"UnclosedQuote",
                 {"-d", "1"},
                 "\"0.5,2\n",
                 "",
                 "lsqpoly: {}:1: found a quoted field without its closing "
                 "quote: \"\\\"0.5,2\"\n",
                 1},
        FileCase{"TextAfterAQuote",
                 {"-d", "1"},
                 "\"0.5\"5,2\n",
                 "",
                 "lsqpoly: {}:1: expected a separator after the quoted field "
                 "\"\\\"0.5\\\"5,2\"\n",
                 1},
        // A line without a tab among lines of tabs reads as it always did;
        // a tab before the first field indents the line.
        FileCase{"LinesWithoutTabs",
                 {"-d", "1"},
                 "0\t1\n1 3\n\t2\t5\n3,7\n",
                 kLine,
                 "",
                 0},
        // Tabs and a decimal comma on the first data line: decimal commas.
        FileCase{"TabsAndDecimalCommas",
                 {"-d", "1"},
                 "0,5\t2\n1,5\t4\n2,5 6\n",
                 kLine,
                 "",
                 0},
        FileCase{"DecimalCommaAfterAPlainFirstLine",
                 {"-d", "1"},
                 "0\t1\n0,5\t2\n",
                 "",
                 "lsqpoly: {}:2: expected x of point 2, a number, but found "
                 "\"0,5\"; a decimal comma? --decimal-comma reads 1,5 as "
                 "1.5\n",
                 1},
        // Blanks within a field where tabs separate the fields.
        FileCase{"BlanksAmongTabs",
                 {"-d", "1"},
                 "0\t1\n1 3\t5\n",
                 "",
                 "lsqpoly: {}:2: expected x of point 2, a number, but found "
                 "\"1 3\"; the fields are separated by tabs (--separator sets "
                 "another)\n",
                 1},
        // A separator last leaves an empty cell, which is no sigma: the
        // line ends there.
        FileCase{"SigmaAfterASeparatorLast",
                 {"-d", "1", "--sigma"},
                 "0,1,\n",
                 "",
                 "lsqpoly: {}:1: expected sigma of point 1, but found the end "
                 "of the line; with --sigma a line holds x, y and the "
                 "standard deviation of y\n",
                 1},
        // Empty cells last are no more than a separator last.
        FileCase{"EmptyCellsLast", {"-d", "1"}, "0,1,,\n1,3, \n", kLine, "", 0},
        // A y with a decimal point is no half of a decimal comma.
        FileCase{"PointThenMore",
                 {"-d", "1"},
                 "1,5.0 2,5\n",
                 "",
                 "lsqpoly: {}:1: expected the end of the line after point 1, "
                 "but found \"2,5\"; a line holds one point, x and y "
                 "(--columns picks two of more)\n",
                 1},
        // A quoted semicolon where semicolons separate: no hint of commas.
        FileCase{"QuotedSemicolon",
                 {"-d", "1"},
                 "\"0;1\";2\n",
                 "",
                 "lsqpoly: {}:1: expected x of point 1, a number, but found "
                 "\"0;1\"\n",
                 1},
        FileCase{"TabAmongSemicolons",
                 {"-d", "1"},
                 "0\t1;2\n",
                 "",
                 "lsqpoly: {}:1: expected x of point 1, a number, but found "
                 "\"0\\x091\"; the fields are separated by semicolons "
                 "(--separator sets another)\n",
                 1},
        // A row of a missing x alone is skipped, not short of its y.
        FileCase{"MissingValueAlone",
                 {"-d", "1"},
                 "0,1\nNA\n1,3\n",
                 kLine,
                 "lsqpoly: note: 1 row without a value was skipped: line 2\n",
                 0},
        FileCase{"WordInAChosenColumn",
                 {"-d", "1", "--columns", "1,3"},
                 "0,0,1\n1,0,high\n",
                 "",
                 "lsqpoly: {}:2: expected y (column 3) of point 2, a number, "
                 "but found \"high\"\n",
                 1}),
    CaseName());

// A file's name outside the ANSI code page is the file it names, on
// Windows too, where the narrow command line would turn "Ωmega" into
// "Omega" and "数据" into question marks.
TEST_F(LsqpolyFiles, NamesOutsideTheAnsiCodePage) {
  const std::string omega = file("\xce\xa9mega.txt", "0,1\n1,3\n");
  file("Omega.txt", "0,5\n1,5\n");
  const std::string data = file("\xe6\x95\xb0\xe6\x8d\xae.txt", "0,1\n1,3\n");
  for (const std::string& path : {omega, data}) {
    const RunResult r = run_program(kProgram, {"-d", "1", path}, "");
    EXPECT_EQ(r.out, kLine) << path;
    EXPECT_EQ(r.err, "") << path;
    EXPECT_EQ(r.status, 0) << path;
  }
}

TEST_F(LsqpolyFiles, ExplainsPointsFromAFile) {
  const std::string path = file("points.csv", "x,y\n0,1\n1,3\n2,5\n");
  const RunResult r = run_program(kProgram, {"--explain", "-d", "1", path}, "");
  const RunResult plain =
      run_program(kProgram, {"--explain"}, "3\n0,1\n1,3\n2,5\n1\n");
  // The same work, and the header named after the data's first line.
  std::string expected = plain.out;
  const std::size_t first = expected.find('\n') + 1;
  expected.insert(first, "Skipped as a header, holding no number: line 1.\n");
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.status, 0);
}

// How a spreadsheet's or a logger's points were read: the separator found
// on the first data line, the decimal comma it brings, the columns, and
// the lines skipped as a header, one short line each.
TEST_F(LsqpolyFiles, ExplainsHowPointsWereRead) {
  const struct {
    std::vector<std::string> args;
    std::string text;
    std::string layout;
  } cases[] = {
      {{},
       "t;U\n0,5;1,5\n1,5;2,5\n",
       "The fields: separated by semicolons, as line 2 shows.\nNumbers take a "
       "decimal comma.\nSkipped as a header, holding no number: line 1.\n"},
      {{},
       "t\tU\ns\tV\n0,5\t1,5\n1,5\t2,5\n",
       "The fields: separated by tabs, as line 3 shows.\nNumbers take a "
       "decimal comma.\nSkipped as a header, holding no number: lines 1, 2.\n"},
      {{},
       "0.5\t1.5\n1.5\t2.5\n",
       "The fields: separated by tabs, as line 1 shows.\n"},
      {{"--columns", "3,1"},
       "7,0.5,1.5\n8,1.5,2.5\n",
       "The fields: separated by a comma or blanks, as line 1 shows.\n"
       "The columns: x is column 3, y column 1.\n"},
      {{"--separator", "space", "--decimal-comma"},
       "0,5 1,5\n1,5 2,5\n",
       "The fields: separated by blanks.\nNumbers take a decimal comma.\n"},
      {{"--sigma", "--columns", "2,3,1"},
       "a\nb\nc\nd\ne\nf\n1,0,1\n1,1,3\n",
       "The fields: separated by a comma or blanks, as line 7 shows.\n"
       "The columns: x is column 2, y column 3, sigma column 1.\n"
       "Skipped as a header, holding no number: lines 1, 2, 3, 4, 5 and 1 "
       "more.\n"},
      // A line of the explanation longer than a console's is broken.
      {{},
       std::string(200, '\n') + "a\nb\nc\nd\ne\nf\n1,0\n2,1\n",
       "Skipped as a header, holding no number: lines 201, 202, 203, 204, "
       "205 and 1\nmore.\n"},
      {{"--separator", ",", "--decimal-comma"},
       "\"0,5\",\"1,5\"\n\"1,5\",\"2,5\"\n",
       "The fields: separated by a comma or blanks.\nNumbers take a decimal "
       "comma.\n"},
  };
  for (const auto& c : cases) {
    const std::string path = file("points.txt", c.text);
    std::vector<std::string> args = {"--explain", "-d", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(path);
    const RunResult r = run_program(kProgram, args, "");
    EXPECT_EQ(r.status, 0) << c.text;
    const bool weighted = !c.args.empty() && c.args[0] == "--sigma";
    const std::string first = std::string("The data: 2 points (x, y") +
                              (weighted ? ", sigma" : "") +
                              ") as read, and degree 1\n";
    EXPECT_EQ(r.out.substr(0, first.size() + c.layout.size()), first + c.layout)
        << c.text;
  }
}

// The limit of the build: one point more is refused, on its line, and the
// count of the other layout likewise.
TEST_F(LsqpolyFiles, PointBeyondTheLimit) {
  std::string points;
  points.reserve(static_cast<std::size_t>(kMaxPoints) * 4 + 8);
  for (int k = 0; k <= kMaxPoints; k++) {
    points += k % 2 == 0 ? "0 1\n" : "1 3\n";
  }
  const std::string path = file("many.txt", points);
  const RunResult r = run_program(kProgram, {"-d", "1", path}, "");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "lsqpoly: " + path + ":" + std::to_string(kMaxPoints + 1) +
                       ": point " + std::to_string(kMaxPoints + 1) +
                       " is one too many: at most " +
                       std::to_string(kMaxPoints) + " points are accepted" +
                       kLargerBuild);
  EXPECT_EQ(r.status, 1);

  // Without the last point, all of them fit.
  points.resize(points.size() - 4);
  const std::string all = file("all.txt", points);
  const RunResult fit = run_program(kProgram, {"-d", "0", all}, "");
  EXPECT_EQ(fit.err, "");
  EXPECT_EQ(fit.status, 0);
  // Half the points (the odd half rounded up) at 1, the rest at 3.
  const int ones = (kMaxPoints + 1) / 2;
  const double mean =
      (ones + 3.0 * (kMaxPoints - ones)) / static_cast<double>(kMaxPoints);
  char expected[32];
  std::snprintf(expected, sizeof expected, "%f ", mean);
  EXPECT_EQ(fit.out, expected);
}

// The fit is linear in y: Filip's ordinates times 2^-1000, or 2^1000, give
// the refined coefficients times the same power of two, bit for bit, and
// as quietly. The bound scales y to about 1 before its sums, so that
// neither the tiny ordinates nor the huge ones lose a digit.
TEST(LsqpolyManyPoints, RefinedFitScalesWithY) {
  if (kMaxPoints < 82 || kMaxDegree < 10) {
    GTEST_SKIP() << "a build that takes fewer than 82 points or degree 10";
  }
  const std::string filip = read_file(kExamples + "/nist/Filip.txt");
  // Filip with y times 2^e, each y written to read back exactly.
  const auto scaled = [&filip](const int e) {
    std::istringstream lines(filip);
    std::string text;
    for (std::string line; std::getline(lines, line);) {
      const std::size_t comma = line.find(',');
      if (comma == std::string::npos) {
        text += line + "\n";
        continue;
      }
      const double y =
          std::ldexp(std::strtod(line.c_str() + comma + 1, nullptr), e);
      char point[96];
      std::snprintf(point, sizeof point, "%s,%.17g\n",
                    line.substr(0, comma).c_str(), y);
      text += point;
    }
    return text;
  };
  // The coefficients of a line "c0 + x^1*c1 + ...", in order.
  const auto coefficients = [](const std::string& line) {
    std::vector<double> c;
    std::istringstream words(line);
    for (std::string w; words >> w;) {
      if (w != "+") {
        const std::size_t star = w.find('*');
        c.push_back(std::strtod(
            w.c_str() + (star == std::string::npos ? 0 : star + 1), nullptr));
      }
    }
    return c;
  };
  const RunResult base =
      run_program(kProgram, {"--refine", "--digits", "17"}, scaled(0));
  ASSERT_EQ(base.err, "");
  const std::vector<double> want = coefficients(base.out);
  ASSERT_EQ(want.size(), 11U);
  for (const int e : {-1000, 1000}) {
    const RunResult r =
        run_program(kProgram, {"--refine", "--digits", "17"}, scaled(e));
    EXPECT_EQ(r.err, "") << "2^" << e;
    const std::vector<double> got = coefficients(r.out);
    ASSERT_EQ(got.size(), want.size()) << "2^" << e;
    for (std::size_t i = 0; i < want.size(); i++) {
      EXPECT_EQ(std::ldexp(want[i], e), got[i]) << "2^" << e << ", x^" << i;
    }
  }
}

// ---------------------------------------------------------------------------
// Many points: what the method computes for them

// The method as a plain program would run it, written here on its own: the
// power sums with pow in the order of the points, Gauss-Jordan with partial
// pivoting, the product, and the coefficient line. Empty when the inversion
// rejects the fit.
std::string plain_fit(const std::vector<double>& x,
                      const std::vector<double>& y, const int m) {
  const int m1 = m + 1;
  const auto n = x.size();
  std::vector<double> s(static_cast<std::size_t>(2 * m + 1));
  s[0] = static_cast<double>(n);
  for (std::size_t p = 1; p < s.size(); p++) {
    double sum = 0;
    for (std::size_t k = 0; k < n; k++) {
      sum += std::pow(x[k], static_cast<double>(p));
    }
    s[p] = sum;
  }
  std::vector<std::vector<double>> a(
      static_cast<std::size_t>(m1),
      std::vector<double>(static_cast<std::size_t>(m1)));
  std::vector<std::vector<double>> b = a;
  std::vector<double> B(static_cast<std::size_t>(m1));
  for (std::size_t i = 0; i < B.size(); i++) {
    double sum = 0;
    for (std::size_t k = 0; k < n; k++) {
      sum += i == 0 ? y[k] : std::pow(x[k], static_cast<double>(i)) * y[k];
    }
    B[i] = sum;
    for (std::size_t j = 0; j < B.size(); j++) {
      a[i][j] = s[i + j];
      b[i][j] = i == j ? 1.0 : 0.0;
    }
  }
  double det = 1;
  for (std::size_t k = 0; k < B.size(); k++) {
    std::size_t row = k;
    for (std::size_t i = k + 1; i < B.size(); i++) {
      if (std::fabs(a[i][k]) > std::fabs(a[row][k])) {
        row = i;
      }
    }
    if (row != k) {
      std::swap(a[row], a[k]);
      std::swap(b[row], b[k]);
      det = -det;
    }
    if (std::fabs(a[k][k]) < 1e-20) {
      return "";
    }
    det = det * a[k][k];
    const double pivot = a[k][k];
    for (std::size_t j = 0; j < B.size(); j++) {
      a[k][j] = a[k][j] / pivot;
      b[k][j] = b[k][j] / pivot;
    }
    for (std::size_t i = 0; i < B.size(); i++) {
      if (i != k) {
        const double f = a[i][k];
        for (std::size_t j = 0; j < B.size(); j++) {
          a[i][j] = a[i][j] - a[k][j] * f;
          b[i][j] = b[i][j] - b[k][j] * f;
        }
      }
    }
  }
  if (!(det > 0)) {
    return "";
  }
  std::string line;
  for (std::size_t i = 0; i < B.size(); i++) {
    double p = 0;
    for (std::size_t k = 0; k < B.size(); k++) {
      p = p + b[i][k] * B[k];
    }
    char term[400];
    if (i == 0) {
      std::snprintf(term, sizeof term, "%f ", p);
    } else {
      std::snprintf(term, sizeof term, "+ x^%zu*%f ", i, p);
    }
    line += term;
  }
  return line;
}

// 2,000 points about 1 - 2x + 0.5x^2 - 0.01x^3 on [0, 20), from a fixed
// generator, fitted at degree 3 from standard input: the coefficients are
// those the method computes.
TEST(LsqpolyManyPoints, PrintsWhatTheMethodComputes) {
  if (kMaxPoints < 2000 || kMaxDegree < 3) {
    GTEST_SKIP() << "a build that takes fewer than 2,000 points";
  }
  std::vector<double> x;
  std::vector<double> y;
  unsigned long long state = 12345;
  const auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11U) * 0x1p-53;
  };
  std::string input = "2000\n";
  for (int k = 0; k < 2000; k++) {
    const double xk = 20 * next();
    const double yk =
        1 - 2 * xk + 0.5 * xk * xk - 0.01 * xk * xk * xk + (next() - 0.5);
    x.push_back(xk);
    y.push_back(yk);
    char line[80];
    std::snprintf(line, sizeof line, "%.17g,%.17g\n", xk, yk);
    input += line;
  }
  input += "3\n";
  const std::string expected = plain_fit(x, y, 3);
  ASSERT_NE(expected, "");
  const RunResult r = run_program(kProgram, {}, input);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.status, 0);
}

// NIST's Filip set, 82 points of degree 10, runs in a build that takes
// them, and is refused, with the limit, by one that does not.
TEST(LsqpolyManyPoints, FilipRunsWhereTheLimitsAllow) {
  const RunResult r =
      run_program(kProgram, {kExamples + "/nist/Filip.txt"}, "");
  if (kMaxPoints >= 82 && kMaxDegree >= 10) {
    // The inversion loses it (another C library's pow may leave it a fit
    // that nothing can vouch for, with its warning).
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.rfind("Non-determination\n", 0) == 0 ||
                r.err.rfind("lsqpoly: warning: ", 0) == 0)
        << r.err;
  } else if (kMaxPoints < 82) {
    EXPECT_EQ(r.err, "lsqpoly: " + kExamples +
                         "/nist/Filip.txt:1: 82 points "
                         "are too many: at most " +
                         std::to_string(kMaxPoints) + " points are accepted" +
                         kLargerBuild);
    EXPECT_EQ(r.status, 1);
  }
}

}  // namespace
