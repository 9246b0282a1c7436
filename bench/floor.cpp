// The floor of lsqpoly's method on a large file, for the benchmark: the
// points read as lsqpoly reads them, one a line, and the double-double
// power sums of degree 10 that its error bound forms, and nothing else.
//   floor FILE
#include <cstdio>
#include <memory>

#include "input.hpp"
#include "scaled.hpp"

int main(int argc, char** argv) {
  std::FILE* in = argc == 2 ? std::fopen(argv[1], "rb") : nullptr;
  if (in == nullptr) {
    std::fputs("usage: floor FILE\n", stderr);
    return 2;
  }
  // Left uninitialised, as lsqpoly's own arrays are untouched until read.
  constexpr int kCapacity = 10000000;
  const auto x = std::make_unique_for_overwrite<double[]>(kCapacity);
  const auto y = std::make_unique_for_overwrite<double[]>(kCapacity);
  lsqpoly::InputFormat format;
  format.degree = 10;
  int n = 0;
  int m = 0;
  const bool read = lsqpoly::read_input(in, stderr, format, kCapacity, x.get(),
                                        y.get(), n, m);
  std::fclose(in);
  if (!read) {
    return 1;
  }
  auto work = std::make_unique<lsqpoly::ScaledWork>();
  const bool built =
      lsqpoly::build_scaled_system(n, m + 1, x.get(), y.get(), *work);
  // The sum of x^20 keeps the work from being left out.
  std::printf("%d points, s(20) = %.17g, %s\n", n, work->sums.value[20].hi,
              built ? "scaled" : "not scaled");
  return 0;
}
