/*
 * Builds pseudo-random least-squares problems from one 64-bit state and runs a problem through
 * solve_fit. Every draw passes through next and advances the caller's state, so a set depends on
 * all the draws before it, and adding, dropping or reordering a draw changes the sets that follow.
 * random_set first draws a small general set, then the branch for the kind adjusts, overwrites or
 * replaces it. The degree and the number of points are settled together, because several kinds
 * rely on a relation between the two.
 */
#include "lsqpoly_random.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "input.hpp"
#include "weights.hpp"

namespace lsqpoly {

namespace {

// splitmix64: the same numbers on every platform.
std::uint64_t next(std::uint64_t& state) {
  // The state itself is only a counter with an odd step, so it takes all 2^64 values before
  // repeating; the mixing works on the copy z. Unsigned overflow wraps by definition.
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27U)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31U);
}

// Uniform in [0, 1).
double uniform(std::uint64_t& state) {
  // Dropping 11 bits leaves 53, which a double holds exactly, so the largest result is 1 - 2^-53
  // and never 1.
  return static_cast<double>(next(state) >> 11U) * 0x1p-53;
}

// A whole number from lo to hi.
int pick(std::uint64_t& state, const int lo, const int hi) {
  // Both ends are included: for 1 to 4, a draw of 0.99 gives 1 + int(3.96) = 4. The cast truncates
  // a value that is never negative, so a negative lo works too.
  return lo + static_cast<int>(uniform(state) * (hi - lo + 1));
}

// 10 to a uniform power from lo to hi.
double decades(std::uint64_t& state, const double lo, const double hi) {
  // Uniform in the exponent, so each decade is equally likely: from -1 to 4, a draw of 0.5 gives
  // 10^1.5, about 32.
  return std::pow(10.0, lo + (hi - lo) * uniform(state));
}

// Sum of c[i] t^i for i <= m.
double polynomial(const double* c, const int m, const double t) {
  double v = 0;
  double power = 1;
  for (int i = 0; i <= m; i++) {
    v += c[i] * power;
    power *= t;
  }
  return v;
}

// Data whose least-squares polynomial is exactly 0, at x from offset with
// steps of scale or on an exact grid, with at most most points.
void exact_zero(DataSet& d, const double offset, const double scale,
                const int most, std::uint64_t& state) {
  const double factor = decades(state, -100, 100);
  if (uniform(state) < 0.5) {
    // Each abscissa twice, with opposite ordinates: every sum of
    // x^i y is exactly 0.
    const int distinct = std::min(d.m + pick(state, 1, 4), most / 2);
    // A degree m needs m + 1 distinct abscissas. With most = 11 and degree 5, distinct is cut to
    // 5, so the degree drops to 4 and n is 10.
    d.m = std::min(d.m, distinct - 1);
    d.n = 2 * distinct;
    for (int k = 0; k < distinct; k++) {
      const double x = offset + scale * (k + uniform(state));
      const double v = factor * (uniform(state) + 0.5);
      d.x[2 * k] = x;
      d.y[2 * k] = v;
      d.x[2 * k + 1] = x;
      d.y[2 * k + 1] = -v;
    }
  } else {
    // Equally spaced x near 0, within 16 steps of it and exact in double,
    // and (-1)^k C(n - 1, k), whose sums with every x^i, i < n - 1,
    // vanish.
    d.n = std::min(d.m + pick(state, 2, 4), most);
    // The alternating binomials cancel only against powers below n - 1. For n = 4 they are 1, -3,
    // 3, -1, which sum to 0 against 1, k and k^2 but not k^3, so the degree may be 2 at most.
    d.m = std::min(d.m, d.n - 2);
    const double step = std::ldexp(1.0, pick(state, -6, 6));
    const double first = step * pick(state, -16, 16);
    // Scaling by a power of two keeps the ordinates exact; any other factor could round them and
    // spoil the cancellation.
    const double power = std::ldexp(1.0, pick(state, -300, 300));
    double binomial = 1;
    for (int k = 0; k < d.n; k++) {
      d.x[k] = first + step * k;
      d.y[k] = (k % 2 == 0 ? power : -power) * binomial;
      // Multiplying before dividing keeps every step a whole number: for n = 5 the values run 1,
      // 4, 6, 4, 1.
      binomial = binomial * (d.n - 1 - k) / (k + 1);
    }
  }
}

}  // namespace

