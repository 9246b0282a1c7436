// How accurate lsqpoly's coefficients are, and whether its verdict says so.
//   lsqpoly_accuracy EXAMPLES_DIR   the table of named data sets
//   lsqpoly_accuracy --nist DIR     NIST's certified polynomial data sets
//                                   (needs a build of 82 points, degree 10)
//   lsqpoly_accuracy --nist-points DIR
//                                   the same sets' relative bounds and
//                                   errors, plain and refined, one a line,
//                                   for the picture
//   lsqpoly_accuracy --nist-stats DIR
//                                   their standard errors, residual
//                                   standard deviation and R squared
//   lsqpoly_accuracy --random N     N random data sets of every kind, one
//                                   line each, for the picture
//   lsqpoly_accuracy --check N      N random data sets: a summary by kind;
//                                   fails when an error exceeds its bound
//   lsqpoly_accuracy --check-weighted N
//                                   the same kinds (but many points), each
//                                   set weighted by random sigmas: the
//                                   weighted fits against the exact weighted
//                                   solutions; fails the same way
//   lsqpoly_accuracy --check-stats N
//                                   the same sets' statistics against
//                                   exact arithmetic, by kind; fails the
//                                   same way
//   lsqpoly_accuracy --many N       N random sets each of 100,000 and of
//                                   1,000,000 points near 0, degree 1 to
//                                   10, plain and refined, one a line
//   lsqpoly_accuracy --numpy FILE   numpy.polyfit's coefficients for the
//                                   random sets (studies/numpy_polyfit.py)
//                                   beside lsqpoly's
//
// Each data set goes through the same solve as lsqpoly (solve_fit: the rank
// test, generate_A, generate_B, matrix_inverse, matrixProduct and the error
// bound). Its coefficients are compared with the exact least-squares
// solution of the same double data, worked out in rational arithmetic with
// GMP. The error is the largest coefficient error divided by the largest
// exact coefficient in magnitude; the bound is lsqpoly's verified bound of
// that ratio. Every coefficient is also checked against its own bound.

#include <cstdlib>
#include <cstring>

#include "accuracy.hpp"

namespace {

bool parse_count(const char* text, int& count) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (*end != '\0' || v <= 0 || v > 1000000) {
    return false;
  }
  count = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int count = 0;
  if (argc == 3 && std::strcmp(argv[1], "--random") == 0 &&
      parse_count(argv[2], count)) {
    return accuracy::random_sets(count);
  }
  if (argc == 3 && std::strcmp(argv[1], "--check") == 0 &&
      parse_count(argv[2], count)) {
    return accuracy::check(count);
  }
  if (argc == 3 && std::strcmp(argv[1], "--check-weighted") == 0 &&
      parse_count(argv[2], count)) {
    return accuracy::check(count, true);
  }
  if (argc == 3 && std::strcmp(argv[1], "--check-stats") == 0 &&
      parse_count(argv[2], count)) {
    return accuracy::check_statistics(count);
  }
  if (argc == 3 && std::strcmp(argv[1], "--many") == 0 &&
      parse_count(argv[2], count)) {
    return accuracy::many_points(count);
  }
  if (argc == 3 && std::strcmp(argv[1], "--nist") == 0) {
    return accuracy::nist(argv[2]);
  }
  if (argc == 3 && std::strcmp(argv[1], "--nist-stats") == 0) {
    return accuracy::nist_statistics(argv[2]);
  }
  if (argc == 3 && std::strcmp(argv[1], "--nist-points") == 0) {
    return accuracy::nist(argv[2], true);
  }
  if (argc == 3 && std::strcmp(argv[1], "--numpy") == 0) {
    return accuracy::compare_numpy(argv[2]);
  }
  if (argc == 2 && argv[1][0] != '-') {
    return accuracy::table(argv[1]);
  }
  std::fputs(
      "Usage: lsqpoly_accuracy EXAMPLES_DIR | --nist DIR | --nist-points DIR "
      "| --nist-stats DIR | --random N | --check N | --check-weighted N "
      "| --check-stats N | --many N | --numpy FILE\n",
      stderr);
  return 2;
}
