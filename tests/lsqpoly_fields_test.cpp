// Unit tests of the fields of a line of points: how each separator splits
// a line, quotes, the separator a line shows, numbers with a decimal
// comma, missing values, and what counts as a line with a number.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields.hpp"

namespace lsqpoly::reading {

namespace {

struct SplitCase {
  std::string text;
  Separator separator;
  std::vector<std::string> fields;  // the fields' text, quotes taken off
  int bad_start = -1;               // where a line that does not split fails
  bool unclosed = false;
};

TEST(Fields, SplitAsEachSeparatorDoes) {
  const SplitCase cases[] = {
      {"1,2", Separator::kComma, {"1", "2"}},
      {" 1 , 2 ", Separator::kComma, {"1", "2"}},
      {"1 2", Separator::kComma, {"1", "2"}},
      {"1\t2", Separator::kComma, {"1", "2"}},
      {"1,,2", Separator::kComma, {"1", "", "2"}},
      {",2", Separator::kComma, {"", "2"}},
      {"1,2,", Separator::kComma, {"1", "2", ""}},
      // A doubled quote is a quote of the text, and stays doubled.
      {R"("a""b",1)", Separator::kComma, {R"(a""b)", "1"}},
      {R"("1" "2")", Separator::kComma, {"1", "2"}},
      {"\"1,5\",2", Separator::kComma, {"1,5", "2"}},
      {"\"1\"x,2", Separator::kComma, {}, 0},
      {"1,\"2", Separator::kComma, {}, 2, true},
      {"1 ;2", Separator::kSemicolon, {"1", "2"}},
      {" 1 ; ;2;", Separator::kSemicolon, {"1", "", "2", ""}},
      {"0,5;1 2", Separator::kSemicolon, {"0,5", "1 2"}},
      {"\"1;5\";2", Separator::kSemicolon, {"1;5", "2"}},
      {"\"1\" x;2", Separator::kSemicolon, {}, 0},
      {"1\t\t2", Separator::kTab, {"1", "", "2"}},
      {"\t 1\t2", Separator::kTab, {"1", "2"}},
      {"1 2\t 3 ", Separator::kTab, {"1 2", "3"}},
      {"1\t2  3", Separator::kBlanks, {"1", "2", "3"}},
      {"1,5 2,5", Separator::kBlanks, {"1,5", "2,5"}},
      {"   ", Separator::kComma, {}},
  };
  for (const SplitCase& c : cases) {
    Field fields[8];
    const Split s =
        split_fields(c.text.c_str(), static_cast<int>(c.text.size()),
                     c.separator, fields, 8);
    EXPECT_EQ(s.bad_start, c.bad_start) << c.text;
    EXPECT_EQ(s.unclosed, c.unclosed) << c.text;
    EXPECT_FALSE(s.more) << c.text;
    if (c.bad_start >= 0) {
      continue;
    }
    std::vector<std::string> got;
    got.reserve(static_cast<std::size_t>(s.count));
    for (int i = 0; i < s.count; i++) {
      got.push_back(c.text.substr(static_cast<std::size_t>(fields[i].start),
                                  static_cast<std::size_t>(fields[i].length)));
    }
    EXPECT_EQ(got, c.fields) << c.text;
  }
}

// Where a field ends, after its closing quote; and a line with more fields
// than the room says so.
TEST(Fields, EndsAndRoom) {
  Field fields[2];
  const std::string text = "\"12\" ,3,4";
  const Split s = split_fields(text.c_str(), static_cast<int>(text.size()),
                               Separator::kComma, fields, 2);
  EXPECT_EQ(s.count, 2);
  EXPECT_TRUE(s.more);
  EXPECT_TRUE(fields[0].quoted);
  EXPECT_EQ(fields[0].end, 4);
  EXPECT_FALSE(fields[1].quoted);
  EXPECT_EQ(fields[1].start, 6);
  EXPECT_EQ(fields[1].end, 7);
}

TEST(Fields, SeparatorOfTheFirstDataLine) {
  const struct {
    std::string text;
    bool decimal_comma;
    Separator separator;
  } cases[] = {
      {"0,5;1,23", false, Separator::kSemicolon},
      {"0.5\t1.23", false, Separator::kTab},
      {"0\t1;2", false, Separator::kSemicolon},
      {"0.5,1.23", false, Separator::kComma},
      {"0.5 1.23", false, Separator::kComma},
      {"\"a;b\",1", false, Separator::kComma},
      {"\"a\tb\",1", false, Separator::kComma},
      {"1,5 2,5", true, Separator::kBlanks},
      {"1,5;2,5", true, Separator::kSemicolon},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(separator_of(c.text.c_str(), static_cast<int>(c.text.size()),
                           c.decimal_comma),
              c.separator)
        << c.text;
  }
}

TEST(Fields, NumbersWithADecimalComma) {
  const struct {
    std::string
        text;  // the line; the field is all of it, or its quotes' inside
    bool quoted;
    bool decimal_comma;
    bool number;
    double value;
  } cases[] = {
      {"0,5", false, true, true, 0.5},
      {"-1,5e3", false, true, true, -1500.0},
      {"0,5", false, false, false, 0.0},
      {"0.5", false, true, true, 0.5},
      {"1.234,5", false, true, false, 0.0},
      {"1,2,3", false, true, false, 0.0},
      {"\"12\"", true, false, true, 12.0},
      {"\"2,5\"", true, true, true, 2.5},
      {R"("1""2")", true, false, false, 0.0},
      {"\"\"", true, false, false, 0.0},
  };
  // A number longer than any a copy holds, read as it stands where it
  // has no comma: 10^-448, which underflows to 0.
  const std::string tiny = "0." + std::string(447, '0') + "1";
  double tiny_value = 1.0;
  EXPECT_TRUE(field_number(tiny.c_str(),
                           Field{0, static_cast<int>(tiny.size()), false,
                                 static_cast<int>(tiny.size())},
                           true, tiny_value));
  EXPECT_EQ(tiny_value, 0.0);
  for (const auto& c : cases) {
    const int length = static_cast<int>(c.text.size());
    const Field f = c.quoted ? Field{1, length - 2, true, length}
                             : Field{0, length, false, length};
    double v = 0.0;
    EXPECT_EQ(field_number(c.text.c_str(), f, c.decimal_comma, v), c.number)
        << c.text;
    if (c.number) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(Fields, MissingValues) {
  for (const std::string t : {"", "NA", "na", "nA", "NaN", "nan", "NAN"}) {
    const int length = static_cast<int>(t.size());
    EXPECT_TRUE(missing_value(t.c_str(), Field{0, length, false, length})) << t;
  }
  for (const std::string t : {"N", "NAB", "nana", "0", "inf", "MA", "NAM"}) {
    const int length = static_cast<int>(t.size());
    EXPECT_FALSE(missing_value(t.c_str(), Field{0, length, false, length}))
        << t;
  }
}

TEST(Fields, LinesThatHoldANumber) {
  const struct {
    std::string text;
    bool number;
  } cases[] = {
      {"t;U", false},      {"time,temp", false},  {"s\tV", false},
      {"(s)\t(V)", false}, {R"("t","U")", false}, {R"("0.5","1")", true},
      {"x 1", true},       {"0,5;1,23", true},    {"T1;T2", false},
      {"Info", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(holds_number(c.text.c_str(), static_cast<int>(c.text.size())),
              c.number)
        << c.text;
  }
}

}  // namespace

}  // namespace lsqpoly::reading