const char* kind_name(const Kind k) {
  switch (k) {
    case Kind::kOffsetScale:
      return "offsets and scales";
    case Kind::kNoisy:
      return "noisy";
    case Kind::kYearly:
      return "yearly";
    case Kind::kRepeated:
      return "repeated x";
    case Kind::kLargeY:
      return "y far larger than x";
    case Kind::kSmallY:
      return "y far smaller than x";
    case Kind::kTopOfRange:
      return "y near the top of the range";
    case Kind::kOrthogonal:
      return "large orthogonal residual";
    case Kind::kMixedSizes:
      return "mixed coefficient sizes";
    case Kind::kTinyAtHuge:
      return "tiny y at huge x";
    case Kind::kSubnormalY:
      return "subnormal y";
    case Kind::kUnderflowing:
      return "underflowing coefficients";
    case Kind::kExactZero:
      return "exact zero";
    case Kind::kManyPoints:
      return "many points";
  }
  return "?";
}

// The buffers take the column's size, which may exceed n, and live until solve_fit returns.
// solve_fit is given the number of coefficients, m + 1, not the degree. It gets weights only when
// the set is weighted and sigma_weights returns true, and a null pointer otherwise.
Fitted fit(const DataSet& d, const bool refine) {
  Fitted f;
  const auto size = static_cast<std::size_t>(d.x.size());
  std::vector<double> scratch(size);
  const auto work = std::make_unique<FitWork>();
  std::vector<double> hi(size);
  std::vector<double> lo(size);
  Weights w;
  int smallest = 0;
  int largest = 0;
  const bool weighted =
      d.weighted && sigma_weights(d.n, d.sigma.data(), hi.data(), lo.data(), w,
                                  smallest, largest);
  solve_fit(d.n, d.m + 1, d.x.data(), d.y.data(), scratch.data(), *work, f.P,
            f.s, nullptr, refine, 0, weighted ? &w : nullptr);
  return f;
}

void draw_sigma(DataSet& d, std::uint64_t& state) {
  constexpr int kSpreads[] = {0, 8, 60, 380};
  const int spread = kSpreads[pick(state, 0, 3)];
  const int scale = pick(state, -200, 200);
  d.weighted = true;
  d.sigma.resize(d.x.size());
  for (int k = 0; k < d.n; k++) {
    const int odd = 2 * pick(state, 0, 7) + 1;
    // The exponent stays within -390 to 390 and odd needs 4 bits, so sigma is exact and 1 /
    // sigma^2 stays in double's range. A spread of 8 around scale 10 gives powers 6 to 14.
    d.sigma[k] = std::ldexp(odd, scale + pick(state, 0, spread) - spread / 2);
  }
}

DataSet points_near_zero(const int n, const int m, std::uint64_t& state) {
  DataSet d;
  d.m = m;
  d.n = n;
  d.x.resize(n);
  d.y.resize(n);
  const double center = 3 * (2 * uniform(state) - 1);
  const double width = decades(state, -0.3, 0.5);
  // Room for degree 10, the highest m this function can take. All 11 are drawn whatever m is, so
  // the draws used depend on n alone.
  double c[11];
  std::generate(std::begin(c), std::end(c),
                [&state] { return 4 * uniform(state) - 2; });
  for (int k = 0; k < n; k++) {
    const double t = 2 * uniform(state) - 1;
    d.x[k] = center + width * t;
    // The polynomial is evaluated at t, not x. As x is a linear function of t, y is still a
    // polynomial of degree m in x, with values of moderate size.
    d.y[k] = polynomial(c, m, t) + 0.1 * (uniform(state) - 0.5);
  }
  return d;
}

