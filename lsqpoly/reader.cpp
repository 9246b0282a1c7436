#include "reader.hpp"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "args.hpp"
#include "doubleDouble.hpp"

namespace lsqpoly::reading {

void write_source(const Reader& r) {
  std::fputs("lsqpoly: ", r.err);
  if (r.file != nullptr) {
    numdemo::write_escaped(r.err, r.file);
    std::fputs(": ", r.err);
  }
}

void write_where(const Reader& r, const long long line) {
  std::fputs("lsqpoly: ", r.err);
  if (r.file != nullptr) {
    numdemo::write_escaped(r.err, r.file);
    std::fprintf(r.err, ":%lld: ", line);
  } else {
    std::fprintf(r.err, "line %lld: ", line);
  }
}

bool start(Reader& r) {
  constexpr int kUtf8Bom[] = {0xef, 0xbb, 0xbf};
  r.c = next_char(r);
  if (r.c == kUtf8Bom[0]) {
    // Both bytes are taken before the mark is judged. If it is incomplete they wait in ahead, and
    // advance delivers them in order after r.c, so nothing is lost.
    r.ahead[0] = next_char(r);
    r.ahead[1] = next_char(r);
    r.ahead_count = 2;
    if (r.ahead[0] == kUtf8Bom[1] && r.ahead[1] == kUtf8Bom[2]) {
      r.ahead_count = 0;
      advance(r);
    }
  } else if (r.c == 0xff || r.c == 0xfe) {
    // One such byte alone is no mark; the second decides, and goes to ahead if the pair does not
    // match.
    const int second = next_char(r);
    if ((r.c == 0xff && second == 0xfe) || (r.c == 0xfe && second == 0xff)) {
      write_source(r);
      std::fputs(
          "the input is UTF-16 text, which lsqpoly cannot read; save it as "
          "plain text (ASCII or UTF-8)\n",
          r.err);
      return false;
    }
    r.ahead[0] = second;
    r.ahead_count = 1;
  }
  return true;
}

long long end_line(const Reader& r) {
  return r.after_newline ? r.line - 1 : r.line;
}

void quote(std::FILE* err, const char* text, const int length, const bool cut) {
  constexpr int kShown = 40;
  std::fputc('"', err);
  int i = 0;
  for (; i < length && i < kShown; i++) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int shown =
        numdemo::utf8_shown(text + i, static_cast<std::size_t>(length - i));
    if (shown > 0 && i + shown > kShown) {
      break;  // a character that would pass the cut is cut whole
    }
    if (shown > 0) {
      std::fwrite(text + i, 1, static_cast<std::size_t>(shown), err);
      i += shown - 1;
    } else if (c == '"' || c == '\\') {
      std::fprintf(err, "\\%c", c);
    } else if (c < 0x20 || c > 0x7e) {
      std::fprintf(err, "\\x%02x", static_cast<unsigned>(c));
    } else {
      std::fputc(c, err);
    }
  }
  std::fputs(i < length || cut ? "...\"" : "\"", err);
}

bool holds(const char* text, const int length, const char c) {
  return std::memchr(text, c, static_cast<std::size_t>(length)) != nullptr;
}

bool report_read_error(const Reader& r) {
  if (r.read_errno == 0) {
    return false;
  }
  if (r.file != nullptr) {
    std::fputs("lsqpoly: cannot read '", r.err);
    numdemo::write_escaped(r.err, r.file);
    std::fprintf(r.err, "': %s\n", std::strerror(r.read_errno));
  } else {
    std::fprintf(r.err, "lsqpoly: cannot read the input: %s\n",
                 std::strerror(r.read_errno));
  }
  return true;
}

namespace {

// whole / p, correctly rounded, for whole of 16 to 19 digits and p a power
// of ten exact in double, into q; false where the quotient lies too near
// a midpoint between two doubles for the double-double one to tell. whole
// is the exact pair a_hi + a_lo; q1 = a_hi / p rounded, and the remainder
// R = (a_hi - q1 p) + a_lo has q1 p exactly as a product and its error
// (Dekker), a_hi - q1 p exactly (Sterbenz), so that the quotient is
// q1 + R / p; R rounds twice and R / p once, within 4u of R / p in all,
// and q1 + q2 is h + l exactly. h is the answer when |l| and that error
// together stay below half the gap from h to its neighbour on l's side.
bool long_quotient(const std::uint64_t whole, const double p, double& q) {
  const auto a_hi = static_cast<double>(whole);
  const auto a_hi_whole = static_cast<std::uint64_t>(a_hi);
  const auto a_lo =
      static_cast<double>(static_cast<std::int64_t>(whole - a_hi_whole));
  const double q1 = a_hi / p;
  double product = 0.0;
  double product_error = 0.0;
  two_product(split(q1), split(p), product, product_error);
  const double r = (a_hi - product) + (a_lo - product_error);
  const double q2 = r / p;
  double h = 0.0;
  double l = 0.0;
  two_sum(q1, q2, h, l);
  const auto bits = std::bit_cast<std::uint64_t>(h);
  const auto neighbour = std::bit_cast<double>(l < 0.0 ? bits - 1 : bits + 1);
  const double half_gap = 0.5 * std::fabs(neighbour - h);
  const double error = 0x1p-49 * std::fabs(q2);
  if (!(std::fabs(l) + error < half_gap * (1.0 - 0x1p-20))) {
    return false;
  }
  q = h;
  return true;
}

}  // namespace

bool plain_decimal(const char* text, const int length, double& v) {
  constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const bool negative = text[0] == '-';
  int at = negative ? 1 : 0;
  std::uint64_t whole = 0;
  int digits = 0;     // significant digits, leading zeros not counted
  int decimals = -1;  // digits after the point; -1 before it
  bool any = false;
  for (; at < length; at++) {
    const char c = text[at];
    if (c == '.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    if (c < '0' || c > '9') {
      return false;
    }
    any = true;
    whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
    decimals += decimals >= 0 ? 1 : 0;
    digits += whole > 0 ? 1 : 0;
    // Past 19 digits whole would leave 64 bits (unsigned: it wraps).
    if (digits > 19 || decimals > 22) {
      return false;
    }
  }
  if (!any) {
    return false;
  }
  const double power = kPowers[decimals < 0 ? 0 : decimals];
  double value = 0.0;
  if (digits <= 15) {
    value = static_cast<double>(whole) / power;
  } else if (!long_quotient(whole, power, value)) {
    return false;
  }
  v = negative ? -value : value;
  return true;
}

bool is_number(const char* text, const int length, double& v) {
  if (length == 0) {
    return false;
  }
  if (plain_decimal(text, length, v)) {
    return true;
  }
  char* stop = nullptr;
  // strtod does not know length, so the text needs a terminator or another character that ends a
  // number after it. "1.5abc" stops after three characters and is refused, though v is already
  // overwritten.
  v = std::strtod(text, &stop);
  return stop == text + length;
}

}  // namespace lsqpoly::reading
