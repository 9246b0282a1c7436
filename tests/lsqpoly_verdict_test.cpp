// Unit tests of the judgement of a fit: the rank rule, the outcome of the
// solve and the threshold of trusted error.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "case_name.hpp"
#include "leastSquares.hpp"
#include "lsqpoly_solve.hpp"
#include "verdict.hpp"
#include "weights.hpp"

namespace lsqpoly {

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The rule on what the inversion reported: success and a determinant
// strictly above 0.
TEST(InversionAccepted, NeedsSuccessAndAPositiveDeterminant) {
  const struct {
    int err;
    double det;
    bool accepted;
  } cases[] = {
      {0, 6.0, true},   {0, 1e-300, true}, {0, kInf, true},   {0, 0.0, false},
      {0, -0.0, false}, {0, -1.0, false},  {0, -kInf, false}, {0, kNan, false},
      {1, 6.0, false},  {1, kNan, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(inversion_accepted(c.err, c.det), c.accepted)
        << "err " << c.err << ", det " << c.det;
  }
}

struct DistinctCase {
  const char* name;
  int n;
  std::vector<double> x;
  int distinct;
};

void PrintTo(const DistinctCase& c, std::ostream* os) { *os << c.name; }

class Distinct : public testing::TestWithParam<DistinctCase> {};

TEST_P(Distinct, CountsAbscissasComparedWithEquality) {
  const DistinctCase& c = GetParam();
  std::vector<double> x = c.x;
  x.resize(x.size() + 3, 7.0);  // beyond n: never counted
  std::vector<double> scratch(x.size(), -1.0);
  EXPECT_EQ(distinct_abscissas(c.n, x.data(), scratch.data()), c.distinct);
  // The scan that stops at a limit counts alike below it.
  for (int limit = 0; limit <= 4; limit++) {
    EXPECT_EQ(distinct_up_to(c.n, x.data(), limit),
              c.distinct < limit ? c.distinct : limit)
        << "limit " << limit;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Distinct,
    testing::Values(
        DistinctCase{"AllDifferent", 3, {0, 1, 2}, 3},
        DistinctCase{"Repeated", 6, {0, 1, 0, 2, 1, 0}, 3},
        DistinctCase{"RepeatLast", 3, {5, 6, 5}, 2},
        DistinctCase{"NegativeZeroIsZero", 2, {0.0, -0.0}, 1},
        DistinctCase{"EachNanIsOneMore", 4, {kNan, 1, kNan, 1}, 3},
        DistinctCase{"NearlyEqualAreTwo", 2, {0, 1e-13}, 2},
        DistinctCase{"NeighbouringDoublesAreTwo", 2, {1.0, 1.0 + 0x1p-52}, 2},
        DistinctCase{"InfinitiesAreOneEach", 4, {kInf, kInf, -kInf, -kInf}, 2},
        DistinctCase{"OnlyTheFirstN", 2, {1, 2, 3}, 2},
        DistinctCase{"NoPoints", 0, {}, 0},
        DistinctCase{"NegativeCount", -4, {}, 0},
        // Five values, the new ones late: a scan stopped early would miss
        // them.
        DistinctCase{"NewValuesLate", 9, {3, 3, 3, 3, -0.0, 0.0, 3, 4, 5}, 4},
        DistinctCase{"NansAmongRepeats", 5, {2, kNan, 2, kNan, 2}, 3}),
    CaseName());

struct SolveCase {
  const char* name;
  int n;
  std::vector<double> x;
  std::vector<double> y;
  int m1;
  Outcome outcome;
  int distinct;
  // For kUnverified: why no bound could be established; for kInaccurate:
  // whether the data are large next to the fit.
  BoundStatus status;
  bool large_data;
};

void PrintTo(const SolveCase& c, std::ostream* os) { *os << c.name; }

class Solve : public testing::TestWithParam<SolveCase> {};

TEST_P(Solve, JudgesTheData) {
  const SolveCase& c = GetParam();
  const Solution s = solve(c.n, c.m1, c.x, c.y).s;
  EXPECT_EQ(s.outcome, c.outcome);
  // Counted up to the coefficients, which is all the solve needs.
  EXPECT_EQ(s.distinct, c.m1 >= 0 && c.distinct > c.m1 ? c.m1 : c.distinct);
  switch (c.outcome) {
    case Outcome::kFit:
      if (c.m1 >= 1) {
        EXPECT_EQ(s.bound.status, BoundStatus::kBounded);
        EXPECT_LE(s.bound.relative, 1e-6);
      }
      break;
    case Outcome::kInaccurate:
      EXPECT_EQ(s.bound.status, BoundStatus::kBounded);
      EXPECT_GT(s.bound.relative, 1e-6);
      EXPECT_EQ(s.bound.large_data, c.large_data);
      break;
    case Outcome::kUnverified:
      EXPECT_EQ(s.bound.status, c.status);
      break;
    case Outcome::kTooFewAbscissas:
    case Outcome::kNotFinite:
    case Outcome::kInversionFailed:
      break;
  }
}

// x = first, first + 1, ..., first + 10.
std::vector<double> eleven_from(double first) {
  std::vector<double> x;
  for (int k = 0; k <= 10; k++) {
    x.push_back(first + k);
  }
  return x;
}

// 1 + x + x^2 at each x, exact in double for these whole numbers.
std::vector<double> ones_quadratic(const std::vector<double>& x) {
  std::vector<double> y(x.size());
  std::transform(x.begin(), x.end(), y.begin(),
                 [](const double v) { return 1 + v + v * v; });
  return y;
}

// 1 + x + x^2 + x^3, exact in double for whole numbers below 2^17.
std::vector<double> ones_cubic(const std::vector<double>& x) {
  std::vector<double> y(x.size());
  std::transform(x.begin(), x.end(), y.begin(),
                 [](const double v) { return 1 + v + v * v + v * v * v; });
  return y;
}

constexpr BoundStatus kB = BoundStatus::kBounded;

INSTANTIATE_TEST_SUITE_P(
    Cases, Solve,
    testing::Values(
        SolveCase{
            "Line", 3, {0, 1, 2}, {1, 3, 5}, 2, Outcome::kFit, 3, kB, false},
        SolveCase{
            "OnePointDegreeZero", 1, {5}, {3}, 1, Outcome::kFit, 1, kB, false},
        // Degree 0 never looks at x.
        SolveCase{"DegreeZeroNanAbscissa",
                  1,
                  {kNan},
                  {2},
                  1,
                  Outcome::kFit,
                  1,
                  kB,
                  false},
        // A zero fit is exact, its bound 0.
        SolveCase{"AllOrdinatesZero",
                  4,
                  {0, 1, 2, 3},
                  {0, 0, 0, 0},
                  3,
                  Outcome::kFit,
                  4,
                  kB,
                  false},
        SolveCase{"NegativeDegree",
                  2,
                  {0, 1},
                  {1, 2},
                  0,
                  Outcome::kFit,
                  2,
                  kB,
                  false},
        SolveCase{"NegativeDegreeNoPoints",
                  0,
                  {},
                  {},
                  -3,
                  Outcome::kFit,
                  0,
                  kB,
                  false},
        SolveCase{
            "NoPoints", 0, {}, {}, 1, Outcome::kTooFewAbscissas, 0, kB, false},
        SolveCase{"NegativeCount",
                  -2,
                  {},
                  {},
                  3,
                  Outcome::kTooFewAbscissas,
                  0,
                  kB,
                  false},
        SolveCase{"ThreePointsCubic",
                  3,
                  {0, 1, 2},
                  {1, 3, 5},
                  4,
                  Outcome::kTooFewAbscissas,
                  3,
                  kB,
                  false},
        SolveCase{"RepeatedAbscissas",
                  9,
                  {0, 0, 0, 1, 1, 1, 2, 2, 2},
                  {1, 1, 1, 3, 3, 3, 5, 5, 5},
                  4,
                  Outcome::kTooFewAbscissas,
                  3,
                  kB,
                  false},
        SolveCase{"JustEnoughAbscissas",
                  4,
                  {0, 1, 2, 3},
                  {1, 2, 5, 10},
                  4,
                  Outcome::kFit,
                  4,
                  kB,
                  false},
        SolveCase{"NanAbscissa",
                  2,
                  {0, kNan},
                  {1, 1},
                  2,
                  Outcome::kNotFinite,
                  2,
                  kB,
                  false},
        SolveCase{"TinyAbscissas",
                  2,
                  {0, 1e-12},
                  {1, 1},
                  2,
                  Outcome::kInversionFailed,
                  2,
                  kB,
                  false},
        SolveCase{"CubicFarFromZero", 11, eleven_from(1000),
                  ones_quadratic(eleven_from(1000)), 4,
                  Outcome::kInversionFailed, 11, kB, false},
        // A badly scaled line (condition number 4e14) that is exact.
        SolveCase{"BadlyScaledLine",
                  2,
                  {0, 1e-7},
                  {0, 1},
                  2,
                  Outcome::kFit,
                  2,
                  kB,
                  false},
        SolveCase{"QuadraticFarFromZero", 11, eleven_from(1000),
                  ones_quadratic(eleven_from(1000)), 3, Outcome::kInaccurate,
                  11, kB, false},
        // Three points whose ordinates cancel in every sum of x^i * y: the
        // exact line is 0.
        SolveCase{"ResidualStencil",
                  3,
                  {0.5, 0.6, 0.7},
                  {1e14, -2e14, 1e14},
                  2,
                  Outcome::kInaccurate,
                  3,
                  kB,
                  true},
        // Yearly x at degree 3: the computed inverse proves nothing, the
        // scaled matrix's inverse in double-double a bound above the
        // coefficients themselves.
        SolveCase{"YearlyCubic",
                  11,
                  eleven_from(2011),
                  {390.1, 392.5, 395.2, 397.1, 399.4, 402.9, 405.0, 407.4,
                   409.8, 412.5, 414.7},
                  4,
                  Outcome::kInaccurate,
                  11,
                  BoundStatus::kBounded,
                  false},
        // A cubic on x = 440 ... 450: the contraction of the scaled R is
        // 1.2 for the computed inverse (of its rows unscaled below 1); the
        // inverse in double-double proves a bound (below).
        SolveCase{"CubicAtFourHundredForty", 11, eleven_from(440),
                  ones_cubic(eleven_from(440)), 4, Outcome::kInaccurate, 11,
                  BoundStatus::kBounded, false},
        // Sums that overflow are not inverted, whatever the inversion of
        // the infinite pivot would report: at degree 1 it succeeds.
        SolveCase{"PowersOverflowAtDegreeOne",
                  2,
                  {0, 1e200},
                  {1, 2},
                  2,
                  Outcome::kNotFinite,
                  2,
                  kB,
                  false},
        SolveCase{"PowersOverflowAtDegreeTwo",
                  3,
                  {0, 1e100, 2},
                  {1, 2, 3},
                  3,
                  Outcome::kNotFinite,
                  3,
                  kB,
                  false},
        SolveCase{"InfiniteAbscissa",
                  2,
                  {0, kInf},
                  {1, 2},
                  2,
                  Outcome::kNotFinite,
                  2,
                  kB,
                  false},
        SolveCase{"InfiniteOrdinate",
                  2,
                  {0, 1},
                  {1, kInf},
                  2,
                  Outcome::kUnverified,
                  2,
                  BoundStatus::kNotFinite,
                  false},
        SolveCase{"NanOrdinate",
                  2,
                  {0, 1},
                  {kNan, 1},
                  1,
                  Outcome::kUnverified,
                  2,
                  BoundStatus::kNotFinite,
                  false},
        // Finite ordinates whose sum overflows; their mean is 1e308.
        SolveCase{"SumOverflows",
                  2,
                  {0, 1},
                  {1e308, 1e308},
                  1,
                  Outcome::kUnverified,
                  2,
                  BoundStatus::kNotFinite,
                  false}),
    CaseName());

// The threshold from both sides, within a factor of 1.3 of it: quadratics
// 1 + x + x^2 sampled at 11 whole numbers from 65 and from 67 have exact
// coefficient errors of 2^-20 (9.5e-7) and 1.25 * 2^-20 (1.2e-6) of the
// largest coefficient.
TEST(SolveThreshold, TrustsAMillionthOfTheLargestCoefficient) {
  struct Side {
    double first;
    Outcome outcome;
  };
  for (const Side side :
       {Side{65, Outcome::kFit}, Side{67, Outcome::kInaccurate}}) {
    const Solution s = solve(11, 3, eleven_from(side.first),
                             ones_quadratic(eleven_from(side.first)))
                           .s;
    EXPECT_EQ(s.outcome, side.outcome) << "x from " << side.first;
    EXPECT_GT(s.bound.relative, 0.75e-6) << "x from " << side.first;
    EXPECT_LT(s.bound.relative, 1.3e-6) << "x from " << side.first;
  }
}

// Where the computed inverse proves nothing (rho 1.2 for the cubic at
// 440 ... 450, 1 + x + x^2 + x^3 exactly), the inverse of the scaled matrix
// in double-double proves a bound for the same coefficients, and it holds.
TEST(SolveBound, ProvenInDoubleDoubleWhereTheInverseCannot) {
  const Fit f = solve(11, 4, eleven_from(440), ones_cubic(eleven_from(440)));
  ASSERT_EQ(f.s.bound.status, BoundStatus::kBounded);
  EXPECT_TRUE(f.s.verified_in_double_double);
  EXPECT_LT(f.s.bound.contraction, 1.0);
  for (int i = 0; i < 4; i++) {
    EXPECT_LE(std::fabs(f.P[i] - 1.0), f.s.bound.coefficient[i]) << i;
  }
  // Where it can, the computed inverse proves the bound.
  const Fit line = solve(3, 2, {0, 1, 2}, {1, 3, 5});
  EXPECT_FALSE(line.s.verified_in_double_double);
}

// The plain normal equations: pow's sums, added point by point in double,
// for at most 11 points and 6 coefficients; beyond, the double-double sums
// rounded once. The x here are whole numbers whose powers are exact in
// double (whatever the C library's pow), and whose sums, exact in 128-bit
// integers, pass 2^53, so that adding them point by point rounds on the
// way and the sums rounded once are the exact sums' rounding.
struct PowerCase {
  const char* name;
  std::vector<double> x;
  int m1;
  bool by_pow;
};

__extension__ using Int128 = __int128;

// The exact sum of x^p over the points as 128-bit integers, rounded once.
double rounded_power_sum(const std::vector<double>& x, const int p) {
  Int128 sum = 0;
  for (const double v : x) {
    Int128 power = 1;
    for (int i = 0; i < p; i++) {
      power *= static_cast<Int128>(v);
    }
    sum += power;
  }
  return static_cast<double>(sum);
}

// pow's sum of x^p, in the order of the points.
double pow_sum(const std::vector<double>& x, const int p) {
  double sum = 0.0;
  for (const double v : x) {
    sum += std::pow(v, p);
  }
  return sum;
}

std::vector<double> spread(const double first, const double step,
                           const int count) {
  std::vector<double> x;
  x.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; k++) {
    x.push_back(first + step * k);
  }
  return x;
}

TEST(PlainSums, PowsWithinTheirSizesRoundedDoubleDoubleBeyond) {
  const PowerCase cases[] = {
      {"ElevenPointsALine", spread(0x1p26 - 3, -3, 11), 2, true},
      {"TwelvePointsALine", spread(0x1p26 - 3, -3, 12), 2, false},
      {"SixCoefficients", {20, 21, 23, 33, 34, 35, 35, 35}, 6, true},
      {"SevenCoefficients", {10, 11, 12, 13, 15, 19, 21, 21}, 7, false},
  };
  for (const PowerCase& c : cases) {
    if (c.m1 > kOrder) {
      continue;  // beyond this build's degree
    }
    const int n = static_cast<int>(c.x.size());
    std::vector<double> y(c.x.size(), 1.0);
    std::vector<double> scratch(c.x.size());
    auto work = std::make_unique<FitWork>();
    VectorT P{};
    Solution s{};
    solve_fit(n, c.m1, c.x.data(), y.data(), scratch.data(), *work, P, s);
    auto prepared = std::make_unique<FitWork>();
    prepare_fits(n, c.m1, c.x.data(), y.data(), *prepared);
    const int top = 2 * (c.m1 - 1);
    const double exact = rounded_power_sum(c.x, top);
    const double by_pow = pow_sum(c.x, top);
    ASSERT_NE(exact, by_pow) << c.name << ": the data tell nothing";
    const double want = c.by_pow ? by_pow : exact;
    EXPECT_EQ(work->A[c.m1 - 1][c.m1 - 1], want) << c.name;
    EXPECT_EQ(prepared->A[c.m1 - 1][c.m1 - 1], want) << c.name;
    // y = 1: the right-hand side holds the sums of x^i.
    const double b_exact = rounded_power_sum(c.x, c.m1 - 1);
    const double b_pow = pow_sum(c.x, c.m1 - 1);
    EXPECT_EQ(work->B[c.m1 - 1], c.by_pow ? b_pow : b_exact) << c.name;
  }
}

// Ordinates all below 1, which the double-double sums scale by a power of
// two: the plain right-hand side is scaled back. 1/16 + x/16 at x = 0 ...
// 11, exactly.
TEST(PlainSums, RightHandSideOfSmallOrdinates) {
  std::vector<double> x = spread(0, 1, 12);
  std::vector<double> y;
  y.reserve(x.size());
  for (const double v : x) {
    y.push_back(0.0625 + 0.0625 * v);
  }
  const Fit f = solve(12, 2, x, y);
  ASSERT_EQ(f.s.outcome, Outcome::kFit);
  // The sums are exact: the inversion's rounding alone remains.
  EXPECT_NEAR(f.P[0], 0.0625, 1e-15);
  EXPECT_NEAR(f.P[1], 0.0625, 1e-15);
}

// The coefficients of a fit are those of the normal equations' solution:
// exact samples of 1 + 2x give 1 and 2 within a few units in the last place
// (the inverse of ((3, 3), (3, 5)) is not exact in binary).
TEST(SolveCoefficients, LineThroughThreePoints) {
  const Fit f = solve(3, 2, {0, 1, 2}, {1, 3, 5});
  ASSERT_EQ(f.s.outcome, Outcome::kFit);
  EXPECT_NEAR(f.P[0], 1.0, 1e-15);
  EXPECT_NEAR(f.P[1], 2.0, 1e-15);
}

// The fits of a range of degrees take the sums of the highest
// (prepare_fits): each fit, plain and refined, weighted or not, is the one
// its own sums give, bit for bit, its bound and the cause of a warning
// included. The data come near underflow at the higher degrees only (x
// near 2^-200, whose powers from x^6 on fall below the normal range, or
// their products with y near 2^-900), lie far from 0, or have weights
// spread over 2^300.
struct PreparedCase {
  const char* name;
  std::vector<double> x;
  std::vector<double> y;
  std::vector<double> sigma;  // none when empty
};

void PrintTo(const PreparedCase& c, std::ostream* os) { *os << c.name; }

class Prepared : public testing::TestWithParam<PreparedCase> {};

TEST_P(Prepared, FitsAreThoseOfTheirOwnSums) {
  const PreparedCase& c = GetParam();
  const int n = static_cast<int>(c.x.size());
  const int top = std::min(kMaxDegree, 5) + 1;
  std::vector<double> x = c.x;
  std::vector<double> y = c.y;
  std::vector<double> scratch(c.x.size());
  std::vector<double> hi(c.x.size());
  std::vector<double> lo(c.x.size());
  Weights w;
  int smallest = 0;
  int largest = 0;
  const Weights* weights = nullptr;
  if (!c.sigma.empty()) {
    ASSERT_TRUE(sigma_weights(n, c.sigma.data(), hi.data(), lo.data(), w,
                              smallest, largest));
    weights = &w;
  }
  for (const bool refine : {false, true}) {
    auto prepared = std::make_unique<FitWork>();
    prepare_fits(n, top, x.data(), y.data(), *prepared, weights);
    for (int m1 = 1; m1 <= top; m1++) {
      auto own = std::make_unique<FitWork>();
      VectorT P{};
      VectorT Q{};
      Solution s{};
      Solution t{};
      solve_fit(n, m1, x.data(), y.data(), scratch.data(), *own, P, s, nullptr,
                refine, 0, weights);
      solve_fit(n, m1, x.data(), y.data(), scratch.data(), *prepared, Q, t,
                nullptr, refine, 0, weights);
      SCOPED_TRACE(testing::Message() << "m1 " << m1 << ", refine " << refine);
      EXPECT_EQ(t.outcome, s.outcome);
      EXPECT_EQ(t.distinct, s.distinct);
      EXPECT_EQ(t.bound.status, s.bound.status);
      EXPECT_EQ(t.bound.tiny_data, s.bound.tiny_data);
      EXPECT_EQ(t.bound.large_data, s.bound.large_data);
      EXPECT_EQ(t.refined, s.refined);
      for (int i = 0; i < m1; i++) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(P[i]),
                  std::bit_cast<std::uint64_t>(Q[i]))
            << i;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(s.bound.coefficient[i]),
                  std::bit_cast<std::uint64_t>(t.bound.coefficient[i]))
            << i;
      }
    }
  }
}

