// Helpers for routines that write to a stdio stream.
#pragma once

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

// Calls write with a temporary file and returns everything it wrote.
template <typename Write>
std::string captured(Write write) {
  std::FILE* file = std::tmpfile();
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
