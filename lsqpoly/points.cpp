// The points-only layout: one point a line, its fields separated as the
// first data line shows (fields.hpp), blank lines, comments and the lines
// of a header skipped, rows without a value skipped and counted.

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "fields.hpp"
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

int skip_blanks(const Line& l, int at) {
  while (at < l.length && is_blank(static_cast<unsigned char>(l.text[at]))) {
    at++;
  }
  return at;
}

bool digits_only(const Line& l, const Field& f) {
  for (int i = f.start; i < f.start + f.length; i++) {
    if (std::isdigit(static_cast<unsigned char>(l.text[i])) == 0) {
      return false;
    }
  }
  return f.length > 0;
}

// How the lines of points are read: the separator, the decimal comma and
// the columns of x, y and sigma.
struct Dialect {
  Separator separator;
  bool decimal_comma;
  bool columns;   // x, y and sigma are the columns below, not the first
  int column[3];  // 0-based
  bool sigma;
};

// The most fields a line can hold: one a character and one more.
constexpr int kMaxFields = kMaxLine + 1;

// A line split into its fields, left uninitialised: each line sets those
// it uses, and clearing 16 kB a line would cost more than reading it.
struct Fields {  // NOLINT(cppcoreguidelines-pro-type-member-init)
  Field field[kMaxFields];
  Split split;
};

// How the fields are separated, in a message's words.
struct Separated {
  char text[80];
};

Separated separated(const Separator s) {
  Separated t{};
  if (s == Separator::kComma || s == Separator::kDetect) {
    std::snprintf(t.text, sizeof t.text,
                  "x and y are separated by a comma or blanks");
  } else {
    std::snprintf(t.text, sizeof t.text,
                  "the fields are separated by %s (--separator sets another)",
                  separator_row(s).words);
  }
  return t;
}

// The name of a value in messages: "x", or "x (column 3)" with --columns.
struct ValueName {
  char text[32];
};

ValueName value_name(const Dialect& d, const int which) {
  static constexpr char kNames[3][6] = {"x", "y", "sigma"};
  ValueName v{};
  if (d.columns) {
    std::snprintf(v.text, sizeof v.text, "%s (column %d)", kNames[which],
                  d.column[which] + 1);
  } else {
    std::snprintf(v.text, sizeof v.text, "%s", kNames[which]);
  }
  return v;
}

// Reports a field of the line that is not the number it should be.
bool report_field(const Reader& r, const Line& l, const Dialect& d,
                  const Field& f, const int which, const int point) {
  write_where(r, l.number);
  std::fprintf(r.err, "expected %s of point %d, a number, but found ",
               value_name(d, which).text, point);
  const char* text = l.text + f.start;
  quote(r.err, text, f.length, false);
  if (holds(text, f.length, ';') && d.separator == Separator::kComma) {
    std::fputs(
        "; numbers take a decimal point, and x and y are separated by a "
        "comma or blanks",
        r.err);
  } else if (double v = 0.0; field_number(l.text, f, true, v)) {
    std::fputs("; a decimal comma? --decimal-comma reads 1,5 as 1.5", r.err);
  } else if ((d.separator == Separator::kSemicolon ||
              d.separator == Separator::kTab) &&
             (holds(text, f.length, ' ') || holds(text, f.length, '\t'))) {
    std::fprintf(r.err, "; %s", separated(d.separator).text);
  }
  std::fputc('\n', r.err);
  return false;
}

// Reports a line whose quotes do not split it into fields.
void report_quotes(const Reader& r, const Line& l, const Split& s) {
  write_where(r, l.number);
  std::fputs(s.unclosed ? "found a quoted field without its closing quote: "
                        : "expected a separator after the quoted field ",
             r.err);
  quote(r.err, l.text + s.bad_start, l.length - s.bad_start, false);
  std::fputc('\n', r.err);
}

// The field of value `which` (0 x, 1 y, 2 sigma) of the line: its column
// with --columns, else the next one; null beyond the line's fields.
const Field* value_field(const Dialect& d, const Fields& f, const int which) {
  const int at = d.columns ? d.column[which] : which;
  return at < f.split.count ? &f.field[at] : nullptr;
}

