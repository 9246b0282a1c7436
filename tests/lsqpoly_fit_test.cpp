// Unit tests of the fitting run's judgement: the rank rule, the condition
// number and the warning threshold.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "case_name.hpp"
#include "fit.hpp"
#include "leastSquares.hpp"

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

void load(VectorT& v, const std::vector<double>& values) {
  for (std::size_t k = 0; k < values.size(); k++) {
    v[k] = values[k];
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
  VectorT x;
  std::fill(std::begin(x), std::end(x), 7.0);  // beyond n: never counted
  load(x, c.x);
  EXPECT_EQ(distinct_abscissas(c.n, x), c.distinct);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Distinct,
    testing::Values(DistinctCase{"AllDifferent", 3, {0, 1, 2}, 3},
                    DistinctCase{"Repeated", 6, {0, 1, 0, 2, 1, 0}, 3},
                    DistinctCase{"RepeatLast", 3, {5, 6, 5}, 2},
                    DistinctCase{"NegativeZeroIsZero", 2, {0.0, -0.0}, 1},
                    DistinctCase{"EachNanIsOneMore", 4, {kNan, 1, kNan, 1}, 3},
                    DistinctCase{"OnlyTheFirstN", 2, {1, 2, 3}, 2},
                    DistinctCase{"NoPoints", 0, {}, 0},
                    DistinctCase{"NegativeCount", -4, {}, 0}),
    CaseName());

// ||A||inf * ||A_inv||inf on blocks whose norms are exact.
TEST(ConditionNumber, ProductOfRowSumNorms) {
  MatrixT A;
  MatrixT A_inv;
  A[0][0] = 2;
  A[0][1] = -1;
  A[1][0] = 0;
  A[1][1] = 4;
  A_inv[0][0] = 0.5;
  A_inv[0][1] = 0.125;
  A_inv[1][0] = 0;
  A_inv[1][1] = 0.25;
  EXPECT_EQ(condition_number(2, A, A_inv),
            4.0 * 0.625);  // rows 3, 4; 0.625, 0.25
  EXPECT_EQ(condition_number(1, A, A_inv), 1.0);
  EXPECT_EQ(condition_number(0, A, A_inv), 0.0);
  A_inv[1][0] = kNan;  // a NaN in any row makes the estimate NaN
  EXPECT_TRUE(std::isnan(condition_number(2, A, A_inv)));
  A_inv[1][0] = std::numeric_limits<double>::infinity();
  EXPECT_EQ(condition_number(2, A, A_inv),
            std::numeric_limits<double>::infinity());
}

struct SolveCase {
  const char* name;
  int n;
  std::vector<double> x;
  int m1;
  Outcome outcome;
  int distinct;
  bool finite;
};

void PrintTo(const SolveCase& c, std::ostream* os) { *os << c.name; }

class Solve : public testing::TestWithParam<SolveCase> {};

// The outcome, and for a fit the condition number on the side of the
// threshold that the outcome says. y does not enter the judgement.
TEST_P(Solve, JudgesTheData) {
  const SolveCase& c = GetParam();
  VectorT x{};
  VectorT y{};
  load(x, c.x);
  VectorT P{};
  Solution s{};
  solve_fit(c.n, c.m1, x, y, P, s);
  EXPECT_EQ(s.outcome, c.outcome);
  EXPECT_EQ(s.distinct, c.distinct);
  EXPECT_EQ(s.finite, c.finite);
  if (c.outcome == Outcome::kFit) {
    EXPECT_LE(s.condition * kUnitRoundoff, kWarnThreshold);
  }
  if (c.outcome == Outcome::kIllConditioned && c.finite) {
    EXPECT_GT(s.condition * kUnitRoundoff, kWarnThreshold);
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

INSTANTIATE_TEST_SUITE_P(
    Cases, Solve,
    testing::Values(
        SolveCase{"Line", 3, {0, 1, 2}, 2, Outcome::kFit, 3, true},
        SolveCase{"OnePointDegreeZero", 1, {5}, 1, Outcome::kFit, 1, true},
        // Degree 0 never looks at x.
        SolveCase{
            "DegreeZeroNanAbscissa", 1, {kNan}, 1, Outcome::kFit, 1, true},
        SolveCase{"NegativeDegree", 2, {0, 1}, 0, Outcome::kFit, 2, true},
        SolveCase{"NegativeDegreeNoPoints", 0, {}, -3, Outcome::kFit, 0, true},
        SolveCase{"NoPoints", 0, {}, 1, Outcome::kTooFewAbscissas, 0, true},
        SolveCase{
            "NegativeCount", -2, {}, 3, Outcome::kTooFewAbscissas, 0, true},
        SolveCase{"ThreePointsCubic",
                  3,
                  {0, 1, 2},
                  4,
                  Outcome::kTooFewAbscissas,
                  3,
                  true},
        SolveCase{"RepeatedAbscissas",
                  9,
                  {0, 0, 0, 1, 1, 1, 2, 2, 2},
                  4,
                  Outcome::kTooFewAbscissas,
                  3,
                  true},
        SolveCase{
            "JustEnoughAbscissas", 4, {0, 1, 2, 3}, 4, Outcome::kFit, 4, true},
        SolveCase{
            "NanAbscissa", 2, {0, kNan}, 2, Outcome::kNotFinite, 2, false},
        SolveCase{"TinyAbscissas",
                  2,
                  {0, 1e-12},
                  2,
                  Outcome::kInversionFailed,
                  2,
                  true},
        SolveCase{"CubicFarFromZero", 11, eleven_from(1000), 4,
                  Outcome::kInversionFailed, 11, true},
        // The threshold from both sides: kappa * u is 4.8e-4 at x = 60 ...
        // 70 and 1.5e-3 at x = 70 ... 80.
        SolveCase{"JustBelowThreshold", 11, eleven_from(60), 3, Outcome::kFit,
                  11, true},
        SolveCase{"JustAboveThreshold", 11, eleven_from(70), 3,
                  Outcome::kIllConditioned, 11, true},
        SolveCase{"PowersOverflowButInverted",
                  2,
                  {0, 1e200},
                  2,
                  Outcome::kIllConditioned,
                  2,
                  false}),
    CaseName());

// The two threshold cases lie within a factor of 4 of the threshold, so
// that moving it by a factor of 4 either way fails one of them.
TEST(SolveThreshold, CasesStandCloseToIt) {
  for (const double first : {60.0, 70.0}) {
    VectorT x{};
    VectorT y{};
    load(x, eleven_from(first));
    VectorT P{};
    Solution s{};
    solve_fit(11, 3, x, y, P, s);
    const double ratio = s.condition * kUnitRoundoff / kWarnThreshold;
    EXPECT_GT(ratio, 0.25) << "x from " << first;
    EXPECT_LT(ratio, 4.0) << "x from " << first;
  }
}

// The coefficients of a fit are those of the normal equations' solution:
// exact samples of 1 + 2x give 1 and 2 within a few units in the last place
// (the inverse of ((3, 3), (3, 5)) is not exact in binary).
TEST(SolveCoefficients, LineThroughThreePoints) {
  VectorT x{};
  VectorT y{};
  load(x, {0, 1, 2});
  load(y, {1, 3, 5});
  VectorT P{};
  Solution s{};
  solve_fit(3, 2, x, y, P, s);
  ASSERT_EQ(s.outcome, Outcome::kFit);
  EXPECT_NEAR(P[0], 1.0, 1e-15);
  EXPECT_NEAR(P[1], 2.0, 1e-15);
}

}  // namespace
