#include "format.hpp"

#include <cmath>
#include <cstdint>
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

namespace {

__extension__ using Wide = unsigned __int128;

// v with six decimals, as "%f" writes it, into text (at least 24 bytes),
// for |v| below 2^33; the length, or 0 for any other v. v = M 2^E with M a
// whole number of 53 bits: v 10^6 = M 10^6 2^E, exact in 128 bits, is
// rounded to a whole number N to nearest, ties to even, as the C library
// rounds the exact value; then N / 10^6 and its remainder are the digits.
int six_decimals(char* text, const double v) {
  constexpr double kLimit = 0x1p33;
  if (!(std::fabs(v) < kLimit)) {
    return 0;
  }
  int e = 0;
  const double f = std::frexp(std::fabs(v), &e);  // |v| = f 2^e, f in [1/2, 1)
  const auto m = static_cast<std::uint64_t>(std::ldexp(f, 53));
  const int shift = 53 - e;  // |v| = m 2^-shift, shift > 19
  std::uint64_t whole = 0;
  if (m != 0 && shift < 128) {
    const Wide scaled = static_cast<Wide>(m) * 1000000U;
    const Wide half = static_cast<Wide>(1) << (shift - 1);
    const Wide below = scaled & ((half << 1U) - 1U);
    auto q = static_cast<std::uint64_t>(scaled >> static_cast<unsigned>(shift));
    if (below > half || (below == half && (q & 1U) != 0U)) {
      q++;
    }
    whole = q;
  }
  int at = 0;
  if (std::signbit(v)) {
    text[at++] = '-';
  }
  char digits[24];
  int count = 0;
  std::uint64_t units = whole / 1000000U;
  do {
    digits[count++] = static_cast<char>('0' + units % 10U);
    units /= 10U;
  } while (units != 0U);
  while (count > 0) {
    text[at++] = digits[--count];
  }
  text[at++] = '.';
  std::uint64_t fraction = whole % 1000000U;
  for (int i = 5; i >= 0; i--) {
    text[at + i] = static_cast<char>('0' + fraction % 10U);
    fraction /= 10U;
  }
  return at + 6;
}

}  // namespace

int format_numbers(char* buf, const int size, const double x, const double y) {
  const auto n = static_cast<std::size_t>(size);
  // The common row digit by digit, exact, as "%f" would write it: the same
  // bytes at a third of the cost, for the tables of many rows. Numbers of
  // 2^33 or more, inf and NaN go through number_text.
  if (size >= 2 * 24 + 2) {
    const int first = six_decimals(buf, x);
    const int second = first > 0 ? six_decimals(buf + first + 1, y) : 0;
    if (second > 0) {
      buf[first] = ' ';
      buf[first + 1 + second] = '\n';
      buf[first + 2 + second] = '\0';
      return first + 2 + second;
    }
  }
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