std::vector<double> scaled_by(const double f, const int count) {
  std::vector<double> v(static_cast<std::size_t>(count));
  for (int k = 0; k < count; k++) {
    v[static_cast<std::size_t>(k)] = f * (k + 1);
  }
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Prepared,
    testing::Values(
        PreparedCase{"NearUnderflowAtHighDegrees",
                     scaled_by(0x1p-200, 11),
                     {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5},
                     {}},
        // x^i y falls below the normal range from i = 2 on, x^p not
        // before p = 11.
        PreparedCase{"TinyProductsAtHighDegrees",
                     scaled_by(0x1p-100, 11),
                     scaled_by(0x1p-900, 11),
                     {}},
        PreparedCase{"FarFromZero",
                     scaled_by(1.0, 11),
                     {1000, 1001.5, 1003, 1004.25, 1006, 1008, 1009.5, 1011,
                      1013, 1014, 1016},
                     {}},
        PreparedCase{"TinyY", scaled_by(0.5, 11), scaled_by(0x1p-1060, 11), {}},
        PreparedCase{"WeightedAcross2To300",
                     scaled_by(0.25, 11),
                     {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5},
                     {1, 0x1p300, 3, 0x1p150, 1, 5, 0x1p299, 1, 7, 1, 3}}),
    CaseName());

}  // namespace

}  // namespace lsqpoly
