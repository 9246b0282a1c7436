// The count-first layout: the number of points, the points x,y and the
// degree, separated by white space.

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "leastSquares.hpp"
#include "reader.hpp"

namespace lsqpoly::reading {

namespace {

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

// Skips white space, counting its line ends: LF, CR LF and CR alone (old
// Macs, some loggers).
void skip_space(Reader& r) {
  bool cr = false;  // the character before was a CR
  while (is_space(r.c)) {
    const bool line_end = r.c == '\r' || (r.c == '\n' && !cr);
    r.after_newline = r.c == '\n' || r.c == '\r';
    if (line_end) {
      r.line++;
    }
    cr = r.c == '\r';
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
    if (t.length == kMaxToken) {
      // Refused whatever follows: the rest is not read, which may never end
      // (/dev/zero).
      t.too_long = true;
      break;
    }
    t.text[t.length++] = static_cast<char>(r.c);
    advance(r);
  }
  t.text[t.length] = '\0';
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

}  // namespace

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

}  // namespace lsqpoly::reading
