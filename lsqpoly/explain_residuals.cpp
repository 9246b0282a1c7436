// The explanation of the fit at each point.

#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "condition.hpp"
#include "explain_parts.hpp"
#include "format.hpp"

namespace lsqpoly::explaining {

namespace {

// The cells of the row of point k: x, y, p(x) and y - p(x); the header for
// k < 0.
void residual_row(const Explanation& e, const VectorT& P, const int k,
                  Num* cells) {
  // The header goes through the same cells as the points, so its texts count towards the column
  // widths.
  if (k < 0) {
    cells[0] = {"x"};
    cells[1] = {"y"};
    cells[2] = {"p(x)"};
    cells[3] = {"y - p(x)"};
    return;
  }
  const double p = polynomial_value(e.m1, P, e.x[k]);
  cells[0] = brief(e.x[k], 10);
  cells[1] = brief(e.y[k], 10);
  cells[2] = brief(p, 10);
  // The residual is taken from the full values, not from the rounded cells: with y = 2 and p(x) =
  // 1.9999999999996 both columns show 2, yet this one shows about 4e-13.
  cells[3] = brief(e.y[k] - p, 3);
}

}  // namespace

void write_residuals(const Explanation& e, const VectorT& P) {
  std::fputs("The fit at each point:\n", e.out);
  constexpr int kColumns = 4;
  Num cells[kColumns];
  int widths[kColumns] = {};
  double squares = 0.0;
  // Starts at -1 for the header; with no points the header is the only row.
  for (int k = -1; k < e.n; k++) {
    residual_row(e, P, k, cells);
    for (int c = 0; c < kColumns; c++) {
      const int w = width_of(cells[c]);
      widths[c] = w > widths[c] ? w : widths[c];
    }
    if (k >= 0) {
      const double r = e.y[k] - polynomial_value(e.m1, P, e.x[k]);
      if (e.sigma != nullptr) {
        // Dividing by sigma before squaring gives chi-square: a residual of 0.2 at sigma 0.1 is z
        // = 2 and adds 4.
        const double z = r / e.sigma[k];
        squares = squares + z * z;
      } else {
        squares = squares + r * r;
      }
    }
  }
  // The rows repeat the first pass exactly, so the widths found there fit them. A failed write
  // ends the loop early, which matters with many points.
  for (int k = -1; k < e.n && std::ferror(e.out) == 0; k++) {
    residual_row(e, P, k, cells);
    write_row(e.out, cells, widths, kColumns);
  }
  std::fprintf(e.out, "  %s: %s\n",
               e.sigma != nullptr
                   ? "chi-square, the sum of ((y - p(x))/sigma)^2"
                   : "sum of squared residuals",
               brief(squares, kMatrixDigits).text);
  std::fputs("The coefficients, as the program prints them:\n", e.out);
}

}  // namespace lsqpoly::explaining
