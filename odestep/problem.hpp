// The initial-value problem a run solves, y' = f(x, y), y(x0) = y0 on
// [x0, xf], and what is known of its solution.
#pragma once

#include <cstddef>

#include "expression.hpp"
#include "methods.hpp"

namespace odestep {

// The equation and its interval; by default the program's own problem,
// y' = x + y, y(1) = 7 on [1, 8].
struct Equation {
  Rhs f = nullptr;               // null: the built-in x + y
  const char* f_text = "x + y";  // as the explanation shows it
  double x0 = 1.0;
  double y0 = 7.0;
  double xf = 8.0;
  // The exact solution as given (--exact), and its text; null: known only
  // for the built-in f, (y0 + x0 + 1) e^(x - x0) - x - 1.
  const Expression* exact = nullptr;
  const char* exact_text = nullptr;
};

// Whether eq is the program's own problem, y' = x + y, y(1) = 7 on [1, 8]
// (its exact solution given or not).
bool is_builtin(const Equation& eq);

// Whether the exact solution of eq is known: given, or eq's f built in.
bool knows_exact(const Equation& eq);

// The exact solution of eq at x, when knows_exact: for the built-in
// problem 9 e^(x-1) - x - 1, computed so.
double exact_at(const Equation& eq, double x);

// Writes into buf (of size bytes) the exact solution as a formula in x:
// the text given, or for the built-in f "9 e^(x-1) - x - 1" with the
// numbers of eq (six significant digits).
void exact_formula(const Equation& eq, char* buf, std::size_t size);

}  // namespace odestep
