// Unit tests of the verified error bound and of the double-double
// arithmetic under it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

#include "bound.hpp"
#include "case_name.hpp"
#include "doubleDouble.hpp"
#include "leastSquares.hpp"
#include "lsqpoly_solve.hpp"
#include "scaled.hpp"
#include "verdict.hpp"
#include "weights.hpp"

namespace lsqpoly {

namespace {

// ---------------------------------------------------------------------------
// Error-free transformations, on operands whose exact results are known.

TEST(TwoSum, KeepsWhatRoundingDrops) {
  double s = 0;
  double e = 0;
  two_sum(1.0, 0x1p-60, s, e);
  EXPECT_EQ(s, 1.0);
  EXPECT_EQ(e, 0x1p-60);
  // The smaller operand first, which FastTwoSum does not allow.
  two_sum(0x1p-60, 1.0, s, e);
  EXPECT_EQ(s, 1.0);
  EXPECT_EQ(e, 0x1p-60);
  // 2^53 + 1 rounds to the even 2^53.
  two_sum(0x1p53, 1.0, s, e);
  EXPECT_EQ(s, 0x1p53);
  EXPECT_EQ(e, 1.0);
  two_sum(-1.0, 1.0 + 0x1p-52, s, e);
  EXPECT_EQ(s, 0x1p-52);
  EXPECT_EQ(e, 0.0);
}

TEST(FastTwoSum, KeepsWhatRoundingDropsWhenTheFirstIsLarger) {
  double s = 0;
  double e = 0;
  fast_two_sum(1.0, 0x1p-60, s, e);
  EXPECT_EQ(s, 1.0);
  EXPECT_EQ(e, 0x1p-60);
  // 1 - 2^-54 - 2^-80 lies just below the midpoint of 1 - 2^-53 and 1.
  fast_two_sum(1.0, -0x1p-54 - 0x1p-80, s, e);
  EXPECT_EQ(s, 1.0 - 0x1p-53);
  EXPECT_EQ(e, 0x1p-54 - 0x1p-80);
}

struct ProductCase {
  const char* name;
  double a;
  double b;
  double p;  // fl(a * b)
  double e;  // a * b - p, exact
};

void PrintTo(const ProductCase& c, std::ostream* os) { *os << c.name; }

class TwoProduct : public testing::TestWithParam<ProductCase> {};

TEST_P(TwoProduct, IsExact) {
  const ProductCase& c = GetParam();
  double p = 0;
  double e = 0;
  two_product(split(c.a), split(c.b), p, e);
  EXPECT_EQ(p, c.p);
  EXPECT_EQ(e, c.e);
  // The halves of a split hold the value exactly, the high half in at most
  // 26 bits.
  const SplitDouble s = split(c.a);
  EXPECT_EQ(s.hi + s.lo, c.a);
  const double mantissa = std::ldexp(s.hi, 26 - std::ilogb(s.hi));
  EXPECT_EQ(mantissa, std::trunc(mantissa));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TwoProduct,
    testing::Values(
        // (1 + 2^-30)^2 = 1 + 2^-29 + 2^-60.
        ProductCase{"SquareNearOne", 1 + 0x1p-30, 1 + 0x1p-30, 1 + 0x1p-29,
                    0x1p-60},
        // (1 + 2^-30)(1 - 2^-30) = 1 - 2^-60.
        ProductCase{"NegativeError", 1 + 0x1p-30, 1 - 0x1p-30, 1.0, -0x1p-60},
        // Beyond 2^995 the splitting is scaled.
        ProductCase{"HugeOperand", 0x1p1000 * (1 + 0x1p-30), 1 + 0x1p-30,
                    0x1p1000 * (1 + 0x1p-29), 0x1p940},
        ProductCase{"AllBitsSet", 1 - 0x1p-53, 1 - 0x1p-53, 1 - 0x1p-52,
                    0x1p-106},
        ProductCase{"Exact", 3.0, 0.5, 1.5, 0.0}),
    CaseName());

TEST(Multiply, DoubleDoubleTimesDouble) {
  // (1 + 2^-60) * 3 = 3 + 3 * 2^-60, in two exact parts.
  const DoubleDouble r = multiply(split(1.0), 0x1p-60, split(3.0));
  EXPECT_EQ(r.hi, 3.0);
  EXPECT_EQ(r.lo, 3 * 0x1p-60);
  // (1 + 2^-30 + 2^-80) * (1 + 2^-30) = 1 + 2^-29 + 2^-60 + 2^-80 + 2^-110:
  // the low part gathers the product's error and the low operand's share.
  const DoubleDouble q =
      multiply(split(1 + 0x1p-30), 0x1p-80, split(1 + 0x1p-30));
  EXPECT_EQ(q.hi, 1 + 0x1p-29);
  EXPECT_EQ(q.lo, 0x1p-60 + 0x1p-80 + 0x1p-110);
}

TEST(CompensatedSum, RecoversWhatCancels) {
  CompensatedSum s;
  s.add(1e16, 0.0);
  s.add(1.0, 0.0);
  s.add(-1e16, 0.0);
  DoubleDouble v = s.value();
  EXPECT_EQ(v.hi, 1.0);
  EXPECT_EQ(v.lo, 0.0);

  CompensatedSum t;
  t.add(1.0, 0x1p-70);
  t.add(DoubleDouble{-1.0, 0x1p-71});
  v = t.value();
  EXPECT_EQ(v.hi, 0x1p-70 + 0x1p-71);
  EXPECT_EQ(v.lo, 0.0);
}

// 2^-120 is lost when added to the compensation 2^-54; the sizes of the
// compensation after each step, 2^-54 + 2^-54 + 0, bound what its
// roundings lose: u 2^-53 = 2^-106.
TEST(CompensatedSum, KeepsTheSizesOfItsCompensation) {
  CompensatedSum w;
  w.add(1.0, 0x1p-54);
  w.add(0x1p-120, 0.0);
  w.add(-1.0, -0x1p-54);
  const DoubleDouble v = w.value();
  EXPECT_EQ(v.hi, 0.0);
  EXPECT_EQ(w.rounded, 0x1p-53);
}

// ---------------------------------------------------------------------------
// The bound, on data whose exact least-squares solution is known: points
// exactly on a polynomial with whole coefficients, exact in double.

struct BoundCase {
  const char* name;
  std::vector<double> x;
  std::vector<double> coeff;  // the polynomial, constant first
  int m1;
  // How far the bound may exceed the error: 1 % where the computed inverse
  // is good, about rho more where it is not.
  double slack = 1.01;
};

void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

class Bound : public testing::TestWithParam<BoundCase> {};

std::vector<double> from(double first, int count) {
  std::vector<double> x(static_cast<std::size_t>(count));
  std::iota(x.begin(), x.end(), first);
  return x;
}

// The bound holds for every coefficient, and is tight: within the case's
// slack of the error, plus a millionth of the largest error and 1e-25 of the
// largest coefficient for coefficients that are nearly exact.
TEST_P(Bound, HoldsAndIsTight) {
  const BoundCase& c = GetParam();
  const int n = static_cast<int>(c.x.size());
  std::vector<double> y;
  y.reserve(c.x.size());
  for (const double xk : c.x) {
    double v = 0;
    double power = 1;
    for (const double a : c.coeff) {
      v += a * power;
      power *= xk;
    }
    y.push_back(v);
  }
  const Fit f = solve(n, c.m1, c.x, y);
  const VectorT& P = f.P;
  const Solution& s = f.s;
  ASSERT_EQ(s.bound.status, BoundStatus::kBounded);

  double largest_error = 0;
  double largest_exact = 0;
  for (int i = 0; i < c.m1; i++) {
    const double exact = c.coeff[static_cast<std::size_t>(i)];
    largest_error = std::fmax(largest_error, std::fabs(P[i] - exact));
    largest_exact = std::fmax(largest_exact, std::fabs(exact));
  }
  for (int i = 0; i < c.m1; i++) {
    const double error = std::fabs(P[i] - c.coeff[static_cast<std::size_t>(i)]);
    EXPECT_GE(s.bound.coefficient[i], error) << "coefficient " << i;
    EXPECT_LE(s.bound.coefficient[i],
              c.slack * error + 1e-6 * largest_error + 1e-25 * largest_exact)
        << "coefficient " << i;
  }
  EXPECT_EQ(s.bound.largest,
            *std::max_element(s.bound.coefficient, s.bound.coefficient + c.m1));
  EXPECT_GE(s.bound.relative, largest_error / largest_exact);
  EXPECT_LT(s.bound.contraction, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Bound,
    testing::Values(
        BoundCase{"Line", {0, 1, 2}, {1, 2}, 2},
        BoundCase{"Parabola", {0, 1, 2, 3}, {1, 1, 1}, 3},
        BoundCase{"NegativeAbscissas", {-3, -1, 0, 2, 5}, {4, -3, 2}, 3},
        BoundCase{"QuadraticFarFromZero", from(1000, 11), {1, 1, 1}, 3},
        BoundCase{"CubicAtAHundred", from(100, 11), {1, 1, 1, 1}, 4},
        // rho = 0.12: the computed inverse is poor, and the bound leans on
        // its second-order term.
        BoundCase{"CubicAtThreeHundred", from(300, 11), {1, 1, 1, 1}, 4, 1.2},
        // rho = 0.84: near the end of what can be proved, the bound is an
        // order of magnitude above the error.
        BoundCase{
            "CubicAtFourHundredTwenty", from(420, 11), {1, 1, 1, 1}, 4, 15.0},
        // Powers from 1 to 1e36: without the scaling the contraction of R
        // would be far above 1.
        BoundCase{"CubicUpToAMillion",
                  {0, 1e5, 2e5, 3e5, 4e5, 5e5, 6e5, 7e5, 8e5, 9e5, 1e6},
                  {0, 0, 0, 1},
                  4,
                  1.01},
        BoundCase{"QuadraticAtSixtySeven", from(67, 11), {1, 1, 1}, 3},
        BoundCase{"QuinticOnSmallAbscissas",
                  {0, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2, 2.25, 2.5},
                  {3, -2, 1, 0.5, -0.25, 0.125},
                  6},
        BoundCase{"DegreeZero", {7, 8, 9}, {5}, 1}),
    CaseName());

// Data on the polynomial have it as their least-squares polynomial whatever
// the weights: weighted by sigma from 1/4 to 3, the bound still holds for
// every coefficient (its tightness is the unweighted test's).
TEST_P(Bound, HoldsWeighted) {
  const BoundCase& c = GetParam();
  const int n = static_cast<int>(c.x.size());
  std::vector<double> y;
  std::vector<double> sigma;
  constexpr double kSigmas[] = {1, 0.5, 3, 0.25, 1.5};
  for (std::size_t k = 0; k < c.x.size(); k++) {
    double v = 0;
    double power = 1;
    for (const double a : c.coeff) {
      v += a * power;
      power *= c.x[k];
    }
    y.push_back(v);
    sigma.push_back(kSigmas[k % 5]);
  }
  const auto weights = weights_of(sigma);
  ASSERT_TRUE(weights->ok);
  const Weights& w = weights->w;
  // The smallest sigma, 1/4 (1/2 for three points), times 2^a is 1.
  EXPECT_EQ(w.exponent, n > 3 ? 2 : 1);
  EXPECT_GT(w.error, 0.0);
  EXPECT_LT(w.error, 1e-30);
  std::vector<double> x = c.x;
  std::vector<double> scratch(c.x.size());
  auto work = std::make_unique<FitWork>();
  VectorT P{};
  Solution s{};
  solve_fit(n, c.m1, x.data(), y.data(), scratch.data(), *work, P, s, nullptr,
            false, 0, &w);
  ASSERT_EQ(s.bound.status, BoundStatus::kBounded);
  for (int i = 0; i < c.m1; i++) {
    const double error = std::fabs(P[i] - c.coeff[static_cast<std::size_t>(i)]);
    EXPECT_GE(s.bound.coefficient[i], error) << "coefficient " << i;
  }
}

// The error of a weight is bounded from its residual: a quotient 1/v^2 in
// double alone, for v whose square is a double, is off by its rounding,
// |v^2 q - 1| (which fma rounds once), of which the bound is an upper bound
// within a few percent; 1/4, exact, gets only the allowance for the
// residual's own rounding.
TEST(WeightError, IsBoundedByTheResidual) {
  for (const double v : {3.0, 5.0, 1.5, 1000001.0}) {
    const double q = 1.0 / (v * v);
    const double exact = std::fabs(std::fma(v * v, q, -1.0));
    const double bound = weight_error(DoubleDouble{q, 0.0}, v);
    EXPECT_GE(bound, exact * (1.0 - 1e-10)) << v;
    EXPECT_LE(bound, exact * 1.01 + 1e-30) << v;
    EXPECT_GT(exact, 1e-18) << v;
  }
  const double exact_quarter = weight_error(DoubleDouble{0.25, 0.0}, 2.0);
  EXPECT_GT(exact_quarter, 0.0);
  EXPECT_LT(exact_quarter, 1e-31);
}

// Each weight is the double-double quotient, its low part kept: for sigma
// 3 and 2, scaled by 2^-1 to 1.5 and 1, the weights 4/9 and 1, with
// 2.25 w - 1 (fma rounds its product once) of the order of u^2; and the
// weights' error is that of the worse.
TEST(SigmaWeights, DoubleDoubleQuotientsAndTheWorseError) {
  const std::vector<double> sigma = {3.0, 2.0};
  std::vector<double> hi(2);
  std::vector<double> lo(2);
  Weights w;
  int smallest = 0;
  int largest = 0;
  ASSERT_TRUE(sigma_weights(2, sigma.data(), hi.data(), lo.data(), w, smallest,
                            largest));
  EXPECT_EQ(smallest, 1);
  EXPECT_EQ(largest, 0);
  EXPECT_EQ(w.exponent, -1);
  EXPECT_EQ(hi[1], 1.0);
  EXPECT_EQ(lo[1], 0.0);
  EXPECT_NE(lo[0], 0.0);
  EXPECT_LT(std::fabs(std::fma(2.25, hi[0], -1.0) + 2.25 * lo[0]), 1e-31);
  EXPECT_GE(w.error, weight_error(DoubleDouble{hi[0], lo[0]}, 1.5));
  EXPECT_GE(w.error, weight_error(DoubleDouble{hi[1], lo[1]}, 1.0));
  // 1/1.75^2 leaves a residual in double-double, 1 none: the error is the
  // first's, which is larger, though the second comes last.
  const std::vector<double> other = {1.75, 1.0};
  ASSERT_TRUE(sigma_weights(2, other.data(), hi.data(), lo.data(), w, smallest,
                            largest));
  const double first = weight_error(DoubleDouble{hi[0], lo[0]}, 1.75);
  EXPECT_GT(first, weight_error(DoubleDouble{hi[1], lo[1]}, 1.0));
  EXPECT_GE(w.error, first);
}

// The bound holds for every weight within the weights' error of those
// given: data weighted by 1, or by 1 + 2^-10 on every other point, have
// least-squares polynomials that differ by far more than rounding. With
// weights of 1 said to be within 2^-9 of the exact ones, the bound must
// cover the other polynomial too, which is one of those weights' own. Where
// y is 0 at the points reweighted, only the matrix changes with them;
// where y there is large next to the fit, mostly the right-hand side.
class WeightedBound : public testing::TestWithParam<std::vector<double>> {};

TEST_P(WeightedBound, CoversTheWeightsError) {
  const std::vector<double> x = {0, 1, 2, 3, 4, 5, 6, 7};
  const std::vector<double>& y = GetParam();
  const int n = 8;
  const std::vector<double> ones(x.size(), 1.0);
  std::vector<double> other(x.size(), 1.0);
  for (std::size_t k = 1; k < other.size(); k += 2) {
    other[k] = 1.0 + 0x1p-10;
  }
  const std::vector<double> zeros(x.size(), 0.0);
  const auto fit_with = [&](const std::vector<double>& hi, const double error,
                            VectorT& P, Solution& s) {
    const Weights w{hi.data(), zeros.data(), error, 0};
    std::vector<double> xs = x;
    std::vector<double> ys = y;
    std::vector<double> scratch(x.size());
    auto work = std::make_unique<FitWork>();
    solve_fit(n, 3, xs.data(), ys.data(), scratch.data(), *work, P, s, nullptr,
              false, 0, &w);
  };
  VectorT P{};
  Solution s{};
  fit_with(ones, 0x1p-9, P, s);
  VectorT Q{};
  Solution t{};
  fit_with(other, 0.0, Q, t);
  ASSERT_EQ(s.bound.status, BoundStatus::kBounded);
  ASSERT_EQ(t.bound.status, BoundStatus::kBounded);
  double apart = 0.0;
  for (int i = 0; i < 3; i++) {
    apart = std::fmax(apart, std::fabs(P[i] - Q[i]));
    EXPECT_GE(s.bound.coefficient[i],
              std::fabs(P[i] - Q[i]) - t.bound.coefficient[i])
        << i;
  }
  EXPECT_GT(apart, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Data, WeightedBound,
    testing::Values(std::vector<double>{1, 0, 2, 0, 8, 0, 3, 0},
                    std::vector<double>{1, 400, 2, -400, 5, 400, 3, -400}));

// Which rounding weighs more: ordinates 12 and 50 times a residual pattern
// (1, -2, 1) orthogonal to every line, about 1 + x on x = 0.5, 0.6, 0.7,
// make the sums of |x^i| |y| about 5 and 21 times those of |A| |P|; data
// on the line make them about half.
TEST(BoundCause, DataLargeNextToTheFit) {
  struct Side {
    double big;
    double low;
    double high;
    bool large;
  };
  for (const Side side :
       {Side{0.0, 0.4, 0.6, false}, Side{12.0, 4.0, 7.0, false},
        Side{50.0, 15.0, 30.0, true}}) {
    const std::vector<double> x{0.5, 0.6, 0.7};
    std::vector<double> y;
    y.reserve(3);
    const double pattern[] = {1, -2, 1};
    for (std::size_t k = 0; k < 3; k++) {
      y.push_back(1 + x[k] + side.big * pattern[k]);
    }
    const Solution s = solve(3, 2, x, y).s;
    ASSERT_EQ(s.bound.status, BoundStatus::kBounded) << side.big;
    EXPECT_GT(s.bound.data_ratio, side.low) << side.big;
    EXPECT_LT(s.bound.data_ratio, side.high) << side.big;
    EXPECT_EQ(s.bound.large_data, side.large) << side.big;
  }
}

// Powers of x below 2^-968 may lose up to 2^-1021 each to underflow in
// Dekker's products (x itself is exact, each later power one such product):
// the error of the power sum of x^p allows (p - 1) 2^-1021 for every point,
// so that n tiny points allow n times one. Their products with y = 0 are
// exact zeros, which lose nothing: the right-hand side allows no error.
TEST(ScaledSystemNearUnderflow, EveryTinyPointAddsItsAllowance) {
  constexpr double kLoss = 0x1p-1021;
  for (const int n : {1, 3, 6}) {
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int k = 0; k < n; k++) {
      x[static_cast<std::size_t>(k)] = 0x1p-600 * (k + 1);
    }
    const std::vector<double> ones(x.size(), 1.0);
    const std::vector<double> zeros(x.size(), 0.0);
    auto work = std::make_unique<BoundWork>();
    build_scaled_system(n, 3, x.data(), ones.data(), *work);
    EXPECT_TRUE(work->sums.tiny_data);
    for (int p = 2; p <= 4; p++) {
      EXPECT_GE(work->sums.error[p], (p - 1) * n * kLoss)
          << "x^" << p << ", " << n << " points";
    }
    EXPECT_GE(work->sums.rhs_error[2], n * kLoss) << n << " points";
    build_scaled_system(n, 3, x.data(), zeros.data(), *work);
    for (int i = 0; i < 3; i++) {
      EXPECT_EQ(work->sums.rhs_error[i], 0.0) << i << ", " << n << " points";
    }
  }
}

// A small weight can bring the product w y near or below the normal range
// where y itself is not: y beside y = 1 (which keeps y unshifted) with
// sigma 2^350, weight 2^-700. At y = 2^-300, w y = 2^-1000 is normal but
// its Dekker product is no longer exact: the sum of w y is allowed the
// loss, as the unweighted sums are for tiny powers. At y = 2^-400, w y is
// below the normal range, where the data lose digits. At x = 0 the
// product w y is the point's only term.
TEST(ScaledSystemNearUnderflow, TinyWeightedTermsAddTheirAllowance) {
  constexpr double kLoss = 0x1p-1021;
  const std::vector<double> x = {0.5, 0.0};
  const std::vector<double> sigma = {1.0, 0x1p350};
  const auto weights = weights_of(sigma);
  ASSERT_TRUE(weights->ok);
  const Weights& w = weights->w;
  EXPECT_EQ(weights->hi[1], 0x1p-700);
  EXPECT_EQ(weights->lo[1], 0.0);
  auto work = std::make_unique<BoundWork>();
  for (const double tiny : {0x1p-300, 0x1p-400}) {
    const std::vector<double> y = {1.0, tiny};
    ASSERT_TRUE(build_scaled_system(2, 2, x.data(), y.data(), *work, &w));
    EXPECT_EQ(work->system.shift, 0);
    EXPECT_EQ(work->sums.tiny_data, tiny < 0x1p-322) << tiny;
    EXPECT_GE(work->sums.rhs_error[0], kLoss) << tiny;
  }
}

// The weights' error is an error of every sum they weigh: with weights 1
// said to be within 2^-10 of the exact ones, the exact weights may be
// 1 + 2^-10 wherever x^p (or x^i y) is positive and 1 - 2^-10 elsewhere, so
// each sum's error is at least 2^-10 times the sum of its terms' sizes.
TEST(ScaledSystemWeighted, WeightsErrorIsInEverySum) {
  const std::vector<double> x = {0.5, 1, 2, -3};
  const std::vector<double> y = {1, -2, 3, -4};
  const std::vector<double> ones(4, 1.0);
  const std::vector<double> zeros(4, 0.0);
  constexpr double kError = 0x1p-10;
  const Weights w{ones.data(), zeros.data(), kError, 0};
  auto work = std::make_unique<BoundWork>();
  ASSERT_TRUE(build_scaled_system(4, 3, x.data(), y.data(), *work, &w));
  ASSERT_EQ(work->system.shift, 0);
  for (int p = 0; p <= 4; p++) {
    double size = 0.0;
    for (const double xk : x) {
      size += std::fabs(std::pow(xk, p));
    }
    EXPECT_GE(work->sums.error[p], kError * size) << "x^" << p;
  }
  for (int i = 0; i < 3; i++) {
    double size = 0.0;
    for (std::size_t k = 0; k < x.size(); k++) {
      size += std::fabs(std::pow(x[k], i) * y[k]);
    }
    EXPECT_GE(work->sums.rhs_error[i], kError * size) << "x^" << i << " y";
  }
}

// The weighted sums in double-double keep the weights' low parts: five
// points of weight 4/9 sum to 20/9 to about u^2.
TEST(ScaledSystemWeighted, SumsKeepTheWeightsLowParts) {
  const std::vector<double> x = {1, 2, 3, 4, 5};
  const std::vector<double> y = {1, 1, 1, 1, 1};
  const std::vector<double> sigma(5, 1.5);
  const auto weights = weights_of(sigma);
  ASSERT_TRUE(weights->ok);
  const Weights& w = weights->w;
  auto work = std::make_unique<BoundWork>();
  ASSERT_TRUE(build_scaled_system(5, 1, x.data(), y.data(), *work, &w));
  const DoubleDouble s = work->sums.value[0];
  EXPECT_LT(std::fabs(std::fma(9.0, s.hi, -20.0) + 9.0 * s.lo), 1e-29);
}

// A weight can bring the powers near underflow where x^p alone is not:
// x = 2^-100 and 1.5 2^-100 with sigma 2^300 (weight 2^-600) beside x = 0
// of weight 1, which adds nothing to the sums of x^p, p > 0. w x^4 =
// 2^-1000 and less lose the exactness of their products, and the sum of
// x^4 is allowed that loss for both points.
TEST(ScaledSystemNearUnderflow, WeightedPowersAddTheirAllowance) {
  constexpr double kLoss = 0x1p-1021;
  const std::vector<double> x = {0.0, 0x1p-100, 0x1.8p-100};
  const std::vector<double> y = {1.0, 1.0, 1.0};
  const std::vector<double> sigma = {1.0, 0x1p300, 0x1p300};
  const auto weights = weights_of(sigma);
  ASSERT_TRUE(weights->ok);
  const Weights& w = weights->w;
  auto work = std::make_unique<BoundWork>();
  build_scaled_system(3, 3, x.data(), y.data(), *work, &w);
  EXPECT_GE(work->sums.error[4], 2 * kLoss);
}

// Which data are too small for double precision depends on the degree:
// x near 2^-300 with y near 1 has x^4 below the normal range, which a
// quadratic's sums hold and a line's do not; x near 2^-100 with y near
// 2^-900 (shifted to near 1 in the sums) has x^2 y below it, unshifted.
TEST(ScaledSystemNearUnderflow, TinyDataByDegree) {
  struct Case {
    double x_scale;
    double y_scale;
  };
  for (const Case c : {Case{0x1p-300, 1.0}, Case{0x1p-100, 0x1p-900}}) {
    std::vector<double> x;
    std::vector<double> y;
    for (int k = 1; k <= 5; k++) {
      x.push_back(c.x_scale * k);
      y.push_back(c.y_scale * (k % 3 + 1));
    }
    auto work = std::make_unique<BoundWork>();
    build_scaled_system(5, 2, x.data(), y.data(), *work);
    EXPECT_FALSE(work->sums.tiny_data) << c.x_scale << " line";
    build_scaled_system(5, 3, x.data(), y.data(), *work);
    EXPECT_TRUE(work->sums.tiny_data) << c.x_scale << " quadratic";
    // The quadratic's sums serve the line, which is not tiny.
    ASSERT_TRUE(scale_system(2, *work));
    EXPECT_FALSE(work->system.tiny_data) << c.x_scale << " line from them";
  }
}

// Zero data have the exact fit 0 and a bound of exactly 0.
TEST(BoundOfExactFit, ZeroDataAreExact) {
  std::vector<double> x(5);
  for (std::size_t k = 0; k < x.size(); k++) {
    x[k] = 0.1 * static_cast<double>(k);
  }
  const Solution s = solve(5, 3, x, std::vector<double>(5, 0.0)).s;
  ASSERT_EQ(s.bound.status, BoundStatus::kBounded);
  EXPECT_EQ(s.bound.largest, 0.0);
  EXPECT_EQ(s.bound.relative, 0.0);
}

// A residual that rounds to exactly 0 proves nothing by itself: the power
// sums of x = 0.1 k are not exact in double-double either, and the bound
// keeps their error, about u^2 of the coefficients.
TEST(BoundOfExactFit, KeepsTheErrorOfTheSums) {
  std::vector<double> x(5);
  for (std::size_t k = 0; k < x.size(); k++) {
    x[k] = 0.1 * static_cast<double>(k);
  }
  const Solution s = solve(5, 2, x, std::vector<double>(5, 1.0)).s;
  ASSERT_EQ(s.bound.status, BoundStatus::kBounded);
  EXPECT_GT(s.bound.coefficient[0], 1e-34);
  EXPECT_GT(s.bound.coefficient[1], 1e-34);
  EXPECT_LT(s.bound.largest, 1e-14);
}

// ---------------------------------------------------------------------------
// Many points: the power sums are compensated twice, so that their
// allowance grows about as the number of points, not as its square.

__extension__ using Int128 = __int128;

// The sum of k^p for k = 0 ... n - 1, exactly (Faulhaber's formulas).
Int128 faulhaber(const Int128 n, const int p) {
  const Int128 m = n - 1;
  switch (p) {
    case 0:
      return n;
    case 1:
      return m * (m + 1) / 2;
    case 2:
      return m * (m + 1) * (2 * m + 1) / 6;
    case 3:
      return (m * (m + 1) / 2) * (m * (m + 1) / 2);
    default:
      return m * (m + 1) * (2 * m + 1) * (3 * m * m + 3 * m - 1) / 30;
  }
}

// The double-double value of an exact integer below 2^106.
long double difference(const DoubleDouble v, const Int128 exact) {
  const auto hi = static_cast<Int128>(v.hi);
  const auto lo = static_cast<Int128>(v.lo);
  return static_cast<long double>(hi + lo - exact);
}

// x = 0, 1, ..., n - 1 and y = 1: every power sum up to x^4 is an integer
// below 2^106 and every term exact, so the sums' error is what summation
// adds. Its allowance, for a sum of x^p of size H, is at least
// (n + 1 + 4 (p + 1)) u^2 H + u C (u = 2^-53), C the sizes of the
// compensation after each step. Beyond 1024 points the sum is taken in
// blocks of 1024 and then over the N blocks: at least
// (1025 + 4 (p + 1) + N + 1) u^2 H + u C, C the sizes of all the
// compensations, and at a million points below 1e-24 of the sum, where one
// compensation bounded without its sizes, 4 (n + 2)^2 u^2, would be 5e-20.
// Counts on both sides of a block's end check that no point is lost or
// added where the blocks meet, and one storage for all that every sum
// starts afresh.
TEST(ManyPoints, PowerSumsAreExactAndTheirAllowanceSmall) {
  auto work = std::make_unique<ScaledWork>();
  for (const int n : {1000000, 3, 1023, 1024, 1025, 2048, 4097}) {
    std::vector<double> x(static_cast<std::size_t>(n));
    std::iota(x.begin(), x.end(), 0.0);
    const std::vector<double> y(x.size(), 1.0);
    ASSERT_TRUE(build_scaled_system(n, 3, x.data(), y.data(), *work));
    const double u = 0x1p-53;
    const bool blocked = n > 1024;
    const int blocks = (n + 1023) / 1024;
    for (int p = 0; p <= 4; p++) {
      const Int128 exact = faulhaber(n, p);
      const double sum = work->sums.value[p].hi;
      EXPECT_EQ(difference(work->sums.value[p], exact), 0.0L)
          << "n " << n << " p " << p;
      const double terms =
          blocked ? 1025.0 + 4 * (p + 1) + blocks + 1 : n + 1.0 + 4 * (p + 1);
      const double sizes = blocked ? work->rounded[p] + work->blocks[p].rounded
                                   : work->sum[p].rounded;
      // Enlarged for its own rounding by a few units in its last place.
      const double least = terms * u * u * sum + u * sizes;
      EXPECT_GE(work->sums.error[p], least * (1 - 1e-12))
          << "n " << n << " p " << p;
      EXPECT_LE(work->sums.error[p], least * (1 + 1e-5))
          << "n " << n << " p " << p;
      EXPECT_LT(work->sums.error[p], 1e-24 * sum) << "n " << n << " p " << p;
    }
    for (int i = 0; i < 3; i++) {
      EXPECT_EQ(difference(work->sums.rhs[i], faulhaber(n, i)), 0.0L)
          << "n " << n << " i " << i;
      EXPECT_LT(work->sums.rhs_error[i], 1e-24 * work->sums.rhs[i].hi);
    }
  }
}

// Four blocks of the same 1024 points add up the sizes of four such
// compensations.
TEST(ManyPoints, BlocksAddUpTheSizesOfTheirCompensations) {
  std::vector<double> x(4096);
  for (std::size_t k = 0; k < x.size(); k++) {
    x[k] = 0.001 * static_cast<double>(k % 1024);
  }
  const std::vector<double> y(x.size(), 0.3);
  auto one = std::make_unique<ScaledWork>();
  ASSERT_TRUE(build_scaled_system(1024, 3, x.data(), y.data(), *one));
  auto four = std::make_unique<ScaledWork>();
  ASSERT_TRUE(build_scaled_system(4096, 3, x.data(), y.data(), *four));
  const double u = 0x1p-53;
  for (int p = 1; p <= 4; p++) {
    ASSERT_GT(one->sum[p].rounded, 0.0) << p;
    EXPECT_EQ(four->rounded[p], 4 * one->sum[p].rounded) << p;
    // One block: (n + 1 + 4 (p + 1)) u^2 H + u C, here mostly u C.
    const double allowance =
        (1025.0 + 4 * (p + 1)) * u * u * one->size[p] + u * one->sum[p].rounded;
    EXPECT_GE(one->sums.error[p], allowance * (1 - 1e-12)) << p;
    EXPECT_LE(one->sums.error[p], allowance * (1 + 1e-5)) << p;
  }
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(four->rhs_rounded[i], 4 * one->rhs[i].rounded) << i;
  }
}

// The low parts of the terms and the errors of the high parts' sum are
// kept: with y = 1 + 2^-52 the terms k y are not doubles, and the sum of
// x y is T + T 2^-52 exactly, T = n (n - 1) / 2.
TEST(ManyPoints, LowPartsAreKept) {
  constexpr int n = 5000;
  std::vector<double> x(n);
  std::iota(x.begin(), x.end(), 0.0);
  const std::vector<double> y(x.size(), 1.0 + 0x1p-52);
  auto work = std::make_unique<ScaledWork>();
  ASSERT_TRUE(build_scaled_system(n, 2, x.data(), y.data(), *work));
  const double t = n * (n - 1) / 2.0;
  double hi = 0.0;
  double lo = 0.0;
  two_sum(t, t * 0x1p-52, hi, lo);
  EXPECT_EQ(work->sums.rhs[1].hi, hi);
  EXPECT_EQ(work->sums.rhs[1].lo, lo);
}

// A cancelling sum: y = (-1)^k has sum 0 and sum of x y = -n / 2 for even
// n, each found exactly.
TEST(ManyPoints, CancellingSums) {
  constexpr int n = 300000;
  std::vector<double> x(n);
  std::vector<double> y(n);
  for (int k = 0; k < n; k++) {
    x[static_cast<std::size_t>(k)] = k;
    y[static_cast<std::size_t>(k)] = k % 2 == 0 ? 1.0 : -1.0;
  }
  auto work = std::make_unique<ScaledWork>();
  ASSERT_TRUE(build_scaled_system(n, 2, x.data(), y.data(), *work));
  EXPECT_EQ(work->sums.rhs[0].hi, 0.0);
  EXPECT_EQ(work->sums.rhs[1].hi, -n / 2.0);
  EXPECT_EQ(work->sums.rhs[1].lo, 0.0);
}

#if LSQPOLY_MAX_DEGREE >= 10
// A random 100,000 points near 0 at degree 10: refinement reaches the
// trusted error; with one cascade of sums its bound was 3.8e-03 at a million
// points of this kind.
TEST(ManyPoints, RefinedFitOfManyPointsIsTrusted) {
  constexpr int n = 100000;
  std::vector<double> x(n);
  std::vector<double> y(n);
  for (int k = 0; k < n; k++) {
    x[static_cast<std::size_t>(k)] = k / static_cast<double>(n);
    y[static_cast<std::size_t>(k)] = (k * 7919) % 1000;
  }
  const Fit f = solve(n, 11, x, y, nullptr, true);
  ASSERT_EQ(f.s.bound.status, BoundStatus::kBounded);
  EXPECT_EQ(f.s.outcome, Outcome::kFit) << f.s.bound.relative;
  EXPECT_LT(f.s.bound.relative, 1e-9);
}
#endif

// The bound's rigour rests on each step's error being counted; the study
// (lsqpoly_accuracy --check) compares it with exact errors over thousands
// of data sets. Here: the relative bound divides by the largest coefficient
// less the bound, so that it bounds the error relative to the exact one.
TEST(BoundRelative, IsRelativeToWhatTheExactCoefficientCanBe) {
  const std::vector<double> x = from(1000, 11);
  std::vector<double> y;
  y.reserve(x.size());
  for (const double xk : x) {
    y.push_back(1 + xk + xk * xk);
  }
  const Solution s = solve(11, 3, x, y).s;
  ASSERT_EQ(s.bound.status, BoundStatus::kBounded);
  // The constant term, -8, is the largest and is off by 9: no relative
  // bound below infinity holds.
  EXPECT_GE(s.bound.largest, 9.0);
  EXPECT_EQ(s.bound.relative, HUGE_VAL);
}

}  // namespace

}  // namespace lsqpoly
