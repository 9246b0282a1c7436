#include "explain.hpp"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace lsqpoly {

namespace {

// The widest line an explanation writes, and the indent of a matrix.
constexpr int kLineWidth = 80;
constexpr int kIndent = 4;
// Entries of a matrix and multipliers: enough digits to follow a step,
// few enough that six columns and their partners fit a line.
constexpr int kMatrixDigits = 6;

// A number as text, in a buffer that holds any "%.17g".
struct Num {
  char text[32];
};

Num shortest(const double v) {
  Num n{};
  write_shortest(n.text, sizeof n.text, v);
  return n;
}

Num brief(const double v, const int digits) {
  Num n{};
  std::snprintf(n.text, sizeof n.text, "%.*g", digits, v);
  return n;
}

int width_of(const Num& n) { return static_cast<int>(std::strlen(n.text)); }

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

// The data as read, and whether their x values can determine the fit;
// false, after saying why, when they cannot.
bool write_data(std::FILE* out, const int n, const int m1, const VectorT& x,
                const VectorT& y, const Solution& s) {
  const int m = m1 - 1;
  if (n < 0) {
    std::fprintf(out,
                 "The data: no points (the count %d is negative), and "
                 "degree %d\n",
                 n, m);
  } else {
    std::fprintf(out, "The data: %d point%s (x, y) as read, and degree %d\n", n,
                 n == 1 ? "" : "s", m);
  }
  for (int k = 0; k < n; k++) {
    std::fprintf(out, "  %d: %s, %s\n", k + 1, shortest(x[k]).text,
                 shortest(y[k]).text);
  }
  std::fprintf(out,
               "The x values: %d distinct; the %d coefficient%s of a "
               "degree-%d polynomial\nneed at least %d.\n",
               s.distinct, m1, m1 == 1 ? "" : "s", m, m1);
  if (s.outcome != Outcome::kTooFewAbscissas) {
    return true;
  }
  for (int k = 0; k < n; k++) {
    bool seen = false;
    int count = 0;
    for (int j = 0; j < n; j++) {
      seen = seen || (j < k && x[j] == x[k]);
      count += (x[j] == x[k]) ? 1 : 0;
    }
    if (!seen && count > 1) {
      std::fprintf(out, "  x = %s stands at %d points\n", shortest(x[k]).text,
                   count);
    }
  }
  std::fputs(
      "Too few distinct x values: the normal matrix would be singular, and\n"
      "the fit is undetermined.\n",
      out);
  return false;
}

// The power sums, the right-hand side and [A | B].
void write_normal_equations(std::FILE* out, const int m1, const MatrixT& A,
                            const VectorT& B) {
  const int m = m1 - 1;
  std::fputs(
      "The normal equations A P = B, with A(i,j) = s(i+j-2) and\n"
      "B(i) = sum of x^(i-1)*y over the points:\n"
      "  the power sums s(p) = sum of x^p:\n",
      out);
  for (int p = 0; p <= 2 * m; p++) {
    const double sum = p <= m ? A[0][p] : A[p - m][m];
    std::fprintf(out, "    s(%d) = %s\n", p, shortest(sum).text);
  }
  std::fputs("  the right-hand side:\n", out);
  for (int i = 0; i < m1; i++) {
    std::fprintf(out, "    B(%d) = %s\n", i + 1, shortest(B[i]).text);
  }
  std::fprintf(out, "  [A | B], %d significant digits:\n", kMatrixDigits);
  write_matrix(out, m1, m1 + 1, m1,
               [&](int i, int j) { return j < m1 ? A[i][j] : B[i]; });
}

// What the observer of the inversion needs: where to write, and the order.
struct Trace {
  std::FILE* out;
  int n;
};

void write_halves(const Trace& t, const MatrixT& a, const MatrixT& b) {
  write_matrix(t.out, t.n, 2 * t.n, t.n,
               [&](int i, int j) { return j < t.n ? a[i][j] : b[i][j - t.n]; });
}

void observe_step(void* context, const InverseStep& step, const MatrixT& a,
                  const MatrixT& b) {
  const Trace& t = *static_cast<const Trace*>(context);
  const int k = step.k;
  switch (step.stage) {
    case InverseStage::kPivotChosen:
      std::fprintf(t.out,
                   "Step %d, column %d:\n"
                   "  the largest |a(i,%d)| for rows i >= %d is %s, in row "
                   "%d\n",
                   k + 1, k + 1, k + 1, k + 1,
                   shortest(std::fabs(step.pivot)).text, step.pivot_row + 1);
      if (step.pivot_row != k) {
        std::fprintf(t.out,
                     "  rows %d and %d exchanged, which changes the sign of "
                     "the determinant\n",
                     k + 1, step.pivot_row + 1);
      } else {
        std::fputs("  no exchange\n", t.out);
      }
      if (step.failed) {
        std::fprintf(t.out,
                     "  pivot %s is below the tolerance %g:\n"
                     "  the elimination stops here, and the normal equations "
                     "cannot be solved\n  in double precision.\n",
                     shortest(step.pivot).text, kPivotTolerance);
        return;
      }
      std::fprintf(t.out, "  pivot %s, determinant so far %s\n",
                   shortest(step.pivot).text, shortest(step.det).text);
      std::fprintf(t.out, "  row %d divided by the pivot\n", k + 1);
      for (int i = 0; i < t.n; i++) {
        if (i != k) {
          const char* format = a[i][k] < 0.0
                                   ? "  row %d minus (%s) times row %d\n"
                                   : "  row %d minus %s times row %d\n";
          std::fprintf(t.out, format, i + 1, brief(a[i][k], kMatrixDigits).text,
                       k + 1);
        }
      }
      break;
    case InverseStage::kStepDone:
      std::fprintf(t.out, "  [a | b] after step %d:\n", k + 1);
      write_halves(t, a, b);
      break;
  }
}

// Every step of the inversion; true when it succeeded with a positive
// determinant, leaving the inverse in A_inv.
bool write_inversion(std::FILE* out, const int m1, const MatrixT& A,
                     MatrixT& A_inv) {
  static MatrixT a;
  for (int i = 0; i < m1; i++) {
    for (int j = 0; j < m1; j++) {
      a[i][j] = A[i][j];
      A_inv[i][j] = i == j ? 1.0 : 0.0;
    }
  }
  Trace t{out, m1};
  std::fputs(
      "Gauss-Jordan elimination with partial pivoting on [a | b] = [A | I]:\n"
      "step k makes column k of a that of the identity; b becomes A^-1.\n",
      out);
  write_halves(t, a, A_inv);
  double det = 0.0;
  int err = 0;
  matrix_inverse_traced(m1, a, kPivotTolerance, A_inv, det, err, observe_step,
                        &t);
  if (err != 0) {
    return false;
  }
  std::fputs("The inverse A^-1, the right half b:\n", out);
  write_matrix(out, m1, m1, 0, [&](int i, int j) { return A_inv[i][j]; });
  std::fprintf(out,
               "det A = %s: the product of the pivots, its sign changed\n"
               "at each exchange of rows\n",
               shortest(det).text);
  if (!(det > 0.0)) {
    std::fputs(
        "The determinant of a normal matrix is positive; this one is not, so\n"
        "rounding has spoilt the inversion and the fit is rejected.\n",
        out);
    return false;
  }
  return true;
}

// A row of text cells, left-aligned in columns of the given widths.
void write_row(std::FILE* out, const Num* cells, const int* widths,
               const int count) {
  std::fputs("  ", out);
  for (int c = 0; c < count; c++) {
    if (c + 1 < count) {
      std::fprintf(out, "%-*s  ", widths[c], cells[c].text);
    } else {
      std::fprintf(out, "%s\n", cells[c].text);
    }
  }
}

// The coefficients in full precision with their error bounds and the
// verdict.
void write_trust(std::FILE* out, const int m1, const VectorT& P,
                 const Solution& s) {
  const ErrorBound& b = s.bound;
  const bool bounded = b.status == BoundStatus::kBounded;
  std::fputs("The coefficients P = A^-1 B, by power of x, and how far each ",
             out);
  std::fputs(bounded ? "can be\noff the exact least-squares solution:\n"
                     : "is printed:\n",
             out);
  constexpr int kColumns = 4;
  int widths[kColumns] = {5, 11, 11, 7};
  const Num heads[kColumns] = {
      {"power"}, {"coefficient"}, {"error bound"}, {"printed"}};
  for (int i = 0; i < m1; i++) {
    const int w = width_of(shortest(P[i]));
    widths[1] = w > widths[1] ? w : widths[1];
  }
  write_row(out, heads, widths, kColumns);
  for (int i = 0; i < m1; i++) {
    Num row[kColumns];
    std::snprintf(row[0].text, sizeof row[0].text, "x^%d", i);
    row[1] = shortest(P[i]);
    if (bounded) {
      std::snprintf(row[2].text, sizeof row[2].text, "%.1e", b.coefficient[i]);
    } else {
      std::snprintf(row[2].text, sizeof row[2].text, "-");
    }
    // A huge coefficient has hundreds of digits in "%f": the coefficient
    // line shows them.
    const int printed =
        std::isnan(P[i]) ? 3 : std::snprintf(nullptr, 0, "%f", P[i]);
    if (std::isnan(P[i])) {
      std::snprintf(row[3].text, sizeof row[3].text, "nan");
    } else if (printed < static_cast<int>(sizeof row[3].text)) {
      std::snprintf(row[3].text, sizeof row[3].text, "%f", P[i]);
    } else {
      std::snprintf(row[3].text, sizeof row[3].text, "(in the line below)");
    }
    write_row(out, row, widths, kColumns);
  }
  switch (b.status) {
    case BoundStatus::kBounded:
      std::fprintf(out,
                   "  proven from the residuals in double-double arithmetic; "
                   "the contraction\n  rho = %.1e is below 1.\n",
                   b.contraction);
      break;
    case BoundStatus::kSingular:
      std::fputs(
          "  no error bound: the computed inverse is too poor to prove one\n"
          "  (the contraction rho is 1 or more).\n",
          out);
      break;
    case BoundStatus::kNotFinite:
      std::fputs(
          "  no error bound: the data, their power sums, the inverse or the\n"
          "  coefficients hold inf or nan, or values too large for doubles.\n",
          out);
      break;
  }
  switch (s.outcome) {
    case Outcome::kFit:
      std::fprintf(out,
                   "  Relative to the largest coefficient the bound is %.1e, "
                   "within %g:\n  the line below comes without a warning.\n",
                   b.relative, kTrustedRelativeError);
      break;
    case Outcome::kInaccurate:
      std::fprintf(out,
                   "  Relative to the largest coefficient the bound is %.1e, "
                   "above %g:\n  the line below comes with a warning on "
                   "standard error.\n",
                   b.relative, kTrustedRelativeError);
      break;
    case Outcome::kUnverified:
      std::fputs("  The line below comes with a warning on standard error.\n",
                 out);
      break;
    case Outcome::kTooFewAbscissas:
    case Outcome::kNotFinite:
    case Outcome::kInversionFailed:
      break;
  }
}

// The polynomial at each point, its residuals and their sum of squares.
void write_residuals(std::FILE* out, const int n, const int m1,
                     const VectorT& x, const VectorT& y, const VectorT& P) {
  std::fputs("The fit at each point:\n", out);
  constexpr int kColumns = 4;
  static Num cells[kCapacity + 1][kColumns];
  cells[0][0] = {"x"};
  cells[0][1] = {"y"};
  cells[0][2] = {"p(x)"};
  cells[0][3] = {"y - p(x)"};
  double squares = 0.0;
  for (int k = 0; k < n; k++) {
    // Horner's rule, from the highest power down.
    double p = P[m1 - 1];
    for (int i = m1 - 2; i >= 0; i--) {
      p = p * x[k] + P[i];
    }
    const double r = y[k] - p;
    squares = squares + r * r;
    cells[k + 1][0] = brief(x[k], 10);
    cells[k + 1][1] = brief(y[k], 10);
    cells[k + 1][2] = brief(p, 10);
    cells[k + 1][3] = brief(r, 3);
  }
  int widths[kColumns] = {};
  for (int k = 0; k <= n; k++) {
    for (int c = 0; c < kColumns; c++) {
      const int w = width_of(cells[k][c]);
      widths[c] = w > widths[c] ? w : widths[c];
    }
  }
  for (int k = 0; k <= n; k++) {
    write_row(out, cells[k], widths, kColumns);
  }
  std::fprintf(out, "  sum of squared residuals: %s\n",
               brief(squares, kMatrixDigits).text);
  std::fputs("The coefficients, as the program prints them:\n", out);
}

}  // namespace

