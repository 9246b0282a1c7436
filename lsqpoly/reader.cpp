#include "reader.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "args.hpp"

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
    r.ahead[0] = next_char(r);
    r.ahead[1] = next_char(r);
    r.ahead_count = 2;
    if (r.ahead[0] == kUtf8Bom[1] && r.ahead[1] == kUtf8Bom[2]) {
      r.ahead_count = 0;
      advance(r);
    }
  } else if (r.c == 0xff || r.c == 0xfe) {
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

bool plain_decimal(const char* text, const int length, double& v) {
  constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // At most 15 characters hold at most 15 digits and 14 decimals, so a
  // short number needs no count of them.
  constexpr int kShort = 15;
  const bool negative = text[0] == '-';
  int at = negative ? 1 : 0;
  long long whole = 0;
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
    whole = whole * 10 + (c - '0');
    if (length > kShort) {
      decimals += decimals >= 0 ? 1 : 0;
      digits += whole > 0 ? 1 : 0;
      if (digits > 15 || decimals > 22) {
        return false;
      }
    } else if (decimals >= 0) {
      decimals++;
    }
  }
  if (!any) {
    return false;
  }
  const double value =
      static_cast<double>(whole) / kPowers[decimals < 0 ? 0 : decimals];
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
  v = std::strtod(text, &stop);
  return stop == text + length;
}

}  // namespace lsqpoly::reading
