// What the verified bound allows for the rounding of its own arithmetic
// in double: sums enlarged for their roundings, products never below the
// exact ones, scalings by powers of two and what underflow may take from
// them. Shared by the scaled system and the bound.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "doubleDouble.hpp"

namespace lsqpoly::rounding {

inline constexpr double kU = 0x1p-53;   // unit roundoff of double
inline constexpr double kU2 = kU * kU;  // of double-double, nearly
// The smallest subnormal: what a product that falls below the normal range
// may lose beyond its relative rounding, and what a scaling by a negative
// power of two may lose there.
inline constexpr double kEta = 0x1p-1074;
inline constexpr double kNormal = 0x1p-1022;  // the smallest normal double
// A product of two non-zero doubles below this may lose the exactness of
// Dekker's product to underflow, by at most kUnderflow.
inline constexpr double kTiny = 0x1p-968;
inline constexpr double kUnderflow = 0x1p-1021;

// v >= 0, a sum of nonnegative terms computed in `steps` roundings to
// nearest, enlarged so that it is not below the exact sum. A sum never
// underflows, so a relative enlargement is enough; the enlargement rounds
// too, and an enlarged 0 stays 0, which only exact zeros give.
inline double up(const double v, const int steps) {
  return v * (1.0 + 2.0 * (steps + 2) * kU);
}

// a * b for a, b >= 0, never below the exact product: relative, and the
// smallest subnormal more when both are non-zero, for a product that falls
// below the normal range rounds by up to half of it.
inline double mul_up(const double a, const double b) {
  const double p = a * b;
  return p + p * (4.0 * kU) + (a != 0.0 && b != 0.0 ? kEta : 0.0);
}

// Whether the product a * b = p of non-zero factors may have lost its
// exactness to underflow.
inline bool tiny(const double a, const double b, const double p) {
  return std::fabs(p) < kTiny && a != 0.0 && b != 0.0;
}

// The larger of a and b; a when either is NaN. (No call into
// the C library: the program's cost is counted in instructions.)
inline double larger(const double a, const double b) { return b > a ? b : a; }

// v 2^e for any e from -2200 to 2200, by exact steps of at most 2^1000: as
// exact as one multiplication, which is exact unless the result overflows
// or falls below the normal range.
inline double times_power(double v, int e) {
  while (e > 1000) {
    v = v * 0x1p1000;
    e -= 1000;
  }
  while (e < -1000) {
    v = v * 0x1p-1000;
    e += 1000;
  }
  const auto bits = static_cast<std::uint64_t>(e + 1023) << 52U;
  return v * std::bit_cast<double>(bits);
}

// v 2^e, adding to error what a scaling down below the normal range may
// lose (less than the smallest subnormal).
inline double scaled(const double v, const int e, double& error) {
  const double r = times_power(v, e);
  if (e < 0 && v != 0.0 && std::fabs(r) < kNormal) {
    error += kEta;
  }
  return r;
}

// A bound v >= 0 scaled by 2^e, never below the exact v 2^e.
inline double scaled_up(const double v, const int e) {
  double error = 0.0;
  const double r = scaled(v, e, error);
  return r + error;
}

// e for a positive normal d = f 2^e, 1 <= f < 2, from its bits.
inline int exponent_of(const double d) {
  constexpr int kBias = 1023;
  const auto bits = std::bit_cast<std::uint64_t>(d);
  return static_cast<int>((bits >> 52U) & 0x7ffU) - kBias;
}

// Error of a CompensatedSum of `terms` terms whose magnitudes add up to
// size and whose compensation's sizes add up to rounded (its `rounded`),
// each term carrying a relative error of at most 4 (products + 1) u^2 from
// the products that made it, plus the error `tiny_error` of terms made near
// underflow. The factor 1 + 2^-20 covers the (1 + u)^k of the sum's own
// steps for up to 2^30 terms.
inline double sum_error(const int terms, const int products, const double size,
                        const double rounded, const double tiny_error) {
  const double t = terms + 1.0 + 4.0 * (products + 1);
  return up(mul_up(t * kU2 * (1.0 + 0x1p-20), size) +
                mul_up(kU, up(rounded, terms)),
            1) +
         up(tiny_error, terms);
}

// The points a block of a blocked sum takes: each block is summed with
// compensation on its own, and the blocks' sums are then summed with
// compensation.
inline constexpr int kBlock = 1024;

// Error of such a blocked sum of n terms, as for sum_error, with rounded
// the sizes of the compensations of the blocks and of the sum of blocks
// together. Beyond one block, each block adds at most (L + 1) u^2 of its
// size for L = kBlock, and the N blocks' sum (N + 1) u^2 of the blocks'
// magnitudes, which exceed size by no more than the blocks' own errors
// (taken as 2^-40 of it).
inline double blocked_sum_error(const int n, const int products,
                                const double size, const double rounded,
                                const double tiny_error) {
  if (n <= kBlock) {
    return sum_error(n, products, size, rounded, tiny_error);
  }
  const int blocks = (n - 1) / kBlock + 1;
  const double t =
      kBlock + 1.0 + 4.0 * (products + 1) + (blocks + 1.0) * (1.0 + 0x1p-40);
  return up(mul_up(t * kU2 * (1.0 + 0x1p-20), size) +
                mul_up(kU, up(rounded, n)),
            1) +
         up(tiny_error, n);
}

// Whether both parts of v are finite.
inline bool finite(const DoubleDouble& v) {
  return std::isfinite(v.hi) && std::isfinite(v.lo);
}

}  // namespace lsqpoly::rounding
