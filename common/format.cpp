#include "format.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace numdemo {

void write_fixed(std::FILE* out, const double v) {
  if (std::isnan(v)) {
    std::fputs("nan", out);
  } else {
    std::fprintf(out, "%f", v);
  }
}

void write_scientific(std::FILE* out, const double v, const int digits) {
  if (std::isnan(v)) {
    std::fputs("nan", out);
  } else {
    std::fprintf(out, "%.*e", digits - 1, v);
  }
}

void format_bound(char* buf, const int size, const double v) {
  const auto n = static_cast<std::size_t>(size);
  if (!(v < HUGE_VAL)) {
    std::snprintf(buf, n, "inf");
    return;
  }
  std::snprintf(buf, n, "%.1e", v);
  // Round to nearest left it below v, or on a decimal that reads back as v
  // itself and so may lie below it: one unit more in the second digit.
  if (v == 0.0 || std::strtod(buf, nullptr) > v) {
    return;
  }
  const int first = buf[0] - '0';
  const int second = buf[2] - '0';
  int exponent = static_cast<int>(std::strtol(buf + 4, nullptr, 10));
  int units = first * 10 + second + 1;
  if (units == 100) {
    units = 10;
    exponent++;
  }
  std::snprintf(buf, n, "%d.%de%c%02d", units / 10, units % 10,
                exponent < 0 ? '-' : '+', std::abs(exponent));
}

}  // namespace numdemo
