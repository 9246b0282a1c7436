#include "args.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "output.hpp"

namespace numdemo {

namespace {

void write_usage(std::FILE* err, const Usage& usage) {
  std::fprintf(err, "%s\nTry '%s --help' for more.\n", usage.line,
               usage.program);
}

// The row of the table that text names: "--name" or "--name=value"
// (value then points after the '='), "-l" or "-lvalue"; null for none.
const OptionRow* find_option(const char* text, const OptionTable& options,
                             const char*& value) {
  // The caller has made sure that text starts with '-' and has a second character, so reading
  // text[1] and, for a short form, text[2] stays inside the string.
  value = nullptr;
  if (text[1] == '-') {
    const char* equals = std::strchr(text, '=');
    const std::size_t length = equals != nullptr
                                   ? static_cast<std::size_t>(equals - text)
                                   : std::strlen(text);
    for (int i = 0; i < options.count; i++) {
      const OptionRow& row = options.rows[i];
      // Comparing lengths first rules out abbreviations: "--deg" does not match "--degree", while
      // "--degree=3" is compared on its first 8 characters only.
      if (std::strlen(row.name) == length &&
          std::strncmp(row.name, text, length) == 0) {
        // "--name=" yields an empty string, not null, so it still counts as a value given.
        value = equals != nullptr ? equals + 1 : nullptr;
        return &row;
      }
    }
    return nullptr;
  }
  for (int i = 0; i < options.count; i++) {
    const OptionRow& row = options.rows[i];
    // Letters cannot be bundled: text after the letter matches only a row that takes a value, so
    // "-ab" is unknown when 'a' takes none.
    if (row.letter != 0 && text[1] == row.letter &&
        (text[2] == '\0' || row.value != nullptr)) {
      value = text[2] != '\0' ? text + 2 : nullptr;
      return &row;
    }
  }
  return nullptr;
}

}  // namespace

#ifndef _WIN32
namespace {

// Whether the locale the environment names is a UTF-8 one.
bool utf8_locale() {
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(variable);
    if (v != nullptr && v[0] != '\0') {
      name = v;
      break;
    }
  }
  if (name == nullptr) {
    return false;
  }
  // "UTF-8" or "utf8", in any case.
  for (const char* p = name; *p != '\0'; p++) {
    if ((p[0] | 0x20) == 'u' && (p[1] | 0x20) == 't' && (p[2] | 0x20) == 'f' &&
        (p[3] == '8' || (p[3] == '-' && p[4] == '8'))) {
      return true;
    }
  }
  return false;
}

// 1 or 0 once known, -1 before: a plain variable, as a static of a
// function would bring in the C++ library's guard, whose loading costs
// the program more than all its work.
int utf8_known = -1;

}  // namespace
#endif

bool utf8_messages() {
#ifdef _WIN32
  return false;
#else
  if (utf8_known < 0) {
    utf8_known = utf8_locale() ? 1 : 0;
  }
  return utf8_known == 1;
#endif
}

int utf8_shown(const char* text, const std::size_t length) {
  // Always false on Windows, which cppcheck takes for every build.
  // cppcheck-suppress knownConditionTrueFalse
  if (length < 2 || !utf8_messages()) {
    return 0;
  }
  unsigned u[4] = {static_cast<unsigned char>(text[0]),
                   static_cast<unsigned char>(text[1]), 0, 0};
  if (u[0] < 0xc2 || u[0] > 0xf4) {
    return 0;
  }
  const int size = u[0] < 0xe0 ? 2 : (u[0] < 0xf0 ? 3 : 4);
  if (length < static_cast<std::size_t>(size)) {
    return 0;
  }
  for (int i = 1; i < size; i++) {
    u[i] = static_cast<unsigned char>(text[i]);
    if ((u[i] & 0xc0U) != 0x80U) {
      return 0;
    }
  }
  // The second byte's range rules out over-long forms, surrogates and
  // what lies beyond U+10FFFF; C2 80 ... C2 9F are the C1 controls. The
  // characters that show nothing stay escaped, as a message is about what
  // the text holds: the soft hyphen C2 AD, U+2000 ... U+203F (spaces of
  // other widths, joiners, marks of direction, separators of lines) and
  // the byte-order mark EF BB BF.
  const unsigned second = u[1];
  if ((u[0] == 0xc2 && second == 0xad) || (u[0] == 0xe2 && second == 0x80) ||
      (u[0] == 0xef && second == 0xbb && u[2] == 0xbf)) {
    return 0;
  }
  const bool valid =
      (u[0] == 0xc2 && second >= 0xa0) || (u[0] > 0xc2 && u[0] < 0xe0) ||
      (u[0] == 0xe0 && second >= 0xa0) || (u[0] == 0xed && second < 0xa0) ||
      (u[0] > 0xe0 && u[0] < 0xf0 && u[0] != 0xed) ||
      (u[0] == 0xf0 && second >= 0x90) || (u[0] > 0xf0 && u[0] < 0xf4) ||
      (u[0] == 0xf4 && second < 0x90);
  return valid ? size : 0;
}

