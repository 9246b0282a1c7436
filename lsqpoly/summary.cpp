/*
 * Turns a finished fit into the lines a user reads: the coefficient table with its closing
 * statistics, the residuals at the points, the values at chosen x, and a warning about weak
 * standard errors. Small helpers format one number or word into a fixed-size cell, and the table
 * is laid out from those cells. The writers keep no state between calls and only read the fit, so
 * the solve, and the statistics where they are printed, must be complete beforehand. Polynomial
 * values and residuals are evaluated afresh from the coefficients passed in.
 */
#include "summary.hpp"

#include <cmath>
#include <cstring>

#include "format.hpp"

namespace lsqpoly {

// The copy is unbounded, so text must fit the cell with its terminating zero. length has to match
// the text, as the column widths are taken from it.
numdemo::NumberText word_cell(const char* text) {
  numdemo::NumberText t{};
  std::strcpy(t.text, text);
  t.length = static_cast<int>(std::strlen(text));
  return t;
}

numdemo::NumberText statistic_text(const double v, const int significant) {
  // printf may put a sign before a NaN, so the word is written by hand.
  if (std::isnan(v)) {
    return word_cell("nan");
  }
  numdemo::NumberText t{};
  t.length = std::snprintf(t.text, sizeof t.text, "%.*g", significant, v);
  return t;
}

int significant_of(const int digits) { return digits > 0 ? digits : 6; }

numdemo::NumberText p_text(const double p, const int digits) {
  // A p of 0 lands here too, while a NaN fails the comparison and comes out as "nan" below.
  if (p < kSmallestP) {
    return word_cell("< 2e-16");
  }
  return statistic_text(p, digits > 0 ? digits : 3);
}

namespace {

constexpr int kColumns = 5;
constexpr const char* kHeadings[kColumns] = {"", "Estimate", "Std. Error",
                                             "t value", "Pr(>|t|)"};

// The cell of row i (the heading for i < 0) in column c.
numdemo::NumberText cell(const int i, const int c, const VectorT& P,
                         const Statistics& st, const int digits) {
  // With the headings as row -1, one function serves both the measuring and the printing of the
  // table.
  if (i < 0) {
    return word_cell(kHeadings[c]);
  }
  numdemo::NumberText t{};
  switch (c) {
    case 0:
      t.length = std::snprintf(t.text, sizeof t.text, "x^%d", i);
      return t;
    case 1:
      // Here digits 0 is passed on and means six decimals; the t and p columns use significant
      // digits and replace 0 with 4 and 3.
      return numdemo::number_text(P[i], digits);
    case 2:
      return numdemo::number_text(st.se[i], digits);
    case 3:
      return statistic_text(st.t[i], digits > 0 ? digits : 4);
    default:
      return p_text(st.p[i], digits);
  }
}

// The table of the coefficients, `columns` of its columns: the label left
// aligned, the others right aligned two blanks apart.
void write_table(std::FILE* out, const int m1, const VectorT& P,
                 const Statistics& st, const int digits, const int columns) {
  // The first pass formats every cell only to find the widest of each column, the second formats
  // them again to print. With 11 coefficients the label "x^10" makes the first column 4 wide, and
  // "x^0" gets one blank of padding.
  int widths[kColumns] = {};
  for (int i = -1; i < m1; i++) {
    for (int c = 0; c < columns; c++) {
      const int w = cell(i, c, P, st, digits).length;
      widths[c] = w > widths[c] ? w : widths[c];
    }
  }
  std::fputs("Coefficients:\n", out);
  for (int i = -1; i < m1; i++) {
    const numdemo::NumberText label = cell(i, 0, P, st, digits);
    std::fprintf(out, "%-*s", widths[0], label.text);
    for (int c = 1; c < columns; c++) {
      // The temporary cell lives until the call returns, so its text stays valid while it is
      // printed.
      std::fprintf(out, "  %*s", widths[c], cell(i, c, P, st, digits).text);
    }
    std::fputc('\n', out);
  }
}

}  // namespace

void write_statistics(std::FILE* out, const int n, const int m1,
                      const VectorT& P, const Statistics& st,
                      const int digits) {
  const int g = significant_of(digits);
  // solve_fit rejects fewer distinct x than coefficients, so df = n - m1 is not negative for a
  // fit, and the fixed "0" in the text holds.
  if (st.df <= 0) {
    write_table(out, m1, P, st, digits, 2);
    std::fprintf(out,
                 "Residual standard error: none, on 0 degrees of freedom: "
                 "the %d points determine the %d coefficients, so the curve "
                 "passes through them and leaves no scatter to estimate\n",
                 n, m1);
    return;
  }
  write_table(out, m1, P, st, digits, kColumns);
  // s carries the weights' power of two and is scaled back here. R squared and F are ratios in
  // which that factor cancels, so they print as stored.
  std::fprintf(out, "Residual standard error: %s on %d degrees of freedom\n",
               statistic_text(unscaled_s(st), g).text, st.df);
  if (m1 < 2) {
    return;
  }
  if (!(st.tss > 0.0)) {
    std::fputs(
        "R-squared: none, as every y is the same: there is no variation for "
        "the fit to explain\n",
        out);
    return;
  }
  std::fprintf(out, "R-squared: %s, adjusted R-squared: %s\n",
               statistic_text(st.r_squared, g).text,
               statistic_text(st.adjusted, g).text);
  // The constant term is not counted in the first number: 10 points and 3 coefficients give "2 and
  // 7".
  std::fprintf(
      out, "F-statistic: %s on %d and %d degrees of freedom, p-value: %s\n",
      statistic_text(st.f, g).text, m1 - 1, st.df, p_text(st.f_p, digits).text);
}

void write_point_residuals(std::FILE* out, const int n, const int m1,
                           const double* x, const double* y, const VectorT& P,
                           const VectorT* low, const double rss,
                           const int digits, const bool weighted) {
  for (int k = 0; k < n; k++) {
    const DoubleDouble p = polynomial_at(m1, P, x[k], low);
    // The residual is not taken from the rounded p(x): near an exact fit that subtraction would
    // leave only rounding error. The printed columns therefore need not subtract exactly to the
    // last one.
    const DoubleDouble r = residual_at(m1, P, x[k], y[k], low);
    std::fprintf(out, "%s %s %s %s\n", numdemo::number_text(x[k], digits).text,
                 numdemo::number_text(y[k], digits).text,
                 numdemo::number_text(p.hi + p.lo, digits).text,
                 numdemo::number_text(r.hi + r.lo, digits).text);
  }
  // rss is printed as passed, without scaling by the weights' exponent. In a weighted fit the
  // lines above show unweighted residuals, so their squares do not add up to it.
  std::fprintf(out, "%s: %s\n",
               weighted ? "chi-square, the sum of ((y-p(x))/sigma)^2"
                        : "sum of squared residuals",
               statistic_text(rss, significant_of(digits)).text);
}

void write_values_at(std::FILE* out, const int m1, const VectorT& P,
                     const VectorT* low, const double* at, const int count,
                     const Statistics* st, const StatisticsWork& sw,
                     const FitWork& work, const int digits) {
  for (int k = 0; k < count; k++) {
    const DoubleDouble p = polynomial_at(m1, P, at[k], low);
    std::fprintf(out, "%s %s", numdemo::number_text(at[k], digits).text,
                 numdemo::number_text(p.hi + p.lo, digits).text);
    // Without st the line has two columns, and sw and work are not read.
    if (st != nullptr) {
      double relative = 0.0;
      const double se = fit_error_at(m1, at[k], *st, sw, work, relative);
      std::fprintf(out, " %s", numdemo::number_text(se, digits).text);
    }
    std::fputc('\n', out);
  }
}

void write_statistics_warning(std::FILE* errout, const double relative,
                              const Solution& s, const Statistics& st,
                              const bool refine) {
  // A NaN bound fails this test and the one against HUGE_VAL, so it is reported as no bound at
  // all.
  if (relative <= kTrustedRelativeError) {
    return;
  }
  char bound[32];
  numdemo::format_bound(bound, sizeof bound, relative);
  if (relative < HUGE_VAL) {
    std::fprintf(errout,
                 "lsqpoly: warning: the standard errors may be off by up to "
                 "%s of their size: ",
                 bound);
  } else {
    std::fputs(
        "lsqpoly: warning: the standard errors may be inaccurate: no bound "
        "of their error can be established, as ",
        errout);
  }
  // Each message above stops in mid-sentence; exactly one of the causes from here on completes it
  // and ends the line.
  if (s.outcome != Outcome::kFit) {
    std::fputs(
        "the coefficients they come from may be inaccurate (see "
        "above)\n",
        errout);
    return;
  }
  // Beyond the coefficients' own bound, a fitted value's bound is that of
  // its quadratic form in the inverse.
  if (relative > st.relative_error ||
      !(st.diagonal_relative < st.rss_relative)) {
    // Reached when a fitted value's bound exceeds that of the coefficients, or the diagonal's part
    // is at least the residual sum's, say 1e-2 against 1e-3. Two infinite parts also end here, as
    // the comparison is negated.
    std::fprintf(errout,
                 "the inverse of the normal equations is too inaccurate in "
                 "%s precision; shift x towards 0 (subtract their mean) or "
                 "rescale it\n",
                 st.double_double ? "double-double" : "double");
    return;
  }
  // What remains is a residual sum whose own bound dominates.
  std::fprintf(errout,
               "the residuals are as small as the rounding error of the "
               "coefficients, so the points lie on the polynomial to within "
               "rounding%s\n",
               refine ? "" : "; --refine shrinks that error");
}

}  // namespace lsqpoly
