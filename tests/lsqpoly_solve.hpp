// lsqpoly's solve on points given as vectors, for unit tests.
#pragma once

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "verdict.hpp"
#include "weights.hpp"

namespace lsqpoly {

// What a solve reported.
struct Fit {
  VectorT P{};
  Solution s{};
};

// solve_fit on the first n of the points (x, y), refined or not, with
// storage of its own; vectors shorter than n are padded with NaN.
inline Fit solve(const int n, const int m1, std::vector<double> x,
                 std::vector<double> y, const FitObserver* observer = nullptr,
                 const bool refine = false) {
  const auto size =
      static_cast<std::size_t>(std::max({n, static_cast<int>(x.size()), 1}));
  x.resize(size, std::numeric_limits<double>::quiet_NaN());
  y.resize(size, std::numeric_limits<double>::quiet_NaN());
  std::vector<double> scratch(size);
  auto work = std::make_unique<FitWork>();
  Fit f;
  solve_fit(n, m1, x.data(), y.data(), scratch.data(), *work, f.P, f.s,
            observer, refine);
  return f;
}

// The weights of sigma[0..n-1] (sigma_weights), with storage of their own;
// ok says whether they could be formed.
struct TestWeights {
  std::vector<double> hi;
  std::vector<double> lo;
  Weights w{};
  int smallest = 0;
  int largest = 0;
  bool ok = false;
};

inline std::unique_ptr<TestWeights> weights_of(
    const std::vector<double>& sigma) {
  auto t = std::make_unique<TestWeights>();
  t->hi.resize(sigma.size());
  t->lo.resize(sigma.size());
  t->ok =
      sigma_weights(static_cast<int>(sigma.size()), sigma.data(), t->hi.data(),
                    t->lo.data(), t->w, t->smallest, t->largest);
  return t;
}

}  // namespace lsqpoly