DataSet random_set(const Kind kind, std::uint64_t& state) {
  DataSet d;
  const int top = std::min(5, kMaxDegree);
  const int most = std::min(11, kMaxPoints);
  d.m = pick(state, 1, top);
  // m + 2 points leave one more than the m + 1 coefficients, so the fit has a residual. The inner
  // min keeps the lower limit from passing most in a small build.
  d.n = pick(state, std::min(d.m + 2, most), most);
  double c[6];
  std::generate(std::begin(c), std::end(c),
                [&state] { return 4 * uniform(state) - 2; });
  const double offset = uniform(state) < 0.2 ? 0.0 : decades(state, -1.0, 4.0);
  const double scale = decades(state, -2.0, 2.0);
  const double noise = 0.1;
  for (int k = 0; k < d.n; k++) {
    // Each point falls in its own nth of the interval, which keeps the abscissas apart and in
    // order.
    const double t = (k + uniform(state)) / d.n;  // in [0, 1), increasing
    d.x[k] = offset + scale * 10 * t;
    d.y[k] = polynomial(c, d.m, t) + noise * (uniform(state) - 0.5);
  }
  switch (kind) {
    case Kind::kOffsetScale:
      break;
    case Kind::kNoisy:
      for (int k = 0; k < d.n; k++) {
        d.y[k] += 4 * (uniform(state) - 0.5);
      }
      break;
    case Kind::kYearly: {
      const int first = pick(state, 1900, 2020);
      for (int k = 0; k < d.n; k++) {
        d.x[k] = first + k;
        d.y[k] = 300 + 50 * polynomial(c, d.m, k / 10.0) + uniform(state) - 0.5;
      }
      break;
    }
    case Kind::kRepeated: {
      // m + 1 to m + 3 abscissas, the points spread over them.
      const int distinct = std::min(d.n, d.m + pick(state, 1, 3));
      for (int k = 0; k < d.n; k++) {
        const int at = k % distinct;
        d.x[k] = offset + scale * at;
        d.y[k] = polynomial(c, d.m, at / 10.0) + noise * (uniform(state) - 0.5);
      }
      break;
    }
    case Kind::kLargeY:
    case Kind::kSmallY:
    case Kind::kTopOfRange: {
      const double factor = kind == Kind::kLargeY ? decades(state, 5, 200)
                            : kind == Kind::kSmallY
                                ? decades(state, -200, -5)
                                : decades(state, 305, 307.5);
      for (int k = 0; k < d.n; k++) {
        d.y[k] *= factor;
      }
      break;
    }
    case Kind::kOrthogonal: {
      // Equally spaced x and the residual (-1)^k C(n - 1, k), whose sums
      // with every x^i, i < n - 1, vanish; scaled far above the polynomial.
      d.n = std::min(d.m + pick(state, 2, 4), most);
      const double big = decades(state, 2, 16);
      double binomial = 1;
      for (int k = 0; k < d.n; k++) {
        d.x[k] = offset + scale * k;
        d.y[k] =
            polynomial(c, d.m, k / 10.0) + (k % 2 == 0 ? big : -big) * binomial;
        binomial = binomial * (d.n - 1 - k) / (k + 1);
      }
      break;
    }
    case Kind::kMixedSizes: {
      double mixed[6];
      std::generate(std::begin(mixed), std::end(mixed), [&state] {
        return (uniform(state) < 0.5 ? -1 : 1) * decades(state, -8, 8);
      });
      for (int k = 0; k < d.n; k++) {
        // Evaluated at x itself, so the mixed sizes are those of the coefficients in x. This
        // overwrites the earlier noise, leaving only rounding as residual.
        d.y[k] = polynomial(mixed, d.m, d.x[k]);
      }
      break;
    }
    case Kind::kTinyAtHuge: {
      // x over [-10^e, 10^e], e from 30 to 54, and a degree whose highest
      // power sum stays within double's range.
      const double e = 30 + 24 * uniform(state);
      // The highest power sum holds x^(2m), so 2 e m is kept to 300: e = 30 allows degree 5, e =
      // 54 only degree 2.
      d.m = std::min(d.m, std::max(1, static_cast<int>(300 / (2 * e))));
      const double center = std::pow(10.0, e);
      const double y_scale = decades(state, -293, -290);
      for (int k = 0; k < d.n; k++) {
        const double t = (k + uniform(state)) / d.n;  // in [0, 1)
        d.x[k] = center * (2 * t - 1);
        d.y[k] = y_scale * (polynomial(c, d.m, 2 * t - 1) +
                            noise * (uniform(state) - 0.5));
      }
      break;
    }
    case Kind::kSubnormalY: {
      // The factor can itself be subnormal: 10^-320 is only about 2,000 times the smallest double,
      // so the scaled ordinates are rounded coarsely.
      const double factor = decades(state, -320, -308);
      for (int k = 0; k < d.n; k++) {
        d.y[k] *= factor;
      }
      break;
    }
    case Kind::kUnderflowing: {
      // x over c [1, 2.1), c = 10^e, and a degree whose highest power sum
      // stays within double's range: y / x^m lies far below 2^-1074.
      const double e = 20 + 60 * uniform(state);
      // The 0.4 allows for x reaching about twice the center, as 10^0.4 is about 2.5. At e = 80,
      // 300 / 160.8 leaves degree 1.
      d.m = std::min(d.m, std::max(1, static_cast<int>(300 / (2 * (e + 0.4)))));
      d.n = std::max(d.n, std::min(d.m + 2, most));
      const double center = std::pow(10.0, e);
      const double y_scale = decades(state, -300, -250);
      for (int k = 0; k < d.n; k++) {
        d.x[k] = center * (1 + (k + 0.1 * uniform(state)) / 10);
        d.y[k] = y_scale * (uniform(state) - 0.5);
      }
      break;
    }
    case Kind::kExactZero:
      exact_zero(d, offset, scale, most, state);
      break;
    case Kind::kManyPoints: {
      const int m = pick(state, 1, std::min(10, kMaxDegree));
      const int n =
          std::min(static_cast<int>(decades(state, 3.01, 4.3)), kMaxPoints);
      // Replaces the whole set, whose columns are too short for this many points. The degree may
      // now reach 10, and the draws spent on the discarded set still count in state.
      d = points_near_zero(n, m, state);
      break;
    }
  }
  return d;
}

}  // namespace lsqpoly
