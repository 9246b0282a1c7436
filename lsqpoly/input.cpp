#include "input.hpp"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace lsqpoly {

namespace {

// Longest number accepted, in characters. Anything longer is reported rather
// than silently cut.
constexpr int kMaxToken = 400;

// Reads one character ahead: c is the next character of the input (EOF at
// its end), taken from the stream but not yet used. Looking for a
// byte-order mark can take up to two more; they wait in ahead.
struct Reader {
  std::FILE* in;
  std::FILE* err;
  int c;
  int line;            // line of c, from 1
  bool after_newline;  // the character before c ended a line
  int ahead[2];        // characters after c already taken, ahead[0] first
  int ahead_count;
  int read_errno;  // errno of a failed read, 0 while none failed
  int count;       // the point count, once it is read
  int count_line;  // its line; 0 until it is read
};

// The next character of in, EOF at its end or after a read error, whose
// errno r.read_errno then keeps.
int next_char(Reader& r) {
  const int c = std::getc(r.in);
  if (c == EOF && std::ferror(r.in) != 0 && r.read_errno == 0) {
    r.read_errno = errno != 0 ? errno : EIO;
  }
  return c;
}

void advance(Reader& r) {
  if (r.ahead_count == 0) {
    r.c = next_char(r);
  } else {
    r.c = r.ahead[0];
    r.ahead[0] = r.ahead[1];
    r.ahead_count--;
  }
}

// Takes the first character, skipping a UTF-8 byte-order mark (some editors
// start a text file with one). A UTF-16 byte-order mark is reported, since
// such a file holds its digits in two bytes each; returns false then.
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
      std::fputs(
          "lsqpoly: the input is UTF-16 text, which lsqpoly cannot read; save "
          "it as plain text (ASCII or UTF-8)\n",
          r.err);
      return false;
    }
    r.ahead[0] = second;
    r.ahead_count = 1;
  }
  return true;
}

// The line the input ends on: a final line end belongs to the line it ends.
int end_line(const Reader& r) { return r.after_newline ? r.line - 1 : r.line; }

struct Token {
  char text[kMaxToken + 1];
  int length;
  int line;    // line the token starts on
  bool ended;  // input ended before the token started
  bool too_long;
};

bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

void skip_space(Reader& r) {
  while (is_space(r.c)) {
    r.after_newline = (r.c == '\n');
    if (r.c == '\n') {
      r.line++;
    }
    advance(r);
  }
}

// Skips white space and reads the characters up to the next white space, end
// of input or (when stop_at_comma) comma, leaving that character as the next
// one.
void read_token(Reader& r, bool stop_at_comma, Token& t) {
  skip_space(r);
  t.length = 0;
  t.line = r.line;
  t.too_long = false;
  t.ended = (r.c == EOF);
  if (t.ended) {
    t.line = end_line(r);
  }
  while (r.c != EOF && !is_space(r.c) && !(stop_at_comma && r.c == ',')) {
    r.after_newline = false;
    if (t.length < kMaxToken) {
      t.text[t.length++] = static_cast<char>(r.c);
    } else {
      t.too_long = true;
    }
    advance(r);
  }
  t.text[t.length] = '\0';
}

// Writes the token in double quotes, bytes that are not printable ASCII as
// \xNN, cut after 40 characters so that the message stays one short line.
void quote(std::FILE* err, const Token& t) {
  constexpr int kShown = 40;
  std::fputc('"', err);
  for (int i = 0; i < t.length && i < kShown; i++) {
    const auto c = static_cast<unsigned char>(t.text[i]);
    if (c == '"' || c == '\\') {
      std::fprintf(err, "\\%c", c);
    } else if (c < 0x20 || c > 0x7e) {
      std::fprintf(err, "\\x%02x", static_cast<unsigned>(c));
    } else {
      std::fputc(c, err);
    }
  }
  std::fputs(t.length > kShown || t.too_long ? "...\"" : "\"", err);
}

// What is being read, for messages: "the degree", or "x" of point 3 of 4.
struct Item {
  const char* name;
  int point;  // from 1; 0 when the item is not part of a point
  int count;  // the number of points
};

// The question that ends a message when the input ran out at the last point
// or the degree looks like a point: the likely cause is a count one too
// high or too low.
void ask_about_count(const Reader& r, const int count) {
  std::fprintf(r.err, "is the point count %d on line %d right?", count,
               r.count_line);
}

bool holds(const Token& t, const char c) {
  return std::memchr(t.text, c, static_cast<std::size_t>(t.length)) != nullptr;
}

// Writes the item: "the degree", "x of point 3", or with with_count
// "x of point 3 of 4". Messages about input that ended or a missing comma
// name the count too, because the likely cause is a count larger than the
// points given: "point 4 of 4" with the input ended says so at a glance.
void write_item(std::FILE* err, const Item& item, bool with_count) {
  if (item.point > 0 && with_count) {
    std::fprintf(err, "%s of point %d of %d", item.name, item.point,
                 item.count);
  } else if (item.point > 0) {
    std::fprintf(err, "%s of point %d", item.name, item.point);
  } else {
    std::fputs(item.name, err);
  }
}

// Reports a read error, if one has happened: true then.
bool report_read_error(const Reader& r) {
  if (r.read_errno == 0) {
    return false;
  }
  std::fprintf(r.err, "lsqpoly: cannot read the input: %s\n",
               std::strerror(r.read_errno));
  return true;
}

