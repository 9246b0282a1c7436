/*
 * Looks up an output form by name in kFormats and prints a fit's coefficients in it, constant term
 * first. CSV has a branch of its own, while the expression forms share one loop that takes its
 * spelling from their table row.
 */
#include "formats.hpp"

#include <cstring>
#include <iterator>

#include "format.hpp"

namespace lsqpoly {

bool format_named(const char* name, Format& format) {
  for (const FormatRow& row : kFormats) {
    if (std::strcmp(row.name, name) == 0) {
      format = row.format;
      return true;
    }
  }
  return false;
}

// Written out by hand, so it has to be kept in step with the names in kFormats.
const char* format_names() { return "gnuplot, python, spreadsheet or csv"; }

void write_formatted(std::FILE* out, const Format format, const int m1,
                     const VectorT& P, const ErrorBound& b,
                     const Statistics* st) {
  if (format == Format::kCsv) {
    std::fputs(st != nullptr ? "power,coefficient,bound,std_error\n"
                             : "power,coefficient,bound\n",
               out);
    for (int i = 0; i < m1; i++) {
      char bound[32];
      numdemo::format_bound(
          bound, sizeof bound,
          b.status == BoundStatus::kBounded ? b.coefficient[i] : HUGE_VAL);
      std::fprintf(out, "%d,%.16e,%s", i, P[i], bound);
      if (st != nullptr) {
        std::fprintf(out, ",%.6e", st->se[i]);
      }
      std::fputc('\n', out);
    }
    return;
  }
  // The search has no end test: format must have a row in the table, and kLine has none.
  const FormatRow* row = std::begin(kFormats);
  while (row->format != format) {
    row++;
  }
  std::fputs(row->start, out);
  for (int i = 0; i < m1; i++) {
    if (i > 0) {
      std::fputs(row->plus, out);
    }
    std::fprintf(out, "%.16e", P[i]);
    // With P = {1, 2, 3} the Python row puts nothing after the 1, "*x" after the 2 and "*x**2"
    // after the 3.
    if (i == 1) {
      std::fputs(row->linear, out);
    } else if (i > 1) {
      std::fprintf(out, "%s%d", row->power, i);
    }
  }
  std::fputc('\n', out);
}

}  // namespace lsqpoly
