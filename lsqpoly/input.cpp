#include "input.hpp"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "args.hpp"
#include "leastSquares.hpp"

namespace lsqpoly {

namespace {

// Longest number accepted, in characters. Anything longer is reported rather
// than silently cut.
constexpr int kMaxToken = 400;
// Longest line of the points-only layout: two numbers and room around them.
constexpr int kMaxLine = 2 * kMaxToken + 200;

constexpr const char* kLargerBuild =
    "; a build with a larger LSQPOLY_MAX_POINTS takes more";

// Input read a block at a time, for the layout that is read to its end
// anyway: far faster than a character at a time.
struct Block {
  char data[1 << 16];
  std::size_t at;
  std::size_t length;
};

// Reads one character ahead: c is the next character of the input (EOF at
// its end), taken from the stream but not yet used. Looking for a
// byte-order mark can take up to two more; they wait in ahead.
struct Reader {
  std::FILE* in;
  Block* block;  // null: read a character at a time, never beyond the need
  std::FILE* err;
  const char* file;  // the name messages give, null for standard input
  int c;
  long long line;      // line of c, from 1
  bool after_newline;  // the character before c ended a line
  int ahead[2];        // characters after c already taken, ahead[0] first
  int ahead_count;
  int read_errno;        // errno of a failed read, 0 while none failed
  int count;             // the point count, once it is read
  long long count_line;  // its line; 0 until it is read
  // The first line that held two points written with whole numbers only,
  // "1,5 2,5": decimal commas, most likely. 0 while there is none.
  long long comma_pair_line;
};

// The next character of in, EOF at its end or after a read error, whose
// errno r.read_errno then keeps.
int next_char(Reader& r) {
  Block* b = r.block;
  int c = EOF;
  if (b == nullptr) {
    c = std::getc(r.in);
  } else if (b->at < b->length) {
    return static_cast<unsigned char>(b->data[b->at++]);
  } else {
    // At a terminal another read after the end would wait for a second
    // Ctrl-D.
    b->length =
        std::feof(r.in) != 0 ? 0 : std::fread(b->data, 1, sizeof b->data, r.in);
    b->at = 0;
    if (b->length > 0) {
      c = static_cast<unsigned char>(b->data[b->at++]);
    }
  }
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

// The start of a message about the input as a whole: "lsqpoly: " or
// "lsqpoly: FILE: ".
void write_source(const Reader& r) {
  std::fputs("lsqpoly: ", r.err);
  if (r.file != nullptr) {
    numdemo::write_escaped(r.err, r.file);
    std::fputs(": ", r.err);
  }
}

// The start of a message about a line: "lsqpoly: line L: " or
// "lsqpoly: FILE:L: ".
void write_where(const Reader& r, const long long line) {
  std::fputs("lsqpoly: ", r.err);
  if (r.file != nullptr) {
    numdemo::write_escaped(r.err, r.file);
    std::fprintf(r.err, ":%lld: ", line);
  } else {
    std::fprintf(r.err, "line %lld: ", line);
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

// The line the input ends on: a final line end belongs to the line it ends.
long long end_line(const Reader& r) {
  return r.after_newline ? r.line - 1 : r.line;
}

struct Token {
  char text[kMaxToken + 1];
  int length;
  long long line;  // line the token starts on
  bool ended;      // input ended before the token started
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

// Writes length bytes of text in double quotes, bytes that are not printable
// ASCII as \xNN, cut after 40 characters so that the message stays one
// short line.
void quote(std::FILE* err, const char* text, const int length, const bool cut) {
  constexpr int kShown = 40;
  std::fputc('"', err);
  for (int i = 0; i < length && i < kShown; i++) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      std::fprintf(err, "\\%c", c);
    } else if (c < 0x20 || c > 0x7e) {
      std::fprintf(err, "\\x%02x", static_cast<unsigned>(c));
    } else {
      std::fputc(c, err);
    }
  }
  std::fputs(length > kShown || cut ? "...\"" : "\"", err);
}

// What is being read, for messages: "the degree", or "x" of point 3 of 4.
struct Item {
  const char* name;
  int point;  // from 1; 0 when the item is not part of a point
  int count;  // the number of points; 0 when it is not known
};

// The question that ends a message when the input ran out at the last point
// or the degree looks like a point: the likely cause is a count one too
// high or too low, unless the points were written with decimal commas.
void ask_about_count(const Reader& r, const int count) {
  if (r.comma_pair_line > 0) {
    std::fprintf(r.err,
                 "are the commas on line %lld decimal commas? numbers take a "
                 "decimal point, and x and y are separated by one comma",
                 r.comma_pair_line);
  } else {
    std::fprintf(r.err, "is the point count %d on line %lld right?", count,
                 r.count_line);
  }
}

bool holds(const char* text, const int length, const char c) {
  return std::memchr(text, c, static_cast<std::size_t>(length)) != nullptr;
}

// Writes the item: "the degree", "x of point 3", or with with_count
// "x of point 3 of 4". Messages about input that ended or a missing comma
// name the count too, because the likely cause is a count larger than the
// points given: "point 4 of 4" with the input ended says so at a glance.
void write_item(std::FILE* err, const Item& item, bool with_count) {
  if (item.point > 0 && with_count && item.count > 0) {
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
  write_where(r, t.line);
  std::fputs("expected ", r.err);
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
  quote(r.err, t.text, t.length, t.too_long);
  const auto first = static_cast<unsigned char>(t.text[0]);
  if (item.point > 0 &&
      (holds(t.text, t.length, ',') || holds(t.text, t.length, ';'))) {
    std::fputs(
        "; numbers take a decimal point, and x and y are separated by one "
        "comma",
        r.err);
  } else if (item.point == 0 && r.count_line == 0 && std::isalpha(first) != 0) {
    std::fputs("; try 'lsqpoly --help'", r.err);
  } else if (item.point == 0 && r.count_line > 0 &&
             holds(t.text, t.length, ',')) {
    std::fputs("; this looks like a point: ", r.err);
    ask_about_count(r, r.count);
  }
  std::fputc('\n', r.err);
  return false;
}

// Reads a whole number in the range of int and the line it stands on.
// "what" names it in messages.
bool read_int(Reader& r, const char* what, int& value, long long& line) {
  const Item item{what, 0, 0};
  Token t{};
  read_token(r, false, t);
  if (t.ended || t.too_long || t.length == 0) {
    return report_bad(r, t, item, "a whole number");
  }
  // A count or degree of a few digits, as nearly all are, is read here;
  // strtol reads every other form.
  long v = 0;
  int at = t.text[0] == '-' ? 1 : 0;
  const bool plain = t.length > at && t.length - at <= 9;
  for (; plain && at < t.length && t.text[at] >= '0' && t.text[at] <= '9';
       at++) {
    v = v * 10 + (t.text[at] - '0');
  }
  if (plain && at == t.length) {
    value = static_cast<int>(t.text[0] == '-' ? -v : v);
    line = t.line;
    return true;
  }
  char* end = nullptr;
  errno = 0;
  v = std::strtol(t.text, &end, 10);
  if (end != t.text + t.length) {
    return report_bad(r, t, item, "a whole number");
  }
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX) {
    write_where(r, t.line);
    std::fprintf(r.err, "%s %s is out of range\n", what, t.text);
    return false;
  }
  value = static_cast<int>(v);
  line = t.line;
  return true;
}

// A plain decimal number, an optional minus sign and digits with at most
// one decimal point, of at most 15 significant digits and 22 decimals, as
// most data are written: its value in v, and true. Its digits make a whole
// number M below 10^15 and its decimals d a power 10^d, both exact in
// double, so M / 10^d is the one correctly rounded division of exact
// operands, the value strtod gives (Clinger's fast path). false for any
// other form, which strtod then reads.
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

// Whether text[0..length-1] is all that strtod reads of it: a number, with
// its value in v.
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

// A number written with digits only, such as either half of "1,5".
bool whole_digits(const Token& t) {
  for (int i = 0; i < t.length; i++) {
    if (std::isdigit(static_cast<unsigned char>(t.text[i])) == 0) {
      return false;
    }
  }
  return t.length > 0;
}

// Reads one coordinate of a point as strtod reads a number (signs,
// exponents, hexadecimal, inf and nan included).
bool read_double(Reader& r, bool stop_at_comma, const Item& item, Token& t,
                 double& value) {
  read_token(r, stop_at_comma, t);
  if (t.ended || t.too_long || t.length == 0) {
    return report_bad(r, t, item, "a number");
  }
  if (!is_number(t.text, t.length, value)) {
    return report_bad(r, t, item, "a number");
  }
  return true;
}

// The point that was read last, to recognise two points of whole numbers
// on one line.
struct LastPoint {
  long long line;  // the line its y ended on; 0 before the first point
  bool whole;      // x and y were written with digits only
};

bool read_point(Reader& r, int i, int n, double& xi, double& yi,
                LastPoint& last) {
  const Item x_item{"x", i + 1, n};
  Token x_text{};
  if (!read_double(r, true, x_item, x_text, xi)) {
    return false;
  }
  if (r.c != ',') {
    const bool ended = (r.c == EOF);
    const bool line_ended = (r.c == '\n' || r.c == '\r');
    if (report_read_error(r)) {
      return false;
    }
    // Right after a number, r.line is the line it ends on.
    write_where(r, r.line);
    std::fprintf(r.err, "expected a comma %s ",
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
  Token y_text{};
  if (!read_double(r, false, Item{"y", i + 1, n}, y_text, yi)) {
    return false;
  }
  const bool whole = whole_digits(x_text) && whole_digits(y_text);
  if (whole && last.whole && last.line == x_text.line &&
      r.comma_pair_line == 0) {
    r.comma_pair_line = x_text.line;
  }
  last = {r.line, whole};
  return true;
}

// Reads the degree, the last number of the count-first layout.
bool read_degree(Reader& r, int& m) {
  long long line = 0;
  if (!read_int(r, "the degree", m, line)) {
    return false;
  }
  // A degree cut short by a read error is not the degree that was sent.
  if (report_read_error(r)) {
    return false;
  }
  if (m < 0) {
    write_where(r, line);
    std::fprintf(r.err,
                 "degree %d is negative: the degree is a whole number from 0 "
                 "to %d\n",
                 m, kMaxDegree);
    return false;
  }
  if (m > kMaxDegree) {
    write_where(r, line);
    std::fprintf(r.err,
                 "degree %d is too high: at most degree %d is accepted\n", m,
                 kMaxDegree);
    return false;
  }
  return true;
}

bool read_counted(Reader& r, const int capacity, double* x, double* y, int& n,
                  int& m) {
  long long line = 0;
  if (!read_int(r, "the point count", n, line)) {
    return false;
  }
  r.count = n;
  r.count_line = line;
  if (n > capacity) {
    write_where(r, line);
    std::fprintf(r.err,
                 "%d points are too many: at most %d points are accepted%s\n",
                 n, capacity, kLargerBuild);
    return false;
  }

  LastPoint last{0, false};
  for (int i = 0; i < n; i++) {
    if (!read_point(r, i, n, x[i], y[i], last)) {
      return false;
    }
  }
  return read_degree(r, m);
}

// ---------------------------------------------------------------------------
// Only the points, one a line

// A line of the points-only layout, without its line end.
struct Line {
  char text[kMaxLine + 1];
  int length;
  long long number;
  bool too_long;
};

bool is_blank(const int c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

// Reads the next line into l, its line end taken; false at the end of the
// input (or after a read error) with nothing read.
bool read_line(Reader& r, Line& l) {
  if (r.c == EOF) {
    return false;
  }
  l.length = 0;
  l.number = r.line;
  l.too_long = false;
  while (r.c != EOF && r.c != '\n') {
    if (l.length < kMaxLine) {
      l.text[l.length++] = static_cast<char>(r.c);
    } else {
      l.too_long = true;
    }
    // The rest of the line as it stands in the block, at once.
    Block* b = r.block;
    if (b != nullptr && r.ahead_count == 0) {
      const char* from = b->data + b->at;
      const std::size_t left = b->length - b->at;
      const void* end = std::memchr(from, '\n', left);
      const std::size_t count =
          end != nullptr
              ? static_cast<std::size_t>(static_cast<const char*>(end) - from)
              : left;
      const auto room = static_cast<std::size_t>(kMaxLine - l.length);
      const std::size_t copied = count < room ? count : room;
      std::memcpy(l.text + l.length, from, copied);
      l.length += static_cast<int>(copied);
      l.too_long = l.too_long || count > room;
      b->at += count;
    }
    advance(r);
  }
  l.text[l.length] = '\0';
  if (r.c == '\n') {
    r.line++;
    advance(r);
  }
  return true;
}

// A part of a line: text[start .. start + length - 1].
struct Field {
  int start;
  int length;
};

int skip_blanks(const Line& l, int at) {
  while (at < l.length && is_blank(static_cast<unsigned char>(l.text[at]))) {
    at++;
  }
  return at;
}

Field field_at(const Line& l, const int at) {
  int end = at;
  while (end < l.length && l.text[end] != ',' &&
         !is_blank(static_cast<unsigned char>(l.text[end]))) {
    end++;
  }
  return {at, end - at};
}

// Whether any part of the line between commas and blanks is a number.
bool holds_number(const Line& l) {
  for (int at = skip_blanks(l, 0); at < l.length;) {
    const Field f = field_at(l, at);
    double v = 0.0;
    if (is_number(l.text + f.start, f.length, v)) {
      return true;
    }
    at = skip_blanks(l, f.start + f.length + (f.length == 0 ? 1 : 0));
  }
  return false;
}

bool digits_only(const Line& l, const Field& f) {
  for (int i = f.start; i < f.start + f.length; i++) {
    if (std::isdigit(static_cast<unsigned char>(l.text[i])) == 0) {
      return false;
    }
  }
  return f.length > 0;
}

// Reports a field of the line that is not the number it should be.
bool report_field(const Reader& r, const Line& l, const Field& f,
                  const char* name, const int point) {
  write_where(r, l.number);
  std::fprintf(r.err, "expected %s of point %d, a number, but found ", name,
               point);
  const char* text = l.text + f.start;
  quote(r.err, text, f.length, false);
  if (holds(text, f.length, ';')) {
    std::fputs(
        "; numbers take a decimal point, and x and y are separated by a "
        "comma or blanks",
        r.err);
  }
  std::fputc('\n', r.err);
  return false;
}

// Reads the point of a line that is not blank, a comment or the header.
bool parse_point(const Reader& r, const Line& l, const int point, double& xi,
                 double& yi) {
  const int x_at = skip_blanks(l, 0);
  const Field fx = field_at(l, x_at);
  if (fx.length == 0) {
    // The line starts with a comma.
    return report_field(r, l, {x_at, 1}, "x", point);
  }
  if (!is_number(l.text + fx.start, fx.length, xi)) {
    return report_field(r, l, fx, "x", point);
  }
  int at = skip_blanks(l, fx.start + fx.length);
  const bool comma = at < l.length && l.text[at] == ',';
  if (comma) {
    at = skip_blanks(l, at + 1);
  }
  if (at == l.length) {
    write_where(r, l.number);
    std::fprintf(
        r.err, "expected y of point %d, but found the end of the line%s\n",
        point, comma ? "" : "; x and y are separated by a comma or blanks");
    return false;
  }
  const Field fy = field_at(l, at);
  if (fy.length == 0) {
    return report_field(r, l, {at, 1}, "y", point);
  }
  if (!is_number(l.text + fy.start, fy.length, yi)) {
    return report_field(r, l, fy, "y", point);
  }
  const int rest = skip_blanks(l, fy.start + fy.length);
  if (rest < l.length) {
    write_where(r, l.number);
    std::fprintf(r.err,
                 "expected the end of the line after point %d, but found ",
                 point);
    quote(r.err, l.text + rest, l.length - rest, false);
    // "1,5 2,5": two halves of whole digits, and more with a comma.
    if (comma && digits_only(l, fx) && digits_only(l, fy) &&
        holds(l.text + rest, l.length - rest, ',')) {
      std::fputs(
          "; are these decimal commas? numbers take a decimal point "
          "(1.5, not 1,5)",
          r.err);
    } else {
      std::fputs("; a line holds one point, x and y", r.err);
    }
    std::fputc('\n', r.err);
    return false;
  }
  return true;
}

bool read_points_only(Reader& r, const int capacity, double* x, double* y,
                      int& n) {
  Line l{};
  bool header_possible = true;
  n = 0;
  while (read_line(r, l)) {
    if (report_read_error(r)) {
      return false;
    }
    const int first = skip_blanks(l, 0);
    if (first == l.length && !l.too_long) {
      continue;
    }
    if (l.text[first] == '#') {
      continue;
    }
    if (l.too_long) {
      write_where(r, l.number);
      std::fprintf(r.err,
                   "expected a point, but found a line of more than %d "
                   "characters\n",
                   kMaxLine);
      return false;
    }
    if (header_possible) {
      header_possible = false;
      // A header names its columns; a first line that starts like a
      // number is data, even when it cannot be read ("0;1").
      const char c = l.text[first];
      const bool starts_like_a_number =
          std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '+' ||
          c == '-' || c == '.';
      if (!starts_like_a_number && !holds_number(l)) {
        continue;
      }
    }
    if (n == capacity) {
      write_where(r, l.number);
      std::fprintf(r.err,
                   "point %d is one too many: at most %d points are "
                   "accepted%s\n",
                   n + 1, capacity, kLargerBuild);
      return false;
    }
    if (!parse_point(r, l, n + 1, x[n], y[n])) {
      return false;
    }
    n++;
  }
  return !report_read_error(r);
}

}  // namespace

bool read_input(std::FILE* in, std::FILE* err, const InputFormat& format,
                const int capacity, double* x, double* y, int& n, int& m) {
  Reader r{in,         nullptr, err, format.file, EOF, 1, false,
           {EOF, EOF}, 0,       0,   0,           0,   0};
  if (format.degree < 0) {
    return start(r) && read_counted(r, capacity, x, y, n, m);
  }
  Block block{};
  r.block = &block;
  m = format.degree;
  return start(r) && read_points_only(r, capacity, x, y, n);
}

}  // namespace lsqpoly
