// The explanation of the data, the normal equations and their inversion.

#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "condition.hpp"
#include "explain_parts.hpp"
#include "format.hpp"

namespace lsqpoly::explaining {

namespace {

// Shows a and b side by side as one matrix of 2n columns with a bar between: column j below n
// comes from a, the others from column j - n of b.
void write_halves(const Trace& t, const MatrixT& a, const MatrixT& b) {
  write_matrix(t.out, t.n, 2 * t.n, t.n,
               [&](int i, int j) { return j < t.n ? a[i][j] : b[i][j - t.n]; });
}

// Writes text and a line end, broken into lines of at most kLineWidth
// characters at its blanks (no word of it is longer).
void write_wrapped(std::FILE* out, const char* text) {
  int column = 0;
  const char* word = text;
  while (*word != '\0') {
    const char* end = std::strchr(word, ' ');
    const auto size = static_cast<int>(
        end != nullptr ? end - word
                       : static_cast<std::ptrdiff_t>(std::strlen(word)));
    // The 1 is the blank before the word. At column 75 a word of 4 characters ends exactly at 80
    // and stays; one of 5 would reach 81 and starts a new line, where the blank is dropped.
    if (column > 0 && column + 1 + size > kLineWidth) {
      std::fputc('\n', out);
      column = 0;
    } else if (column > 0) {
      std::fputc(' ', out);
      column++;
    }
    std::fwrite(word, 1, static_cast<std::size_t>(size), out);
    column += size;
    // After the last word this lands on the terminating null, which ends the loop.
    word = end != nullptr ? end + 1 : word + size;
  }
  std::fputc('\n', out);
}

// Writes how points one a line were read, where that is more than x,y
// or x y in the first fields: the separator and where it was found, the
// decimal comma, the columns, and the lines skipped as a header.
void write_layout(std::FILE* out, const InputLayout& l, const int* columns,
                  const bool sigma) {
  // A first column of 0 means that no columns were chosen, and a null pointer that the layout has
  // none; both leave out the sentence on columns.
  const bool columned = columns != nullptr && columns[0] > 0;
  // Fields separated by plain commas are the expected case and get no sentence, unless a decimal
  // comma or chosen columns make the separator worth naming.
  if (l.separator != Separator::kComma || l.decimal_comma || columned) {
    std::fprintf(out, "The fields: separated by %s",
                 separator_row(l.separator).words);
    if (l.detected_on > 0) {
      std::fprintf(out, ", as line %lld shows", l.detected_on);
    }
    std::fputs(".\n", out);
  }
  if (l.decimal_comma) {
    std::fputs("Numbers take a decimal comma.\n", out);
  }
  if (columned) {
    std::fprintf(out, "The columns: x is column %d, y column %d", columns[0],
                 columns[1]);
    if (sigma) {
      std::fprintf(out, ", sigma column %d", columns[2]);
    }
    std::fputs(".\n", out);
  }
  if (l.header.count == 0) {
    return;
  }
  // A few lines, each broken at a blank before kLineWidth.
  char lines[kNamedLinesText];
  named_lines(lines, sizeof lines, l.header);
  // The fixed words around the list take 41 characters, so the 64 extra bytes hold them and the
  // terminator even when the list fills its own buffer.
  char text[kNamedLinesText + 64];
  std::snprintf(text, sizeof text,
                "Skipped as a header, holding no number: %s.", lines);
  write_wrapped(out, text);
}

}  // namespace

void write_data(const Explanation& e, const Solution& s) {
  std::FILE* out = e.out;
  const int m = e.m1 - 1;
  // A negative count gets its own wording, because "-3 points" would make no sense; the loop over
  // the points then runs zero times.
  if (e.n < 0) {
    std::fprintf(out,
                 "The data: no points (the count %d is negative), and "
                 "degree %d\n",
                 e.n, m);
  } else {
    std::fprintf(out, "The data: %d point%s (x, y%s) as read, and degree %d\n",
                 e.n, e.n == 1 ? "" : "s", e.sigma != nullptr ? ", sigma" : "",
                 m);
  }
  if (e.layout != nullptr) {
    write_layout(out, *e.layout, e.columns, e.sigma != nullptr);
  }
  for (int k = 0; k < e.n && std::ferror(out) == 0; k++) {
    if (e.sigma != nullptr) {
      // shortest returns a Num by value. The text pointers stay valid until the end of this full
      // expression, so they may be passed to fprintf but not kept.
      std::fprintf(out, "  %d: %s, %s, %s\n", k + 1, shortest(e.x[k]).text,
                   shortest(e.y[k]).text, shortest(e.sigma[k]).text);
    } else {
      std::fprintf(out, "  %d: %s, %s\n", k + 1, shortest(e.x[k]).text,
                   shortest(e.y[k]).text);
    }
  }
  if (e.sigma != nullptr) {
    // A factor common to all weights multiplies A and B alike and cancels in the solution. The
    // exponent is doubled and negated for the weights: a weight_exponent of 3 shows as 2^-6.
    std::fprintf(out,
                 "Each point weighs w = 1/sigma^2 in the sum of squares, "
                 "here times 2^%d,\nwhich brings the largest weight near 1 "
                 "and changes no coefficient.\n",
                 -2 * e.weight_exponent);
  }
  std::fprintf(out,
               "The x values: %d distinct; the %d coefficient%s of a "
               "degree-%d polynomial\nneed at least %d.\n",
               s.distinct, e.m1, e.m1 == 1 ? "" : "s", m, e.m1);
  // Everything below explains undetermined data; with enough distinct values the normal equations
  // follow instead.
  if (s.distinct >= e.m1) {
    return;
  }
  // Fewer distinct values than coefficients: at most kOrder - 1 of them,
  // in the order they first appear.
  double value[kOrder];
  // count[v] is the number of points at value[v]; only the first "values" entries of either array
  // are set.
  int count[kOrder];
  int values = 0;
  for (int k = 0; k < e.n; k++) {
    int v = 0;
    // A linear search by ==, so 0 and -0 count as one value, shown as it first appeared. A nan
    // equals nothing, not even itself, and takes a new entry each time.
    while (v < values && !(value[v] == e.x[k])) {
      v++;
    }
    if (v < values) {
      count[v]++;
    } else if (values < kOrder) {
      value[values] = e.x[k];
      count[values] = 1;
      values++;
    }
  }
  for (int v = 0; v < values; v++) {
    // Only repeated values explain the shortage. For x = 1, 2, 1 and degree 2 the counts are 2 and
    // 1, so the single line says that x = 1 stands at 2 points.
    if (count[v] > 1) {
      std::fprintf(out, "  x = %s stands at %d points\n",
                   shortest(value[v]).text, count[v]);
    }
  }
  std::fputs(
      "Too few distinct x values: the normal matrix would be singular, and\n"
      "the fit is undetermined.\n",
      out);
}

void write_normal_equations(std::FILE* out, const int m1, const MatrixT& A,
                            const VectorT& B, const bool weighted) {
  const int m = m1 - 1;
  if (weighted) {
    std::fputs(
        "The normal equations A P = B, with A(i,j) = s(i+j-2) and\n"
        "B(i) = sum of w*x^(i-1)*y over the points:\n",
        out);
    std::fprintf(
        out,
        "  why: the weighted sum of squared residuals, the sum of\n"
        "  w*(y - p(x))^2 over the points, is a quadratic in the %d\n"
        "  coefficient%s, least where its derivative in each is 0, and those "
        "%d\n"
        "  equation%s are A P = B. With at least as many distinct x as\n"
        "  coefficients A is positive definite: their one solution is the\n"
        "  weighted least-squares polynomial.\n",
        m1, m1 == 1 ? "" : "s", m1, m1 == 1 ? "" : "s");
    std::fputs("  the power sums s(p) = sum of w*x^p:\n", out);
  } else {
    std::fputs(
        "The normal equations A P = B, with A(i,j) = s(i+j-2) and\n"
        "B(i) = sum of x^(i-1)*y over the points:\n",
        out);
    std::fprintf(
        out,
        "  why: the sum of squared residuals, the sum of (y - p(x))^2 over "
        "the\n"
        "  points, is a quadratic in the %d coefficient%s, least where its\n"
        "  derivative in each is 0, and those %d equation%s are A P = B. "
        "With\n"
        "  at least as many distinct x as coefficients A is positive "
        "definite:\n"
        "  their one solution is the least-squares polynomial.\n",
        m1, m1 == 1 ? "" : "s", m1, m1 == 1 ? "" : "s");
    std::fputs("  the power sums s(p) = sum of x^p:\n", out);
  }
  for (int p = 0; p <= 2 * m; p++) {
    // With indices from 0, A[i][j] is s(i+j), so the first row holds s(0) to s(m) and the last
    // column the rest. For m = 2, s(3) is read from A[1][2] and s(4) from A[2][2].
    const double sum = p <= m ? A[0][p] : A[p - m][m];
    std::fprintf(out, "    s(%d) = %s\n", p, shortest(sum).text);
  }
  std::fputs("  the right-hand side:\n", out);
  for (int i = 0; i < m1; i++) {
    std::fprintf(out, "    B(%d) = %s\n", i + 1, shortest(B[i]).text);
  }
  std::fprintf(out, "  [A | B], %d significant digits:\n", kMatrixDigits);
  // B is appended as column m1, behind the bar, so the table has one column more than A.
  write_matrix(out, m1, m1 + 1, m1,
               [&](int i, int j) { return j < m1 ? A[i][j] : B[i]; });
}

void observe_step(const Trace& t, const InverseStep& step, const MatrixT& a,
                  const MatrixT& b) {
  // k and pivot_row count from 0; the text counts rows, columns and steps from 1, hence each + 1
  // below.
  const int k = step.k;
  switch (step.stage) {
    case InverseStage::kPivotChosen:
      // The search takes the largest magnitude, so the sign is dropped here; the line with the
      // pivot further down shows it signed.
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
      // A failed step has no division and no multipliers to list, so it ends here, before the
      // determinant is mentioned.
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
      // Gauss-Jordan clears column k above the pivot as well as below it, so all rows but k are
      // listed.
      for (int i = 0; i < t.n; i++) {
        if (i != k) {
          // Row k has a 1 in column k after its division, so the entry a[i][k] is itself the
          // multiplier: 3 - 3 * 1 = 0. This relies on being called while column k still holds its
          // entries from before the elimination. Negative multipliers get parentheses, to read
          // "minus (-2)" rather than "minus -2".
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

void write_inversion_start(const Trace& t, const MatrixT& A) {
  std::fputs(
      "The same elimination on [A | B] would give P alone; on [A | I] it "
      "gives\n"
      "the inverse A^-1, from which P = A^-1 B follows, and which the error\n"
      "bound further down needs as well.\n"
      "Gauss-Jordan elimination with partial pivoting on [a | b] = [A | I]:\n"
      "step k makes column k of a that of the identity; b becomes A^-1.\n",
      t.out);
  // The identity is made up on the fly, before any step has run: column j - n holds 1 in row i
  // where the two are equal. For n = 2 the first row is A(1,1), A(1,2), 1, 0.
  write_matrix(t.out, t.n, 2 * t.n, t.n, [&](int i, int j) {
    return j < t.n ? A[i][j] : (j - t.n == i ? 1.0 : 0.0);
  });
}

void write_inverse(const Trace& t, const MatrixT& A_inv, const double det) {
  std::fputs("The inverse A^-1, the right half b:\n", t.out);
  // A split of 0 asks for no bar, as there is only one half to show.
  write_matrix(t.out, t.n, t.n, 0, [&](int i, int j) { return A_inv[i][j]; });
  std::fprintf(t.out,
               "det A = %s: the product of the pivots, its sign changed\n"
               "at each exchange of rows\n",
               shortest(det).text);
  // Written as a negated comparison so that a nan determinant counts as not positive too.
  if (!(det > 0.0)) {
    std::fputs(
        "The determinant of a normal matrix is positive; this one is not, so\n"
        "rounding has spoilt the inversion and the fit is rejected.\n",
        t.out);
  }
}

// Sets each coefficient out as a sum of products that wraps at kLineWidth, with the continued
// terms lined up under the first one.
void write_product(std::FILE* out, const int m1, const MatrixT& A_inv,
                   const VectorT& B, const double* P) {
  std::fprintf(out,
               "The product P = A^-1 B, each row of A^-1 times B, %d "
               "significant digits:\n",
               kMatrixDigits);
  for (int i = 0; i < m1; i++) {
    char head[32];
    std::snprintf(head, sizeof head, "  P(%d) = ", i + 1);
    // The width of the label sets where terms start: "  P(1) = " is 9 characters, so a continued
    // line has 7 blanks, then "+ ", and its term begins in the same column.
    const int indent = static_cast<int>(std::strlen(head));
    std::fputs(head, out);
    int column = indent;
    for (int j = 0; j < m1; j++) {
      const Num a = brief(A_inv[i][j], kMatrixDigits);
      const Num b = brief(B[j], kMatrixDigits);
      // Two numbers of at most 31 characters, four parentheses and the star make 67, which fits
      // with the terminator.
      char term[80];
      std::snprintf(term, sizeof term, "%s%s%s*%s%s%s",
                    a.text[0] == '-' ? "(" : "", a.text,
                    a.text[0] == '-' ? ")" : "", b.text[0] == '-' ? "(" : "",
                    b.text, b.text[0] == '-' ? ")" : "");
      const int width = static_cast<int>(std::strlen(term));
      // The first term follows the label directly and has no plus sign before it.
      if (j == 0) {
        std::fputs(term, out);
        column += width;
      } else if (column + 3 + width > kLineWidth) {
        std::fprintf(out, "\n%*s+ %s", indent - 2, "", term);
        column = indent + width;
      } else {
        std::fprintf(out, " + %s", term);
        column += 3 + width;
      }
    }
    // P is the product that was passed in, not the sum of the terms as shown. Those are rounded to
    // kMatrixDigits digits, so adding them by hand can give a visibly different result when large
    // terms cancel.
    std::fprintf(out, "\n%*s= %s\n", indent - 2, "", shortest(P[i]).text);
  }
}

}  // namespace lsqpoly::explaining
