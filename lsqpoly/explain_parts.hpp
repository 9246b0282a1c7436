// What the parts of lsqpoly's explanation share: numbers as they show
// them, matrices laid out in blocks that fit a line, and the parts each
// explanation file writes.
#pragma once

#include <cstdio>

#include "explain.hpp"
#include "leastSquares.hpp"
#include "verdict.hpp"

namespace lsqpoly::explaining {

// The widest line an explanation writes, and the indent of a matrix.
inline constexpr int kLineWidth = 80;
inline constexpr int kIndent = 4;

// Entries of a matrix and multipliers: enough digits to follow a step,
// few enough that six columns and their partners fit a line.
inline constexpr int kMatrixDigits = 6;

// A number as text, in a buffer that holds any "%.17g".
struct Num {
  char text[32];
};

// v in its shortest form that reads back as v (write_shortest).
Num shortest(double v);

// v with at most digits significant digits ("%.*g"), a NaN as "nan".
Num brief(double v, int digits);

// The characters of n.
int width_of(const Num& n);

// A row of text cells, left-aligned in columns of the given widths.
void write_row(std::FILE* out, const Num* cells, const int* widths, int count);

// A bound as the program prints it, rounded up to two digits.
Num bound_text(double v);

// A matrix of rows x cols entries, with a bar before column split (none
// when split is 0), all entries in columns of one width. Written in blocks
// of as many columns as fit in a line, each block headed by its columns
// when there is more than one.
template <typename Entry>
void write_matrix(std::FILE* out, const int rows, const int cols,
                  const int split, const Entry& entry) {
  int width = 1;
  for (int i = 0; i < rows; i++) {
    for (int j = 0; j < cols; j++) {
      const int w = width_of(brief(entry(i, j), kMatrixDigits));
      width = w > width ? w : width;
    }
  }
  // Two blanks before each entry; a bar takes two more characters.
  const int bar = split > 0 ? 2 : 0;
  int per_block = (kLineWidth - kIndent - bar) / (width + 2);
  per_block = per_block < 1 ? 1 : per_block;
  for (int first = 0; first < cols; first += per_block) {
    const int last = first + per_block < cols ? first + per_block : cols;
    if (per_block < cols && last - first > 1) {
      std::fprintf(out, "%*scolumns %d to %d of %d:\n", kIndent - 2, "",
                   first + 1, last, cols);
    } else if (per_block < cols) {
      std::fprintf(out, "%*scolumn %d of %d:\n", kIndent - 2, "", last, cols);
    }
    for (int i = 0; i < rows; i++) {
      std::fprintf(out, "%*s", kIndent - 2, "");
      for (int j = first; j < last; j++) {
        if (j == split && split > 0) {
          std::fputs(" |", out);
        }
        std::fprintf(out, "  %*s", width,
                     brief(entry(i, j), kMatrixDigits).text);
      }
      std::fputc('\n', out);
    }
  }
}

// The data, the normal equations and their inversion (explain_solve.cpp).

// What the observer of the inversion needs: where to write, and the order.
struct Trace {
  std::FILE* out;
  int n;
};

// The data as read and the count of their distinct x values; for data
// that cannot determine the fit, the x values that repeat and why.
void write_data(const Explanation& e, const Solution& s);

// The power sums, the right-hand side and [A | B], of weighted sums when
// weighted.
void write_normal_equations(std::FILE* out, int m1, const MatrixT& A,
                            const VectorT& B, bool weighted = false);

// One step of the inversion, at each of its two stages.
void observe_step(const Trace& t, const InverseStep& step, const MatrixT& a,
                  const MatrixT& b);

// The start of the inversion: [a | b] = [A | I].
void write_inversion_start(const Trace& t, const MatrixT& A);

// The end of a successful inversion: the inverse and the determinant, and
// why a determinant that is not positive rejects the fit.
void write_inverse(const Trace& t, const MatrixT& A_inv, double det);

// P = A^-1 B row by row: each row of A^-1 times B with its terms to
// kMatrixDigits digits, then the coefficient in full.
void write_product(std::FILE* out, int m1, const MatrixT& A_inv,
                   const VectorT& B, const double* P);

// How far the coefficients can be trusted (explain_trust.cpp).

// Why the normal equations lose digits: the condition number of the
// points' powers V beside that of A = V^T V, its square.
void write_conditioning(const Explanation& e, const MatrixT& A,
                        const MatrixT& A_inv);

// Before a refinement, how far the inversion's coefficients can be trusted.
void write_plain_verdict(std::FILE* out, const ErrorBound& b);

// The refinement: the scaled system and the inverse it chose (step 0),
// then a row for each step.
void write_refinement(std::FILE* out, int m1, const FitWork& work);

// The coefficients in full precision with their error bounds and the
// verdict.
void write_trust(std::FILE* out, int m1, const VectorT& P, const Solution& s);

// The fit at each point (explain_residuals.cpp).

// The polynomial at each point, its residuals and their sum of squares: a
// first pass finds the widths of the columns, a second writes the rows.
void write_residuals(const Explanation& e, const VectorT& P);

}  // namespace lsqpoly::explaining