// Reads the standard deviation of the point's y from its field: a positive
// finite number. false after a message.
bool parse_sigma(const Reader& r, const Line& l, const Dialect& d,
                 const Field* f, const int point, double& sigma) {
  // A field missing, or the empty one after a separator last, is the end
  // of the line.
  if (f == nullptr || (f->length == 0 && !f->quoted && f->start == l.length)) {
    write_where(r, l.number);
    std::fprintf(r.err,
                 "expected %s of point %d, but found the end of the line; "
                 "with --sigma a line holds x, y and the standard deviation "
                 "of y\n",
                 value_name(d, 2).text, point);
    return false;
  }
  if (f->length == 0 && !f->quoted) {
    report_field(r, l, d, Field{f->start, 1, false, f->start + 1}, 2, point);
    return false;
  }
  if (!field_number(l.text, *f, d.decimal_comma, sigma)) {
    report_field(r, l, d, *f, 2, point);
    return false;
  }
  // NaN fails the comparison too.
  if (!(sigma > 0.0) || !(sigma < HUGE_VAL)) {
    write_where(r, l.number);
    std::fprintf(r.err, "sigma of point %d is ", point);
    quote(r.err, l.text + f->start, f->length, false);
    std::fputs(", but a standard deviation must be a positive finite number\n",
               r.err);
    return false;
  }
  return true;
}

// Writes the note of the rows skipped for a missing value, if any:
// "lsqpoly: note: 3 rows without a value were skipped: lines 6, 10, 13".
void write_skipped(std::FILE* err, const NamedLines& skipped) {
  if (skipped.count == 0) {
    return;
  }
  char lines[kNamedLinesText];
  named_lines(lines, sizeof lines, skipped);
  std::fprintf(err, "lsqpoly: note: %lld %s without a value %s skipped: %s\n",
               skipped.count, skipped.count == 1 ? "row" : "rows",
               skipped.count == 1 ? "was" : "were", lines);
}

// How a line of points reads.
enum class Row {
  kPoint,    // a point, in x and y
  kMissing,  // a cell of x or y is empty, NA or NaN: the row is skipped
  kError,    // reported
};

// Whether the fields after the point's leave the line as it should end:
// nothing after them but empty cells (a separator last, as exports
// write one), or with --columns anything.
bool ends_after(const Dialect& d, const Fields& f, const int used) {
  if (d.columns) {
    return true;
  }
  if (f.split.more) {
    return false;
  }
  for (int i = used; i < f.split.count; i++) {
    if (f.field[i].length > 0) {
      return false;
    }
  }
  return true;
}

// Reports what follows the point on its line.
void report_rest(const Reader& r, const Line& l, const Dialect& d,
                 const Fields& f, const int used, const int point) {
  const Field& fx = f.field[0];
  const Field& fy = f.field[1];
  const int rest = skip_blanks(l, f.field[used - 1].end);
  write_where(r, l.number);
  std::fprintf(r.err, "expected the end of the line after point %d, but found ",
               point);
  quote(r.err, l.text + rest, l.length - rest, false);
  // "1,5 2,5": two halves of whole digits after a comma, and more with
  // one.
  const bool comma = holds(l.text + fx.end, fy.start - fx.end, ',');
  if (comma && digits_only(l, fx) && digits_only(l, fy) &&
      holds(l.text + rest, l.length - rest, ',')) {
    std::fputs(
        "; are these decimal commas? --decimal-comma reads them, as 1,5 "
        "for 1.5",
        r.err);
  } else {
    std::fputs(d.sigma ? "; a line holds one point, x, y and sigma "
                         "(--columns picks three of more)"
                       : "; a line holds one point, x and y (--columns "
                         "picks two of more)",
               r.err);
  }
  std::fputc('\n', r.err);
}