// Reports a token that is not what was expected: "kind" says what the item
// should have been. After a read error, that error is reported instead. A
// hint follows where the mistake is a common one: a decimal comma or a
// semicolon in a point, a word for the count, a point for the degree, or
// input that ends at the last point.
bool report_bad(const Reader& r, const Token& t, const Item& item,
                const char* kind) {
  if (report_read_error(r)) {
    return false;
  }
  std::fprintf(r.err, "lsqpoly: line %d: expected ", t.line);
  write_item(r.err, item, t.ended);
  if (t.ended) {
    std::fputs(", but the input ended", r.err);
    if (item.point > 0 && item.point == item.count &&
        std::strcmp(item.name, "x") == 0) {
      std::fputs("; ", r.err);
      ask_about_count(r, item.count);
    }
    std::fputc('\n', r.err);
    return false;
  }
  if (t.too_long) {
    std::fprintf(r.err, ", but found a word of more than %d characters\n",
                 kMaxToken);
    return false;
  }
  if (t.length == 0) {
    // The reader stopped at once, at the character it shows.
    std::fprintf(r.err, ", %s, but found \"%c\"\n", kind, r.c);
    return false;
  }
  std::fprintf(r.err, ", %s, but found ", kind);
  quote(r.err, t);
  const auto first = static_cast<unsigned char>(t.text[0]);
  if (item.point > 0 && (holds(t, ',') || holds(t, ';'))) {
    std::fputs(
        "; numbers take a decimal point, and x and y are separated by one "
        "comma",
        r.err);
  } else if (item.point == 0 && r.count_line == 0 && std::isalpha(first) != 0) {
    std::fputs("; try 'lsqpoly --help'", r.err);
  } else if (item.point == 0 && r.count_line > 0 && holds(t, ',')) {
    std::fputs("; this looks like a point: ", r.err);
    ask_about_count(r, r.count);
  }
  std::fputc('\n', r.err);
  return false;
}

// Reads a whole number in the range of int and the line it stands on.
// "what" names it in messages.
bool read_int(Reader& r, const char* what, int& value, int& line) {
  const Item item{what, 0, 0};
  Token t{};
  read_token(r, false, t);
  if (t.ended || t.too_long || t.length == 0) {
    return report_bad(r, t, item, "a whole number");
  }
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(t.text, &end, 10);
  if (end != t.text + t.length) {
    return report_bad(r, t, item, "a whole number");
  }
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX) {
    std::fprintf(r.err, "lsqpoly: line %d: %s %s is out of range\n", t.line,
                 what, t.text);
    return false;
  }
  value = static_cast<int>(v);
  line = t.line;
  return true;
}

// Reads one coordinate of a point as strtod reads a number (signs,
// exponents, hexadecimal, inf and nan included).
bool read_double(Reader& r, bool stop_at_comma, const Item& item,
                 double& value) {
  Token t{};
  read_token(r, stop_at_comma, t);
  if (t.ended || t.too_long || t.length == 0) {
    return report_bad(r, t, item, "a number");
  }
  char* end = nullptr;
  const double v = std::strtod(t.text, &end);
  if (end != t.text + t.length) {
    return report_bad(r, t, item, "a number");
  }
  value = v;
  return true;
}

bool read_point(Reader& r, int i, int n, double& xi, double& yi) {
  const Item x_item{"x", i + 1, n};
  if (!read_double(r, true, x_item, xi)) {
    return false;
  }
  if (r.c != ',') {
    const bool ended = (r.c == EOF);
    const bool line_ended = (r.c == '\n' || r.c == '\r');
    if (report_read_error(r)) {
      return false;
    }
    // Right after a number, r.line is the line it ends on.
    std::fprintf(r.err, "lsqpoly: line %d: expected a comma %s ", r.line,
                 ended ? "after" : "directly after");
    write_item(r.err, x_item, true);
    std::fputs(ended        ? ", but the input ended"
               : line_ended ? ", but found the end of the line"
                            : ", but found white space",
               r.err);
    // A lone number on the last line is most often the degree, read as the
    // x of a point that is not there.
    if ((ended || line_ended) && i + 1 == n) {
      std::fputs("; ", r.err);
      ask_about_count(r, n);
    }
    std::fputc('\n', r.err);
    return false;
  }
  advance(r);
  return read_double(r, false, Item{"y", i + 1, n}, yi);
}

}  // namespace

bool read_input(std::FILE* in, std::FILE* err, VectorT& x, VectorT& y, int& n,
                int& m) {
  Reader r{in, err, EOF, 1, false, {EOF, EOF}, 0, 0, 0, 0};
  int line = 0;

  if (!start(r) || !read_int(r, "the point count", n, line)) {
    return false;
  }
  r.count = n;
  r.count_line = line;
  if (n > kMaxPoints) {
    std::fprintf(err,
                 "lsqpoly: line %d: %d points are too many: at most %d points "
                 "are accepted\n",
                 line, n, kMaxPoints);
    return false;
  }

  for (int i = 0; i < n; i++) {
    if (!read_point(r, i, n, x[i], y[i])) {
      return false;
    }
  }

  if (!read_int(r, "the degree", m, line)) {
    return false;
  }
  // A degree cut short by a read error is not the degree that was sent.
  if (report_read_error(r)) {
    return false;
  }
  if (m < 0) {
    std::fprintf(err,
                 "lsqpoly: line %d: degree %d is negative: the degree is a "
                 "whole number from 0 to %d\n",
                 line, m, kMaxDegree);
    return false;
  }
  if (m > kMaxDegree) {
    std::fprintf(err,
                 "lsqpoly: line %d: degree %d is too high: at most degree %d "
                 "is accepted\n",
                 line, m, kMaxDegree);
    return false;
  }
  return true;
}

}  // namespace lsqpoly
