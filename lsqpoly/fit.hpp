// The fitting run: read a data set, solve its normal equations, print the
// polynomial, and say when the result cannot be trusted.
#pragma once

#include <cstdio>

#include "console.hpp"
#include "degrees.hpp"
#include "formats.hpp"
#include "input.hpp"
#include "leastSquares.hpp"
#include "plot.hpp"
#include "statistics.hpp"
#include "verdict.hpp"

namespace lsqpoly {

// Writes the term of power i with coefficient c and a blank after it:
// "%f " for the constant term (i = 0), "+ x^i*%f " otherwise. The number is
// in fixed notation with six decimals, correctly rounded, a set sign bit
// shown even on zero, inf and -inf; a NaN is written as "nan" whatever its
// sign bit. With digits from 1 to 17 it is in scientific notation with that
// many significant digits instead ("%.*e").
void write_term(std::FILE* out, int i, double c, int digits = 0);

// How a run reads its data and what it writes beyond the coefficients.
struct FitOptions {
  InputFormat input;
  // The explanation of the fit goes to out before the coefficients.
  bool explain = false;
  // The fit is refined in double-double (refine_fit).
  bool refine = false;
  // Significant digits of each coefficient in scientific notation, 1 to
  // 17; 0 for six decimals.
  int digits = 0;
  // After the coefficient line, which then ends with a line end: the
  // summary of the fit's statistics, its residuals at the points, and its
  // values at at[0..at_count-1] (write_statistics, write_point_residuals,
  // write_values_at).
  bool stats = false;
  bool residuals = false;
  const double* at = nullptr;
  int at_count = 0;
  // From 0 to kMaxDegree, first <= last: in place of one fit, the table of
  // the fits of degrees first to last (write_degrees); -1 for one fit.
  int first_degree = -1;
  int last_degree = -1;
  // In the points-only layout, a third number on each line is the standard
  // deviation sigma of its y, and the fit is weighted by 1 / sigma^2
  // (weights.hpp).
  bool sigma = false;
  // The coefficient line in another tool's form (formats.hpp), with a line
  // end; with kCsv, --stats's standard errors are a column of it.
  Format format = Format::kLine;
  // Where the picture of the fit goes (write_plot), after everything
  // else; null for none.
  std::FILE* plot = nullptr;
};

// The points of a run, kMaxPoints of each array: 48 MB at the default
// limit, so they belong in static storage, where, having no initializers,
// they take no room in the program file and no memory until used.
struct PointArrays {
  double x[kMaxPoints];
  double y[kMaxPoints];
  double scratch[kMaxPoints];
  // For a weighted fit: each point's sigma and weight.
  double sigma[kMaxPoints];
  double weight_hi[kMaxPoints];
  double weight_lo[kMaxPoints];
};

// The storage of a run, the caller's: the points, the solve's work and its
// results.
struct FitStorage {
  PointArrays* points = nullptr;  // the caller's, not null
  VectorT P{};
  FitWork work{};
  Solution s{};
  Statistics statistics{};
  StatisticsWork statistics_work{};
  DegreeFit degrees[kOrder]{};
  PlotWork* plot = nullptr;  // the caller's, not null with options.plot
};

// Reads a data set from in in the layout of options.input, fits the
// least-squares polynomial and writes its coefficients to out in ascending
// order of power: the constant term as "%f ", then "+ x^i*%f " for each
// further power, with no line end. A fit whose verified error bound exceeds
// the trusted error, or whose error cannot be bounded, is preceded by one
// line "lsqpoly: warning: ..." on errout. When the data cannot determine
// the polynomial, or its normal equations cannot be solved, it writes
// "Non-determination" and a line end to errout instead, followed by one
// line "lsqpoly: ..." giving the reason. out is flushed before every write
// to errout, so that at a console each line stands whole.
//
// console adds the help for a person at a console: with input at a
// terminal one line on errout says what to type, with output at a terminal
// a line end follows the coefficients, so that they do not run into the
// shell's prompt; the default adds nothing. With options.explain, the
// explanation of the fit goes to out first, for a fit and for
// "Non-determination" alike; the coefficients, the messages and the status stay
// as they are. The statistics, residuals and values at new x that
// options ask for follow the coefficient line; a bound of the standard
// errors above kTrustedRelativeError of their size gets a warning line of
// its own (write_statistics_warning). With options.first_degree, the table
// of the fits of a range of degrees is written in place of the one fit,
// and nothing goes to errout. With options.plot, the picture of the fit,
// the comparison or the points alone (after "Non-determination") is
// written to it last.
//
// Returns the exit status: 0 after a fit or "Non-determination"; 1 after
// rejected input or a failed write of the result, each reported as one line
// "lsqpoly: ..." on errout, with nothing written to out.
int run_fit(std::FILE* in, std::FILE* out, std::FILE* errout,
            const FitOptions& options, FitStorage& storage,
            const numdemo::Console& console = {});

}  // namespace lsqpoly