// Reads the point of a line that is not blank, a comment or the header,
// split into f, and with sigma not null the standard deviation of its y.
Row parse_point(const Reader& r, const Line& l, const Dialect& d,
                const Fields& f, const int point, double& xi, double& yi,
                double* sigma) {
  const Field* fx = value_field(d, f, 0);
  const bool x_missing = fx == nullptr || missing_value(l.text, *fx);
  if (!x_missing && !field_number(l.text, *fx, d.decimal_comma, xi)) {
    report_field(r, l, d, *fx, 0, point);
    return Row::kError;
  }
  const Field* fy = value_field(d, f, 1);
  if (fy == nullptr && !d.columns) {
    // x alone: with a separator after it the empty cell is y, missing.
    if (x_missing) {
      return Row::kMissing;
    }
    write_where(r, l.number);
    std::fprintf(r.err,
                 "expected y of point %d, but found the end of the line; "
                 "%s\n",
                 point, separated(d.separator).text);
    return Row::kError;
  }
  const bool y_missing = fy == nullptr || missing_value(l.text, *fy);
  if (!y_missing && !field_number(l.text, *fy, d.decimal_comma, yi)) {
    report_field(r, l, d, *fy, 1, point);
    return Row::kError;
  }
  if (x_missing || y_missing) {
    return Row::kMissing;
  }
  int used = 2;
  if (sigma != nullptr) {
    if (!parse_sigma(r, l, d, value_field(d, f, 2), point, *sigma)) {
      return Row::kError;
    }
    used = 3;
  }
  if (!ends_after(d, f, used)) {
    report_rest(r, l, d, f, used, point);
    return Row::kError;
  }
  return Row::kPoint;
}

// The separator a line of points is split at: the dialect's, but where
// tabs separate the fields a line without a tab is split as one without
// any, by a comma or blanks (by blanks with a decimal comma), as such
// lines always were.
Separator line_separator(const Dialect& d, const Line& l) {
  if (d.separator != Separator::kTab || holds(l.text, l.length, '\t')) {
    return d.separator;
  }
  return d.decimal_comma ? Separator::kBlanks : Separator::kComma;
}

// The dialect of the format's options, before the first data line.
Dialect dialect_of(const InputFormat& format, const bool sigma) {
  Dialect d{};
  d.separator = format.separator;
  d.decimal_comma = format.decimal_comma;
  d.columns = format.columns[0] > 0;
  for (int i = 0; i < 3; i++) {
    d.column[i] = format.columns[i] - 1;
  }
  d.sigma = sigma;
  return d;
}

// Settles the dialect on the first data line: the separator it shows where
// none was given, and the decimal comma that semicolons between fields
// bring, or tabs where that line holds a comma too (a line of tabs without
// one reads as it always did, its commas separating).
void settle(Dialect& d, const Line& l, InputLayout& layout) {
  if (d.separator == Separator::kDetect) {
    d.separator = separator_of(l.text, l.length, d.decimal_comma);
    layout.detected_on = l.number;
  }
  d.decimal_comma =
      d.decimal_comma || d.separator == Separator::kSemicolon ||
      (d.separator == Separator::kTab && holds(l.text, l.length, ','));
  layout.separator = d.separator;
  layout.decimal_comma = d.decimal_comma;
}

// Whether a line before the first data line is a header: it holds no
// number (names, units). A line that starts like a number is data, even
// when it cannot be read.
bool header_line(const Line& l, const int first) {
  const char c = l.text[first];
  const bool starts_like_a_number =
      std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '+' ||
      c == '-' || c == '.';
  return !starts_like_a_number && !holds_number(l.text, l.length);
}

}  // namespace

bool read_points_only(Reader& r, const InputFormat& format, const int capacity,
                      double* x, double* y, double* sigma, int& n,
                      InputLayout* layout) {
  Line l{};
  // The fields of the line at hand; each line sets those it uses.
  Fields fields;
  NamedLines skipped;
  InputLayout found;
  Dialect d = dialect_of(format, sigma != nullptr);
  bool before_data = true;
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
    if (before_data) {
      if (header_line(l, first)) {
        found.header.add(l.number);
        continue;
      }
      before_data = false;
      settle(d, l, found);
    }
    if (n == capacity) {
      write_where(r, l.number);
      std::fprintf(r.err,
                   "point %d is one too many: at most %d points are "
                   "accepted%s\n",
                   n + 1, capacity, kLargerBuild);
      return false;
    }
    fields.split = split_fields(l.text, l.length, line_separator(d, l),
                                fields.field, kMaxFields);
    if (fields.split.bad_start >= 0) {
      report_quotes(r, l, fields.split);
      return false;
    }
    const Row row = parse_point(r, l, d, fields, n + 1, x[n], y[n],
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
  write_skipped(r.err, skipped);
  if (layout != nullptr) {
    *layout = found;
  }
  return true;
}

}  // namespace lsqpoly::reading
