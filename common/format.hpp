// The number formats both programs print.
#pragma once

#include <cstdio>

namespace numdemo {

// Writes v in fixed notation with six decimals ("%f"): correctly rounded,
// exact halves to the even digit, a set sign bit shown even on zero, inf and
// -inf; a NaN is written as "nan" whatever its sign bit.
void write_fixed(std::FILE* out, double v);

// Writes v in scientific notation with the given number of significant
// digits (1 to 17, "%.*e"), a NaN as "nan" whatever its sign bit.
void write_scientific(std::FILE* out, double v, int digits);

// Writes into buf (of size bytes, at least 16) a bound v >= 0 with two
// significant digits in the form "%.1e", rounded upward so that the text is
// never below v: 4.51028e-16 shows as "4.6e-16". An exact 0 shows as
// "0.0e+00", inf as "inf". A value already of two digits may show one unit
// above it, since the decimal it reads back as is not always the double.
void format_bound(char* buf, int size, double v);

}  // namespace numdemo
