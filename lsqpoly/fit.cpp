#include "fit.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "input.hpp"
#include "leastSquares.hpp"

namespace {

// Pivots smaller than this in absolute value stop the inversion.
constexpr double kPivotTolerance = 1e-20;

// The data of one run; static storage, fully rewritten in the part each run
// uses.
VectorT x;
VectorT y;
MatrixT A;
MatrixT A_inv;
VectorT B;
VectorT P;

}  // namespace

void write_term(std::FILE* out, const int i, const double c) {
  if (std::isnan(c)) {
    if (i > 0) {
      std::fprintf(out, "+ x^%d*", i);
    }
    std::fputs("nan ", out);
  } else if (i == 0) {
    std::fprintf(out, "%f ", c);
  } else {
    std::fprintf(out, "+ x^%d*%f ", i, c);
  }
}

int run_fit(std::FILE* in, std::FILE* out, std::FILE* errout) {
  int n = 0;
  int m = 0;
  if (!read_input(in, errout, x, y, n, m)) {
    return 1;
  }
  const int m1 = m + 1;

  generate_A(n, m1, x, A);
  generate_B(n, m1, x, y, B);

  double det_A = 0.0;
  int err = 0;
  matrix_inverse(m1, A, kPivotTolerance, A_inv, det_A, err);

  // A NaN determinant fails the comparison and rejects the fit too.
  if (err != 0 || !(det_A > 0.0)) {
    std::fputs("Non-determination\n", errout);
    return 0;
  }

  matrixProduct(m1, m1, A_inv, B, P);
  for (int i = 0; i < m1; i++) {
    write_term(out, i, P[i]);
  }

  errno = 0;
  if (std::fflush(out) != 0 || std::ferror(out) != 0) {
    const int e = errno;
    std::fprintf(errout, "lsqpoly: cannot write the result: %s\n",
                 e != 0 ? std::strerror(e) : "write error");
    return 1;
  }
  return 0;
}
