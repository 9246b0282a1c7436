// Helpers for routines that write to a stdio stream.
#pragma once

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#ifdef _WIN32
#include <process.h>

#include <cstdlib>
#endif

// A new temporary file open for reading and writing, removed when closed;
// null when none can be made.
inline std::FILE* temporary_file() {
#ifdef _WIN32
  // The C runtime's tmpfile names its files by a counter of its own in the
  // root folder, so parallel test processes collide there. A name of this
  // process's own in the temporary folder cannot; "D" removes it on close.
  static int count = 0;
  const char* dir = std::getenv("TEMP");
  const std::string name = std::string(dir != nullptr ? dir : ".") +
                           "\\numdemo-" + std::to_string(_getpid()) + "-" +
                           std::to_string(++count) + ".tmp";
  return std::fopen(name.c_str(), "w+bD");
#else
  return std::tmpfile();
#endif
}

// Calls write with a temporary file and returns everything it wrote.
template <typename Write>
std::string captured(Write write) {
  std::FILE* file = temporary_file();
  if (file == nullptr) {
    return "<no temporary file>";
  }
  write(file);
  std::fflush(file);
  std::string text;
  std::rewind(file);
  char buf[4096];
  std::size_t got = 0;
  while ((got = std::fread(buf, 1, sizeof buf, file)) > 0) {
    text.append(buf, got);
  }
  std::fclose(file);
  return text;
}

// The number format both programs share: "%f", correctly rounded with exact
// halves to the even digit, negative zero signed, NaN unsigned.
struct FormatCase {
  double value;
  const char* text;
};

inline std::vector<FormatCase> fixed_format_cases() {
  volatile double inf = std::numeric_limits<double>::infinity();
  return {
      {1.0, "1.000000"},
      {-2.0, "-2.000000"},
      {0.0, "0.000000"},
      {-0.0, "-0.000000"},
      {-1e-12, "-0.000000"},    // a tiny negative keeps its sign
      {0.0078125, "0.007812"},  // 1/128: an exact half, to the even digit
      {0.0234375, "0.023438"},  // 3/128: an exact half, to the even digit
      {1e20, "100000000000000000000.000000"},
      {inf, "inf"},
      {-inf, "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {-std::numeric_limits<double>::quiet_NaN(), "nan"},  // sign bit set
      {inf - inf, "nan"},  // the NaN x86 makes, sign bit set
  };
}
