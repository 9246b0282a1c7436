// The runs of the program: the methods on an initial-value problem (by
// default y' = x + y, y(1) = 7 on [1, 8]), each printed as a table with a
// pause after it, the table of their errors as the step is halved, and
// one table of them side by side.
#pragma once

#include <cstdio>

#include "console.hpp"
#include "methods.hpp"
#include "problem.hpp"

namespace odestep {

// The corrector passes Euler3 may make at each step in the program, beyond
// the first.
inline constexpr int kMaxRep = 100;

// The steps of the plain run.
inline constexpr int kDefaultSteps = 60;

// What a run of the tables computes and shows.
struct Run {
  int steps = kDefaultSteps;  // from 1 to kMaxSteps
  int max_rep = kMaxRep;      // Euler3's limit
  bool explain = false;
  Equation eq;  // the problem
};

// The arrays of a run, the caller's: the grid points and Euler3's corrector
// passes at each, for up to kMaxSteps steps (and for the table of orders).
struct RunStorage {
  double x[kMaxSteps + 2];
  double y[kMaxSteps + 2];
  int passes[kMaxSteps + 2];
};

// Runs the methods of kMethods in turn on run.eq (Euler3 with at most
// max_rep + 1 corrector passes a step) in run.steps steps, writing each
// table of
// the first run.steps of the run.steps + 1 grid points to out and reading
// one character from in after it. Euler3's failure message goes to out
// before its table, whose rows from the failing step on show nan for every
// entry Euler3 did not write. With input at a terminal, each pause first
// writes to err what the next key does ("Press Enter for table 2 of 4
// (Euler2) ", at the last "Press Enter to end "); out gets the same bytes
// either way. With output at a terminal too, the pager of make_pager
// pauses at each full screen, reads a line at each pause, ends the run at
// q, and with explain pauses before each table as well. With explain, each
// method's formula and first step (write_method) come before its table,
// and the tables have the columns of write_explained_table. When a
// method's y stops being finite, one line to err names the method and the
// first x where it did (write_not_finite). The grid lives in storage.
// Returns 0, or 1 after writing one line "odestep: cannot write the tables:
// ..." to err when out fails, naming the error of the write.
int run_tables(std::FILE* out, std::FILE* in, std::FILE* err, const Run& run,
               const numdemo::Console& console, RunStorage& storage);

// Runs method kMethods[m] on eq in n steps over the whole interval into
// x[0..n], y[0..n]: Euler3, which writes only its first n grid points,
// n + 1 steps of the same h on [x0, xf + h], its failure message to
// messages (null: nowhere) and what it did not write a NaN.
void solve_method(int m, const Equation& eq, int n, int max_rep, double* x,
                  double* y, std::FILE* messages);

// The rows of the table of orders: N, 2N, ... 128 N steps.
inline constexpr int kOrderRows = 8;

// The largest first step count of the table of orders on eq: its last row
// (and, without an exact solution, the run of twice its steps that
// estimates the last row's errors) fits a run's storage.
int largest_order_steps(const Equation& eq);

// The error y_N - y(xf) of each method after N steps on eq, for N = first
// * 2^k (k < kOrderRows): errors[kMethodCount * k + m] for method
// kMethods[m]. Without an exact solution the error is estimated as
// y_N - y_2N. Euler3, which writes only its first N grid points, runs N + 1
// steps of the same h on [x0, xf + h]; its failure message goes to
// messages, and its error is then a NaN. With sizes not null,
// sizes[kMethodCount * k + m] receives the largest |y| of the run (NaNs
// left out), the size of its rounding. x and y hold
// largest_order_steps(eq) * 2^kOrderRows + 2 entries.
void order_errors(double* errors, const Equation& eq, int first, int max_rep,
                  double* x, double* y, std::FILE* messages,
                  double* sizes = nullptr);

// Writes the table of errors at xf and the observed orders
// log2(|e(N/2)| / |e(N)|) of each method from N = first on, and what they
// mean, to out, computing in storage. Returns 0, or 1 after a line to err
// naming the error of the write.
int run_orders(std::FILE* out, std::FILE* err, const Equation& eq, int first,
               int max_rep, RunStorage& storage);

// The row spacing of the side-by-side table of n steps when none is given:
// about 20 rows.
int default_every(int n);

// Writes one table of every method's solution side by side to out: rows
// x_i for every every-th grid point i and the end of the interval x_n,
// columns x, each method's y, and where the exact solution is known, it
// and each method's error y - exact. Each column is right-aligned, y with
// six significant digits, errors with two. Euler3's failure message goes to
// out before the table; non-finite solutions are named on err as
// run_tables names them. Returns 0, or 1 after a line to err naming what
// failed.
int run_compare(std::FILE* out, std::FILE* err, const Run& run, int every,
                RunStorage& storage);

// Writes to err, when y[0 .. last] of the method titled title is not all
// finite, the line "odestep: TITLE: y is no longer finite from x = X (y =
// inf)" for the first entry that is not, after flushing out; true when one
// was written.
bool write_not_finite(std::FILE* out, std::FILE* err, const char* title,
                      const double* x, const double* y, int last);

}  // namespace odestep
