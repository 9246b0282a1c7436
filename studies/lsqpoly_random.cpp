#include "lsqpoly_random.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "input.hpp"

namespace lsqpoly {

namespace {

// splitmix64: the same numbers on every platform.
std::uint64_t next(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27U)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31U);
}

// Uniform in [0, 1).
double uniform(std::uint64_t& state) {
  return static_cast<double>(next(state) >> 11U) * 0x1p-53;
}

// A whole number from lo to hi.
int pick(std::uint64_t& state, const int lo, const int hi) {
  return lo + static_cast<int>(uniform(state) * (hi - lo + 1));
}

// 10 to a uniform power from lo to hi.
double decades(std::uint64_t& state, const double lo, const double hi) {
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
  }
  return "?";
}

Fitted fit(const DataSet& d, const bool refine) {
  Fitted f;
  double scratch[kSetCapacity];
  const auto work = std::make_unique<FitWork>();
  solve_fit(d.n, d.m + 1, d.x, d.y, scratch, *work, f.P, f.s, nullptr, refine);
  return f;
}

DataSet random_set(const Kind kind, std::uint64_t& state) {
  DataSet d;
  const int top = std::min(5, kMaxDegree);
  const int most = std::min(11, kMaxPoints);
  d.m = pick(state, 1, top);
  d.n = pick(state, std::min(d.m + 2, most), most);
  double c[6];
  std::generate(std::begin(c), std::end(c),
                [&state] { return 4 * uniform(state) - 2; });
  const double offset = uniform(state) < 0.2 ? 0.0 : decades(state, -1.0, 4.0);
  const double scale = decades(state, -2.0, 2.0);
  const double noise = 0.1;
  for (int k = 0; k < d.n; k++) {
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
        d.y[k] = polynomial(mixed, d.m, d.x[k]);
      }
      break;
    }
    case Kind::kTinyAtHuge: {
      // x over [-10^e, 10^e], e from 30 to 54, and a degree whose highest
      // power sum stays within double's range.
      const double e = 30 + 24 * uniform(state);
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
      const double factor = decades(state, -320, -308);
      for (int k = 0; k < d.n; k++) {
        d.y[k] *= factor;
      }
      break;
    }
  }
  return d;
}

}  // namespace lsqpoly
