#include "explain.hpp"

#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "condition.hpp"
#include "format.hpp"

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
  if (std::isnan(v)) {
    std::snprintf(n.text, sizeof n.text, "nan");
  } else {
    std::snprintf(n.text, sizeof n.text, "%.*g", digits, v);
  }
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

// The data as read and the count of their distinct x values; for data
// that cannot determine the fit, the x values that repeat and why.
void write_data(const Explanation& e, const Solution& s) {
  std::FILE* out = e.out;
  const int m = e.m1 - 1;
  if (e.n < 0) {
    std::fprintf(out,
                 "The data: no points (the count %d is negative), and "
                 "degree %d\n",
                 e.n, m);
  } else {
    std::fprintf(out, "The data: %d point%s (x, y) as read, and degree %d\n",
                 e.n, e.n == 1 ? "" : "s", m);
  }
  for (int k = 0; k < e.n && std::ferror(out) == 0; k++) {
    std::fprintf(out, "  %d: %s, %s\n", k + 1, shortest(e.x[k]).text,
                 shortest(e.y[k]).text);
  }
  std::fprintf(out,
               "The x values: %d distinct; the %d coefficient%s of a "
               "degree-%d polynomial\nneed at least %d.\n",
               s.distinct, e.m1, e.m1 == 1 ? "" : "s", m, e.m1);
  if (s.distinct >= e.m1) {
    return;
  }
  // Fewer distinct values than coefficients: at most kOrder - 1 of them,
  // in the order they first appear.
  double value[kOrder];
  int count[kOrder];
  int values = 0;
  for (int k = 0; k < e.n; k++) {
    int v = 0;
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

// The power sums, the right-hand side and [A | B].
void write_normal_equations(std::FILE* out, const int m1, const MatrixT& A,
                            const VectorT& B) {
  const int m = m1 - 1;
  std::fputs(
      "The normal equations A P = B, with A(i,j) = s(i+j-2) and\n"
      "B(i) = sum of x^(i-1)*y over the points:\n",
      out);
  std::fprintf(
      out,
      "  why: the sum of squared residuals, the sum of (y - p(x))^2 over the\n"
      "  points, is a quadratic in the %d coefficient%s, least where its\n"
      "  derivative in each is 0, and those %d equation%s are A P = B. With\n"
      "  at least as many distinct x as coefficients A is positive definite:\n"
      "  their one solution is the least-squares polynomial.\n",
      m1, m1 == 1 ? "" : "s", m1, m1 == 1 ? "" : "s");
  std::fputs("  the power sums s(p) = sum of x^p:\n", out);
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

// One step of the inversion, at each of its two stages.
void observe_step(const Trace& t, const InverseStep& step, const MatrixT& a,
                  const MatrixT& b) {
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

// The start of the inversion: [a | b] = [A | I].
void write_inversion_start(const Trace& t, const MatrixT& A) {
  std::fputs(
      "The same elimination on [A | B] would give P alone; on [A | I] it "
      "gives\n"
      "the inverse A^-1, from which P = A^-1 B follows, and which the error\n"
      "bound further down needs as well.\n"
      "Gauss-Jordan elimination with partial pivoting on [a | b] = [A | I]:\n"
      "step k makes column k of a that of the identity; b becomes A^-1.\n",
      t.out);
  write_matrix(t.out, t.n, 2 * t.n, t.n, [&](int i, int j) {
    return j < t.n ? A[i][j] : (j - t.n == i ? 1.0 : 0.0);
  });
}

// The end of a successful inversion: the inverse and the determinant, and
// why a determinant that is not positive rejects the fit.
void write_inverse(const Trace& t, const MatrixT& A_inv, const double det) {
  std::fputs("The inverse A^-1, the right half b:\n", t.out);
  write_matrix(t.out, t.n, t.n, 0, [&](int i, int j) { return A_inv[i][j]; });
  std::fprintf(t.out,
               "det A = %s: the product of the pivots, its sign changed\n"
               "at each exchange of rows\n",
               shortest(det).text);
  if (!(det > 0.0)) {
    std::fputs(
        "The determinant of a normal matrix is positive; this one is not, so\n"
        "rounding has spoilt the inversion and the fit is rejected.\n",
        t.out);
  }
}

// P = A^-1 B row by row: each row of A^-1 times B with its terms to
// kMatrixDigits digits, then the coefficient in full.
void write_product(std::FILE* out, const int m1, const MatrixT& A_inv,
                   const VectorT& B, const double* P) {
  std::fprintf(out,
               "The product P = A^-1 B, each row of A^-1 times B, %d "
               "significant digits:\n",
               kMatrixDigits);
  for (int i = 0; i < m1; i++) {
    char head[32];
    std::snprintf(head, sizeof head, "  P(%d) = ", i + 1);
    const int indent = static_cast<int>(std::strlen(head));
    std::fputs(head, out);
    int column = indent;
    for (int j = 0; j < m1; j++) {
      const Num a = brief(A_inv[i][j], kMatrixDigits);
      const Num b = brief(B[j], kMatrixDigits);
      char term[80];
      std::snprintf(term, sizeof term, "%s%s%s*%s%s%s",
                    a.text[0] == '-' ? "(" : "", a.text,
                    a.text[0] == '-' ? ")" : "", b.text[0] == '-' ? "(" : "",
                    b.text, b.text[0] == '-' ? ")" : "");
      const int width = static_cast<int>(std::strlen(term));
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
    std::fprintf(out, "\n%*s= %s\n", indent - 2, "", shortest(P[i]).text);
  }
}

// A condition number as the explanation shows it.
Num kappa_text(const double k) {
  Num n{};
  if (std::isnan(k)) {
    std::snprintf(n.text, sizeof n.text, "not finite");
  } else if (std::isinf(k)) {
    std::snprintf(n.text, sizeof n.text, "beyond doubles");
  } else {
    std::snprintf(n.text, sizeof n.text, "%.2g", k);
  }
  return n;
}

// Why the normal equations lose digits: the condition number of the
// points' powers V beside that of A = V^T V, its square.
void write_conditioning(const Explanation& e, const MatrixT& A,
                        const MatrixT& A_inv) {
  MatrixT scratch;
  const double kv = vandermonde_condition(e.n, e.m1, e.x, scratch);
  const double ka = norm2(e.m1, A, scratch) * norm2(e.m1, A_inv, scratch);
  std::fprintf(e.out,
               "Why the normal equations lose digits: A = V^T V, where V is "
               "the %d x %d\nmatrix of the powers x^j at the points. "
               "Rounding may cost a solution\nabout log10(kappa) digits, "
               "kappa being the condition number of its matrix\n(its "
               "largest singular value over its smallest):\n",
               e.n, e.m1);
  std::fprintf(e.out, "  kappa(V) = %s, from a QR factorization of V\n",
               kappa_text(kv).text);
  std::fprintf(e.out, "  kappa(A) = ||A|| ||A^-1|| = %s", kappa_text(ka).text);
  if (std::isfinite(kv)) {
    std::fprintf(e.out, ", and kappa(V)^2 = %s\n", kappa_text(kv * kv).text);
  } else {
    std::fputc('\n', e.out);
  }
  if (std::isfinite(kv) && std::isfinite(ka) && kv >= 1.0 && ka >= 1.0) {
    if (ka < 1e16) {
      std::fprintf(e.out,
                   "Through A the fit may lose %.1f of the 16 digits of a "
                   "double; by a QR\nfactorization of V itself it would lose "
                   "%.1f.\n",
                   std::log10(ka), std::log10(kv));
    } else {
      std::fprintf(e.out,
                   "Through A the fit may lose all 16 digits of a double "
                   "(log10 kappa(A) = %.1f);\nby a QR factorization of V "
                   "itself it would lose %.1f.\n",
                   std::log10(ka), std::log10(kv));
    }
  }
  if (ka > 1e15) {
    std::fputs(
        "Near 1e16 and beyond, A^-1 itself, and so this kappa(A), is "
        "unreliable.\n",
        e.out);
  }
  if (e.refine) {
    std::fputs(
        "Refinement wins the digits back: its residuals are taken in "
        "double-double\narithmetic, about 32 digits.\n",
        e.out);
  }
}

// A bound as the program prints it, rounded up to two digits.
Num bound_text(const double v) {
  Num n{};
  numdemo::format_bound(n.text, sizeof n.text, v);
  return n;
}

// Before a refinement, how far the inversion's coefficients can be trusted.
void write_plain_verdict(std::FILE* out, const ErrorBound& b) {
  if (b.status == BoundStatus::kBounded && b.relative < HUGE_VAL) {
    std::fprintf(out,
                 "The coefficients P = A^-1 B are within %s of the largest "
                 "of them;\nrefinement follows.\n",
                 bound_text(b.relative).text);
  } else {
    std::fputs(
        "No bound relative to the largest coefficient holds for P = A^-1 B;\n"
        "refinement follows.\n",
        out);
  }
}

// The refinement: the scaled system and the inverse it chose (step 0),
// then a row for each step.
void write_refinement(std::FILE* out, const int m1, const FitWork& work) {
  const RefineWork& r = work.refine;
  const ScaledSystem& sys = work.bound.system;
  if (r.step == 0) {
    std::fputs(
        "Refinement in double-double arithmetic (pairs of doubles, about 32\n"
        "digits): the normal equations scaled, (S A S) z = S B with P = S z\n"
        "and s(i) the power of two nearest 1/sqrt(A(i,i)), are built again\n"
        "from the power sums in double-double:\n",
        out);
    for (int i = 0; i < m1; i++) {
      std::fprintf(out, "    s(%d) = 2^%d\n", i + 1, std::ilogb(sys.scale[i]));
    }
    if (sys.shift != 0) {
      std::fprintf(out,
                   "  and y is taken times 2^%d, which keeps every digit.\n",
                   sys.shift);
    }
    switch (r.inverse) {
      case RefineInverse::kDouble:
        std::fprintf(out,
                     "  The inverse X of S A S by the same Gauss-Jordan "
                     "elimination in double\n  contracts: rho = %s, below 1/2, "
                     "so each step gains digits.\n",
                     bound_text(r.double_contraction).text);
        break;
      case RefineInverse::kDoubleDouble:
        std::fputs(
            "  The inverse of S A S in double does not contract well enough "
            "(rho at\n  least 1/2, or a pivot below the tolerance): X comes "
            "from the same\n  Gauss-Jordan elimination in double-double.\n",
            out);
        break;
      case RefineInverse::kNone:
        std::fputs(
            "  No inverse of S A S can be made, even in double-double: the "
            "fit is\n  not refined.\n",
            out);
        return;
    }
    std::fputs(
        "  Each step: r = S B - (S A S) z in double-double, then z <- z + X "
        "r.\n"
        "  step  largest |r(i)|  correction, relative  bound after the step\n",
        out);
    return;
  }
  const Num bound =
      r.bound.status == BoundStatus::kBounded && r.bound.relative < HUGE_VAL
          ? bound_text(r.bound.relative)
          : Num{"none"};
  std::fprintf(out, "  %4d  %14.1e  %20.1e  %s\n", r.step, r.residual,
               r.correction, bound.text);
}

// Keeps the errno of the first failed write to out.
void note_failure(Explanation& e) {
  if (e.write_errno == 0 && std::ferror(e.out) != 0) {
    e.write_errno = errno != 0 ? errno : EIO;
  }
}

void observe_stage(void* context, const FitStage stage, const FitWork& work,
                   const Solution& s) {
  Explanation& e = *static_cast<Explanation*>(context);
  // After a failed write nothing more is formatted: the run reports it.
  if (e.write_errno != 0) {
    return;
  }
  const Trace t{e.out, e.m1};
  switch (stage) {
    case FitStage::kCounted:
      write_data(e, s);
      break;
    case FitStage::kBuilt:
      write_normal_equations(e.out, e.m1, work.A, work.B);
      if (s.outcome == Outcome::kNotFinite) {
        std::fputs(
            "The power sums hold inf or nan: an x value is inf or nan, or a\n"
            "power of x is too large for a double. There is nothing to "
            "invert.\n",
            e.out);
      } else {
        write_inversion_start(t, work.A);
      }
      break;
    case FitStage::kInverted:
      if (s.err == 0) {
        write_inverse(t, work.A_inv, s.det);
      }
      break;
    case FitStage::kJudged:
      write_product(e.out, e.m1, work.A_inv, work.B, work.product);
      write_conditioning(e, work.A, work.A_inv);
      if (e.refine) {
        write_plain_verdict(e.out, s.bound);
      }
      break;
    case FitStage::kRefining:
      write_refinement(e.out, e.m1, work);
      break;
  }
  note_failure(e);
}

void observe_inversion(void* context, const InverseStep& step, const MatrixT& a,
                       const MatrixT& b) {
  Explanation& e = *static_cast<Explanation*>(context);
  if (e.write_errno != 0) {
    return;
  }
  observe_step(Trace{e.out, e.m1}, step, a, b);
  note_failure(e);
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
  std::fputs(
      s.refined
          ? "The refined coefficients P = S z, by power of x, and how far "
            "each "
          : "The coefficients P = A^-1 B, by power of x, and how far each ",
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
      row[2] = bound_text(b.coefficient[i]);
    } else {
      std::snprintf(row[2].text, sizeof row[2].text, "-");
    }
    // A huge coefficient has hundreds of digits in "%f": the coefficient
    // line shows them.
    const numdemo::NumberText printed = numdemo::number_text(P[i]);
    if (printed.length < static_cast<int>(sizeof row[3].text)) {
      std::memcpy(row[3].text, printed.text,
                  static_cast<std::size_t>(printed.length) + 1);
    } else {
      std::snprintf(row[3].text, sizeof row[3].text, "(in the line below)");
    }
    write_row(out, row, widths, kColumns);
  }
  switch (b.status) {
    case BoundStatus::kBounded:
      std::fprintf(
          out,
          "  Each bound is proven, not estimated. The residual B - A P "
          "is computed in\n  double-double arithmetic (each number a "
          "sum of two doubles, about 32\n  digits), and rho, how far "
          "X A is from the identity for the computed\n  inverse X, "
          "is %.1e: below 1, X is near enough the true inverse to\n"
          "  turn the residual into a sure bound.\n",
          b.contraction);
      break;
    case BoundStatus::kSingular:
      std::fputs(
          "  no error bound: the computed inverse X is too poor to prove one\n"
          "  (rho, how far X A is from the identity, is 1 or more).\n",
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
                   "  Relative to the largest coefficient the bound is %s, "
                   "within %g:\n  the line below comes without a warning.\n",
                   bound_text(b.relative).text, kTrustedRelativeError);
      break;
    case Outcome::kInaccurate:
      if (b.relative == HUGE_VAL) {
        std::fputs(
            "  The bound is as large as the largest coefficient, or larger: "
            "no digit\n  can be vouched for, and the line below comes with a "
            "warning on standard\n  error.\n",
            out);
        break;
      }
      std::fprintf(out,
                   "  Relative to the largest coefficient the bound is %s, "
                   "above %g:\n  the line below comes with a warning on "
                   "standard error.\n",
                   bound_text(b.relative).text, kTrustedRelativeError);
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

// The polynomial at x by Horner's rule, from the highest power down.
double evaluate(const int m1, const VectorT& P, const double x) {
  double p = P[m1 - 1];
  for (int i = m1 - 2; i >= 0; i--) {
    p = p * x + P[i];
  }
  return p;
}

// The cells of the row of point k: x, y, p(x) and y - p(x); the header for
// k < 0.
void residual_row(const Explanation& e, const VectorT& P, const int k,
                  Num* cells) {
  if (k < 0) {
    cells[0] = {"x"};
    cells[1] = {"y"};
    cells[2] = {"p(x)"};
    cells[3] = {"y - p(x)"};
    return;
  }
  const double p = evaluate(e.m1, P, e.x[k]);
  cells[0] = brief(e.x[k], 10);
  cells[1] = brief(e.y[k], 10);
  cells[2] = brief(p, 10);
  cells[3] = brief(e.y[k] - p, 3);
}

// The polynomial at each point, its residuals and their sum of squares: a
// first pass finds the widths of the columns, a second writes the rows.
void write_residuals(const Explanation& e, const VectorT& P) {
  std::fputs("The fit at each point:\n", e.out);
  constexpr int kColumns = 4;
  Num cells[kColumns];
  int widths[kColumns] = {};
  double squares = 0.0;
  for (int k = -1; k < e.n; k++) {
    residual_row(e, P, k, cells);
    for (int c = 0; c < kColumns; c++) {
      const int w = width_of(cells[c]);
      widths[c] = w > widths[c] ? w : widths[c];
    }
    if (k >= 0) {
      const double r = e.y[k] - evaluate(e.m1, P, e.x[k]);
      squares = squares + r * r;
    }
  }
  for (int k = -1; k < e.n && std::ferror(e.out) == 0; k++) {
    residual_row(e, P, k, cells);
    write_row(e.out, cells, widths, kColumns);
  }
  std::fprintf(e.out, "  sum of squared residuals: %s\n",
               brief(squares, kMatrixDigits).text);
  std::fputs("The coefficients, as the program prints them:\n", e.out);
}

}  // namespace

void write_shortest(char* buf, const int size, const double v) {
  const auto n = static_cast<std::size_t>(size);
  if (std::isnan(v)) {
    std::snprintf(buf, n, "nan");
    return;
  }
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

FitObserver explanation_observer(Explanation& e) {
  return {&e, observe_stage, observe_inversion};
}

void write_conclusion(Explanation& e, const VectorT& P, const Solution& s) {
  assert(e.m1 >= 1 && e.m1 <= kOrder);
  note_failure(e);
  if (e.write_errno != 0) {
    return;
  }
  write_trust(e.out, e.m1, P, s);
  note_failure(e);
  if (e.write_errno == 0) {
    write_residuals(e, P);
  }
  note_failure(e);
}

}  // namespace lsqpoly
