// The explanation of a fit, step by step, for a learner following the
// method: the data, the normal equations, every step of the Gauss-Jordan
// inversion, the inverse and the product, the error bound of each
// coefficient and the residuals of the fit.
#pragma once

#include <cstdio>

#include "input.hpp"
#include "leastSquares.hpp"
#include "output.hpp"
#include "verdict.hpp"

namespace lsqpoly {

// The shortest decimal form that reads back as v ("%.*g" with the fewest
// digits, at most 17), into buf of size bytes: 0.1 stays "0.1", 5/6 shows
// as "0.8333333333333334". A set sign bit shows on zero; a NaN is "nan"
// whatever its sign bit.
void write_shortest(char* buf, int size, double v);

// What the explanation of one fit writes about: the n points x[0..n-1],
// y[0..n-1] fitted with m1 coefficients (1 <= m1 <= kOrder), to out.
struct Explanation {
  std::FILE* out = nullptr;
  int n = 0;
  int m1 = 0;
  const double* x = nullptr;
  const double* y = nullptr;
  // The first write to out that failed.
  numdemo::WriteError write_error{};
  // The fit is refined: its steps are shown too.
  bool refine = false;
  // A weighted fit: each point's sigma, its weight's high part (the plain
  // fit's weight) and the weights' exponent a (weights.hpp); null
  // unweighted.
  const double* sigma = nullptr;
  const double* weight = nullptr;
  int weight_exponent = 0;
  // How points one a line were read (null for the counted layout), and
  // the 1-based columns of x, y and sigma they were taken from (0: the
  // first ones).
  const InputLayout* layout = nullptr;
  const int* columns = nullptr;
};

// The observer of solve_fit (context: an Explanation) that writes each
// stage as the solve reaches it: the data and the count of distinct x
// values, the normal equations, every step of the inversion, the inverse
// and its determinant. It stops after the step that decides the outcome:
// the count of distinct x values for undetermined data, power sums that
// are not finite, the failing pivot, or a determinant that is not
// positive. Every line holds at most 80 characters; a matrix wider than
// that is written in blocks of columns.
FitObserver explanation_observer(Explanation& e);

// Ends the explanation of a fit that solve_fit printed coefficients for
// (s and P are what it reported): each coefficient in full precision with
// its error bound and the verdict, then the polynomial and its residual at
// every point, and a line that introduces the coefficient line.
void write_conclusion(Explanation& e, const VectorT& P, const Solution& s);

}  // namespace lsqpoly
