// The explanation of a fit, step by step, for a learner following the
// method: the data, the normal equations, every step of the Gauss-Jordan
// inversion, the inverse and the product, the error bound of each
// coefficient and the residuals of the fit.
#pragma once

#include <cstdio>

#include "leastSquares.hpp"
#include "verdict.hpp"

namespace lsqpoly {

// The shortest decimal form that reads back as v ("%.*g" with the fewest
// digits, at most 17), into buf of size bytes: 0.1 stays "0.1", 5/6 shows
// as "0.8333333333333334". A set sign bit shows on zero; NaN is "nan".
void write_shortest(char* buf, int size, double v);

// Writes the explanation of the fit of the n points x[0..n-1], y[0..n-1]
// (n <= kCapacity) with m1 coefficients (1 <= m1 <= (kCapacity + 1) / 2)
// to out, ending with a line end: s and P are what solve_fit reported for
// the same data. The normal equations are built and inverted again with the
// same routines, so every number shown is one the fit computed. It stops
// after the step that decides the outcome: the count of distinct x values
// for undetermined data, the failing pivot, or a determinant that is not
// positive. Every line holds at most 80 characters; a matrix wider than that
// is written in blocks of columns.
void write_explanation(std::FILE* out, int n, int m1, const VectorT& x,
                       const VectorT& y, const VectorT& P, const Solution& s);

}  // namespace lsqpoly
