// Reading the data set of a fit: a point count, that many points "x,y" and a
// degree, as decimal text.
#pragma once

#include <cstdio>

#include "leastSquares.hpp"

namespace lsqpoly {

// The arrays hold at most kCapacity points; the power sums of the normal
// equations (orders 0 to 2 * degree) fit in kCapacity entries up to degree
// (kCapacity - 1) / 2 (11 points and degree 5 in the default build).
inline constexpr int kMaxPoints = kCapacity;
inline constexpr int kMaxDegree = (kCapacity - 1) / 2;

// Reads from in, in this order: the count n (a whole number), n points, each
// a number, a comma directly after it and a second number, and the degree m
// (a whole number). White space, line ends included, may stand before every
// number. A UTF-8 byte-order mark at the very start is skipped. A negative
// count reads no points. Stops reading right after the degree, so it never
// waits for more input than it needs.
//
// On success stores the points in x[0..n-1], y[0..n-1] and returns true.
// On a malformed or missing number, a missing comma, a count above
// kMaxPoints or a degree below 0 or above kMaxDegree it writes one line
// "lsqpoly: line L: ..." to err, naming what was expected and where, and
// returns false; it then stops at once (a count that is too large is
// reported before any point is read). Input that starts with a UTF-16
// byte-order mark gets one line "lsqpoly: ..." asking for plain text, and
// a read error one line "lsqpoly: cannot read the input: ...".
bool read_input(std::FILE* in, std::FILE* err, VectorT& x, VectorT& y, int& n,
                int& m);

}  // namespace lsqpoly
