#include "fit.hpp"

#include <cerrno>
#include <cmath>

#include "explain.hpp"
#include "format.hpp"
#include "output.hpp"

namespace lsqpoly {

namespace {

const char* plural(const int count) { return count == 1 ? "" : "s"; }

constexpr const char* kRemedy =
    "shift x towards 0 (subtract their mean) or rescale it";

// The line after "Non-determination" that says why; nothing for a fit.
void write_reason(std::FILE* errout, const Solution& s, const int n,
                  const int m1) {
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
      std::fprintf(errout,
                   "lsqpoly: the %d distinct x values would determine the "
                   "polynomial, but its normal equations are too badly "
                   "conditioned to solve in double precision; %s\n",
                   s.distinct, kRemedy);
      break;
    case Outcome::kFit:
    case Outcome::kInaccurate:
    case Outcome::kUnverified:
      break;
  }
}

// The line before the coefficients of a fit that may be inaccurate; nothing
// for a trusted fit.
void write_warning(std::FILE* errout, const Solution& s) {
  const ErrorBound& b = s.bound;
  switch (s.outcome) {
    case Outcome::kInaccurate:
      std::fprintf(errout,
                   "lsqpoly: warning: the coefficients may be off by up to "
                   "%.1e",
                   b.largest);
      if (b.relative < HUGE_VAL) {
        std::fprintf(errout, " (relative to the largest coefficient: %.1e)",
                     b.relative);
      } else {
        std::fputs(" (as much as the largest coefficient, or more)", errout);
      }
      if (b.large_data) {
        std::fputs(
            ": the data are large next to the fitted polynomial (most of y "
            "is residual), so rounding in the sums of x^i*y dominates; check "
            "that a polynomial of this degree suits the data\n",
            errout);
      } else {
        std::fprintf(errout,
                     ": the normal equations are too badly conditioned for "
                     "double precision; %s\n",
                     kRemedy);
      }
      break;
    case Outcome::kUnverified:
      std::fputs(
          "lsqpoly: warning: the coefficients may be inaccurate: no error "
          "bound can be established, as ",
          errout);
      if (b.status == BoundStatus::kSingular) {
        std::fprintf(errout,
                     "the normal equations are too badly conditioned for "
                     "double precision; %s\n",
                     kRemedy);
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
  if (e.write_errno != 0) {
    errno = e.write_errno;
  }
  return numdemo::output_written(e.out, errout, "lsqpoly", "the result");
}

}  // namespace

void write_term(std::FILE* out, const int i, const double c) {
  if (i > 0) {
    std::fprintf(out, "+ x^%d*", i);
  }
  numdemo::write_fixed(out, c);
  std::fputc(' ', out);
}

int run_fit(std::FILE* in, std::FILE* out, std::FILE* errout,
            const FitOptions& options, FitStorage& storage,
            const Console& console) {
  double* x = storage.x;
  double* y = storage.y;
  VectorT& P = storage.P;
  Solution& s = storage.s;
  int n = 0;
  int m = 0;
  if (console.input_is_terminal) {
    std::fputs(options.input.degree < 0
                   ? "lsqpoly: type the number of points, the points as x,y "
                     "and the degree, separated by blanks or line ends "
                     "('lsqpoly --help' says more)\n"
                   : "lsqpoly: type the points, one x,y or x y a line, and "
                     "end them with Ctrl-D (Ctrl-Z and Enter on Windows)\n",
               errout);
  }
  if (!read_input(in, errout, options.input, kMaxPoints, x, y, n, m)) {
    return 1;
  }
  const int m1 = m + 1;

  // A C library may fail at the first write rather than at the flush (the
  // Windows one does), so errno is cleared before any; the explanation
  // keeps the errno of its first failed write, which later arithmetic
  // might overwrite.
  errno = 0;
  Explanation e{out, n, m1, x, y, 0};
  const FitObserver observer = explanation_observer(e);
  solve_fit(n, m1, x, y, storage.scratch, storage.work, P, s,
            options.explain ? &observer : nullptr);
  switch (s.outcome) {
    case Outcome::kTooFewAbscissas:
    case Outcome::kNotFinite:
    case Outcome::kInversionFailed:
      if (options.explain && !written(e, errout)) {
        return 1;
      }
      std::fputs("Non-determination\n", errout);
      write_reason(errout, s, n, m1);
      return 0;
    case Outcome::kFit:
    case Outcome::kInaccurate:
    case Outcome::kUnverified:
      break;
  }
  if (options.explain) {
    write_conclusion(e, P, s);
  }

  // The warning goes first, so that at a console it stands above the
  // coefficients rather than after them on their line.
  std::fflush(out);
  write_warning(errout, s);
  for (int i = 0; i < m1; i++) {
    write_term(out, i, P[i]);
  }
  if (console.output_is_terminal) {
    std::fputc('\n', out);
  }
  return written(e, errout) ? 0 : 1;
}

}  // namespace lsqpoly
