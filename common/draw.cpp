#include "draw.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace numdemo::draw {

namespace {

// 10^e: exact for |e| <= 22, from pow beyond.
double power_of_ten(const int e) {
  constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (e >= 0 && e <= 22) {
    return kExact[e];
  }
  if (e < 0 && e >= -22) {
    return 1.0 / kExact[-e];
  }
  return std::pow(10.0, e);
}

// k times the step m 10^e, as near k m 10^e as one rounding makes it:
// 3 times 0.1 is 0.3, not 0.30000000000000004.
double multiple(const double k, const int m, const int e) {
  if (e < 0 && e >= -22) {
    return k * m / power_of_ten(-e);
  }
  return k * m * power_of_ten(e);
}

// The ticks of [lo, hi] with the step m 10^e: from ceil(lo / step) to
// floor(hi / step) times it; count 0 when more than kMaxTicks.
Ticks ticks_with(const double lo, const double hi, const int m, const int e) {
  Ticks t;
  const double step = multiple(1.0, m, e);
  // The quotients round: a tick on an end of the interval stays in it.
  double first = std::ceil(lo / step);
  double last = std::floor(hi / step);
  if (multiple(first - 1.0, m, e) >= lo) {
    first -= 1.0;
  }
  if (multiple(last + 1.0, m, e) <= hi) {
    last += 1.0;
  }
  t.step = step;
  t.exponent = e;
  if (!(last - first + 1.0 <= kMaxTicks)) {
    return t;
  }
  const auto count = static_cast<int>(last - first + 1.0);
  for (int i = 0; i < count; i++) {
    t.value[t.count++] = multiple(first + i, m, e);
  }
  return t;
}

// U+FFFD, the replacement character, in UTF-8.
constexpr const char* kReplacement = "\xef\xbf\xbd";

// An ASCII character c as SVG text takes it: the entity of a character
// that XML reserves, a blank for a tab or a line end, U+FFFD for another
// control; null for c itself.
const char* ascii_as(const unsigned c) {
  struct Entity {
    unsigned character;
    const char* text;
  };
  static constexpr Entity kEntities[] = {{'&', "&amp;"},
                                         {'<', "&lt;"},
                                         {'>', "&gt;"},
                                         {'"', "&quot;"},
                                         {'\'', "&apos;"}};
  const Entity* e =
      std::find_if(std::begin(kEntities), std::end(kEntities),
                   [c](const Entity& entity) { return entity.character == c; });
  if (e != std::end(kEntities)) {
    return e->text;
  }
  if (c == '\t' || c == '\n' || c == '\r') {
    return " ";
  }
  return c < 0x20U || c == 0x7fU ? kReplacement : nullptr;
}

// One byte or one UTF-8 character of text at its start, as an SVG file
// takes it: its length, and in `replace` whether it stands for U+FFFD
// (a byte that is no UTF-8, or a character that XML does not take).
int character(const char* text, const std::size_t length, bool& replace) {
  replace = true;
  const auto byte = [text](const int i) {
    return static_cast<unsigned>(static_cast<unsigned char>(text[i]));
  };
  const unsigned lead = byte(0);
  if (lead < 0x80U) {
    replace = false;
    return 1;
  }
  const int size = lead >= 0xc2U && lead < 0xe0U   ? 2
                   : lead >= 0xe0U && lead < 0xf0U ? 3
                   : lead >= 0xf0U && lead < 0xf5U ? 4
                                                   : 1;
  if (size == 1 || length < static_cast<std::size_t>(size)) {
    return 1;
  }
  unsigned code = lead & (0x7fU >> static_cast<unsigned>(size));
  for (int i = 1; i < size; i++) {
    if ((byte(i) & 0xc0U) != 0x80U) {
      return 1;
    }
    code = (code << 6U) | (byte(i) & 0x3fU);
  }
  constexpr unsigned kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  replace = code < kLeast[size] || (code >= 0xd800U && code < 0xe000U) ||
            code > 0x10ffffU || code == 0xfffeU || code == 0xffffU;
  return replace ? 1 : size;
}

}  // namespace

double at(const Scale& s, const double v) {
  if (!(s.hi != s.lo)) {
    return 0.5 * (s.from + s.to);
  }
  return s.from + (v - s.lo) * ((s.to - s.from) / (s.hi - s.lo));
}

Ticks ticks_for(double lo, double hi, const int least) {
  Ticks t;
  if (!std::isfinite(lo) || !std::isfinite(hi)) {
    t.count = 1;
    return t;
  }
  if (hi < lo) {
    const double swap = lo;
    lo = hi;
    hi = swap;
  }
  // Half the span, which stays finite from -DBL_MAX to DBL_MAX.
  const double half = 0.5 * hi - 0.5 * lo;
  if (!(half > 0.0)) {
    t.count = 1;
    t.value[0] = lo;
    return t;
  }
  // From a step above the span, down by 5, 2, 1 times 10^e, to the first
  // that leaves at least `least` ticks.
  int e = static_cast<int>(std::floor(std::log10(half))) + 1;
  constexpr int kMantissas[] = {5, 2, 1};
  for (int tries = 0; tries < 64; tries++, e--) {
    for (const int m : kMantissas) {
      const Ticks c = ticks_with(lo, hi, m, e);
      if (c.count >= least) {
        return c;
      }
    }
  }
  t.count = 1;
  t.value[0] = lo;
  return t;
}

void round_out(double& lo, double& hi, const int least) {
  if (!(hi > lo)) {
    const double v = lo;
    const double a = std::fabs(v);
    const double wide = a / 10.0 > 1.0 ? a / 10.0 : 1.0;
    lo = v - wide;
    hi = v + wide;
  }
  const Ticks t = ticks_for(lo, hi, least);
  if (t.step > 0.0) {
    lo = std::floor(lo / t.step) * t.step;
    hi = std::ceil(hi / t.step) * t.step;
  }
}

void tick_label(char* buf, const int size, const double v, const Ticks& t) {
  const auto room = static_cast<std::size_t>(size);
  // A tick is k m 10^e, exactly 0 (perhaps -0) for k = 0.
  if (v == 0.0) {
    std::snprintf(buf, room, "0");
    return;
  }
  const int decimals = t.exponent < 0 ? -t.exponent : 0;
  const int length = std::snprintf(buf, room, "%.*f", decimals, v);
  if (length > 0 && length <= 12) {
    return;
  }
  // The digits from the value's first to the step's.
  const int first = static_cast<int>(std::floor(std::log10(std::fabs(v))));
  int digits = first - t.exponent;
  digits = digits < 0 ? 0 : (digits > 16 ? 16 : digits);
  std::snprintf(buf, room, "%.*e", digits, v);
}

void write_text(std::FILE* out, const char* text) {
  const char* p = text;
  std::size_t left = std::strlen(text);
  while (left > 0) {
    bool replace = false;
    const int n = character(p, left, replace);
    const char* as =
        n == 1 ? ascii_as(static_cast<unsigned char>(p[0])) : nullptr;
    if (replace) {
      std::fputs(kReplacement, out);
    } else if (as != nullptr) {
      std::fputs(as, out);
    } else {
      std::fwrite(p, 1, static_cast<std::size_t>(n), out);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace numdemo::draw
