// The points-only layout: one point a line, x,y or x y, blank lines,
// comments and a header skipped.

#include <cctype>
#include <cmath>
#include <cstring>

#include "reader.hpp"

namespace lsqpoly::reading {

namespace {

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

// Whether the text of l so far is a comment: its first character other
// than a blank is #.
bool comment(const Line& l) {
  int at = 0;
  while (at < l.length && is_blank(static_cast<unsigned char>(l.text[at]))) {
    at++;
  }
  return at < l.length && l.text[at] == '#';
}

// The length of the part of text[0..length-1] before its first LF or CR.
std::size_t line_part(const char* text, const std::size_t length) {
  const void* lf = std::memchr(text, '\n', length);
  const std::size_t before =
      lf != nullptr
          ? static_cast<std::size_t>(static_cast<const char*>(lf) - text)
          : length;
  const void* cr = std::memchr(text, '\r', before);
  return cr != nullptr
             ? static_cast<std::size_t>(static_cast<const char*>(cr) - text)
             : before;
}

// Reads the next line into l, its line end taken, or as much of a line too
// long as shows it is not a comment; false at the end of the input (or
// after a read error) with nothing read.
bool read_line(Reader& r, Line& l) {
  if (r.c == EOF) {
    return false;
  }
  l.length = 0;
  l.number = r.line;
  l.too_long = false;
  while (r.c != EOF && r.c != '\n' && r.c != '\r') {
    // Blanks before the first other character are not kept, and blanks
    // beyond the longest line do not make it too long: only the rest
    // counts.
    if (is_blank(r.c) && (l.length == 0 || l.length == kMaxLine)) {
    } else if (l.length < kMaxLine) {
      l.text[l.length++] = static_cast<char>(r.c);
    } else {
      l.too_long = true;
    }
    // The rest of the line as it stands in the block, at once.
    Block* b = r.block;
    if (b != nullptr && r.ahead_count == 0) {
      const char* from = b->data + b->at;
      const std::size_t left = b->length - b->at;
      const std::size_t count = line_part(from, left);
      std::size_t skipped = 0;
      while (l.length == 0 && skipped < count &&
             is_blank(static_cast<unsigned char>(from[skipped]))) {
        skipped++;
      }
      const std::size_t rest = count - skipped;
      const auto room = static_cast<std::size_t>(kMaxLine - l.length);
      const std::size_t copied = rest < room ? rest : room;
      std::memcpy(l.text + l.length, from + skipped, copied);
      l.length += static_cast<int>(copied);
      for (std::size_t i = skipped + copied; i < count && !l.too_long; i++) {
        l.too_long = !is_blank(static_cast<unsigned char>(from[i]));
      }
      b->at += count;
    }
    // A line too long is refused unless it is a comment, which is skipped
    // to its end; the rest of any other is not read, which may never end
    // (/dev/zero).
    if (l.too_long && !comment(l)) {
      break;
    }
    advance(r);
  }
  l.text[l.length] = '\0';
  // LF, CR LF or CR alone (old Macs, some loggers) ends the line.
  if (r.c == '\r') {
    r.line++;
    advance(r);
    if (r.c == '\n') {
      advance(r);
    }
  } else if (r.c == '\n') {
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

// Reads the standard deviation of the point's y from the line at `at`,
// after y and its blanks: an optional comma, blanks and a positive finite
// number. Returns where the rest of the line starts, or -1 after a
// message.
int parse_sigma(const Reader& r, const Line& l, const int point, int at,
                double& sigma) {
  if (at < l.length && l.text[at] == ',') {
    at = skip_blanks(l, at + 1);
  }
  if (at == l.length) {
    write_where(r, l.number);
    std::fprintf(r.err,
                 "expected sigma of point %d, but found the end of the line; "
                 "with --sigma a line holds x, y and the standard deviation "
                 "of y\n",
                 point);
    return -1;
  }
  const Field f = field_at(l, at);
  if (f.length == 0) {
    report_field(r, l, {at, 1}, "sigma", point);
    return -1;
  }
  if (!is_number(l.text + f.start, f.length, sigma)) {
    report_field(r, l, f, "sigma", point);
    return -1;
  }
  // NaN fails the comparison too.
  if (!(sigma > 0.0) || !(sigma < HUGE_VAL)) {
    write_where(r, l.number);
    std::fprintf(r.err, "sigma of point %d is ", point);
    quote(r.err, l.text + f.start, f.length, false);
    std::fputs(", but a standard deviation must be a positive finite number\n",
               r.err);
    return -1;
  }
  return skip_blanks(l, f.start + f.length);
}

// Whether the field is a value that is missing, as exports write one: NA,
// NaN or nan in any case.
bool missing_value(const Line& l, const Field& f) {
  const char* t = l.text + f.start;
  const auto lower = [](const char c) { return c | 0x20; };
  return (f.length == 2 && lower(t[0]) == 'n' && lower(t[1]) == 'a') ||
         (f.length == 3 && lower(t[0]) == 'n' && lower(t[1]) == 'a' &&
          lower(t[2]) == 'n');
}

// The rows skipped for a missing value: how many, and the first lines.
struct Skipped {
  static constexpr int kNamed = 5;
  long long count = 0;
  long long lines[kNamed]{};

  void add(const long long line) {
    if (count < kNamed) {
      lines[count] = line;
    }
    count++;
  }

  // One note on err: "lsqpoly: note: 3 rows without a value were skipped:
  // lines 6, 10, 13", the first five named and the rest counted.
  void write(std::FILE* err) const {
    if (count == 0) {
      return;
    }
    if (count == 1) {
      std::fprintf(err,
                   "lsqpoly: note: 1 row without a value was skipped: line "
                   "%lld\n",
                   lines[0]);
      return;
    }
    std::fprintf(err,
                 "lsqpoly: note: %lld rows without a value were skipped: "
                 "lines %lld",
                 count, lines[0]);
    const long long named = count < kNamed ? count : kNamed;
    for (long long i = 1; i < named; i++) {
      std::fprintf(err, ", %lld", lines[i]);
    }
    if (count > kNamed) {
      std::fprintf(err, " and %lld more", count - kNamed);
    }
    std::fputc('\n', err);
  }
};

// How a line of points reads.
enum class Row {
  kPoint,    // a point, in x and y
  kMissing,  // a cell of x or y is empty, NA or NaN: the row is skipped
  kError,    // reported
};

// Reads the point of a line that is not blank, a comment or the header,
// and with sigma not null the standard deviation of its y.
Row parse_point(const Reader& r, const Line& l, const int point, double& xi,
                double& yi, double* sigma) {
  const int x_at = skip_blanks(l, 0);
  const Field fx = field_at(l, x_at);
  // A line that starts with a comma has an empty x.
  const bool x_missing = fx.length == 0 || missing_value(l, fx);
  if (!x_missing && !is_number(l.text + fx.start, fx.length, xi)) {
    report_field(r, l, fx, "x", point);
    return Row::kError;
  }
  int at = skip_blanks(l, fx.start + fx.length);
  const bool comma = at < l.length && l.text[at] == ',';
  if (comma) {
    at = skip_blanks(l, at + 1);
  }
  if (at == l.length) {
    // After a comma the empty cell is a missing value; without one, x
    // stands alone.
    if (comma || x_missing) {
      return Row::kMissing;
    }
    write_where(r, l.number);
    std::fprintf(r.err,
                 "expected y of point %d, but found the end of the line; x "
                 "and y are separated by a comma or blanks\n",
                 point);
    return Row::kError;
  }
  const Field fy = field_at(l, at);
  const bool y_missing = fy.length == 0 || missing_value(l, fy);
  if (!y_missing && !is_number(l.text + fy.start, fy.length, yi)) {
    report_field(r, l, fy, "y", point);
    return Row::kError;
  }
  if (x_missing || y_missing) {
    return Row::kMissing;
  }
  int rest = skip_blanks(l, fy.start + fy.length);
  if (sigma != nullptr) {
    rest = parse_sigma(r, l, point, rest, *sigma);
    if (rest < 0) {
      return Row::kError;
    }
  }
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
      std::fputs(sigma != nullptr ? "; a line holds one point, x, y and sigma"
                                  : "; a line holds one point, x and y",
                 r.err);
    }
    std::fputc('\n', r.err);
    return Row::kError;
  }
  return Row::kPoint;
}

}  // namespace

bool read_points_only(Reader& r, const int capacity, double* x, double* y,
                      double* sigma, int& n) {
  Line l{};
  Skipped skipped;
  bool header_possible = true;
  n = 0;
  while (read_line(r, l)) {
    if (report_read_error(r)) {
      return false;
    }
    // Old editors end a text file with Ctrl-Z: the end of the text.
    if (r.c == EOF && l.length > 0 && l.text[l.length - 1] == '\x1a') {
      l.text[--l.length] = '\0';
    }
    const int first = skip_blanks(l, 0);
    if (first == l.length) {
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
    const Row row = parse_point(r, l, n + 1, x[n], y[n],
                                sigma != nullptr ? sigma + n : nullptr);
    if (row == Row::kError) {
      return false;
    }
    if (row == Row::kMissing) {
      skipped.add(l.number);
      continue;
    }
    n++;
  }
  if (report_read_error(r)) {
    return false;
  }
  skipped.write(r.err);
  return true;
}

}  // namespace lsqpoly::reading
