// The number formats both programs print: every number a program writes
// goes through these, so that six decimals, significant digits, nan and
// inf read alike everywhere.
#pragma once

#include <cstdio>

namespace numdemo {

// The most characters a number takes in the notations below, with its
// terminating zero: "%f" of -DBL_MAX has 317.
inline constexpr int kNumberChars = 320;

// A number as text.
struct NumberText {
  char text[kNumberChars];
  int length;
};

// v in fixed notation with six decimals ("%f") for digits 0, or in
// scientific notation with digits significant digits (1 to 17, "%.*e"):
// correctly rounded, exact halves to the even digit, a set sign bit shown
// even on zero, inf and -inf; a NaN is "nan" whatever its sign bit.
NumberText number_text(double v, int digits = 0);

// Whether the C library's "%f" and "%.*e" spell v as number_text does: for
// every v but a NaN, whose sign they show. A caller that prints many
// numbers may then format them in one call.
inline bool printf_spells(const double v) { return v == v; }

// Writes into buf (of size bytes, at least 2 kNumberChars + 2) the row
// "x y" and a line end, both numbers with six decimals as number_text
// writes them; returns its length.
int format_numbers(char* buf, int size, double x, double y);

// Writes into buf (of size bytes, at least 16) a bound v >= 0 with two
// significant digits in the form "%.1e", rounded upward so that the text is
// never below v: 4.51028e-16 shows as "4.6e-16". An exact 0 shows as
// "0.0e+00", inf as "inf". A value already of two digits may show one unit
// above it, since the decimal it reads back as is not always the double.
void format_bound(char* buf, int size, double v);

}  // namespace numdemo
