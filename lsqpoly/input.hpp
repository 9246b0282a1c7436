// Reading the data set of a fit, as decimal text in one of two layouts:
// a point count, that many points "x,y" and a degree; or only the points,
// one a line, as spreadsheets, loggers and other tools write them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <iterator>

namespace lsqpoly {

// What separates the fields of a line of points.
enum class Separator {
  kDetect,     // found from the first data line (separator_of)
  kComma,      // a comma, blanks or both
  kSemicolon,  // a semicolon
  kTab,        // a tab
  kBlanks,     // blanks alone
};

// The separators, one row each: its character (none for blanks), the two
// names --separator takes for it, and its words in messages. Held in
// place, the table needs no relocation at start-up.
struct SeparatorRow {
  Separator separator;
  char character;
  char name[10];
  char symbol[2];
  char words[20];
};
inline constexpr SeparatorRow kSeparators[] = {
    {Separator::kComma, ',', "comma", ",", "a comma or blanks"},
    {Separator::kSemicolon, ';', "semicolon", ";", "semicolons"},
    {Separator::kTab, '\t', "tab", "\t", "tabs"},
    {Separator::kBlanks, '\0', "space", " ", "blanks"},
};

// The row of a separator; kDetect's is kComma's.
constexpr const SeparatorRow& separator_row(const Separator s) {
  const SeparatorRow* row =
      std::find_if(std::begin(kSeparators), std::end(kSeparators),
                   [s](const SeparatorRow& r) { return r.separator == s; });
  return row != std::end(kSeparators) ? *row : kSeparators[0];
}

// The most columns --columns may name.
inline constexpr int kMaxColumn = 100;

// Where the data come from and how they are laid out.
struct InputFormat {
  // The file's name, which messages give as "FILE:LINE: ..."; null for
  // standard input ("line LINE: ...").
  const char* file = nullptr;
  // Below 0: the count, the points and the degree. 0 or more: only the
  // points, fitted with this degree.
  int degree = -1;
  // The points-only layout's separator, and whether its numbers take a
  // decimal comma (always so with a semicolon or a tab between fields).
  Separator separator = Separator::kDetect;
  bool decimal_comma = false;
  // The 1-based columns of x, y and sigma (--columns); 0 where not given:
  // x, y and sigma are then the first fields, and nothing may follow.
  int columns[3] = {0, 0, 0};
};

// Lines of the input that a message names: how many, and the first kNamed.
struct NamedLines {
  static constexpr int kNamed = 5;
  long long count = 0;
  long long line[kNamed]{};

  void add(const long long number) {
    if (count < kNamed) {
      line[count] = number;
    }
    count++;
  }
};

// The room the text of named_lines takes: five numbers of 19 digits and a
// count.
inline constexpr int kNamedLinesText = 160;

// Writes the lines as a message names them into text (of size bytes, at
// least kNamedLinesText): "line 6", or "lines 6, 10, 13" with the first
// kNamed named and the rest counted ("... and 4 more").
void named_lines(char* text, std::size_t size, const NamedLines& lines);

// How the points-only layout read its input, for --explain.
struct InputLayout {
  Separator separator = Separator::kComma;
  bool decimal_comma = false;
  // The line the separator was found on; 0 when it was given.
  long long detected_on = 0;
  // The lines before the first data line that held no number (names,
  // units), skipped.
  NamedLines header;
};

// Reads from in, in the layout of format, at most capacity points into
// x[0..n-1], y[0..n-1], and the degree m.
//
// The count, the points and the degree: white space, line ends included,
// may stand before every number; a point is a number, a comma directly
// after it and a second number. A negative count reads no points. Stops
// reading right after the degree, so it never waits for more input than it
// needs. Numbers are read as strtod reads them.
//
// Only the points: one a line, x and y separated by a comma (blanks may
// stand around it) or by blanks or tabs, or by semicolons or tabs alone,
// with decimal commas (the separator found on the first data line, or
// format's); fields may stand in double quotes. Blank lines and lines
// whose first character other than a blank is '#' are skipped, and so are
// the lines before the first data line that hold no number (a header such
// as "time,temp", a line of units). With format.columns, x, y and sigma
// are those columns of lines that may hold more. A row whose x or y is
// empty or NA or NaN is skipped, and one note on err says how many were. n is
// the number of points read, up to the end of the input; layout, when not null,
// receives how they were read.
//
// A UTF-8 byte-order mark at the very start is skipped. On success returns
// true. On a malformed or missing number, a missing comma, a count or a
// point beyond capacity, or a degree below 0 or above kMaxDegree it writes
// one line "lsqpoly: line L: ..." (or "lsqpoly: FILE:L: ...") to err,
// naming what was expected and where, and returns false; it then stops at
// once. Input that starts with a UTF-16 byte-order mark gets one line
// asking for plain text, and a read error one line "lsqpoly: cannot read
// ...: REASON".
//
// With sigma not null, in the points-only layout each line holds a third
// number after y, separated as y is from x: the standard deviation of the
// point's y, into sigma[0..n-1]. One that is missing, not a number, or not
// positive and finite gets one line naming the line and the point.
bool read_input(std::FILE* in, std::FILE* err, const InputFormat& format,
                int capacity, double* x, double* y, int& n, int& m,
                double* sigma = nullptr, InputLayout* layout = nullptr);

}  // namespace lsqpoly
