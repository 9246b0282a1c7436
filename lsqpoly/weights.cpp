#include "weights.hpp"

#include <cmath>

#include "doubleDouble.hpp"
#include "rounding.hpp"

namespace lsqpoly {

double weight_error(const DoubleDouble& q, const double v) {
  using rounding::kU2;
  // t = q v v within (1 + 3u^2)^2 of itself, and 1 - t within 3u^2 of
  // itself: |1 - q v^2|, the relative error of q against 1 / v^2, is at
  // most |rho| (1 + 3.1u^2) + 6.2u^2 |t|.
  const SplitDouble vs = split(v);
  const DoubleDouble t1 = multiply(split(q.hi), q.lo, vs);
  const DoubleDouble t = multiply(split(t1.hi), t1.lo, vs);
  const DoubleDouble rho = add(DoubleDouble{1.0, 0.0}, negated(t));
  return rounding::up(std::fabs(rho.hi) + std::fabs(rho.lo), 2) +
         rounding::mul_up(7.0 * kU2, std::fabs(t.hi));
}

bool sigma_weights(const int n, const double* sigma, double* hi, double* lo,
                   Weights& w, int& smallest, int& largest) {
  smallest = 0;
  largest = 0;
  for (int k = 1; k < n; k++) {
    smallest = sigma[k] < sigma[smallest] ? k : smallest;
    largest = sigma[k] > sigma[largest] ? k : largest;
  }
  w.hi = hi;
  w.lo = lo;
  w.error = 0.0;
  w.exponent = 0;
  if (n <= 0) {
    return true;
  }
  int e = 0;
  static_cast<void>(std::frexp(sigma[smallest], &e));
  const int a = 1 - e;  // sigma 2^a is exact, from 1 to 2^kSigmaSpread
  w.exponent = a;
  constexpr double kLimit = 0x1p400;
  static_assert(kSigmaSpread == 400, "kLimit is 2^kSigmaSpread");
  if (!(rounding::times_power(sigma[largest], a) < kLimit)) {
    return false;
  }
  double worst = 0.0;
  for (int k = 0; k < n; k++) {
    const double v = rounding::times_power(sigma[k], a);
    const SplitDouble vs = split(v);
    DoubleDouble square{};
    two_product(vs, vs, square.hi, square.lo);
    const DoubleDouble q = divide(DoubleDouble{1.0, 0.0}, square);
    worst = rounding::larger(worst, weight_error(q, v));
    hi[k] = q.hi;
    lo[k] = q.lo;
  }
  // Relative to the exact weights: e / (1 - e) for e relative to the
  // computed, e far below 2^-40.
  w.error = rounding::up(worst * (1.0 + 0x1p-40), 1);
  return true;
}

}  // namespace lsqpoly
