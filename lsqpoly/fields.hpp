// The fields of a line of points, as spreadsheets and loggers write them:
// separated by commas, semicolons, tabs or blanks, each perhaps in double
// quotes (RFC 4180), numbers perhaps with a decimal comma.
#pragma once

#include "input.hpp"

namespace lsqpoly::reading {

// Whether c, a character or EOF, is a blank of a line: a space, a tab, a
// vertical tab, a form feed or a CR.
inline bool is_blank(const int c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

// A field of a line: text[start .. start + length - 1], for a quoted field
// what stands between its quotes (a quote in it still doubled).
struct Field {
  int start;
  int length;
  bool quoted;
  int end;  // where the field ends: after its closing quote, if quoted
};

// How a line splits, and why it does not.
struct Split {
  int count = 0;      // fields found, at most the room given
  bool more = false;  // the line held more fields than the room
  // Where a quoted field without its closing quote, or text right after
  // a closing quote, starts; -1 for a line that splits.
  int bad_start = -1;
  bool unclosed = false;  // and that quoted field has no closing quote
};

// Splits text[0..length-1] at separator (not kDetect) into fields[0..room-1].
// kComma: a comma, blanks or both separate, as "1,2", "1 2" and "1 , 2"
// do; two commas in a row, a comma first or last, leave an empty field.
// kSemicolon and kTab: each separator ends a field, whose blanks around it
// are not part of it. kBlanks: runs of blanks. Blanks (tabs too) before
// the first field, and blanks after the last, separate nothing.
Split split_fields(const char* text, int length, Separator separator,
                   Field* fields, int room);

// The separator a data line shows: a semicolon or a tab outside quotes
// where it holds one (in that order), else kComma, or with decimal_comma
// kBlanks, as commas are then part of the numbers.
Separator separator_of(const char* text, int length, bool decimal_comma);

// Whether the field reads as a number, into v: as strtod reads it, a
// quoted field without its quotes, and with decimal_comma one comma in
// place of the decimal point (a field with two, or with both, is not a
// number).
bool field_number(const char* text, const Field& f, bool decimal_comma,
                  double& v);

// Whether the field holds no value, as exports write one: empty, NA, NaN
// or nan in any case.
bool missing_value(const char* text, const Field& f);

// Whether some field of the line, split at any of the separators, reads as
// a number (with a decimal point or a decimal comma).
bool holds_number(const char* text, int length);

}  // namespace lsqpoly::reading