Quoted quoted(const char* text) {
  constexpr std::size_t kShown = 60;
  Quoted q{};
  std::size_t at = 0;
  q.text[at++] = '\'';
  const std::size_t length = std::strlen(text);
  std::size_t i = 0;
  while (i < kShown && text[i] != '\0') {
    const auto c = static_cast<unsigned char>(text[i]);
    const int shown = utf8_shown(text + i, length - i);
    if (shown > 0 && i + static_cast<std::size_t>(shown) <= kShown) {
      std::memcpy(q.text + at, text + i, static_cast<std::size_t>(shown));
      at += static_cast<std::size_t>(shown);
      i += static_cast<std::size_t>(shown);
      continue;
    }
    if (shown > 0) {
      break;  // a character that would pass the cut is cut whole
    }
    if (c < 0x20 || c > 0x7e) {
      std::snprintf(q.text + at, sizeof q.text - at, "\\x%02x",
                    static_cast<unsigned>(c));
      at += 4;
    } else {
      q.text[at++] = static_cast<char>(c);
    }
    i++;
  }
  std::snprintf(q.text + at, sizeof q.text - at, "%s",
                text[i] != '\0' ? "...'" : "'");
  return q;
}

void write_quoted(std::FILE* err, const char* text) {
  std::fputs(quoted(text).text, err);
}

void write_escaped(std::FILE* err, const char* text) {
  const char* end = text + std::strlen(text);
  for (const char* p = text; *p != '\0'; p++) {
    const auto c = static_cast<unsigned char>(*p);
    const int shown = utf8_shown(p, static_cast<std::size_t>(end - p));
    if (shown > 0) {
      std::fwrite(p, 1, static_cast<std::size_t>(shown), err);
      p += shown - 1;
    } else if (c < 0x20 || c > 0x7e) {
      std::fprintf(err, "\\x%02x", static_cast<unsigned>(c));
    } else {
      std::fputc(c, err);
    }
  }
}

void usage_error(std::FILE* err, const Usage& usage, const char* message) {
  std::fprintf(err, "%s: %s\n", usage.program, message);
  write_usage(err, usage);
}

bool read_whole(std::FILE* err, const Usage& usage, const char* option,
                const char* what, const char* text, const int lowest,
                const int highest, int& value) {
  // Blanks before and after the number are taken alike.
  const char* start = text;
  while (*start == ' ' || *start == '\t') {
    start++;
  }
  const char* stop = start + std::strlen(start);
  while (stop > start && (stop[-1] == ' ' || stop[-1] == '\t')) {
    stop--;
  }
  const char* digit =
      start < stop && (*start == '+' || *start == '-') ? start + 1 : start;
  bool whole = digit < stop;
  for (const char* c = digit; c < stop && whole; c++) {
    whole = *c >= '0' && *c <= '9';
  }
  char message[400];
  if (!whole) {
    std::snprintf(message, sizeof message, "%s takes a whole number, not %s",
                  option, quoted(text).text);
    usage_error(err, usage, message);
    return false;
  }
  // The number, or as much of its digits as the message shows.
  char number[64];
  const auto length = static_cast<std::size_t>(stop - start);
  const bool cut = length >= sizeof number;
  const std::size_t kept = cut ? sizeof number - 1 : length;
  std::memcpy(number, start, kept);
  number[kept] = '\0';
  // strtol clamps a number beyond long to LONG_MIN or LONG_MAX, beyond
  // every int range.
  const long v = cut ? 0 : std::strtol(number, nullptr, 10);
  if (cut || v < lowest || v > highest) {
    std::snprintf(message, sizeof message,
                  "%s %s%s is out of range: the %s is a whole number from %d "
                  "to %d",
                  what, number, cut ? "..." : "", what, lowest, highest);
    usage_error(err, usage, message);
    return false;
  }
  value = static_cast<int>(v);
  return true;
}

