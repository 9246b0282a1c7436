// The explanation of how far the coefficients can be trusted: the
// conditioning, the bound and the refinement.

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

// A condition number as the explanation shows it.
Num kappa_text(const double k) {
  Num n{};
  // Nan and infinity get words of their own, so a reader isn't left with "nan" or "inf" inside a
  // formula.
  if (std::isnan(k)) {
    std::snprintf(n.text, sizeof n.text, "not finite");
  } else if (std::isinf(k)) {
    std::snprintf(n.text, sizeof n.text, "beyond doubles");
  } else {
    std::snprintf(n.text, sizeof n.text, "%.2g", k);
  }
  return n;
}

}  // namespace

void write_conditioning(const Explanation& e, const MatrixT& A,
                        const MatrixT& A_inv) {
  // Working space lent to each of the calls below in turn; only the numbers they return are used
  // here.
  MatrixT scratch;
  // The weight is null for an unweighted fit; otherwise the condition is that of the rows times
  // sqrt(w), the V for which A = V^T V holds.
  const double kv = vandermonde_condition(e.n, e.m1, e.x, scratch, e.weight);
  // In the 2-norm, the norm of a matrix times the norm of its inverse is its condition number. It
  // is as good as A_inv is, which the warnings further down take up.
  const double ka = norm2(e.m1, A, scratch) * norm2(e.m1, A_inv, scratch);
  if (e.weight != nullptr) {
    std::fprintf(e.out,
                 "Why the normal equations lose digits: A = V^T V, where V is "
                 "the %d x %d\nmatrix of the powers x^j at the points, each "
                 "row times sqrt(w). Rounding may\ncost a solution about "
                 "log10(kappa) digits, kappa being the condition number\nof "
                 "its matrix (its largest singular value over its "
                 "smallest):\n",
                 e.n, e.m1);
  } else {
    std::fprintf(e.out,
                 "Why the normal equations lose digits: A = V^T V, where V is "
                 "the %d x %d\nmatrix of the powers x^j at the points. "
                 "Rounding may cost a solution\nabout log10(kappa) digits, "
                 "kappa being the condition number of its matrix\n(its "
                 "largest singular value over its smallest):\n",
                 e.n, e.m1);
  }
  std::fprintf(e.out, "  kappa(V) = %s, from a QR factorization of V\n",
               kappa_text(kv).text);
  std::fprintf(e.out, "  kappa(A) = ||A|| ||A^-1|| = %s", kappa_text(ka).text);
  // In exact arithmetic the two numbers on this line are equal, so a large gap between them shows
  // how much rounding has spoilt A^-1.
  if (std::isfinite(kv)) {
    // A finite kappa(V) above about 1e154 overflows when squared, and kappa_text then writes
    // "beyond doubles".
    std::fprintf(e.out, ", and kappa(V)^2 = %s\n", kappa_text(kv * kv).text);
  } else {
    std::fputc('\n', e.out);
  }
  // A condition number is at least 1, so a smaller one comes from rounding and would give a
  // negative count of lost digits. Nan and infinity are left out as well.
  if (std::isfinite(kv) && std::isfinite(ka) && kv >= 1.0 && ka >= 1.0) {
    // With kappa(V) = 1e3 and kappa(A) = 1e6 the text says 6.0 digits lost through A and 3.0 by
    // QR. From 1e16 on, a double has no digits left, and the count is given as a logarithm
    // instead.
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
  // Tested first because its message covers kappa(A) as well as kappa(V). The threshold lies a
  // factor of ten below 1e16, so that the warning starts before the numbers become useless; an
  // infinite kappa(V) passes the test, a nan does not.
  if (kv > 1e15) {
    // A QR factorization in double loses as many digits as kappa(V) has.
    std::fputs(
        "Near 1e16 and beyond, A^-1 itself, and so this kappa(A), is "
        "unreliable,\nand so is kappa(V): the QR factorization in double "
        "that gives it loses\nas many digits; either may be far too "
        "small.\n",
        e.out);
  } else if (ka > 1e15) {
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

void write_plain_verdict(std::FILE* out, const ErrorBound& b) {
  // Both tests are needed: a bound can be proven for the coefficients and yet give none relative
  // to the largest of them, which HUGE_VAL marks.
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

// Called once per refinement step. Step 0 writes the setup and the heading of the table, and the
// later calls add one row each, so the steps must arrive in order.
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
      // The scales are powers of two, so ilogb gives the exponent without loss. For A(i,i) = 64,
      // 1/sqrt is 1/8 and the line shows 2^-3.
      std::fprintf(out, "    s(%d) = 2^%d\n", i + 1, std::ilogb(sys.scale[i]));
    }
    if (sys.shift != 0) {
      std::fprintf(out,
                   "  and y is taken times 2^%d, which keeps every digit.\n",
                   sys.shift);
    }
    switch (r.inverse) {
      case RefineInverse::kDouble:
        // A step multiplies the error of z by about I - X (S A S), whose size is rho, so a rho of
        // 0.01 wins about two digits a step until rounding sets the limit.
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
        // Without an inverse there are no steps to tabulate, so the heading of the table is left
        // out.
        return;
    }
    std::fputs(
        "  Each step: r = S B - (S A S) z in double-double, then z <- z + X "
        "r.\n"
        "  step  largest |r(i)|  correction, relative  bound after the step\n",
        out);
    // Step 0 has no correction yet and so no row of its own.
    return;
  }
  // The same test as in write_plain_verdict: a row shows "none" unless there is a bound relative
  // to the largest coefficient.
  const Num bound =
      r.bound.status == BoundStatus::kBounded && r.bound.relative < HUGE_VAL
          ? bound_text(r.bound.relative)
          : Num{"none"};
  // The widths 4, 14 and 20 are the lengths of the headings written at step 0; change them
  // together.
  std::fprintf(out, "  %4d  %14.1e  %20.1e  %s\n", r.step, r.residual,
               r.correction, bound.text);
}

void write_trust(std::FILE* out, const int m1, const VectorT& P,
                 const Solution& s) {
  const ErrorBound& b = s.bound;
  const bool bounded = b.status == BoundStatus::kBounded;
  // Worth a line only if a later step made the bound worse, as when 5 steps ran and the third was
  // best. If the last step is the best, the table speaks for itself.
  if (s.refined && s.refined_step < s.refine_steps) {
    std::fprintf(out,
                 "  The bound is smallest after step %d: its coefficients "
                 "are kept.\n",
                 s.refined_step);
  }
  // Here s.bound is the bound of the inversion's coefficients, which are the ones printed, and
  // refined_bound that of the refinement they were preferred to.
  if (s.plain_kept) {
    std::fprintf(out,
                 "  The refinement's smallest bound, %s, is not below the\n"
                 "  inversion's, %s: the coefficients P = A^-1 B stand.\n",
                 bound_text(s.refined_bound.largest).text,
                 bound_text(b.largest).text);
  }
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
  // Starts from the lengths of the headings. Only the coefficients are measured below: bounds have
  // two digits, and a long text in the last column pushes nothing aside.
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
    // Room for the terminator is required as well, so at most 31 characters are copied; the + 1 in
    // the copy takes the terminator along.
    if (printed.length < static_cast<int>(sizeof row[3].text)) {
      std::memcpy(row[3].text, printed.text,
                  static_cast<std::size_t>(printed.length) + 1);
    } else {
      std::snprintf(row[3].text, sizeof row[3].text, "(in the line below)");
    }
    write_row(out, row, widths, kColumns);
  }
  // First the reason why the bounds hold, or why there are none; the switch on the outcome after
  // it says what that means for the coefficient line.
  switch (b.status) {
    case BoundStatus::kBounded:
      std::fputs(
          "  Each bound is proven, not estimated. The residual B - A P is "
          "computed in\n  double-double arithmetic (each number a sum of "
          "two doubles, about 32\n  digits), and ",
          out);
      // Chooses which inverse the proof rests on. In both cases rho below 1 is what makes it work:
      // X and the matrix are then both invertible, and the error is at most the size of X times
      // the residual, divided by 1 - rho. With rho = 0.01 that division adds about one percent.
      if (s.verified_in_double_double) {
        std::fprintf(
            out,
            "X, the inverse of the scaled matrix S A S by the same\n"
            "  elimination in double-double, is near enough its true inverse "
            "to turn\n  the residual into a sure bound: rho, how far X "
            "(S A S) is from the\n  identity, is %.1e, below 1.\n",
            b.contraction);
      } else {
        std::fprintf(out,
                     "rho, how far X A is from the identity for the "
                     "computed\n  inverse X, is %.1e: below 1, X is near "
                     "enough the true inverse to\n  turn the residual into "
                     "a sure bound.\n",
                     b.contraction);
      }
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
      // A fit is accepted in one of two ways: by its bound relative to the largest coefficient,
      // or, if that is too large, as a fit that is zero next to the data.
      if (b.relative <= kTrustedRelativeError) {
        std::fprintf(out,
                     "  Relative to the largest coefficient the bound is %s, "
                     "within %g:\n  the line below comes without a "
                     "warning.\n",
                     bound_text(b.relative).text, kTrustedRelativeError);
        break;
      }
      // Trusted as a zero fit, whose line says 0.
      std::fprintf(out,
                   "  The fit is zero next to the data: it and the exact fit "
                   "are within %s\n  of the size of y, and the line below "
                   "says 0, without a warning.\n",
                   bound_text(b.data_relative).text);
      break;
    case Outcome::kInaccurate:
      // Tested before the message below, which would otherwise quote an infinite bound as a
      // number.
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
    // Without a bound there is no figure to quote; the reason was written with the status above.
    case Outcome::kUnverified:
      std::fputs("  The line below comes with a warning on standard error.\n",
                 out);
      break;
    // These outcomes have no coefficients to conclude on. Naming them instead of using a default
    // lets a compiler warn when an outcome is added and not handled here.
    case Outcome::kTooFewAbscissas:
    case Outcome::kNotFinite:
    case Outcome::kInversionFailed:
      break;
  }
}

}  // namespace lsqpoly::explaining
