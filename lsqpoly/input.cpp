/*
 * Sets up a Reader for the chosen layout and hands the parsing to it, and words lists of line
 * numbers for messages. In both layouts start has to succeed before any point is read.
 */
#include "input.hpp"

#include <cstdio>

#include "reader.hpp"

namespace lsqpoly {

bool read_input(std::FILE* in, std::FILE* err, const InputFormat& format,
                const int capacity, double* x, double* y, int& n, int& m,
                double* sigma, InputLayout* layout) {
  reading::Reader r{in,         nullptr, err, format.file, EOF, 1, false,
                    {EOF, EOF}, 0,       0,   0,           0,   0};
  if (format.degree < 0) {
    return reading::start(r) && reading::read_counted(r, capacity, x, y, n, m);
  }
  reading::Block block{};
  // The reader keeps only a pointer, so block has to live until read_points_only returns.
  r.block = &block;
  m = format.degree;
  return reading::start(r) &&
         reading::read_points_only(r, format, capacity, x, y, sigma, n, layout);
}

void named_lines(char* text, const std::size_t size, const NamedLines& lines) {
  std::size_t length = 0;
  const auto append = [&](const char* part, const long long v) {
    const int n = std::snprintf(text + length, size - length, part, v);
    length += n > 0 ? static_cast<std::size_t>(n) : 0U;
    // snprintf returns the length the whole part needed, even when it was cut; the clamp keeps
    // size - length at least 1 for the next call.
    length = length < size ? length : size - 1;
  };
  append(lines.count == 1 ? "line" : "lines", 0);
  const long long named =
      lines.count < NamedLines::kNamed ? lines.count : NamedLines::kNamed;
  for (long long i = 0; i < named; i++) {
    append(i == 0 ? " %lld" : ", %lld", lines.line[i]);
  }
  if (lines.count > named) {
    append(" and %lld more", lines.count - named);
  }
}

}  // namespace lsqpoly