int next_argument(const int argc, char* const* argv, const OptionTable& options,
                  ArgCursor& at, Argument& arg, const Usage& usage,
                  std::FILE* err) {
  // Only the first "--" is swallowed; once operands_only is set, a second one is returned as an
  // operand.
  if (at.next < argc && !at.operands_only &&
      std::strcmp(argv[at.next], "--") == 0) {
    at.operands_only = true;
    at.next++;
  }
  // Tested after the "--" step, so a command line ending in "--" ends here.
  if (at.next >= argc) {
    return 0;
  }
  const char* text = argv[at.next++];
  if (at.operands_only || text[0] != '-' || text[1] == '\0') {
    arg = {-1, text};
    return 1;
  }
  const char* value = nullptr;
  const OptionRow* known = find_option(text, options, value);
  if (known == nullptr) {
    std::fprintf(err, "%s: unknown option %s\n", usage.program,
                 quoted(text).text);
    write_usage(err, usage);
    return -1;
  }
  const bool takes_value = known->value != nullptr;
  if (!takes_value && value != nullptr) {
    std::fprintf(err, "%s: option '%s' takes no value\n", usage.program,
                 known->name);
    write_usage(err, usage);
    return -1;
  }
  if (takes_value && value == nullptr) {
    if (at.next >= argc) {
      std::fprintf(err, "%s: option '%s' needs a value\n", usage.program,
                   known->name);
      write_usage(err, usage);
      return -1;
    }
    // The next entry is taken whatever it looks like, so "--degree -5" passes "-5" on, and even
    // "--" can be a value.
    value = argv[at.next++];
  }
  arg = {known->id, value};
  return 1;
}

namespace {

// The width of a row's "--name VALUE".
int name_width(const OptionRow& row) {
  const std::size_t width =
      std::strlen(row.name) +
      (row.value != nullptr ? 1 + std::strlen(row.value) : 0);
  return static_cast<int>(width);
}

}  // namespace

void write_option_list(std::FILE* out, const OptionTable& options) {
  bool letters = false;
  int widest = 0;
  // A first pass measures the listed rows, since the column must be known before the first line is
  // printed.
  for (int i = 0; i < options.count; i++) {
    const OptionRow& row = options.rows[i];
    if (row.help != nullptr) {
      letters = letters || row.letter != 0;
      widest = std::max(widest, name_width(row));
    }
  }
  // The help's column: after the indent, the letters and the widest name.
  const int column = 2 + (letters ? 4 : 0) + widest + 2;
  for (int i = 0; i < options.count; i++) {
    const OptionRow& row = options.rows[i];
    if (row.help == nullptr) {
      continue;
    }
    std::fputs("  ", out);
    if (row.letter != 0) {
      std::fprintf(out, "-%c, ", row.letter);
    } else if (letters) {
      // Four blanks stand in for "-l, " to keep the long names aligned.
      std::fputs("    ", out);
    }
    std::fputs(row.name, out);
    if (row.value != nullptr) {
      std::fprintf(out, " %s", row.value);
    }
    // Pads up to the help's column: with a widest name of 10, a name of 6 gets 6 blanks and the
    // widest gets 2.
    std::fprintf(out, "%*s", widest - name_width(row) + 2, "");
    for (const char* line = row.help; *line != '\0';) {
      const char* end = std::strchr(line, '\n');
      const std::size_t length = end != nullptr
                                     ? static_cast<std::size_t>(end - line)
                                     : std::strlen(line);
      std::fwrite(line, 1, length, out);
      std::fputc('\n', out);
      if (end == nullptr) {
        break;
      }
      line = end + 1;
      std::fprintf(out, "%*s", column, "");
    }
  }
}

namespace {

// The status of a text written to standard output: 0, or 1 after the failed
// write is reported.
int status_of_text(const Usage& usage) {
  return output_written(stdout, stderr, usage.program, "to standard output")
             ? 0
             : 1;
}

}  // namespace

int print_help(const Usage& usage, const char* head, const OptionTable& options,
               const char* tail) {
  errno = 0;
  std::fputs(head, stdout);
  write_option_list(stdout, options);
  std::fputs(tail, stdout);
  return status_of_text(usage);
}

int print_text(const Usage& usage, const char* text) {
  errno = 0;
  std::fputs(text, stdout);
  return status_of_text(usage);
}

}  // namespace numdemo
