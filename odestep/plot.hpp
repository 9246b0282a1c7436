// The pictures of a run as SVG files: the four methods' solutions and the
// exact one on one chart with a panel of their errors on a logarithmic
// scale below, or the errors at the end of the interval against the number
// of steps on logarithmic axes, with lines of slope 1, 2 and 4.
#pragma once

#include <cstdio>

#include "driver.hpp"
#include "methods.hpp"
#include "problem.hpp"

namespace odestep {

// The most points of a method's line: a run of more steps is drawn
// through every k-th grid point and the last.
inline constexpr int kPlotPoints = 2000;

// The storage of a picture, the caller's: each method's drawn points, and
// the exact solution's.
struct PlotWork {
  double x[kMethodCount][kPlotPoints + 1];
  double y[kMethodCount][kPlotPoints + 1];
  double error[kMethodCount][kPlotPoints + 1];
  int count[kMethodCount];
  double exact_x[kPlotPoints + 1];
  double exact_y[kPlotPoints + 1];
};

// Writes the picture of the methods on run.eq in run.steps steps to out,
// running them again in storage (the methods' messages go nowhere).
void write_solutions_plot(std::FILE* out, const Run& run, RunStorage& storage,
                          PlotWork& work);

// Writes the picture of the errors of order_errors (errors, for N = first
// * 2^k) to out.
void write_orders_plot(std::FILE* out, const Equation& eq, int first,
                       const double* errors);

}  // namespace odestep
