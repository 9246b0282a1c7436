// One-step methods for the initial-value problem y' = f(x, y), y(x0) = y0 on
// an equidistant grid from x0 towards xf.
//
// Every method uses the step h = (xf - x0) / n, writes x[0] = x0, y[0] = y0
// and accumulates each grid point as the previous one plus h. The vectors
// are the caller's; entries beyond those a method writes are left as they
// were.
#pragma once

#include <cstdio>
#include <iterator>

#include "expression.hpp"
#include "ieee.hpp"

namespace odestep {

// The most steps a run may take: the vectors of a run hold kMaxSteps + 1
// entries.
inline constexpr int kMaxSteps = 1000000;

// The built-in right-hand side of the problem: x + y.
double f(double x, double y);

// The right-hand side a run solves: the built-in f when null, otherwise an
// expression in x and y.
using Rhs = const Expression*;

// The right-hand side rhs at (x, y).
double slope(Rhs rhs, double x, double y);

// The methods, by what they are: explicit Euler, Heun's method, Heun's
// predictor with its trapezoidal corrector iterated, and the classical
// fourth-order Runge-Kutta method; the tables print their titles.
enum class MethodId { kExplicitEuler, kHeun, kIteratedHeun, kRungeKutta };

// Explicit Euler. Writes entries 0 ... n of x and y (n <= 0 writes entry
// 0); n <= kMaxSteps.
void Euler1(int n, double x0, double y0, double xf, double* x, double* y);
// The same with the right-hand side rhs.
void Euler1(Rhs rhs, int n, double x0, double y0, double xf, double* x,
            double* y);

// Heun's method (improved Euler). Writes entries 0 ... n; n <= kMaxSteps.
void Euler2(int n, double x0, double y0, double xf, double* x, double* y);
void Euler2(Rhs rhs, int n, double x0, double y0, double xf, double* x,
            double* y);

// One corrector pass of Euler3, as its observer sees it: pass number
// `pass` (from 1) of step i turned `previous` (the predictor, at pass 1)
// into `corrected`, and the convergence test compares `difference`;
// `repeats` when the step ends because the pass gave back the value of
// two passes before (Euler3Report::cycles_converge).
struct CorrectorPass {
  int i;
  int pass;
  double previous;
  double corrected;
  double difference;
  bool repeats;
};

// Called after every corrector pass.
using PassObserver = void (*)(void* context, const CorrectorPass& pass);

// What Euler3 reports beyond x and y, for the callers that want more than
// its message on standard output.
struct Euler3Report {
  std::FILE* messages;    // where the failure message goes; null: nowhere
  int* passes;            // when not null: the passes of each step made
  PassObserver observer;  // when not null: told of every pass
  void* context;
  // A pass that gives back the value of two passes before, within four
  // units in its last place of that of the pass before (|difference| at
  // most 2^-50 |corrected|), shows the corrector alternating between two
  // neighbouring doubles forever: with cycles_converge, the step keeps the
  // pass's value as one whose difference met the test (when it is one of
  // the first max_rep passes); without, the step goes on to fail as the
  // passes run out.
  bool cycles_converge;
};

// What Euler3 writes, on a line of its own, when it gives up.
inline constexpr const char* kNoConvergence =
    "No convergence within the given number of iterations";

// Explicit Euler predictor with an iterated trapezoidal corrector. Writes
// entries 0 ... n-1 only (n <= kMaxSteps + 1). At each step the corrector
// is repeated until two successive values differ by less than eps, up to
// max_rep + 1 passes; when none of the first max_rep passes has met the
// test, it writes "No convergence within the given number of iterations" to
// standard output (report->messages) and stops: x[i] of the failing step is
// written, y[i] is not. With report, passes[i] receives the number of
// corrector passes of step i for every step made (the failing one
// included), and observer is told of every pass; the arithmetic is the
// same.
void Euler3(int max_rep, int n, double x0, double y0, double xf, double eps,
            double* x, double* y, const Euler3Report* report = nullptr);
void Euler3(Rhs rhs, int max_rep, int n, double x0, double y0, double xf,
            double eps, double* x, double* y,
            const Euler3Report* report = nullptr);

// The pass limit Euler3 works with: max_rep, but at most INT_MAX - 1, so
// that the pass count can exceed it without overflowing an int.
int pass_limit(int max_rep);

// Classical fourth-order Runge-Kutta. Writes entries 0 ... n;
// n <= kMaxSteps.
void Runge_Kutta(int n, double x0, double y0, double xf, double* x, double* y);
void Runge_Kutta(Rhs rhs, int n, double x0, double y0, double xf, double* x,
                 double* y);

// A method of the run as everything that lists the methods reads it: the
// tables and their pauses, --order's columns and closing sentences, and
// --explain. Its id says what it is.
struct MethodRow {
  MethodId id;
  const char* title;  // as the tables, the prompts and --order print it
  int order;          // of its error in the step h
  // Its n steps from (x0, y0) towards xf; null for Euler3, which each
  // caller runs with a report of its own.
  void (*step)(Rhs rhs, int n, double x0, double y0, double xf, double* x,
               double* y);
};

// The methods in the order of the run.
inline constexpr MethodRow kMethods[] = {
    {MethodId::kExplicitEuler, "Euler1", 1, Euler1},
    {MethodId::kHeun, "Euler2", 2, Euler2},
    {MethodId::kIteratedHeun, "Euler3", 2, nullptr},
    {MethodId::kRungeKutta, "Runge_Kutta", 4, Runge_Kutta},
};
inline constexpr int kMethodCount = static_cast<int>(std::size(kMethods));

}  // namespace odestep
