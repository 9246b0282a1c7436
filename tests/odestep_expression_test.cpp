// The expressions of --f, --exact and the problem's numbers: their values
// (precedence, grouping, functions, constants) and the messages for those
// that cannot be read.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

#include "case_name.hpp"
#include "expression.hpp"

namespace odestep {
namespace {

// Reads text with the variables given, expecting success.
double value_of(const char* text, double x, double y,
                Variables v = Variables::kXY) {
  // Each call reads into an Expression of its own, so nothing left by one text can affect the
  // value of the next.
  const auto e = std::make_unique<Expression>();
  ExpressionError error{};
  // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and so cannot
  // stand in a function that returns a double. A refused text is reported with its column and
  // message.
  EXPECT_TRUE(read_expression(text, v, *e, error))
      << text << ": column " << error.column << ", " << error.what;
  return evaluate(*e, x, y);
}

// One text and its value at a point. A case whose text names neither x nor y gives 0 for both.
struct ValueCase {
  const char* name;
  const char* text;
  double x;
  double y;
  double value;  // by hand; exact
};

// The instances run under the suite name Cases/ExpressionValue, which is why the plain TESTs below
// can use ExpressionValue as their suite without clashing with this fixture.
class ExpressionValue : public testing::TestWithParam<ValueCase> {};

TEST_P(ExpressionValue, IsWorkedOutByHand) {
  const ValueCase& c = GetParam();
  // Compared with ==, without a tolerance, so a case belongs here only if its value is exact or
  // the nearest double. Infinity compares equal to itself, but NaN would not, and -0 passes for 0.
  EXPECT_EQ(value_of(c.text, c.x, c.y), c.value) << c.text;
}

// The grouping cases use numbers whose other grouping gives another value: 2-3-4 is (2-3)-4 = -5
// and not 2-(3-4) = 3, 8/4/2 is 1 and not 4, and 2^3^2 is 2^9 = 512 and not 8^2 = 64. Likewise
// -x^2 at x = 3 is -(3^2) = -9, and only the parentheses of (-x)^2 make it 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpressionValue,
    testing::Values(ValueCase{"Sum", "x + y", 1, 7, 8},
                    ValueCase{"ProductBeforeSum", "2+3*4", 0, 0, 14},
                    ValueCase{"SumInParentheses", "(2+3)*4", 0, 0, 20},
                    ValueCase{"DifferencesGroupLeft", "2-3-4", 0, 0, -5},
                    ValueCase{"QuotientsGroupLeft", "8/4/2", 0, 0, 1},
                    ValueCase{"PowersGroupRight", "2^3^2", 0, 0, 512},
                    ValueCase{"SignAfterPower", "-x^2", 3, 0, -9},
                    ValueCase{"SignInParentheses", "(-x)^2", 3, 0, 9},
                    ValueCase{"NegativeExponent", "2^-1", 0, 0, 0.5},
                    ValueCase{"SignOfAProduct", "-2*y", 0, 3, -6},
                    ValueCase{"TwoSigns", "- -x", 4, 0, 4},
                    ValueCase{"PlusSign", "+y", 0, 5, 5},
                    ValueCase{"Difference", "x - y/2", 1, 3, -0.5},
                    ValueCase{"Exponent", "1.5e3", 0, 0, 1500},
                    ValueCase{"NegativeExponentOfTen", "25E-2", 0, 0, 0.25},
                    ValueCase{"LeadingPoint", ".5", 0, 0, 0.5},
                    ValueCase{"TrailingPoint", "2.", 0, 0, 2},
                    ValueCase{"Tabs", "\tx\t*\ty", 2, 3, 6},
                    ValueCase{"Pi", "pi", 0, 0, 3.141592653589793},
                    ValueCase{"E", "e", 0, 0, 2.718281828459045},
                    ValueCase{"Sin", "sin(0)", 0, 0, 0},
                    ValueCase{"Cos", "cos(x - x)", 1, 0, 1},
                    ValueCase{"Tan", "tan(0)", 0, 0, 0},
                    ValueCase{"Asin", "asin(0)", 0, 0, 0},
                    ValueCase{"Acos", "acos(1)", 0, 0, 0},
                    ValueCase{"Atan", "atan(0)", 0, 0, 0},
                    ValueCase{"Sinh", "sinh(0)", 0, 0, 0},
                    ValueCase{"Cosh", "cosh(0)", 0, 0, 1},
                    ValueCase{"Tanh", "tanh(0)", 0, 0, 0},
                    ValueCase{"Exp", "exp(0)", 0, 0, 1},
                    ValueCase{"Log", "log(1)", 0, 0, 0},
                    ValueCase{"Log10", "log10(1000)", 0, 0, 3},
                    ValueCase{"Sqrt", "sqrt(y)", 0, 16, 4},
                    ValueCase{"Abs", "abs(-2.5)", 0, 0, 2.5},
                    ValueCase{"FunctionOfASum", "sqrt (x*x + y*y)", 3, 4, 5},
                    ValueCase{"NestedCalls", "abs(sqrt(abs(-x)))", 9, 0, 3},
                    ValueCase{"Quotient", "1/x", 0, 0, INFINITY}),
    CaseName());

// Functions apart from the exact ones above: each is the C library's
// function of its argument, the same call on the same double.
TEST(ExpressionValue, FunctionsAreTheLibrarys) {
  // Read at run time, so that the compiler does not work out the expected
  // values itself, rounded otherwise than the library.
  volatile double stored = 0.375;
  // Read once, so that both sides of every comparison get the same double. 0.375 lies between 0
  // and 1, where asin, acos, log and log10 are all defined and finite.
  const double v = stored;
  EXPECT_EQ(value_of("sin(x)", v, 0), std::sin(v));
  EXPECT_EQ(value_of("cos(x)", v, 0), std::cos(v));
  EXPECT_EQ(value_of("tan(x)", v, 0), std::tan(v));
  EXPECT_EQ(value_of("asin(x)", v, 0), std::asin(v));
  EXPECT_EQ(value_of("acos(x)", v, 0), std::acos(v));
  EXPECT_EQ(value_of("atan(x)", v, 0), std::atan(v));
  EXPECT_EQ(value_of("sinh(x)", v, 0), std::sinh(v));
  EXPECT_EQ(value_of("cosh(x)", v, 0), std::cosh(v));
  EXPECT_EQ(value_of("tanh(x)", v, 0), std::tanh(v));
  EXPECT_EQ(value_of("exp(x)", v, 0), std::exp(v));
  EXPECT_EQ(value_of("log(x)", v, 0), std::log(v));
  EXPECT_EQ(value_of("log10(x)", v, 0), std::log10(v));
  // The only call here that uses y: it carries the exponent.
  EXPECT_EQ(value_of("x^y", v, 1.5), std::pow(v, 1.5));
  // NaN is unequal even to itself, so EXPECT_EQ could not check this one.
  EXPECT_TRUE(std::isnan(value_of("sqrt(x)", -1, 0)));
}

// Each operation in the order written: the doubles of the same formula
// computed by hand in C++.
TEST(ExpressionValue, OperationsInTheOrderWritten) {
  const double x = 0.1;
  const double y = 0.7;
  EXPECT_EQ(value_of("x + y + 0.3", x, y), (x + y) + 0.3);
  EXPECT_EQ(value_of("x + (y + 0.3)", x, y), x + (y + 0.3));
  // Guards the two checks above: for these values the groupings round to different doubles. With
  // values where they agreed, an evaluation that regrouped the sum would pass unnoticed.
  EXPECT_NE((x + y) + 0.3, x + (y + 0.3));
  EXPECT_EQ(value_of("x*y/3", x, y), (x * y) / 3);
  EXPECT_EQ(value_of("y*(1-y)", x, y), y * (1 - y));
}

// Deeply nested parts within the limits evaluate: 100 levels of
// parentheses, each holding a sum and a product in wait (the most values
// the evaluation's stack holds at once), and 100 signs.
TEST(ExpressionValue, NestingUpToTheLimit) {
  // Each level is 1 + 1 * (the level inside it), so it adds 1 to what it holds: the innermost 1
  // and 100 levels give 101.
  std::string text;
  for (int i = 0; i < 100; i++) {
    text += "1+1*(";
  }
  text += "1";
  text.append(100, ')');
  EXPECT_EQ(value_of(text.c_str(), 0, 0), 101);
  // An even number of minus signs cancels in pairs, which leaves x = 2.
  EXPECT_EQ(value_of((std::string(100, '-') + "x").c_str(), 2, 0), 2);
  // Powers group to the right, so each ^ opens one more level: 100 of them reach the limit. The
  // outermost power is 1^(...), which is 1 whatever the exponent.
  std::string powers;
  for (int i = 0; i < 100; i++) {
    powers += "1^";
  }
  EXPECT_EQ(value_of((powers + "x").c_str(), 5, 0), 1);
  // Levels end with their parts: 80 calls, signs and parentheses in a row,
  // 240 levels one after the other.
  std::string row = "0";
  // At x = 1 each round adds abs(-1) + 1 = 2, so 80 rounds give 160. A round is 12 characters, the
  // whole text 961, which stays below the limit of 1000 characters.
  for (int i = 0; i < 80; i++) {
    row += "+abs(-x)+(x)";
  }
  EXPECT_EQ(value_of(row.c_str(), 1, 0), 160);
  std::string calls = "0";
  // More calls than the 100 levels allowed, but side by side: this fails if a call's level is not
  // given back at its closing parenthesis. The text has 1 + 130 * 7 = 911 characters.
  for (int i = 0; i < 130; i++) {
    calls += "+abs(x)";
  }
  EXPECT_EQ(value_of(calls.c_str(), 1, 0), 130);
  // 1000 characters: "x+x+...+x".
  std::string longest = "x";
  // The length grows by 2 from 1, so it stops at exactly 999 characters: one x and 499 times "+x",
  // 500 in all.
  while (longest.size() < 999) {
    longest += "+x";
  }
  EXPECT_EQ(longest.size(), 999U);
  // The blank at the end brings the text to 1000 characters, the longest that is read; TooLong
  // below has one more and is refused.
  EXPECT_EQ(value_of((longest + " ").c_str(), 1, 0), 500);
}

// Where x and y are not allowed, they are unknown names.
TEST(ExpressionValue, VariablesAsAllowed) {
  // Only what is allowed is read here; the refusals are the cases YInExact and XInANumber below.
  EXPECT_EQ(value_of("x^2", 3, 0, Variables::kX), 9);
  // The constants stay known when no variable is. Doubling is exact in binary, so the product can
  // be compared with ==.
  EXPECT_EQ(value_of("2*pi", 0, 0, Variables::kNone), 2 * 3.141592653589793);
}

// A text that must be refused, with the message expected for it.
struct BadCase {
  const char* name;
  std::string text;
  Variables variables;
  // Counted from 1. Where the text ends too early it is one past the last character: 4 for "x +".
  int column;
  std::string what;
};

// The parts one after another. (Built with append, for g++ 12 takes
// "literal" + std::string for an overlapping copy.)
std::string joined(std::initializer_list<std::string> parts) {
  std::string text;
  for (const std::string& part : parts) {
    text.append(part);
  }
  return text;
}

// text n times.
std::string repeated(const std::string& text, const int n) {
  std::string all;
  for (int i = 0; i < n; i++) {
    all.append(text);
  }
  return all;
}

// Must match the list in the messages character for character, order included. The variables
// allowed are not part of it: each case writes them in front.
const std::string kNames =
    "pi, e, sin, cos, tan, asin, acos, atan, sinh, cosh, tanh, exp, log, "
    "log10, sqrt, abs";

class BadExpression : public testing::TestWithParam<BadCase> {};

TEST_P(BadExpression, SaysWhereAndWhatWasExpected) {
  const BadCase& c = GetParam();
  const auto e = std::make_unique<Expression>();
  ExpressionError error{};
  EXPECT_FALSE(read_expression(c.text.c_str(), c.variables, *e, error));
  EXPECT_EQ(error.column, c.column);
  // Made a std::string so that the characters are compared, not addresses.
  EXPECT_EQ(std::string(error.what), c.what);
}

// The wording when both x and y are allowed. With fewer variables the message leaves out the
// others, so those cases spell it out.
const std::string kOperand = "expected a number, x, y, a function or '('";

// The columns of the depth cases point at what opens level 101: in "x^x^x..." the 101st ^ is at 2
// * 101 = 202, and in "exp(exp(..." the 101st parenthesis is at 4 * 101 = 404. In "2e" the number
// ends at 2, as no digit follows the e, so the e at column 2 is left over; in "1..2" the number is
// "1." and the second point is left over.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadExpression,
    testing::Values(
        BadCase{"OperatorForAnOperand", "x + * y", Variables::kXY, 5, kOperand},
        BadCase{"Empty", "", Variables::kXY, 1, kOperand},
        BadCase{"Blank", "  ", Variables::kXY, 3, kOperand},
        BadCase{"EndForAnOperand", "x +", Variables::kXY, 4, kOperand},
        BadCase{"OperandForExact", "-", Variables::kX, 2,
                "expected a number, x, a function or '('"},
        BadCase{"OperandForANumber", "()", Variables::kNone, 2,
                "expected a number, a function or '('"},
        BadCase{"TwoOperands", "x y", Variables::kXY, 3,
                "expected an operator or the end"},
        BadCase{"UnknownCharacter", "x $ y", Variables::kXY, 3,
                "expected an operator or the end"},
        BadCase{"TwoPoints", "1..2", Variables::kXY, 3,
                "expected an operator or the end"},
        BadCase{"ExponentWithoutDigits", "2e", Variables::kXY, 2,
                "expected an operator or the end"},
        BadCase{"UnopenedParenthesis", "x + 1)", Variables::kXY, 6,
                "expected an operator or the end"},
        BadCase{"UnclosedParenthesis", "(x + 1", Variables::kXY, 7,
                "expected an operator or ')'"},
        BadCase{"UnclosedCall", "sin(x", Variables::kXY, 6,
                "expected an operator or ')'"},
        BadCase{"CallWithoutParenthesis", "sin x", Variables::kXY, 5,
                "expected '(' after sin"},
        BadCase{
            "UnknownName", "foo(x)", Variables::kXY, 1,
            joined({"unknown name 'foo': the known names are x, y, ", kNames})},
        BadCase{
            "BeginningOfAName", "si(x)", Variables::kXY, 1,
            joined({"unknown name 'si': the known names are x, y, ", kNames})},
        BadCase{
            "CapitalName", "2*X", Variables::kXY, 3,
            joined({"unknown name 'X': the known names are x, y, ", kNames})},
        BadCase{"YInExact", "exp(y)", Variables::kX, 5,
                joined({"unknown name 'y': the known names are x, ", kNames})},
        BadCase{"XInANumber", "2*x", Variables::kNone, 3,
                joined({"unknown name 'x': the known names are ", kNames})},
        BadCase{"LongName", std::string(50, 'a'), Variables::kXY, 1,
                joined({"unknown name '", std::string(40, 'a'),
                        "...': the known names are x, y, ", kNames})},
        BadCase{"BeyondTheDoubles", "x + 1e999", Variables::kXY, 5,
                "the number 1e999 is beyond the doubles"},
        BadCase{"DeepParentheses",
                joined({std::string(101, '('), "x", std::string(101, ')')}),
                Variables::kXY, 101, "nested more than 100 levels deep"},
        BadCase{"ManySigns", joined({std::string(101, '-'), "x"}),
                Variables::kXY, 101, "nested more than 100 levels deep"},
        BadCase{"LongPower", joined({"x", repeated("^x", 101)}), Variables::kXY,
                202, "nested more than 100 levels deep"},
        BadCase{"DeepCalls",
                joined({repeated("exp(", 101), "x", std::string(101, ')')}),
                Variables::kXY, 404, "nested more than 100 levels deep"},
        BadCase{"TooLong", joined({"x", std::string(1000, ' ')}),
                Variables::kXY, 1001,
                "the expression goes on beyond 1000 characters"}),
    CaseName());

// The list of names in the messages, which the help also gives.
TEST(KnownNames, ListsTheConstantsThenTheFunctions) {
  char names[256];
  known_names(names, sizeof names);
  EXPECT_EQ(std::string(names), kNames);
  char small[8];
  // A buffer too small for the list gets its beginning: 7 characters and the terminating zero fill
  // the 8.
  known_names(small, sizeof small);
  EXPECT_EQ(std::string(small), "pi, e, ");
}

}  // namespace
}  // namespace odestep
