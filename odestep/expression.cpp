#include "expression.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "ieee.hpp"

namespace odestep {

namespace {

// A function an expression may call.
struct FunctionRow {
  const char* name;
  double (*apply)(double);
};

// The functions, in the order known_names() lists them after the
// constants.
constexpr FunctionRow kFunctions[] = {
    {"sin", [](double v) { return std::sin(v); }},
    {"cos", [](double v) { return std::cos(v); }},
    {"tan", [](double v) { return std::tan(v); }},
    {"asin", [](double v) { return std::asin(v); }},
    {"acos", [](double v) { return std::acos(v); }},
    {"atan", [](double v) { return std::atan(v); }},
    {"sinh", [](double v) { return std::sinh(v); }},
    {"cosh", [](double v) { return std::cosh(v); }},
    {"tanh", [](double v) { return std::tanh(v); }},
    {"exp", [](double v) { return std::exp(v); }},
    {"log", [](double v) { return std::log(v); }},
    {"log10", [](double v) { return std::log10(v); }},
    {"sqrt", [](double v) { return std::sqrt(v); }},
    {"abs", [](double v) { return std::fabs(v); }},
};

// A constant an expression may name: the double nearest to it.
struct ConstantRow {
  const char* name;
  double value;
};

constexpr ConstantRow kConstants[] = {
    {"pi", 3.141592653589793},
    {"e", 2.718281828459045},
};

// The reading of one expression: where it stands, what it has written and
// where its fault goes.
struct Reader {
  const char* text;
  int at;  // the next character
  Variables variables;
  Expression* e;
  int nesting;
  ExpressionError* error;
};

// Notes the fault: what was expected at text[at]. Every caller returns
// false at once, and so does each of its callers: the first fault is the
// only one.
bool fail(Reader& r, const int at, const char* what) {
  r.error->column = at + 1;
  std::snprintf(r.error->what, sizeof r.error->what, "%s", what);
  return false;
}

void skip_blanks(Reader& r) {
  while (r.text[r.at] == ' ' || r.text[r.at] == '\t') {
    r.at++;
  }
}

bool is_digit(const char c) { return c >= '0' && c <= '9'; }

bool is_letter(const char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Appends a step. Every step comes from a character of its own (a number,
// a name, an operator or a sign), so kMaxOps steps hold any text read.
bool emit(Reader& r, const OpCode code, double (*function)(double) = nullptr,
          const double value = 0.0) {
  r.e->ops[r.e->count++] = {code, function, value};
  return true;
}

// What may stand where an operand is expected.
const char* operand_expected(const Variables v) {
  switch (v) {
    case Variables::kXY:
      return "expected a number, x, y, a function or '('";
    case Variables::kX:
      return "expected a number, x, a function or '('";
    case Variables::kNone:
      break;
  }
  return "expected a number, a function or '('";
}

// The reading descends as the expression nests, at most kMaxNesting
// levels (nest), so the recursion is bounded.
// NOLINTBEGIN(misc-no-recursion)
bool read_sum(Reader& r);
bool read_unary(Reader& r);

// One more level of nesting, for the part that starts at column at.
bool nest(Reader& r, const int at) {
  if (r.nesting == kMaxNesting) {
    return fail(r, at, "nested more than 100 levels deep");
  }
  r.nesting++;
  return true;
}

bool read_number(Reader& r) {
  const int start = r.at;
  int end = start;
  while (is_digit(r.text[end])) {
    end++;
  }
  if (r.text[end] == '.') {
    end++;
    while (is_digit(r.text[end])) {
      end++;
    }
  }
  if (r.text[end] == 'e' || r.text[end] == 'E') {
    int exponent = end + 1;
    if (r.text[exponent] == '+' || r.text[exponent] == '-') {
      exponent++;
    }
    if (is_digit(r.text[exponent])) {
      end = exponent;
      while (is_digit(r.text[end])) {
        end++;
      }
    }
  }
  // At most kMaxExpressionLength characters, and strtod reads them all.
  char digits[kMaxExpressionLength + 1];
  const auto length = static_cast<std::size_t>(end - start);
  std::memcpy(digits, r.text + start, length);
  digits[length] = '\0';
  const double v = std::strtod(digits, nullptr);
  if (std::isinf(v)) {
    char what[kMaxExpressionLength + 64];
    std::snprintf(what, sizeof what, "the number %.40s is beyond the doubles",
                  digits);
    return fail(r, start, what);
  }
  r.at = end;
  return emit(r, OpCode::kConstant, nullptr, v);
}

// The names known where r reads, for messages: x, y (as allowed) and
// known_names().
void list_names(const Reader& r, char* buf, const std::size_t size) {
  const char* variables = r.variables == Variables::kXY  ? "x, y, "
                          : r.variables == Variables::kX ? "x, "
                                                         : "";
  const int n = std::snprintf(buf, size, "%s", variables);
  known_names(buf + n, size - static_cast<std::size_t>(n));
}

bool read_name(Reader& r) {
  const int start = r.at;
  int end = start;
  while (is_letter(r.text[end]) || is_digit(r.text[end])) {
    end++;
  }
  const auto length = static_cast<std::size_t>(end - start);
  const char* name = r.text + start;
  const auto is = [&](const char* known) {
    return std::strlen(known) == length &&
           std::strncmp(name, known, length) == 0;
  };
  r.at = end;
  if (is("x") && r.variables != Variables::kNone) {
    return emit(r, OpCode::kX);
  }
  if (is("y") && r.variables == Variables::kXY) {
    return emit(r, OpCode::kY);
  }
  for (const ConstantRow& c : kConstants) {
    if (is(c.name)) {
      return emit(r, OpCode::kConstant, nullptr, c.value);
    }
  }
  for (const FunctionRow& function : kFunctions) {
    if (is(function.name)) {
      skip_blanks(r);
      if (r.text[r.at] != '(') {
        char what[64];
        std::snprintf(what, sizeof what, "expected '(' after %s",
                      function.name);
        return fail(r, r.at, what);
      }
      const int open = r.at;
      r.at++;
      if (!nest(r, open) || !read_sum(r)) {
        return false;
      }
      skip_blanks(r);
      if (r.text[r.at] != ')') {
        return fail(r, r.at, "expected an operator or ')'");
      }
      r.at++;
      r.nesting--;
      return emit(r, OpCode::kFunction, function.apply);
    }
  }
  char names[256];
  list_names(r, names, sizeof names);
  // A long name is cut, so that the list of names shows.
  char what[512];
  std::snprintf(what, sizeof what,
                "unknown name '%.*s%s': the known names are %s",
                static_cast<int>(length < 40 ? length : 40), name,
                length > 40 ? "..." : "", names);
  return fail(r, start, what);
}

// A number, a name, a function call or a parenthesis.
bool read_primary(Reader& r) {
  skip_blanks(r);
  const char c = r.text[r.at];
  if (is_digit(c) || (c == '.' && is_digit(r.text[r.at + 1]))) {
    return read_number(r);
  }
  if (is_letter(c)) {
    return read_name(r);
  }
  if (c == '(') {
    const int open = r.at;
    r.at++;
    if (!nest(r, open) || !read_sum(r)) {
      return false;
    }
    skip_blanks(r);
    if (r.text[r.at] != ')') {
      return fail(r, r.at, "expected an operator or ')'");
    }
    r.at++;
    r.nesting--;
    return true;
  }
  return fail(r, r.at, operand_expected(r.variables));
}

// A primary, raised to a right operand that is itself a unary: 2^3^2 is
// 2^(3^2), 2^-1 is 2^(-1).
bool read_power(Reader& r) {
  if (!read_primary(r)) {
    return false;
  }
  skip_blanks(r);
  if (r.text[r.at] != '^') {
    return true;
  }
  const int power = r.at;
  r.at++;
  if (!nest(r, power) || !read_unary(r)) {
    return false;
  }
  r.nesting--;
  return emit(r, OpCode::kPower);
}

// A sign applies to the power after it: -x^2 is -(x^2).
bool read_unary(Reader& r) {
  skip_blanks(r);
  const char c = r.text[r.at];
  if (c != '-' && c != '+') {
    return read_power(r);
  }
  const int sign = r.at;
  r.at++;
  if (!nest(r, sign) || !read_unary(r)) {
    return false;
  }
  r.nesting--;
  return c == '+' || emit(r, OpCode::kNegate);
}

bool read_product(Reader& r) {
  if (!read_unary(r)) {
    return false;
  }
  for (;;) {
    skip_blanks(r);
    const char c = r.text[r.at];
    if (c != '*' && c != '/') {
      return true;
    }
    r.at++;
    if (!read_unary(r) ||
        !emit(r, c == '*' ? OpCode::kMultiply : OpCode::kDivide)) {
      return false;
    }
  }
}

bool read_sum(Reader& r) {
  if (!read_product(r)) {
    return false;
  }
  for (;;) {
    skip_blanks(r);
    const char c = r.text[r.at];
    if (c != '+' && c != '-') {
      return true;
    }
    r.at++;
    if (!read_product(r) ||
        !emit(r, c == '+' ? OpCode::kAdd : OpCode::kSubtract)) {
      return false;
    }
  }
}

// NOLINTEND(misc-no-recursion)

}  // namespace

bool read_expression(const char* text, const Variables variables, Expression& e,
                     ExpressionError& error) {
  e.count = 0;
  error.column = 0;
  error.what[0] = '\0';
  Reader r{text, 0, variables, &e, 0, &error};
  const std::size_t length = std::strlen(text);
  if (length > static_cast<std::size_t>(kMaxExpressionLength)) {
    return fail(r, kMaxExpressionLength,
                "the expression goes on beyond 1000 characters");
  }
  if (!read_sum(r)) {
    return false;
  }
  skip_blanks(r);
  if (text[r.at] != '\0') {
    return fail(r, r.at, "expected an operator or the end");
  }
  return true;
}

void known_names(char* buf, const std::size_t size) {
  std::size_t at = 0;
  buf[0] = '\0';
  const auto add = [&](const char* name) {
    const int n =
        std::snprintf(buf + at, size - at, "%s%s", at == 0 ? "" : ", ", name);
    at = n < 0 ? at : std::min(size - 1, at + static_cast<std::size_t>(n));
  };
  for (const ConstantRow& c : kConstants) {
    add(c.name);
  }
  for (const FunctionRow& f : kFunctions) {
    add(f.name);
  }
}

}  // namespace odestep
