// One-step methods for the initial-value problem y' = f(x, y), y(x0) = y0 on
// an equidistant grid from x0 towards xf.
//
// Every method uses the step h = (xf - x0) / n, writes x[0] = x0, y[0] = y0
// and accumulates each grid point as the previous one plus h. Entries beyond
// those a method writes are left as they were.
#pragma once

#include <cstdio>

namespace odestep {

inline constexpr int kCapacity = 100;

using VectorT = double[kCapacity];

// The right-hand side of the problem: x + y.
double f(double x, double y);

// Explicit Euler. Writes entries 0 ... n (n <= 99; n <= 0 writes entry 0).
void Euler1(int n, double x0, double y0, double xf, VectorT& x, VectorT& y);

// Heun's method (improved Euler). Writes entries 0 ... n (n <= 99).
void Euler2(int n, double x0, double y0, double xf, VectorT& x, VectorT& y);

// Explicit Euler predictor with an iterated trapezoidal corrector. Writes
// entries 0 ... n-1 only (n <= 100). At each step the corrector is repeated
// until two successive values differ by less than eps; when that has not
// happened within max_rep passes, it writes "No convergence within the given
// number of iterations" to standard output and stops: x[i] of the failing
// step is written, y[i] is not.
void Euler3(int max_rep, int n, double x0, double y0, double xf, double eps,
            VectorT& x, VectorT& y);

// The pass limit Euler3 works with: max_rep, but at most INT_MAX - 1, so
// that the pass count can exceed it without overflowing an int.
int pass_limit(int max_rep);

// One corrector pass of Euler3, as its observer sees it: pass number
// `pass` (from 1) of step i turned `previous` (the predictor, at pass 1)
// into `corrected`, and the convergence test compares `difference`.
struct CorrectorPass {
  int i;
  int pass;
  double previous;
  double corrected;
  double difference;
};

// Called after every corrector pass.
using PassObserver = void (*)(void* context, const CorrectorPass& pass);

// Euler3 with its failure message going to messages and, when passes is not
// null, the number of corrector passes of step i stored in passes[i] for
// every step made (the failing one included). observer, when not null, is
// told of every pass; the arithmetic is the same.
void Euler3_traced(int max_rep, int n, double x0, double y0, double xf,
                   double eps, VectorT& x, VectorT& y, std::FILE* messages,
                   int* passes, PassObserver observer = nullptr,
                   void* context = nullptr);

// Classical fourth-order Runge-Kutta. Writes entries 0 ... n (n <= 99).
void Runge_Kutta(int n, double x0, double y0, double xf, VectorT& x,
                 VectorT& y);

}  // namespace odestep
