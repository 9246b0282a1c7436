// The exact least-squares solution of a data set, and the judgement of
// lsqpoly's fit and bound against it.

#include "accuracy.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "format.hpp"
#include "input.hpp"

namespace accuracy {

namespace {

// The exact value of a decimal "d.de±x" as format_bound writes it; inf for
// "inf".
Rational decimal_value(const char* text, bool& infinite) {
  infinite = std::strcmp(text, "inf") == 0;
  if (infinite) {
    return {0};
  }
  // Reads fixed positions, so the text must have one digit on each side of the point: "1.3e-05"
  // gives units 13 and e = -5 - 1 = -6, hence 13 / 10^6, exactly 0.000013.
  const long units = 10L * (text[0] - '0') + (text[2] - '0');
  const long e = std::strtol(text + 4, nullptr, 10) - 1;
  Rational power(1);
  for (long i = 0; i < (e < 0 ? -e : e); i++) {
    power *= 10;
  }
  if (e < 0) {
    return Rational(units) / power;
  }
  return Rational(units) * power;
}

// A double as M 2^E with M an integer of at most 53 bits (0 for 0).
struct Dyadic {
  mpz_class m;
  long e;
};

// v must be finite; exact_coefficients checks that before it calls this. A double has at most 53
// significant bits, so scaling f by 2^53 leaves no fraction for the conversion to mpz_class to cut
// off. For 1.5, frexp gives 0.75 and 1, so m = 3 * 2^51 and e = -52. m is not reduced to an odd
// number.
Dyadic dyadic(const double v) {
  int e = 0;
  const double f = std::frexp(v, &e);  // v = f 2^e, 1/2 <= |f| < 1
  Dyadic d{mpz_class(std::ldexp(f, 53)), static_cast<long>(e) - 53};
  return d;
}

// The smallest exponent of the terms of each sum: of x^p, p = 0 ... top
// (sums.size() - 1), and of x^i y, i < rhs.size().
struct Exponents {
  std::vector<long> sums;
  std::vector<long> rhs;
};

// Lowers low to e where e is lower, or where no exponent was seen yet.
void lower(long& low, char& seen, const long e) {
  // low starts at 0, which is itself a possible exponent, so seen tells a real one from the
  // starting value.
  if (seen == 0 || e < low) {
    low = e;
    seen = 1;
  }
}

// Must pass over the same terms as integer_sums: a term skipped here but added there could lie
// below the minimum, and its shift would turn negative.
void lowest_exponents(const std::vector<Dyadic>& xs,
                      const std::vector<Dyadic>& ys, Exponents& low) {
  std::vector<char> seen(low.sums.size(), 0);
  std::vector<char> rhs_seen(low.rhs.size(), 0);
  for (std::size_t k = 0; k < xs.size(); k++) {
    for (std::size_t p = 0; p < low.sums.size(); p++) {
      // For x = 0 only x^0 = 1 adds anything, and the exponent -53 that dyadic gives to 0 must not
      // count as that of a real term.
      if (p > 0 && xs[k].m == 0) {
        break;
      }
      const long e = static_cast<long>(p) * xs[k].e;
      lower(low.sums[p], seen[p], e);
      // A y of 0 adds nothing to the right-hand side. If every y is 0, the exponent stays 0 and so
      // does the sum.
      if (p < low.rhs.size() && ys[k].m != 0) {
        lower(low.rhs[p], rhs_seen[p], e + ys[k].e);
      }
    }
  }
}

// The sums of x^p and x^i y in integers, each term shifted to its sum's
// smallest exponent.
void integer_sums(const std::vector<Dyadic>& xs, const std::vector<Dyadic>& ys,
                  const Exponents& low, std::vector<mpz_class>& sums,
                  std::vector<mpz_class>& rhs) {
  mpz_class term;
  for (std::size_t k = 0; k < xs.size(); k++) {
    mpz_class power = 1;
    for (std::size_t p = 0; p < sums.size(); p++) {
      if (p > 0 && xs[k].m == 0) {
        break;
      }
      const long e = static_cast<long>(p) * xs[k].e;
      // The shift is never negative, as low holds the minimum over the same terms. For x = 1.5 and
      // 3 the exponents are -52 and -51: the second term is shifted by 1, and the sum 9 * 2^51 at
      // 2^-52 is 4.5.
      mpz_mul_2exp(term.get_mpz_t(), power.get_mpz_t(),
                   static_cast<mp_bitcnt_t>(e - low.sums[p]));
      sums[p] += term;
      if (p < rhs.size() && ys[k].m != 0) {
        term = power * ys[k].m;
        mpz_mul_2exp(term.get_mpz_t(), term.get_mpz_t(),
                     static_cast<mp_bitcnt_t>(e + ys[k].e - low.rhs[p]));
        rhs[p] += term;
      }
      // power holds only the integer part m^p; its exponent p * e is worked out apart, so no
      // fraction arises in the loop.
      power *= xs[k].m;
    }
  }
}

// z 2^e, exactly.
Rational times_power_of_two(const mpz_class& z, const long e) {
  Rational r(z);
  // GMP's shift counts are unsigned, so the sign of e chooses between multiplying and dividing.
  if (e >= 0) {
    mpq_mul_2exp(r.get_mpq_t(), r.get_mpq_t(), static_cast<mp_bitcnt_t>(e));
  } else {
    mpq_div_2exp(r.get_mpq_t(), r.get_mpq_t(), static_cast<mp_bitcnt_t>(-e));
  }
  return r;
}

}  // namespace

// On success rhs holds the solution. On false both arguments are left partly eliminated, so a
// caller that still needs them must pass copies.
bool solve_exact(RationalMatrix& a, std::vector<Rational>& rhs) {
  const std::size_t n = rhs.size();
  for (std::size_t k = 0; k < n; k++) {
    std::size_t p = k;
    // Without rounding any pivot other than 0 serves, so the first one found is taken rather than
    // the largest.
    while (p < n && a[p][k] == 0) {
      p++;
    }
    // No pivot is left in this column, so a is singular. For the unweighted sums of powers this
    // means fewer distinct x than coefficients.
    if (p == n) {
      return false;
    }
    std::swap(a[p], a[k]);
    std::swap(rhs[p], rhs[k]);
    for (std::size_t i = 0; i < n; i++) {
      if (i != k && a[i][k] != 0) {
        const Rational factor = a[i][k] / a[k][k];
        // Row k is already 0 to the left of column k, so the subtraction can start there. factor
        // was copied first because the step j = k clears a[i][k].
        for (std::size_t j = k; j < n; j++) {
          a[i][j] -= factor * a[k][j];
        }
        rhs[i] -= factor * rhs[k];
      }
    }
  }
  for (std::size_t i = 0; i < n; i++) {
    rhs[i] /= a[i][i];
  }
  return true;
}

// The three outcomes without a fit share one text, so a table does not tell them apart. The "?" is
// reached only by a value outside the enumerators.
const char* verdict(const Outcome o) {
  switch (o) {
    case Outcome::kFit:
      return "fit";
    case Outcome::kInaccurate:
      return "warning";
    case Outcome::kUnverified:
      return "warning, no bound";
    case Outcome::kTooFewAbscissas:
    case Outcome::kNotFinite:
    case Outcome::kInversionFailed:
      return "Non-determination";
  }
  return "?";
}

namespace {

// The exact least-squares coefficients of a weighted data set, the weights
// 1 / sigma^2 and the sums in rationals.
bool exact_weighted_coefficients(const DataSet& d, std::vector<Rational>& c) {
  const std::size_t m1 = static_cast<std::size_t>(d.m) + 1;
  // Entry (i, j) of the normal matrix is the sum of x^(i+j), so powers up to 2m are needed: for
  // degree 2, m1 = 3 and top = 4.
  const std::size_t top = 2 * m1 - 2;
  std::vector<Rational> power_sums(top + 1, Rational(0));
  c.assign(m1, Rational(0));
  for (int k = 0; k < d.n; k++) {
    const Rational sigma(d.sigma[k]);
    // sigma must be finite and not 0, as a rational has no infinity and GMP does not divide by
    // zero.
    Rational term = 1 / (sigma * sigma);
    const Rational x(d.x[k]);
    const Rational y(d.y[k]);
    // term runs through w x^p for the weight w. c collects the right-hand side here, and
    // solve_exact later replaces it with the coefficients.
    for (std::size_t p = 0; p <= top; p++) {
      power_sums[p] += term;
      if (p < m1) {
        c[p] += term * y;
      }
      term *= x;
    }
  }
  RationalMatrix a(m1, std::vector<Rational>(m1));
  for (std::size_t i = 0; i < m1; i++) {
    for (std::size_t j = 0; j < m1; j++) {
      a[i][j] = power_sums[i + j];
    }
  }
  return solve_exact(a, c);
}

}  // namespace

bool exact_coefficients(const DataSet& d, std::vector<Rational>& c) {
  for (int k = 0; k < d.n; k++) {
    // Inf and nan have no rational value, so they must be turned away before either path converts
    // the data.
    if (!std::isfinite(d.x[k]) || !std::isfinite(d.y[k])) {
      return false;
    }
  }
  if (d.weighted) {
    return exact_weighted_coefficients(d, c);
  }
  const std::size_t m1 = static_cast<std::size_t>(d.m) + 1;
  const std::size_t top = 2 * m1 - 2;
  // Each double v is an integer times a power of two, M 2^E, and so is each
  // power x^p and product x^i y: the sums are taken in integers, each term
  // shifted to the smallest exponent of its sum.
  std::vector<Dyadic> xs;
  std::vector<Dyadic> ys;
  xs.reserve(static_cast<std::size_t>(d.n));
  ys.reserve(static_cast<std::size_t>(d.n));
  for (int k = 0; k < d.n; k++) {
    xs.push_back(dyadic(d.x[k]));
    ys.push_back(dyadic(d.y[k]));
  }
  Exponents low{std::vector<long>(top + 1, 0), std::vector<long>(m1, 0)};
  lowest_exponents(xs, ys, low);
  std::vector<mpz_class> sums(top + 1, 0);
  std::vector<mpz_class> rhs(m1, 0);
  integer_sums(xs, ys, low, sums, rhs);
  c.assign(m1, 0);
  for (std::size_t i = 0; i < m1; i++) {
    c[i] = times_power_of_two(rhs[i], low.rhs[i]);
  }
  std::vector<Rational> power_sums(top + 1);
  for (std::size_t p = 0; p <= top; p++) {
    power_sums[p] = times_power_of_two(sums[p], low.sums[p]);
  }
  RationalMatrix a(m1, std::vector<Rational>(m1));
  for (std::size_t i = 0; i < m1; i++) {
    for (std::size_t j = 0; j < m1; j++) {
      a[i][j] = power_sums[i + j];
    }
  }
  return solve_exact(a, c);
}

// An unverified fit counts as fitted although it has no bound, so evaluate tests the bound's
// status separately.
bool fitted(const Outcome o) {
  switch (o) {
    case Outcome::kFit:
    case Outcome::kInaccurate:
    case Outcome::kUnverified:
      return true;
    case Outcome::kTooFewAbscissas:
    case Outcome::kNotFinite:
    case Outcome::kInversionFailed:
      return false;
  }
  return false;
}

// Compares the printed text, not v, since rounding to two digits may go down: with "1.3e-05"
// printed, an exact error of 1.34e-05 gives true even if v itself is larger.
bool printed_below(const double v, const Rational& error) {
  char text[32];
  numdemo::format_bound(text, sizeof text, v);
  bool infinite = false;
  const Rational printed = decimal_value(text, infinite);
  return !infinite && printed < error;
}

// The exact solution does not depend on refine, so a caller judging both ways of fitting can work
// it out once and pass it in.
Result evaluate(const DataSet& d, const bool refine,
                const std::vector<Rational>* exact, const bool determined) {
  Result r{};
  const Fitted f = fit(d, refine);
  std::copy(std::begin(f.P), std::end(f.P), std::begin(r.P));
  r.s = f.s;
  if (exact != nullptr) {
    r.exact = *exact;
    r.determined = determined;
  } else {
    r.determined = exact_coefficients(d, r.exact);
  }
  r.error = -1.0;
  if (!r.determined || !fitted(r.s.outcome)) {
    return r;
  }
  Rational worst(0);
  Rational size(0);
  bool finite = true;
  const ErrorBound& b = r.s.bound;
  const bool bounded = b.status == BoundStatus::kBounded;
  for (std::size_t i = 0; i < r.exact.size(); i++) {
    // Such a coefficient cannot become a rational. Leaving the loop makes worst and size
    // incomplete, so the code below uses them only when finite holds.
    if (!std::isfinite(r.P[i])) {
      finite = false;
      break;
    }
    const Rational e = abs(Rational(r.P[i]) - r.exact[i]);
    if (bounded && e > Rational(b.coefficient[i])) {
      r.beyond_bound = true;
    }
    if (bounded && printed_below(b.coefficient[i], e)) {
      r.printed_below = true;
    }
    // The relative error is the largest coefficient error over the largest exact coefficient, not
    // the worst quotient: exact values 100 and 0.001 with errors 0 and 0.001 give 0.00001.
    worst = e > worst ? e : worst;
    size = abs(r.exact[i]) > size ? abs(r.exact[i]) : size;
  }
  r.absolute_error = finite ? Rational(worst).get_d() : HUGE_VAL;
  if (bounded && finite && printed_below(b.largest, worst)) {
    r.printed_below = true;
  }
  if (!finite) {
    r.error = HUGE_VAL;
    // A bounded fit claims a finite error, which an infinite or nan coefficient contradicts.
    r.beyond_bound = r.beyond_bound || bounded;
  } else if (size == 0) {
    // With all exact coefficients 0 there is no size to divide by: only an exact hit counts as
    // error 0.
    r.error = worst == 0 ? 0.0 : HUGE_VAL;
  } else {
    r.error = Rational(worst / size).get_d();
    if (bounded && b.relative < HUGE_VAL &&
        printed_below(b.relative, worst / size)) {
      r.printed_below = true;
    }
  }
  // get_d rounds toward zero, so a finite quotient is never overstated and an excess found here is
  // real.
  if (bounded && r.error > b.relative) {
    r.beyond_bound = true;
  }
  return r;
}

std::string scientific(const double v) {
  // Callers pass -1 for "nothing to show". A nan needs its own test because it compares false with
  // 0.
  if (v < 0 || std::isnan(v)) {
    return "–";
  }
  if (std::isinf(v)) {
    return "∞";
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1e", v);
  return text;
}

double shown_bound(const Result& r) {
  return fitted(r.s.outcome) && r.s.bound.status == BoundStatus::kBounded
             ? r.s.bound.relative
             : -1.0;
}

// Sets the name even when the file cannot be opened. A weighting already in d is not reset here.
bool read_set(const std::string& path, const std::string& name, DataSet& d) {
  d.name = name;
  std::FILE* in = std::fopen(path.c_str(), "r");
  if (in == nullptr) {
    return false;
  }
  const bool ok = read_input(in, stderr, {}, kSetCapacity, d.x.data(),
                             d.y.data(), d.n, d.m);
  std::fclose(in);
  return ok;
}

}  // namespace accuracy
