#include "degrees.hpp"

#include <cmath>

#include "distributions.hpp"
#include "rounding.hpp"
#include "summary.hpp"

namespace lsqpoly {

namespace {

using rounding::kU;
using rounding::mul_up;
using rounding::up;

// Whether the residual sum of st is proven: an exact fit's 0, or one
// within kTrustedRelativeError.
bool rss_proven(const Statistics& st) {
  return st.exact || st.rss_relative <= kTrustedRelativeError;
}

// 2 pi, to the double nearest.
constexpr double kTwoPi = 6.283185307179586;

// PRESS of the fit whose statistics are st and the bound of its relative error
// against the exact fit's PRESS (inf unless within 1/2 of the computed one):
// each point's deleted residual r_k / (1 - h_k) from its residual and leverage,
// both off by at most their bounds, so that 1 - h_k is off by delta_k = h_k
// eps_k and the deleted residual by d_k = (e_k + |r_k| delta_k / (1 - h_k)) /
// (1 - h_k - delta_k); PRESS then by sum (2 |t_k| d_k + d_k^2) and its own
// rounding; for residuals that are all exactly 0 (exact), those of the exact
// fit, by nothing. inf for PRESS where a point's leverage may be 1, and for the
// bound where a bound is missing.
//
// Weighted (weights not null), the leverage is w_k v^T A^-1 v and PRESS
// the sum of w_k (r_k / (1 - h_k))^2, w_k the weight's high part, within
// its error and u of the weight meant.
double press(const int n, const int m1, const double* x, const double* y,
             const Statistics& st, const bool exact, const StatisticsWork& sw,
             const FitWork& work, const Weights* weights, double& relative) {
  double sum = 0.0;
  double error = 0.0;
  const double weight_error =
      weights != nullptr ? up(weights->error + 2.0 * kU, 1) : 0.0;
  for (int k = 0; k < n; k++) {
    const DoubleDouble rr = residual_at(m1, st.high, x[k], y[k], &st.low);
    const double r = rr.hi + rr.lo;
    double h_relative = 0.0;
    double fitted_error = HUGE_VAL;
    double h = leverage(m1, x[k], sw, work, h_relative, &fitted_error);
    const double wk = weights != nullptr ? weights->hi[k] : 1.0;
    if (weights != nullptr) {
      h = h * wk;
      h_relative = up(h_relative + weight_error + 2.0 * kU, 1);
    }
    const double delta = mul_up(h, h_relative);
    const double gap = 1.0 - h;  // exact for h in [1/2, 1], nearly below
    if (!(gap - delta > 0.0)) {
      relative = HUGE_VAL;
      return HUGE_VAL;
    }
    const double t = r / gap;
    // Residuals all 0 are those of the exact fit, which they show to be P.
    const double e =
        exact ? 0.0 : residual_error_at(m1, st, x[k], y[k], fitted_error);
    const double d =
        up((e + up(mul_up(std::fabs(r), delta) / gap, 1)) / (gap - delta), 3);
    if (weights != nullptr) {
      sum = sum + wk * (t * t);
      error = error + mul_up(up(wk * (1.0 + weight_error), 1),
                             mul_up(up(2.0 * std::fabs(t) + d, 1), d));
    } else {
      sum = sum + t * t;
      error = error + mul_up(up(2.0 * std::fabs(t) + d, 1), d);
    }
  }
  // The quotient and the square of each term round by u, the gap by u of
  // 1, and the sum of n terms by n u of itself; a weighted term by u more
  // and its weight's error.
  error = up(error + mul_up((n + 8.0) * kU, sum), 2 * n);
  if (weights != nullptr) {
    error = up(error + mul_up(weight_error + 2.0 * kU, sum), 1);
  }
  // Relative to the exact PRESS: e / (1 - e) for e relative to the computed.
  const double computed =
      sum > 0.0 ? up(error / sum, 1) : (error > 0.0 ? HUGE_VAL : 0.0);
  relative =
      computed < 0.5 ? up(computed / (1.0 - up(computed, 1)), 2) : HUGE_VAL;
  return sum;
}

}  // namespace

bool fitted(const DegreeFit& row) {
  return row.outcome == Outcome::kFit || row.outcome == Outcome::kInaccurate ||
         row.outcome == Outcome::kUnverified;
}

int lowest_press(const DegreeFit* rows, const int count) {
  int best = -1;
  for (int i = 0; i < count; i++) {
    if (rows[i].quiet && std::isfinite(rows[i].press) &&
        (best < 0 || rows[i].press < rows[best].press)) {
      best = i;
    }
  }
  return best;
}

void fit_degree(const int n, const double* x, const double* y,
                const bool refine, double* scratch, FitWork& work, VectorT& P,
                StatisticsWork& sw, const DegreeFit* below, DegreeFit& row,
                const Weights* weights) {
  const int m1 = row.degree + 1;
  Solution s{};
  solve_fit(n, m1, x, y, scratch, work, P, s, nullptr, refine, 0, weights);
  row.outcome = s.outcome;
  row.quiet = false;
  row.aic = NAN;
  row.bic = NAN;
  row.press = NAN;
  row.press_relative = HUGE_VAL;
  row.f_p = NAN;
  if (!fitted(row)) {
    return;
  }
  Statistics& st = row.st;
  fit_statistics(n, m1, x, y, P, s, work, sw, st, weights);
  // R's logLik for lm: -n/2 (log(2 pi RSS / n) + 1), with the residual
  // variance as a parameter of its own; weighted, 1/2 (sum log w - n
  // (log(2 pi RSS / n) + 1)), in which scaling every weight by 2^-2a
  // cancels.
  double log_likelihood = -0.5 * n * (std::log(kTwoPi * st.rss / n) + 1.0);
  if (weights != nullptr) {
    double logs = 0.0;
    for (int k = 0; k < n; k++) {
      logs = logs + std::log(weights->hi[k]);
    }
    log_likelihood = log_likelihood + 0.5 * logs;
  }
  row.aic = -2.0 * log_likelihood + 2.0 * (m1 + 1);
  row.bic = -2.0 * log_likelihood + std::log(static_cast<double>(n)) * (m1 + 1);
  if (st.df > 0) {
    // PRESS of sigma's own weights, 2^2a times that of theirs.
    row.press = rounding::times_power(
        press(n, m1, x, y, st, st.exact, sw, work, weights, row.press_relative),
        2 * st.weight_exponent);
  }
  // The row's numbers rest on its residual sum, proven when the fit is
  // exact (the residuals are 0) or within kTrustedRelativeError, and on
  // PRESS.
  row.quiet = s.outcome == Outcome::kFit && rss_proven(st) &&
              !st.beyond_range &&
              (st.df <= 0 || row.press_relative <= kTrustedRelativeError);
  // The F test of one more coefficient, on 1 and df degrees of freedom,
  // rests on the residual sum below too.
  if (below != nullptr && fitted(*below) && rss_proven(below->st) &&
      below->st.df > 0 && st.df > 0) {
    const double f = (below->st.rss - st.rss) / (st.rss / st.df);
    row.f_p = f_test_p(f, 1, st.df);
  }
}

namespace {

constexpr int kColumns = 10;
constexpr const char* kHeadings[kColumns] = {
    "degree", "RSS", "Resid. SE", "R-squared", "Adj. R-squared",
    "AIC",    "BIC", "PRESS",     "Pr(>F)",    "fit"};

// A statistic of the table, "-" where it is undefined.
numdemo::NumberText number(const double v, const int digits) {
  return std::isnan(v) ? word_cell("-")
                       : statistic_text(v, significant_of(digits));
}

// The cell of row (the heading for null) in column c.
numdemo::NumberText cell(const DegreeFit* row, const int c, const int digits) {
  if (row == nullptr) {
    return word_cell(kHeadings[c]);
  }
  if (c == 0) {
    numdemo::NumberText t{};
    t.length = std::snprintf(t.text, sizeof t.text, "%d", row->degree);
    return t;
  }
  if (c == kColumns - 1) {
    return word_cell(row->quiet ? "quiet"
                                : (fitted(*row) ? "warned" : "refused"));
  }
  if (!fitted(*row)) {
    return word_cell("-");
  }
  const Statistics& st = row->st;
  switch (c) {
    case 1:
      return number(unscaled_rss(st), digits);
    case 2:
      return number(unscaled_s(st), digits);
    case 3:
      return number(st.r_squared, digits);
    case 4:
      return number(st.adjusted, digits);
    case 5:
      return number(row->aic, digits);
    case 6:
      return number(row->bic, digits);
    case 7:
      return number(row->press, digits);
    default:
      return std::isnan(row->f_p) ? word_cell("-") : p_text(row->f_p, digits);
  }
}

}  // namespace

void write_degrees(std::FILE* out, const DegreeFit* rows, const int count,
                   const int digits, const bool refine) {
  int widths[kColumns] = {};
  for (int i = -1; i < count; i++) {
    for (int c = 0; c < kColumns; c++) {
      const int w = cell(i < 0 ? nullptr : &rows[i], c, digits).length;
      widths[c] = w > widths[c] ? w : widths[c];
    }
  }
  for (int i = -1; i < count; i++) {
    const DegreeFit* row = i < 0 ? nullptr : &rows[i];
    for (int c = 0; c < kColumns; c++) {
      const numdemo::NumberText t = cell(row, c, digits);
      // The fit's word is left aligned, so that no line ends in blanks.
      if (c == kColumns - 1) {
        std::fprintf(out, "  %s", t.text);
      } else {
        std::fprintf(out, c == 0 ? "%*s" : "  %*s", widths[c], t.text);
      }
    }
    std::fputc('\n', out);
  }
  // Refinement cannot bring back a residual sum beyond the doubles.
  bool warned = false;
  bool refinable = false;
  bool beyond = false;
  for (int i = 0; i < count; i++) {
    const bool row_warned = !rows[i].quiet && fitted(rows[i]);
    const bool row_beyond = fitted(rows[i]) && rows[i].st.beyond_range;
    warned = warned || row_warned;
    refinable = refinable || (row_warned && !row_beyond);
    beyond = beyond || row_beyond;
  }
  if (warned) {
    std::fprintf(out,
                 "warned: not every number of its row is proven to the "
                 "digits shown%s\n",
                 refine || !refinable ? "" : " (try --refine)");
  }
  if (beyond) {
    std::fputs(
        "beyond the doubles: RSS, Resid. SE and PRESS of sigma's own weights "
        "print as 0 or inf or lose digits, as sigma is far smaller or larger "
        "than the scatter of y about the fit\n",
        out);
  }
  const int best = lowest_press(rows, count);
  if (best < 0) {
    std::fputs(
        "lowest cross-validation error: none, as no fit here is quiet (a "
        "quiet fit has proven coefficients and statistics, and points "
        "enough to leave one out)\n",
        out);
    return;
  }
  std::fprintf(out, "lowest cross-validation error: degree %d\n",
               rows[best].degree);
}

}  // namespace lsqpoly
