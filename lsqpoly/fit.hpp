// The fitting run: read a data set, solve its normal equations, print the
// polynomial, and say when the result cannot be trusted.
#pragma once

#include <cstdio>

#include "leastSquares.hpp"

// The unit roundoff of double, 2^-53.
inline constexpr double kUnitRoundoff = 0x1p-53;

// A fit whose normal equations have a condition number kappa with
// kappa * kUnitRoundoff above this (or not a finite number) gets a warning.
// Over the data sets of tools/lsqpoly_accuracy the largest coefficient
// error, relative to the largest coefficient, stays within 1.3 kappa * u, so
// below the threshold about three significant digits are sure; the worst
// error seen there is 1.5e-5.
inline constexpr double kWarnThreshold = 1e-3;

// How solving the normal equations ended.
enum class Outcome {
  kFit,              // coefficients in P, condition acceptable
  kIllConditioned,   // coefficients in P, but they may be inaccurate
  kTooFewAbscissas,  // fewer distinct x than coefficients: undetermined
  kNotFinite,        // the power sums hold inf or nan; the inversion failed
  kInversionFailed,  // determined, but lost to rounding in the inversion
};

struct Solution {
  Outcome outcome;
  int distinct;      // distinct abscissas among x[0..n-1]
  bool finite;       // every entry of the normal matrix is finite (true
                     // when the matrix was not built)
  double condition;  // ||A||inf * ||A_inv||inf after a successful inversion
};

// The number of distinct values among x[0..n-1], compared with ==: 0 and -0
// are one value and every NaN is one more. 0 for n <= 0.
int distinct_abscissas(int n, const VectorT& x);

// ||A||inf * ||A_inv||inf over the leading m1 x m1 blocks (0 for m1 <= 0);
// inf or nan when either holds inf or nan, inf when the product overflows.
double condition_number(int m1, const MatrixT& A, const MatrixT& A_inv);

// Fits the polynomial with m1 coefficients to the points x[0..n-1],
// y[0..n-1]: fewer distinct abscissas than coefficients (for m1 >= 1) are
// undetermined without solving anything; otherwise the normal equations are
// built and inverted with the pivot tolerance 1e-20 and, when the inversion
// succeeds with a positive determinant, P[0..m1-1] receives the
// coefficients. Reports how it ended in s.
void solve_fit(int n, int m1, const VectorT& x, const VectorT& y, VectorT& P,
               Solution& s);

// Writes the term of power i with coefficient c and a blank after it:
// "%f " for the constant term (i = 0), "+ x^i*%f " otherwise. The number is
// in fixed notation with six decimals, correctly rounded, a set sign bit
// shown even on zero, inf and -inf; a NaN is written as "nan" whatever its
// sign bit.
void write_term(std::FILE* out, int i, double c);

// Reads a point count, the points and a degree from in, fits the
// least-squares polynomial and writes its coefficients to out in ascending
// order of power: the constant term as "%f ", then "+ x^i*%f " for each
// further power, with no line end. A fit that may be inaccurate is preceded
// by one line "lsqpoly: warning: ..." on errout. When the data cannot
// determine the polynomial, or its normal equations cannot be solved, it
// writes "Non-determination" and a line end to errout instead, followed by
// one line "lsqpoly: ..." giving the reason.
//
// Returns the exit status: 0 after a fit or "Non-determination"; 1 after
// rejected input or a failed write of the result, each reported as one line
// "lsqpoly: ..." on errout, with nothing written to out.
int run_fit(std::FILE* in, std::FILE* out, std::FILE* errout);
