// The coefficients as another tool reads them: an expression that gnuplot,
// Python or a spreadsheet evaluates as it stands, or a table of CSV, each
// coefficient with 17 significant digits.
#pragma once

#include <cstdio>

#include "bound.hpp"
#include "leastSquares.hpp"
#include "statistics.hpp"

namespace lsqpoly {

enum class Format {
  kLine,  // the program's own coefficient line
  kGnuplot,
  kPython,
  kSpreadsheet,
  kCsv,
};

// One form: its name for --format and how its expression is spelled, the
// constant term first, each term after it as plus, the coefficient, and
// the power of x (linear for i = 1, power and i for i > 1).
struct FormatRow {
  Format format;
  const char* name;
  const char* start;
  const char* plus;
  const char* linear;
  const char* power;
};

inline constexpr FormatRow kFormats[] = {
    {Format::kGnuplot, "gnuplot", "f(x) = ", " + ", "*x", "*x**"},
    {Format::kPython, "python", "", " + ", "*x", "*x**"},
    {Format::kSpreadsheet, "spreadsheet", "=", "+", "*A2", "*A2^"},
    {Format::kCsv, "csv", nullptr, nullptr, nullptr, nullptr},
};

// The form named name; false when there is none.
bool format_named(const char* name, Format& format);

// The names of the forms, "gnuplot, python, spreadsheet or csv".
const char* format_names();

// Writes the coefficients P[0..m1-1] in format (not kLine) and a line end:
// an expression with every coefficient in "%.16e", or for kCsv the lines
// "power,coefficient,bound" and one a coefficient, its bound from b as
// format_bound writes it ("inf" when none), and with st not null a column
// std_error of the standard errors ("%.6e", "nan" where undefined); an
// expression takes no st.
void write_formatted(std::FILE* out, Format format, int m1, const VectorT& P,
                     const ErrorBound& b, const Statistics* st);

}  // namespace lsqpoly
