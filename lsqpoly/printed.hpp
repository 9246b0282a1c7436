// Whether the coefficients as printed still draw the fit: six decimals, or
// a few significant digits, can round the higher coefficients of data far
// from 0 so far that the printed polynomial leaves the fitted one where the
// data lie.
#pragma once

#include "bound.hpp"
#include "leastSquares.hpp"

namespace lsqpoly {

// The printed polynomial loses the fit where it departs from the fitted
// one by more than this fraction of the data's scale (enough to show on a
// plot of them).
inline constexpr double kPrintedLoss = 1e-3;

// Where the printed coefficients lose the fit most.
struct PrintedLoss {
  double x = 0.0;        // the abscissa of the data where they depart most
  double printed = 0.0;  // the printed polynomial there
  double fitted = 0.0;   // the fitted one there
  int enough = 0;        // the fewest significant digits that lose nothing
};

// The coefficient P as printed with digits significant digits (0: six
// decimals), as a double: near enough for comparing polynomials.
double as_printed(double P, int digits);

// Whether the polynomial of P[0..m1-1] as printed with digits significant
// digits (0: six decimals) departs from that of P, at some x[k] of the n
// points, by more than kPrintedLoss of the data's scale (the range of y
// over the points, as a plot of them shows it, or the largest fitted value
// where every y is the same) and by more than the coefficients' bound b
// allows there; then loss says where most, relative to what is allowed,
// and how many significant digits would lose nothing. Never for an
// unbounded fit, whose warning says more.
bool printed_loses_fit(int n, int m1, const double* x, const double* y,
                       const VectorT& P, const ErrorBound& b, int digits,
                       PrintedLoss& loss);

}  // namespace lsqpoly
