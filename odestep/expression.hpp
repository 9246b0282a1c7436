// Expressions in x and y as a learner types them ("x*y", "-15*y",
// "sin(x*y)"), read once into a program that a small stack machine
// evaluates, in the order the expression is written.
#pragma once

#include <cmath>
#include <cstddef>

namespace odestep {

// The longest expression read, in characters, and how deep it may nest:
// each parenthesis, function call, unary sign and right operand of ^ is a
// level.
inline constexpr int kMaxExpressionLength = 1000;
inline constexpr int kMaxNesting = 100;

// What a program step does: push x, y or a constant, apply an operator to
// the two values on top of the stack, negate the top, or apply a function
// of the table of functions to it.
enum class OpCode : unsigned char {
  kX,
  kY,
  kConstant,
  kAdd,
  kSubtract,
  kMultiply,
  kDivide,
  kPower,
  kNegate,
  kFunction,
};

struct Op {
  OpCode code;
  double (*function)(double);  // kFunction: the function applied
  double value;                // kConstant: the value pushed
};

// The most steps and stack entries a program of kMaxExpressionLength
// characters nested at most kMaxNesting deep can need: a step per
// character at most, and at each level of nesting at most three values
// waiting (the left sides of a + and a * and the base of a ^), with one
// more on top.
inline constexpr int kMaxOps = kMaxExpressionLength;
inline constexpr int kMaxStack = 3 * (kMaxNesting + 1) + 1;

// An expression read: its steps in postfix order.
struct Expression {
  Op ops[kMaxOps];
  int count;
};

// Which variables an expression may use.
enum class Variables { kXY, kX, kNone };

// Why an expression could not be read: the column (from 1) where reading
// stopped, and what was expected there.
struct ExpressionError {
  int column;
  char what[512];
};

// Reads text (up to kMaxExpressionLength characters) into e: numbers with
// a decimal point and an exponent ("2", "0.5", "1e-3", ".5"), the
// variables allowed, + - * / ^ (^ binds tighter than a unary sign and
// groups to the right), parentheses, the functions and constants of
// known_names(). Blanks and tabs separate. false with error filled in for
// anything else.
bool read_expression(const char* text, Variables variables, Expression& e,
                     ExpressionError& error);

// The value of e at (x, y), each step in the order written: "x + y" is the
// double x + y. Inline, so that the methods' loops hold it.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline double
evaluate(const Expression& e, const double x, const double y) {
  double stack[kMaxStack];
  int top = -1;
  for (int i = 0; i < e.count; i++) {
    const Op& op = e.ops[i];
    switch (op.code) {
      case OpCode::kX:
        stack[++top] = x;
        break;
      case OpCode::kY:
        stack[++top] = y;
        break;
      case OpCode::kConstant:
        stack[++top] = op.value;
        break;
      case OpCode::kAdd:
        top--;
        stack[top] = stack[top] + stack[top + 1];
        break;
      case OpCode::kSubtract:
        top--;
        stack[top] = stack[top] - stack[top + 1];
        break;
      case OpCode::kMultiply:
        top--;
        stack[top] = stack[top] * stack[top + 1];
        break;
      case OpCode::kDivide:
        top--;
        stack[top] = stack[top] / stack[top + 1];
        break;
      case OpCode::kPower:
        top--;
        stack[top] = std::pow(stack[top], stack[top + 1]);
        break;
      case OpCode::kNegate:
        stack[top] = -stack[top];
        break;
      case OpCode::kFunction:
        stack[top] = op.function(stack[top]);
        break;
    }
  }
  // Every expression read has a step that leaves its value here.
  // cppcheck-suppress uninitvar
  return stack[0];
}

// Writes into buf (of size bytes, 256 are enough) the names an expression
// may use besides x and y, for messages: "pi, e, sin, cos, ...".
void known_names(char* buf, std::size_t size);

}  // namespace odestep
