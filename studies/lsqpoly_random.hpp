// Random data sets of lsqpoly's input, of every kind the studies need: the
// same sets on every platform, drawn from a seed.
#pragma once

#include <cstdint>
#include <string>

#include "leastSquares.hpp"

namespace lsqpoly {

struct DataSet {
  std::string name;
  int n = 0;
  int m = 0;
  VectorT x{};
  VectorT y{};
};

// The kinds of data set.
enum class Kind {
  kOffsetScale,  // polynomial data at growing offsets and scales, little noise
  kNoisy,        // noise as large as the polynomial
  kYearly,       // whole years as x, yearly means as y
  kRepeated,     // several points on each abscissa
  kLargeY,       // y far larger than x
  kSmallY,       // y far smaller than x
  kTopOfRange,   // y near the largest doubles
  kOrthogonal,   // a large residual orthogonal to every polynomial fitted
  kMixedSizes,   // coefficients of very mixed sizes
};

inline constexpr Kind kKinds[] = {
    Kind::kOffsetScale, Kind::kNoisy,      Kind::kYearly,
    Kind::kRepeated,    Kind::kLargeY,     Kind::kSmallY,
    Kind::kTopOfRange,  Kind::kOrthogonal, Kind::kMixedSizes};

inline constexpr std::uint64_t kSeed = 20261222;

const char* kind_name(Kind k);

// A data set of the given kind, drawn from state (advanced): at most
// min(11, kMaxPoints) points, degree 1 to min(5, kMaxDegree).
DataSet random_set(Kind kind, std::uint64_t& state);

}  // namespace lsqpoly