void write_shortest(char* buf, const int size, const double v) {
  const auto n = static_cast<std::size_t>(size);
  int digits = 1;
  std::snprintf(buf, n, "%.*g", digits, v);
  while (digits < 17 && !(std::strtod(buf, nullptr) == v)) {
    digits++;
    std::snprintf(buf, n, "%.*g", digits, v);
  }
  // A whole number such as 10 reads back from "1e+01"; as many digits as
  // it has show it plainly.
  while (digits < 17 && std::fabs(v) >= 1.0 && std::fabs(v) < 1e17 &&
         std::strchr(buf, 'e') != nullptr) {
    digits++;
    std::snprintf(buf, n, "%.*g", digits, v);
  }
}

void write_explanation(std::FILE* out, const int n, const int m1,
                       const VectorT& x, const VectorT& y, const VectorT& P,
                       const Solution& s) {
  assert(n <= kCapacity && m1 >= 1 && m1 <= (kCapacity + 1) / 2);
  static MatrixT A;
  static MatrixT A_inv;
  static VectorT B;
  if (!write_data(out, n, m1, x, y, s)) {
    return;
  }
  generate_A(n, m1, x, A);
  generate_B(n, m1, x, y, B);
  write_normal_equations(out, m1, A, B);
  if (!write_inversion(out, m1, A, A_inv)) {
    return;
  }
  write_trust(out, m1, P, s);
  write_residuals(out, n, m1, x, y, P);
}

}  // namespace lsqpoly
