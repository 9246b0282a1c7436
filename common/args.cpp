#include "args.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace numdemo {

namespace {

void write_usage(std::FILE* err, const Usage& usage) {
  std::fprintf(err, "%s\nTry '%s --help' for more.\n", usage.line,
               usage.program);
}

// The option of the table that text names: "--name" or "--name=value"
// (value then points after the '='), "-l" or "-lvalue"; -1 for none.
int find_option(const char* text, const OptionSpec* options, const int count,
                const char*& value) {
  value = nullptr;
  if (text[1] == '-') {
    const char* equals = std::strchr(text, '=');
    const std::size_t length = equals != nullptr
                                   ? static_cast<std::size_t>(equals - text)
                                   : std::strlen(text);
    for (int i = 0; i < count; i++) {
      if (std::strlen(options[i].name) == length &&
          std::strncmp(options[i].name, text, length) == 0) {
        value = equals != nullptr ? equals + 1 : nullptr;
        return i;
      }
    }
    return -1;
  }
  for (int i = 0; i < count; i++) {
    if (options[i].letter != 0 && text[1] == options[i].letter &&
        (text[2] == '\0' || options[i].takes_value)) {
      value = text[2] != '\0' ? text + 2 : nullptr;
      return i;
    }
  }
  return -1;
}

}  // namespace

Quoted quoted(const char* text) {
  constexpr std::size_t kShown = 60;
  Quoted q{};
  std::size_t at = 0;
  q.text[at++] = '\'';
  std::size_t i = 0;
  for (; i < kShown && text[i] != '\0'; i++) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c > 0x7e) {
      std::snprintf(q.text + at, sizeof q.text - at, "\\x%02x",
                    static_cast<unsigned>(c));
      at += 4;
    } else {
      q.text[at++] = static_cast<char>(c);
    }
  }
  std::snprintf(q.text + at, sizeof q.text - at, "%s",
                i == kShown && text[i] != '\0' ? "...'" : "'");
  return q;
}

void write_quoted(std::FILE* err, const char* text) {
  std::fputs(quoted(text).text, err);
}

void write_escaped(std::FILE* err, const char* text) {
  for (const char* p = text; *p != '\0'; p++) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c > 0x7e) {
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
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  char message[400];
  if (*text == '\0' || *end != '\0' || errno == ERANGE || v < INT_MIN ||
      v > INT_MAX) {
    std::snprintf(message, sizeof message, "%s takes a whole number, not %s",
                  option, quoted(text).text);
    usage_error(err, usage, message);
    return false;
  }
  if (v < lowest || v > highest) {
    std::snprintf(message, sizeof message,
                  "%s %ld is out of range: the %s is a whole number from %d "
                  "to %d",
                  what, v, what, lowest, highest);
    usage_error(err, usage, message);
    return false;
  }
  value = static_cast<int>(v);
  return true;
}

int parse_args(const int argc, char* const* argv, const OptionSpec* options,
               const int option_count, Argument* args, const int capacity,
               const Usage& usage, std::FILE* err) {
  int count = 0;
  bool operands_only = false;
  for (int i = 1; i < argc; i++) {
    const char* text = argv[i];
    if (count == capacity) {
      std::fprintf(err, "%s: too many arguments\n", usage.program);
      write_usage(err, usage);
      return -1;
    }
    if (!operands_only && std::strcmp(text, "--") == 0) {
      operands_only = true;
      continue;
    }
    if (operands_only || text[0] != '-' || text[1] == '\0') {
      args[count++] = {-1, text};
      continue;
    }
    const char* value = nullptr;
    const int option = find_option(text, options, option_count, value);
    if (option < 0) {
      std::fprintf(err, "%s: unknown option ", usage.program);
      write_quoted(err, text);
      std::fputc('\n', err);
      write_usage(err, usage);
      return -1;
    }
    const OptionSpec& known = options[option];
    if (!known.takes_value && value != nullptr) {
      std::fprintf(err, "%s: option '%s' takes no value\n", usage.program,
                   known.name);
      write_usage(err, usage);
      return -1;
    }
    if (known.takes_value && value == nullptr) {
      if (i + 1 == argc) {
        std::fprintf(err, "%s: option '%s' needs a value\n", usage.program,
                     known.name);
        write_usage(err, usage);
        return -1;
      }
      value = argv[++i];
    }
    args[count++] = {option, value};
  }
  return count;
}

}  // namespace numdemo
