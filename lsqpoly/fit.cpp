#include "fit.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "input.hpp"

namespace {

// Pivots smaller than this in absolute value stop the inversion.
constexpr double kPivotTolerance = 1e-20;

// The largest row sum of magnitudes of the leading m1 x m1 block; NaN when
// an entry is NaN.
double norm_inf(const int m1, const MatrixT& a) {
  double norm = 0.0;
  for (int i = 0; i < m1; i++) {
    double row = 0.0;
    for (int j = 0; j < m1; j++) {
      row += std::fabs(a[i][j]);
    }
    if (!(row <= norm)) {
      norm = row;
    }
  }
  return norm;
}

bool all_finite(const int m1, const MatrixT& a) {
  for (int i = 0; i < m1; i++) {
    for (int j = 0; j < m1; j++) {
      if (!std::isfinite(a[i][j])) {
        return false;
      }
    }
  }
  return true;
}

const char* plural(const int count) { return count == 1 ? "" : "s"; }

constexpr const char* kRemedy =
    "shift x towards 0 (subtract their mean) or rescale it";

// The line after "Non-determination" that says why.
void write_reason(std::FILE* errout, const Solution& s, const int m1) {
  const int m = m1 - 1;
  switch (s.outcome) {
    case Outcome::kTooFewAbscissas:
      if (s.distinct == 0) {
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
    default:
      std::fprintf(errout,
                   "lsqpoly: the %d distinct x values would determine the "
                   "polynomial, but its normal equations are too badly "
                   "conditioned to solve in double precision; %s\n",
                   s.distinct, kRemedy);
      break;
  }
}

// The line before the coefficients of a fit that may be inaccurate.
void write_warning(std::FILE* errout, const Solution& s) {
  if (!s.finite) {
    std::fputs(
        "lsqpoly: warning: the coefficients may be inaccurate: the normal "
        "equations hold inf or nan (an x value is inf or nan, or its powers "
        "overflow)\n",
        errout);
  } else if (!std::isfinite(s.condition)) {
    std::fprintf(errout,
                 "lsqpoly: warning: the coefficients may be inaccurate: the "
                 "condition number of the normal equations is not finite; "
                 "%s\n",
                 kRemedy);
  } else {
    std::fprintf(errout,
                 "lsqpoly: warning: the coefficients may be inaccurate: the "
                 "normal equations have condition number %.1e, too large for "
                 "double precision; %s\n",
                 s.condition, kRemedy);
  }
}

}  // namespace

int distinct_abscissas(const int n, const VectorT& x) {
  int count = 0;
  for (int k = 0; k < n; k++) {
    bool seen = false;
    for (int j = 0; j < k && !seen; j++) {
      seen = (x[j] == x[k]);
    }
    if (!seen) {
      count++;
    }
  }
  return count;
}

double condition_number(const int m1, const MatrixT& A, const MatrixT& A_inv) {
  return norm_inf(m1, A) * norm_inf(m1, A_inv);
}

void solve_fit(const int n, const int m1, const VectorT& x, const VectorT& y,
               VectorT& P, Solution& s) {
  // The normal equations, in static storage and rewritten in the part each
  // fit uses. A_saved keeps the matrix that the inversion destroys.
  static MatrixT A;
  static MatrixT A_saved;
  static MatrixT A_inv;
  static VectorT B;

  s = Solution{Outcome::kFit, distinct_abscissas(n, x), true, 0.0};
  // Never for m1 <= 0: the empty system is solved trivially.
  if (s.distinct < m1) {
    s.outcome = Outcome::kTooFewAbscissas;
    return;
  }

  generate_A(n, m1, x, A);
  generate_B(n, m1, x, y, B);
  for (int i = 0; i < m1; i++) {
    for (int j = 0; j < m1; j++) {
      A_saved[i][j] = A[i][j];
    }
  }
  s.finite = all_finite(m1, A_saved);

  double det_A = 0.0;
  int err = 0;
  matrix_inverse(m1, A, kPivotTolerance, A_inv, det_A, err);

  // A NaN determinant fails the comparison and rejects the fit too.
  if (err != 0 || !(det_A > 0.0)) {
    s.outcome = s.finite ? Outcome::kInversionFailed : Outcome::kNotFinite;
    return;
  }

  matrixProduct(m1, m1, A_inv, B, P);
  s.condition = condition_number(m1, A_saved, A_inv);
  // A normal matrix with inf or nan has an estimate that is not finite.
  if (!(s.condition * kUnitRoundoff <= kWarnThreshold)) {
    s.outcome = Outcome::kIllConditioned;
  }
}

void write_term(std::FILE* out, const int i, const double c) {
  if (std::isnan(c)) {
    if (i > 0) {
      std::fprintf(out, "+ x^%d*", i);
    }
    std::fputs("nan ", out);
  } else if (i == 0) {
    std::fprintf(out, "%f ", c);
  } else {
    std::fprintf(out, "+ x^%d*%f ", i, c);
  }
}

int run_fit(std::FILE* in, std::FILE* out, std::FILE* errout) {
  // The data set and the coefficients, in static storage.
  static VectorT x;
  static VectorT y;
  static VectorT P;
  int n = 0;
  int m = 0;
  if (!read_input(in, errout, x, y, n, m)) {
    return 1;
  }
  const int m1 = m + 1;

  Solution s{};
  solve_fit(n, m1, x, y, P, s);
  if (s.outcome != Outcome::kFit && s.outcome != Outcome::kIllConditioned) {
    std::fputs("Non-determination\n", errout);
    write_reason(errout, s, m1);
    return 0;
  }

  // The warning goes first, so that at a console it stands above the
  // coefficients rather than after them on their line.
  if (s.outcome == Outcome::kIllConditioned) {
    write_warning(errout, s);
  }
  // A C library may fail at the first write rather than at the flush (the
  // Windows one does), so errno is cleared before any.
  errno = 0;
  for (int i = 0; i < m1; i++) {
    write_term(out, i, P[i]);
  }
  if (std::fflush(out) != 0 || std::ferror(out) != 0) {
    const int e = errno;
    std::fprintf(errout, "lsqpoly: cannot write the result: %s\n",
                 e != 0 ? std::strerror(e) : "write error");
    return 1;
  }
  return 0;
}
