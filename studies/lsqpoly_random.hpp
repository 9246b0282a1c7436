// Random data sets of lsqpoly's input, of every kind the studies need: the
// same sets on every platform, drawn from a seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "leastSquares.hpp"
#include "verdict.hpp"

namespace lsqpoly {

// The most points a study's data set read from a file holds: NIST's
// largest set has 82. Drawn sets of many points hold more.
inline constexpr int kSetCapacity = 100;

// The abscissas or ordinates of a data set, indexed by point.
class Column {
 public:
  double& operator[](const int k) { return v_[static_cast<std::size_t>(k)]; }
  const double& operator[](const int k) const {
    return v_[static_cast<std::size_t>(k)];
  }
  double* data() { return v_.data(); }
  [[nodiscard]] const double* data() const { return v_.data(); }
  [[nodiscard]] int size() const { return static_cast<int>(v_.size()); }
  void resize(const int n) { v_.resize(static_cast<std::size_t>(n)); }

 private:
  std::vector<double> v_ = std::vector<double>(kSetCapacity);
};

struct DataSet {
  std::string name;
  int n = 0;
  int m = 0;
  Column x;
  Column y;
  // A weighted set: each y's standard deviation, the weight 1 / sigma^2.
  bool weighted = false;
  Column sigma;
};

// What lsqpoly's solve reports for a data set.
struct Fitted {
  VectorT P{};
  Solution s{};
};

// The data set through lsqpoly's solve (solve_fit), refined or not and
// weighted when it is, with storage of its own.
Fitted fit(const DataSet& d, bool refine = false);

// Gives d (at most kSetCapacity points) a standard deviation for each y,
// drawn from state (advanced): an odd whole number from 1 to 15 times a
// power of two, the powers spread over 0, 8, 60 or 380 binary orders
// around a common scale from 2^-200 to 2^200.
void draw_sigma(DataSet& d, std::uint64_t& state);

// The kinds of data set.
enum class Kind {
  kOffsetScale,   // polynomial data at growing offsets and scales, little noise
  kNoisy,         // noise as large as the polynomial
  kYearly,        // whole years as x, yearly means as y
  kRepeated,      // several points on each abscissa
  kLargeY,        // y far larger than x
  kSmallY,        // y far smaller than x
  kTopOfRange,    // y near the largest doubles
  kOrthogonal,    // a large residual orthogonal to every polynomial fitted
  kMixedSizes,    // coefficients of very mixed sizes
  kTinyAtHuge,    // x up to 1e54, y down to 1e-293: coefficients below the
                  // subnormal range beside a normal constant term
  kSubnormalY,    // y in the subnormal range, x near 1
  kUnderflowing,  // x near 10^20 ... 10^80, y near 10^-250 ... 10^-300: the
                  // higher coefficients far below the smallest double
  kExactZero,     // data whose least-squares polynomial is exactly 0
  kManyPoints,    // 1,025 to 20,000 points at x within a few units of 0
};

inline constexpr Kind kKinds[] = {
    Kind::kOffsetScale, Kind::kNoisy,      Kind::kYearly,
    Kind::kRepeated,    Kind::kLargeY,     Kind::kSmallY,
    Kind::kTopOfRange,  Kind::kOrthogonal, Kind::kMixedSizes,
    Kind::kTinyAtHuge,  Kind::kSubnormalY, Kind::kUnderflowing,
    Kind::kExactZero,   Kind::kManyPoints};

inline constexpr std::uint64_t kSeed = 20261222;

const char* kind_name(Kind k);

// A data set of the given kind, drawn from state (advanced): at most 11
// points (fewer in a build that takes fewer), degree 1 to 5 (or the
// build's highest, if lower).
DataSet random_set(Kind kind, std::uint64_t& state);

// n points near 0 (a center within 3 of 0, a width from 0.5 to 3) on a
// random polynomial of degree m with small noise.
DataSet points_near_zero(int n, int m, std::uint64_t& state);

}  // namespace lsqpoly
