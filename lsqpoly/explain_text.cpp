// Numbers as the explanation shows them.

#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "condition.hpp"
#include "explain_parts.hpp"
#include "format.hpp"

namespace lsqpoly::explaining {

// Turns doubles into text held by value in a Num and lays such texts out as table rows, so that a
// caller can measure cells with width_of before it passes the widths to write_row.
Num shortest(const double v) {
  Num n{};
  write_shortest(n.text, sizeof n.text, v);
  return n;
}

Num brief(const double v, const int digits) {
  Num n{};
  if (std::isnan(v)) {
    std::snprintf(n.text, sizeof n.text, "nan");
  } else {
    std::snprintf(n.text, sizeof n.text, "%.*g", digits, v);
  }
  return n;
}

int width_of(const Num& n) { return static_cast<int>(std::strlen(n.text)); }

void write_row(std::FILE* out, const Num* cells, const int* widths,
               const int count) {
  std::fputs("  ", out);
  for (int c = 0; c < count; c++) {
    // The last cell goes out unpadded, so a row has no trailing blanks and its entry in widths is
    // not read.
    if (c + 1 < count) {
      std::fprintf(out, "%-*s  ", widths[c], cells[c].text);
    } else {
      std::fprintf(out, "%s\n", cells[c].text);
    }
  }
}

Num bound_text(const double v) {
  Num n{};
  numdemo::format_bound(n.text, sizeof n.text, v);
  return n;
}

}  // namespace lsqpoly::explaining
