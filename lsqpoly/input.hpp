// Reading the data set of a fit, as decimal text in one of two layouts:
// a point count, that many points "x,y" and a degree; or only the points,
// one a line, as spreadsheets, loggers and other tools write them.
#pragma once

#include <cstdio>

namespace lsqpoly {

// Where the data come from and how they are laid out.
struct InputFormat {
  // The file's name, which messages give as "FILE:LINE: ..."; null for
  // standard input ("line LINE: ...").
  const char* file = nullptr;
  // Below 0: the count, the points and the degree. 0 or more: only the
  // points, fitted with this degree.
  int degree = -1;
};

// Reads from in, in the layout of format, at most capacity points into
// x[0..n-1], y[0..n-1], and the degree m.
//
// The count, the points and the degree: white space, line ends included,
// may stand before every number; a point is a number, a comma directly
// after it and a second number. A negative count reads no points. Stops
// reading right after the degree, so it never waits for more input than it
// needs. Numbers are read as strtod reads them.
//
// Only the points: one a line, x and y separated by a comma (blanks may
// stand around it) or by blanks or tabs; blank lines and lines whose first
// character other than a blank is '#' are skipped, and so is a first line
// that holds no number (a header such as "time,temp"). n is the number of
// points read, up to the end of the input.
//
// A UTF-8 byte-order mark at the very start is skipped. On success returns
// true. On a malformed or missing number, a missing comma, a count or a
// point beyond capacity, or a degree below 0 or above kMaxDegree it writes
// one line "lsqpoly: line L: ..." (or "lsqpoly: FILE:L: ...") to err,
// naming what was expected and where, and returns false; it then stops at
// once. Input that starts with a UTF-16 byte-order mark gets one line
// asking for plain text, and a read error one line "lsqpoly: cannot read
// ...: REASON".
//
// With sigma not null, in the points-only layout each line holds a third
// number after y, separated as y is from x: the standard deviation of the
// point's y, into sigma[0..n-1]. One that is missing, not a number, or not
// positive and finite gets one line naming the line and the point.
bool read_input(std::FILE* in, std::FILE* err, const InputFormat& format,
                int capacity, double* x, double* y, int& n, int& m,
                double* sigma = nullptr);

}  // namespace lsqpoly
