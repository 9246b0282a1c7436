// The explanation of each method, for a learner following it: the formula,
// the first step worked out in numbers, and a table beside the exact
// solution.
#pragma once

#include <cstdio>

#include "methods.hpp"
#include "problem.hpp"
#include "table.hpp"

namespace odestep {

// The problem as the explanation states it: the equation, n steps
// towards its xf, and Euler3's tolerance and pass limit.
struct Problem {
  int n = 0;
  Equation eq;
  double eps = 0.0;
  int max_rep = 0;
};

// Writes a line end, the method's name, its formula in words and symbols,
// and its first step from (x0, y0) worked out with the numbers of the
// problem, each computed as the method computes it, with six decimals (h
// with six significant digits), through the pager.
// Euler3's first step ends with its slope at (x0, y0): its passes come from
// explain_first_step while Euler3 runs.
void write_method(Pager& out, MethodId method, const Problem& p);

// Where explain_first_step writes, and the problem it explains.
struct Euler3Trace {
  Pager* pager = nullptr;
  Problem problem;
};

// The observer of Euler3 (context: a Euler3Trace) that writes the
// passes of the first step: the predictor y[0] with fifteen decimals, each
// pass with the difference its convergence test compares, and, when the
// difference falls below eps, the value the step keeps, or, when that
// happens only on the pass beyond the limit (max_rep + 1), that the step
// fails. Other steps are not written.
void explain_first_step(void* context, const CorrectorPass& pass);

// write_table with two more columns when the exact solution of eq is
// known, the exact solution at x and the error y - exact ("%+.3e"), after a
// line naming the columns (or saying why there are none); with passes not
// null, a last column with the corrector passes of each step ("-" where
// passes[i] is 0: entry 0, and the steps never made). The pause after it
// is write_table's, and so is what it returns.
bool write_explained_table(Pager& out, const Equation& eq, int n,
                           const double* x, const double* y, const int* passes,
                           const char* title, const char* prompt);

}  // namespace odestep
