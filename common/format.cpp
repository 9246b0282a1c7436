#include "format.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace numdemo {

NumberText number_text(const double v, const int digits) {
  NumberText t{};
  int length = 0;
  if (std::isnan(v)) {
    length = std::snprintf(t.text, sizeof t.text, "nan");
  } else if (digits > 0) {
    length = std::snprintf(t.text, sizeof t.text, "%.*e", digits - 1, v);
  } else {
    length = std::snprintf(t.text, sizeof t.text, "%f", v);
  }
  t.length = length;
  return t;
}

int format_numbers(char* buf, const int size, const double x, const double y) {
  const auto n = static_cast<std::size_t>(size);
  // One call to the C library for the common row: each parses its format.
  if (printf_spells(x) && printf_spells(y)) {
    return std::snprintf(buf, n, "%f %f\n", x, y);
  }
  return std::snprintf(buf, n, "%s %s\n", number_text(x).text,
                       number_text(y).text);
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
