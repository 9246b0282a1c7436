#include "fit.hpp"

#include <cerrno>
#include <cmath>

#include "explain.hpp"
#include "format.hpp"
#include "output.hpp"
#include "printed.hpp"
#include "summary.hpp"

namespace lsqpoly {

namespace {

const char* plural(const int count) { return count == 1 ? "" : "s"; }

constexpr const char* kRemedy =
    "shift x towards 0 (subtract their mean) or rescale it";

// What to try first, where refinement may help and has not been tried.
const char* try_refine(const bool refined) {
  return refined ? "" : "try --refine, or ";
}

// The line after "Non-determination" that says why; nothing for a fit.
// refine: the run has tried refinement.
void write_reason(std::FILE* errout, const Solution& s, const int n,
                  const int m1, const bool refine) {
  const int m = m1 - 1;
  switch (s.outcome) {
    case Outcome::kTooFewAbscissas:
      if (n < 0) {
        std::fprintf(errout,
                     "lsqpoly: the point count %d is negative, so there are "
                     "no points to determine the %d coefficient%s of a "
                     "degree-%d polynomial\n",
                     n, m1, plural(m1), m);
      } else if (s.distinct == 0) {
        std::fprintf(errout,
                     "lsqpoly: without points the %d coefficient%s of a "
                     "degree-%d polynomial cannot be determined\n",
                     m1, plural(m1), m);
      } else {
        std::fprintf(errout,
                     "lsqpoly: %d distinct x value%s cannot determine the %d "
                     "coefficients of a degree-%d polynomial; fit degree %d%s, "
                     "or add points at other x values\n",
                     s.distinct, plural(s.distinct), m1, m, s.distinct - 1,
                     s.distinct > 1 ? " or lower" : "");
      }
      break;
    case Outcome::kNotFinite:
      std::fprintf(errout,
                   "lsqpoly: the normal equations hold inf or nan: an x value "
                   "is inf or nan, or too large for x^%d to fit in a double\n",
                   2 * m);
      break;
    case Outcome::kInversionFailed:
      if (s.small_x) {
        std::fprintf(errout,
                     "lsqpoly: the %d distinct x values would determine the "
                     "polynomial, but the pivots of its normal equations fall "
                     "below 1e-20 because x is small (|x| at most %.1e), not "
                     "because they are badly conditioned; rescale x by a "
                     "power of ten%s\n",
                     s.distinct, s.largest_x,
                     refine ? "" : ", or try --refine");
        break;
      }
      std::fprintf(errout,
                   "lsqpoly: the %d distinct x values would determine the "
                   "polynomial, but its normal equations are too badly "
                   "conditioned to solve in %s precision; %s%s\n",
                   s.distinct, refine ? "double-double" : "double",
                   try_refine(refine), kRemedy);
      break;
    case Outcome::kFit:
    case Outcome::kInaccurate:
    case Outcome::kUnverified:
      break;
  }
}

// The cause of a bound above the trusted error, or of none, and what to do:
// data too small for double precision, data large next to the fit (when
// large counts), or conditioning.
void write_cause(std::FILE* errout, const ErrorBound& b, const bool refine,
                 const bool large) {
  if (b.tiny_data) {
    std::fprintf(errout,
                 "the data are so small that powers of x or their products "
                 "with y fall below the range of double precision, where "
                 "digits are lost; %srescale x or y by a power of ten\n",
                 try_refine(refine));
  } else if (large && b.large_data) {
    std::fprintf(errout,
                 "the data are large next to the fitted polynomial (most of y "
                 "is residual), so rounding in the sums of x^i*y dominates; "
                 "%scheck that a polynomial of this degree suits the data\n",
                 try_refine(refine));
  } else {
    std::fprintf(errout,
                 "the normal equations are too badly conditioned for %s "
                 "precision; %s%s\n",
                 refine ? "double-double" : "double", try_refine(refine),
                 kRemedy);
  }
}

// The line before the coefficients P[0..m1-1] of a fit that may be
// inaccurate; nothing for a trusted fit. refine: the run has tried
// refinement.
void write_warning(std::FILE* errout, const Solution& s, const int m1,
                   const VectorT& P, const bool refine) {
  const ErrorBound& b = s.bound;
  char bound[32];
  char relative[32];
  switch (s.outcome) {
    case Outcome::kInaccurate:
      if (s.zero_fit && prints_zero(m1, P, 0)) {
        // Zero, and printed with significant digits: with six decimals its
        // line would say so, without a warning.
        numdemo::format_bound(bound, sizeof bound, b.largest);
        numdemo::format_bound(relative, sizeof relative, b.data_relative);
        std::fprintf(errout,
                     "lsqpoly: warning: the coefficients may be off by up to "
                     "%s: the fit is zero next to the data (within %s of the "
                     "size of y), so its significant digits are rounding; "
                     "print it with six decimals, without --digits\n",
                     bound, relative);
        break;
      }
      numdemo::format_bound(bound, sizeof bound, b.largest);
      std::fprintf(errout,
                   "lsqpoly: warning: the coefficients may be off by up to %s",
                   bound);
      if (b.relative < HUGE_VAL) {
        numdemo::format_bound(relative, sizeof relative, b.relative);
        std::fprintf(errout, " (relative to the largest coefficient: %s)",
                     relative);
      } else {
        std::fputs(" (as much as the largest coefficient, or more)", errout);
      }
      std::fputs(": ", errout);
      write_cause(errout, b, refine, true);
      break;
    case Outcome::kUnverified:
      std::fputs(
          "lsqpoly: warning: the coefficients may be inaccurate: no error "
          "bound can be established, as ",
          errout);
      if (b.status == BoundStatus::kSingular) {
        write_cause(errout, b, refine, false);
      } else {
        std::fputs(
            "the data, their power sums, the inverse or the coefficients "
            "hold inf or nan, or values too large for double precision\n",
            errout);
      }
      break;
    case Outcome::kFit:
    case Outcome::kTooFewAbscissas:
    case Outcome::kNotFinite:
    case Outcome::kInversionFailed:
      break;
  }
}

// Whether everything written to out reached it; the failure, if not,
// reported with the errno of the explanation's first failed write when it
// has one.
bool written(const Explanation& e, std::FILE* errout) {
  return numdemo::output_written(e.out, errout, "lsqpoly", "the result",
                                 e.write_error);
}

// Writes the coefficients, each as write_term writes it with the given
// significant digits (0: six decimals).
void write_coefficients(std::FILE* out, const int m1, const VectorT& P,
                        const int digits) {
  for (int i = 0; i < m1; i++) {
    write_term(out, i, P[i], digits);
  }
}

// The weights of sigma[0..n-1] into hi, lo and w (sigma_weights); false
// after one line on errout naming the two points whose sigmas lie too far
// apart.
bool weights_or_refusal(const int n, const double* sigma, double* hi,
                        double* lo, Weights& w, std::FILE* errout) {
  int smallest = 0;
  int largest = 0;
  if (sigma_weights(n, sigma, hi, lo, w, smallest, largest)) {
    return true;
  }
  char large[32];
  char small[32];
  write_shortest(large, sizeof large, sigma[largest]);
  write_shortest(small, sizeof small, sigma[smallest]);
  std::fprintf(errout,
               "lsqpoly: the sigma of point %d, %s, is 2^%d (about %.1e) "
               "times that of point %d, %s, or more: their weights "
               "1/sigma^2 lie too far apart for double precision\n",
               largest + 1, large, kSigmaSpread, std::ldexp(1.0, kSigmaSpread),
               smallest + 1, small);
  return false;
}

// v with three significant digits, trailing zeros kept ("84.0") and no
// point left bare ("872").
void three_digits(char* text, const int size, const double v) {
  const int length =
      std::snprintf(text, static_cast<std::size_t>(size), "%#.3g", v);
  if (length > 0 && length < size && text[length - 1] == '.') {
    text[length - 1] = '\0';
  }
}

// The line that says the printed coefficients lose the fit, and where.
void write_printed_warning(std::FILE* errout, const PrintedLoss& loss) {
  char at[32];
  char printed[32];
  char fitted[32];
  write_shortest(at, sizeof at, loss.x);
  three_digits(printed, sizeof printed, loss.printed);
  three_digits(fitted, sizeof fitted, loss.fitted);
  std::fprintf(errout,
               "lsqpoly: warning: the coefficients as printed lose the fit: "
               "at x = %s they give %s where the fit gives %s; --digits %d "
               "prints enough digits\n",
               at, printed, fitted, loss.enough);
}

// Whether the options ask for more than the coefficient line.
bool asks_more(const FitOptions& options) {
  return options.stats || options.residuals || options.at_count > 0;
}

// The largest bound of the relative error of the standard errors the run
// prints: those of the coefficients and of the fitted values at new x.
double statistics_error(const FitOptions& options, const int m1,
                        FitStorage& storage) {
  double worst = storage.statistics.relative_error;
  for (int k = 0; k < options.at_count; k++) {
    double relative = 0.0;
    fit_error_at(m1, options.at[k], storage.statistics, storage.statistics_work,
                 storage.work, relative);
    worst = relative > worst || std::isnan(relative) ? relative : worst;
  }
  return worst;
}

// Writes what the options ask for after the coefficient line.
void write_more(std::FILE* out, const FitOptions& options, const int n,
                const int m1, const double* x, const double* y,
                const FitStorage& storage) {
  const Statistics& st = storage.statistics;
  // A table of CSV holds the standard errors itself.
  if (options.stats && options.format != Format::kCsv) {
    write_statistics(out, n, m1, storage.P, st, options.digits);
  }
  if (options.residuals) {
    write_point_residuals(out, n, m1, x, y, st.high, &st.low, unscaled_rss(st),
                          options.digits, options.sigma);
  }
  write_values_at(out, m1, st.high, &st.low, options.at, options.at_count,
                  options.stats ? &st : nullptr, storage.statistics_work,
                  storage.work, options.digits);
}

// The note a picture of a fit with outcome o carries: the warning, or null.
const char* plot_note(const Outcome o) {
  switch (o) {
    case Outcome::kInaccurate:
      return "Warning: the coefficients are not proven to a millionth of the "
             "largest; the curve may be off (see the warning on standard "
             "error)";
    case Outcome::kUnverified:
      return "Warning: no error bound of the coefficients could be "
             "established; the curve may be off (see the warning on "
             "standard error)";
    case Outcome::kTooFewAbscissas:
    case Outcome::kNotFinite:
    case Outcome::kInversionFailed:
      return "Non-determination: no polynomial of this degree is drawn (the "
             "reason is on standard error)";
    case Outcome::kFit:
      break;
  }
  return nullptr;
}

// The picture of the one fit of the n points of storage (its statistics
// computed) or, where there is none, of the points alone.
void write_fit_plot(const FitOptions& options, const int n, const int m1,
                    FitStorage& storage) {
  const Solution& s = storage.s;
  const bool fit = s.outcome == Outcome::kFit ||
                   s.outcome == Outcome::kInaccurate ||
                   s.outcome == Outcome::kUnverified;
  const Statistics& st = storage.statistics;
  PlotCurve curve{m1,  st.high, st.extended ? st.low : nullptr,
                  &st, m1 - 1,  s.outcome != Outcome::kFit};
  PlotFit picture;
  picture.n = n;
  picture.x = storage.points->x;
  picture.y = storage.points->y;
  picture.curves = &curve;
  picture.count = fit ? 1 : 0;
  picture.strongest = fit ? 0 : -1;
  picture.stats = options.stats;
  picture.note = plot_note(s.outcome);
  picture.source = options.input.file;
  write_plot(options.plot, picture, *storage.plot);
}

// The table of the fits of a range of degrees to the n points of storage,
// weighted by w when not null; the exit status.
int run_degrees(const int n, std::FILE* out, std::FILE* errout,
                const FitOptions& options, const Weights* w,
                FitStorage& storage) {
  PointArrays& points = *storage.points;
  errno = 0;
  const int count = options.last_degree - options.first_degree + 1;
  // The sums of the highest degree serve every lower one.
  prepare_fits(n, options.last_degree + 1, points.x, points.y, storage.work, w);
  for (int i = 0; i < count; i++) {
    DegreeFit& row = storage.degrees[i];
    row.degree = options.first_degree + i;
    fit_degree(n, points.x, points.y, options.refine, points.scratch,
               storage.work, storage.P, storage.statistics_work,
               i > 0 ? &storage.degrees[i - 1] : nullptr, row, w);
  }
  storage.work.prepared = 0;
  write_degrees(out, storage.degrees, count, options.digits, options.refine);
  if (options.plot != nullptr) {
    PlotCurve curves[kOrder];
    int drawn = 0;
    int strongest = -1;
    const int best = lowest_press(storage.degrees, count);
    for (int i = 0; i < count; i++) {
      const DegreeFit& row = storage.degrees[i];
      if (!fitted(row)) {
        continue;
      }
      strongest = i == best ? drawn : strongest;
      curves[drawn++] = {
          row.degree + 1, row.st.high, row.st.extended ? row.st.low : nullptr,
          &row.st,        row.degree,  !row.quiet};
    }
    PlotFit picture;
    picture.n = n;
    picture.x = points.x;
    picture.y = points.y;
    picture.curves = curves;
    picture.count = drawn;
    picture.strongest = strongest;
    picture.degrees = true;
    picture.first_degree = options.first_degree;
    picture.last_degree = options.last_degree;
    picture.source = options.input.file;
    picture.note = drawn == 0 ? "Non-determination: no degree of the range "
                                "could be fitted"
                              : nullptr;
    write_plot(options.plot, picture, *storage.plot);
  }
  return numdemo::output_written(out, errout, "lsqpoly", "the result") ? 0 : 1;
}

// The lines on errout before a fit's coefficients: its own warning, the
// printed digits' loss, and those of the statistics the options ask for.
void write_warnings(std::FILE* errout, const FitOptions& options, const int n,
                    const int m1, FitStorage& storage) {
  const Solution& s = storage.s;
  const VectorT& P = storage.P;
  write_warning(errout, s, m1, P, options.refine);
  PrintedLoss loss{};
  if (options.format == Format::kLine &&
      printed_loses_fit(n, m1, storage.points->x, storage.points->y, P, s.bound,
                        options.digits, loss)) {
    write_printed_warning(errout, loss);
  }
  if (options.stats) {
    write_statistics_warning(errout, statistics_error(options, m1, storage), s,
                             storage.statistics, options.refine);
  }
  if ((options.stats || options.residuals) && storage.statistics.beyond_range) {
    std::fputs(
        "lsqpoly: warning: the sum of ((y-p(x))/sigma)^2 lies beyond the "
        "range of double precision, so it and the residual standard error "
        "print as 0 or inf or lose digits: sigma is far smaller or larger "
        "than the scatter of y about the fit\n",
        errout);
  }
}

}  // namespace

void write_term(std::FILE* out, const int i, const double c, const int digits) {
  // One call to printf a term where it spells the number as number_text
  // does: each call costs its parsing of the format.
  if (!numdemo::printf_spells(c)) {
    const numdemo::NumberText t = numdemo::number_text(c, digits);
    if (i > 0) {
      std::fprintf(out, "+ x^%d*%s ", i, t.text);
    } else {
      std::fprintf(out, "%s ", t.text);
    }
  } else if (digits > 0 && i > 0) {
    std::fprintf(out, "+ x^%d*%.*e ", i, digits - 1, c);
  } else if (digits > 0) {
    std::fprintf(out, "%.*e ", digits - 1, c);
  } else if (i > 0) {
    std::fprintf(out, "+ x^%d*%f ", i, c);
  } else {
    std::fprintf(out, "%f ", c);
  }
}

int run_fit(std::FILE* in, std::FILE* out, std::FILE* errout,
            const FitOptions& options, FitStorage& storage,
            const numdemo::Console& console) {
  PointArrays& points = *storage.points;
  double* x = points.x;
  double* y = points.y;
  VectorT& P = storage.P;
  Solution& s = storage.s;
  int n = 0;
  int m = 0;
  if (console.input_is_terminal) {
    // One line of an 80-column console each.
    std::fputs(options.input.degree < 0
                   ? "lsqpoly: type the number of points, the points x,y and "
                     "the degree (see --help)\n"
#ifdef _WIN32
                   : "lsqpoly: type the points, one x,y a line, and end them "
                     "with Ctrl-Z and Enter\n",
#else
                   : "lsqpoly: type the points, one x,y or x y a line, and end "
                     "them with Ctrl-D\n",
#endif
               errout);
  }
  InputLayout layout{};
  if (!read_input(in, errout, options.input, kMaxPoints, x, y, n, m,
                  options.sigma ? points.sigma : nullptr, &layout)) {
    return 1;
  }
  Weights weights{};
  if (options.sigma && !weights_or_refusal(n, points.sigma, points.weight_hi,
                                           points.weight_lo, weights, errout)) {
    return 1;
  }
  const Weights* w = options.sigma ? &weights : nullptr;
  if (options.first_degree >= 0) {
    return run_degrees(n, out, errout, options, w, storage);
  }
  const int m1 = m + 1;

  // A C library may fail at the first write rather than at the flush (the
  // Windows one does), so errno is cleared before any; the explanation
  // keeps the errno of its first failed write, which later arithmetic
  // might overwrite.
  errno = 0;
  Explanation e{out, n, m1, x, y, {}, options.refine};
  if (options.input.degree >= 0) {
    e.layout = &layout;
    e.columns = options.input.columns;
  }
  if (w != nullptr) {
    e.sigma = points.sigma;
    e.weight = w->hi;
    e.weight_exponent = w->exponent;
  }
  const FitObserver observer = explanation_observer(e);
  solve_fit(n, m1, x, y, points.scratch, storage.work, P, s,
            options.explain ? &observer : nullptr, options.refine,
            options.digits, w);
  switch (s.outcome) {
    case Outcome::kTooFewAbscissas:
    case Outcome::kNotFinite:
    case Outcome::kInversionFailed:
      if (options.explain && !written(e, errout)) {
        return 1;
      }
      std::fputs("Non-determination\n", errout);
      // The reason names how many distinct x there are, which the solve
      // counted only up to m1.
      if (s.outcome == Outcome::kInversionFailed) {
        s.distinct = distinct_abscissas(n, x, points.scratch);
      }
      write_reason(errout, s, n, m1, options.refine);
      if (options.plot != nullptr) {
        write_fit_plot(options, n, m1, storage);
      }
      return 0;
    case Outcome::kFit:
    case Outcome::kInaccurate:
    case Outcome::kUnverified:
      break;
  }
  if (options.explain) {
    write_conclusion(e, P, s);
    if (e.write_error.first != 0) {
      return written(e, errout) ? 0 : 1;
    }
  }

  const bool more = asks_more(options);
  if (more || options.plot != nullptr) {
    fit_statistics(n, m1, x, y, P, s, storage.work, storage.statistics_work,
                   storage.statistics, w);
  }

  // The warnings go first, so that at a console they stand above the
  // coefficients rather than after them on their line.
  std::fflush(out);
  write_warnings(errout, options, n, m1, storage);
  if (options.format != Format::kLine) {
    write_formatted(out, options.format, m1, P, s.bound,
                    options.stats ? &storage.statistics : nullptr);
  } else {
    write_coefficients(out, m1, P, options.digits);
    if (more || console.output_is_terminal) {
      std::fputc('\n', out);
    }
  }
  if (more) {
    write_more(out, options, n, m1, x, y, storage);
  }
  if (options.plot != nullptr) {
    write_fit_plot(options, n, m1, storage);
  }
  return written(e, errout) ? 0 : 1;
}

}  // namespace lsqpoly
