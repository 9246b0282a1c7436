// The runs of the program: the four methods on y' = x + y, y(1) = 7 on
// [1, 8], each printed as a table with a pause after it, and the table of
// their errors as the step is halved.
#pragma once

#include <cstdio>

#include "console.hpp"
#include "methods.hpp"

namespace odestep {

// The corrector passes Euler3 may make at each step in the program, beyond
// the first.
inline constexpr int kMaxRep = 100;

// The steps of the plain run.
inline constexpr int kDefaultSteps = 60;

// What a run of the tables computes and shows.
struct Run {
  int steps;    // from 1 to kMaxSteps
  int max_rep;  // Euler3's limit
  bool explain;
};

// The arrays of a run, the caller's: the grid points and Euler3's corrector
// passes at each, for up to kMaxSteps steps (and for the table of orders).
struct RunStorage {
  double x[kMaxSteps + 2];
  double y[kMaxSteps + 2];
  int passes[kMaxSteps + 2];
};

// Runs the methods of kMethods in turn (Euler3 with at most max_rep + 1
// corrector passes a step) in run.steps steps, writing each table of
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
// and the tables have the columns of write_explained_table. The grid lives
// in storage. Returns 0, or 1 after writing one line "odestep: cannot write
// the tables: ..." to err when out fails, naming the error of the write.
int run_tables(std::FILE* out, std::FILE* in, std::FILE* err, const Run& run,
               const numdemo::Console& console, RunStorage& storage);

// The step counts of the table of orders: 60, 120, ..., 7680.
inline constexpr int kOrderRows = 8;

// The error y_N - y(8) of each method after N steps, against the exact
// solution at 8 itself, for N = 60 * 2^k (k < kOrderRows):
// errors[kMethodCount * k + m] for method kMethods[m]. Euler3, which writes
// only its first N grid points, runs N + 1 steps of the same h on [1, 8 + h];
// its failure message goes to messages, and its error is then a NaN. x and y
// hold 60 * 2^(kOrderRows - 1) + 2 entries.
void order_errors(double* errors, double* x, double* y, int max_rep,
                  std::FILE* messages);

// Writes the table of errors at x = 8 and the observed orders
// log2(|e(N/2)| / |e(N)|) of each method, and what they mean, to out,
// computing in storage. Returns 0, or 1 after a line to err naming the
// error of the write.
int run_orders(std::FILE* out, std::FILE* err, int max_rep,
               RunStorage& storage);

static_assert((kDefaultSteps << (kOrderRows - 1)) + 2 <= kMaxSteps + 2,
              "the table of orders fits a run's storage");

}  // namespace odestep
