#include "fields.hpp"

#include <cstring>

#include "reader.hpp"

namespace lsqpoly::reading {

namespace {

// Blanks that pad a field: a tab separates fields where it is the
// separator.
bool is_padding(const char c, const Separator separator) {
  return is_blank(c) && !(c == '\t' && separator == Separator::kTab);
}

// Whether c ends an unquoted field.
bool ends_field(const char c, const Separator separator) {
  if (separator == Separator::kComma) {
    return c == ',' || is_blank(c);
  }
  if (separator == Separator::kBlanks) {
    return is_blank(c);
  }
  return c == separator_row(separator).character;
}

// The end of the quoted field whose opening quote is text[at]: the index
// of its closing quote, or length when there is none. A doubled quote
// inside is a quote of the text.
int closing_quote(const char* text, const int length, int at) {
  for (at = at + 1; at < length; at++) {
    if (text[at] == '"') {
      if (at + 1 < length && text[at + 1] == '"') {
        at++;
      } else {
        return at;
      }
    }
  }
  return length;
}

void add(Split& s, Field* fields, const int room, const Field f) {
  if (s.count < room) {
    fields[s.count++] = f;
  } else {
    s.more = true;
  }
}

}  // namespace

Split split_fields(const char* text, const int length,
                   const Separator separator, Field* fields, const int room) {
  Split s;
  const char sep = separator_row(separator).character;
  const bool strict =
      separator == Separator::kSemicolon || separator == Separator::kTab;
  // Blanks and tabs before the first field indent the line: no empty
  // field.
  int at = 0;
  while (at < length && is_blank(text[at])) {
    at++;
  }
  if (at == length) {
    return s;
  }
  while (true) {
    Field f{at, 0, false, at};
    int end = at;
    if (at < length && text[at] == '"') {
      const int close = closing_quote(text, length, at);
      if (close == length) {
        s.bad_start = at;
        s.unclosed = true;
        return s;
      }
      f = Field{at + 1, close - at - 1, true, close + 1};
      end = close + 1;
    } else {
      while (end < length && !ends_field(text[end], separator)) {
        end++;
      }
      f.length = end - at;
      f.end = end;
    }
    // In a strict layout the field's own blanks before the separator are
    // padding, not part of it.
    if (strict && !f.quoted) {
      while (f.length > 0 &&
             is_padding(text[f.start + f.length - 1], separator)) {
        f.length--;
      }
    }
    add(s, fields, room, f);
    at = end;
    while (at < length && is_padding(text[at], separator)) {
      at++;
    }
    if (at == length) {
      return s;
    }
    if (sep != '\0' && text[at] == sep) {
      at++;
      while (at < length && is_padding(text[at], separator)) {
        at++;
      }
      // A separator last leaves an empty field after it.
      if (at == length) {
        add(s, fields, room, Field{at, 0, false, at});
        return s;
      }
    } else if (strict || at == end) {
      // Text right after a closing quote, with no separator between.
      s.bad_start = f.start - 1;
      return s;
    }
  }
}

Separator separator_of(const char* text, const int length,
                       const bool decimal_comma) {
  bool tab = false;
  for (int at = 0; at < length; at++) {
    if (text[at] == '"') {
      at = closing_quote(text, length, at);
    } else if (text[at] == ';') {
      return Separator::kSemicolon;
    } else if (text[at] == '\t') {
      tab = true;
    }
  }
  if (tab) {
    return Separator::kTab;
  }
  return decimal_comma ? Separator::kBlanks : Separator::kComma;
}

bool field_number(const char* text, const Field& f, const bool decimal_comma,
                  double& v) {
  // strtod stops at the closing quote of a quoted field, and a quote
  // within one makes it no number: only a decimal comma needs a copy.
  const char* t = text + f.start;
  if (!decimal_comma || !holds(t, f.length, ',')) {
    return is_number(t, f.length, v);
  }
  if (f.length > kMaxToken) {
    return false;
  }
  // The comma made a point, in a string of its own; a second comma, or a
  // point beside it, leaves what strtod does not read whole.
  char copy[kMaxToken + 1];
  for (int i = 0; i < f.length; i++) {
    copy[i] = t[i] == ',' ? '.' : t[i];
  }
  copy[f.length] = '\0';
  return is_number(copy, f.length, v);
}

bool missing_value(const char* text, const Field& f) {
  const char* t = text + f.start;
  const auto lower = [](const char c) { return c | 0x20; };
  return f.length == 0 ||
         (f.length == 2 && lower(t[0]) == 'n' && lower(t[1]) == 'a') ||
         (f.length == 3 && lower(t[0]) == 'n' && lower(t[1]) == 'a' &&
          lower(t[2]) == 'n');
}

bool holds_number(const char* text, const int length) {
  int at = 0;
  while (at < length) {
    while (at < length && (is_blank(text[at]) || text[at] == ',' ||
                           text[at] == ';' || text[at] == '"')) {
      at++;
    }
    int end = at;
    while (end < length && !is_blank(text[end]) && text[end] != ',' &&
           text[end] != ';' && text[end] != '"') {
      end++;
    }
    double v = 0.0;
    if (end > at && is_number(text + at, end - at, v)) {
      return true;
    }
    at = end;
  }
  return false;
}

}  // namespace lsqpoly::reading
