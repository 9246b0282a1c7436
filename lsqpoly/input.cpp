#include "input.hpp"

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
  r.block = &block;
  m = format.degree;
  return reading::start(r) &&
         reading::read_points_only(r, format, capacity, x, y, sigma, n, layout);
}

}  // namespace lsqpoly
