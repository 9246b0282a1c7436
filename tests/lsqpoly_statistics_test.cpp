// The statistics of a fit: the p-values against closed forms, Horner's
// rule in double-double, and a summary worked out by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "capture.hpp"
#include "case_name.hpp"
#include "distributions.hpp"
#include "lsqpoly_solve.hpp"
#include "statistics.hpp"
#include "summary.hpp"
#include "weights.hpp"

namespace lsqpoly {
namespace {

// Boost's incomplete beta function in double is good to a few tens of
// units in the last place; the closed forms are evaluated in double too.
constexpr double kTailTolerance = 1e-13;

struct TailCase {
  const char* name;
  double statistic;
  double d1;  // degrees of freedom of t, or the first of F (0: a t test)
  double d2;
  double expected;
};

void PrintTo(const TailCase& c, std::ostream* os) { *os << c.name; }

class Tail : public testing::TestWithParam<TailCase> {};

TEST_P(Tail, MatchesItsClosedForm) {
  const TailCase& c = GetParam();
  const double p = c.d1 == 0.0 ? t_test_p(c.statistic, c.d2)
                               : f_test_p(c.statistic, c.d1, c.d2);
  EXPECT_NEAR(p, c.expected, kTailTolerance * c.expected) << c.name;
}

// With one degree of freedom t is Cauchy's, P(|T| >= t) = 1 - 2 atan(t) /
// pi; with two, 1 - t / sqrt(2 + t^2), or without its cancellation
// 2 / (r (r + t)) for r = sqrt(2 + t^2). F on 2 and d degrees of freedom has
// the tail (1 + 2 f / d)^(-d / 2), and F on 1 and d is t^2 on d.
INSTANTIATE_TEST_SUITE_P(
    ClosedForms, Tail,
    testing::Values(
        TailCase{"CauchyAtOne", 1.0, 0, 1, 0.5},
        TailCase{"CauchyAtRootThree", std::sqrt(3.0), 0, 1, 1.0 / 3.0},
        TailCase{"CauchyNegative", -1.0, 0, 1, 0.5},
        TailCase{"TwoDegreesAtOne", 1.0, 0, 2, 1.0 - 1.0 / std::sqrt(3.0)},
        TailCase{
            "TwoDegreesFarOut", 1000.0, 0, 2,
            2.0 / (std::sqrt(1000002.0) * (std::sqrt(1000002.0) + 1000.0))},
        TailCase{"AtZero", 0.0, 0, 34, 1.0},
        TailCase{"FTwoAndTwo", 1.0, 2, 2, 0.5},
        TailCase{"FTwoAndFour", 3.0, 2, 4, 0.16},
        TailCase{"FOneIsTSquared", 4.0, 1, 2, 1.0 - 2.0 / std::sqrt(6.0)}),
    CaseName());

TEST(Tail, InfiniteAndNotANumber) {
  EXPECT_EQ(t_test_p(HUGE_VAL, 3), 0.0);
  EXPECT_EQ(t_test_p(-HUGE_VAL, 3), 0.0);
  EXPECT_TRUE(std::isnan(t_test_p(NAN, 3)));
  EXPECT_EQ(f_test_p(HUGE_VAL, 1, 3), 0.0);
  EXPECT_EQ(f_test_p(0.0, 1, 3), 1.0);
  EXPECT_EQ(f_test_p(-1.0, 1, 3), 1.0);
  EXPECT_TRUE(std::isnan(f_test_p(NAN, 1, 3)));
}

// (x - 1)^3 = -1 + 3x - 3x^2 + x^3 at x = 1 + 2^-30 is 2^-90 exactly, which
// Horner's rule in double loses entirely and in double-double keeps: every
// partial value fits in 106 bits.
TEST(PolynomialAt, DoubleDoubleKeepsWhatDoubleLoses) {
  const VectorT P = {-1.0, 3.0, -3.0, 1.0};
  const double x = 1.0 + 0x1p-30;
  const DoubleDouble v = polynomial_at(4, P, x);
  EXPECT_EQ(v.hi, 0x1p-90);
  EXPECT_EQ(v.lo, 0.0);
  const VectorT Q = {0.5, 0.25};
  EXPECT_EQ(polynomial_at(2, Q, 3.0).hi, 1.25);
  EXPECT_EQ(polynomial_at(1, Q, 3.0).hi, 0.5);
}

// The statistics of one fit, solved as lsqpoly solves it.
struct Summary {
  Fit fit;
  std::unique_ptr<FitWork> work = std::make_unique<FitWork>();
  StatisticsWork sw;
  Statistics st;
};

std::unique_ptr<Summary> summarise(const std::vector<double>& x,
                                   const std::vector<double>& y, const int m1,
                                   const bool refine = false) {
  auto r = std::make_unique<Summary>();
  const int n = static_cast<int>(x.size());
  std::vector<double> xs = x;
  std::vector<double> ys = y;
  std::vector<double> scratch(x.size());
  solve_fit(n, m1, xs.data(), ys.data(), scratch.data(), *r->work, r->fit.P,
            r->fit.s, nullptr, refine);
  fit_statistics(n, m1, xs.data(), ys.data(), r->fit.P, r->fit.s, *r->work,
                 r->sw, r->st);
  return r;
}

// The same, weighted by the standard deviations sigma[0..n-1].
struct WeightedSummary : Summary {
  std::vector<double> hi;
  std::vector<double> lo;
  Weights weights;
};

std::unique_ptr<WeightedSummary> summarise_weighted(
    const std::vector<double>& x, const std::vector<double>& y,
    const std::vector<double>& sigma, const int m1, const bool refine = false) {
  auto r = std::make_unique<WeightedSummary>();
  const int n = static_cast<int>(x.size());
  r->hi.resize(x.size());
  r->lo.resize(x.size());
  int smallest = 0;
  int largest = 0;
  EXPECT_TRUE(sigma_weights(n, sigma.data(), r->hi.data(), r->lo.data(),
                            r->weights, smallest, largest));
  std::vector<double> scratch(x.size());
  solve_fit(n, m1, x.data(), y.data(), scratch.data(), *r->work, r->fit.P,
            r->fit.s, nullptr, refine, 0, &r->weights);
  fit_statistics(n, m1, x.data(), y.data(), r->fit.P, r->fit.s, *r->work, r->sw,
                 r->st, &r->weights);
  return r;
}

// (0, 1), (1, 3), (2, 5), (3, 7.5) with sigma 1, 1, 2, 1/2, weights 1, 1,
// 1/4, 4, worked by hand in fractions: sum w = 25/4, sum w x = 27/2,
// sum w x^2 = 38, sum w y = 141/4, sum w x y = 191/2, so the determinant
// is 221/4, the line 201/221 + 484/221 x, the weighted residual sum 9/221
// on 2 degrees of freedom and the diagonal of the inverse 152/221 and
// 25/221; the weighted mean of y is 141/25, and the weighted sum of
// squares about it 1061/25. Every value is a quotient of a few roundings
// of small integers: 1e-14 relative.
TEST(WeightedStatistics, LineWorkedByHand) {
  const auto r =
      summarise_weighted({0, 1, 2, 3}, {1, 3, 5, 7.5}, {1, 1, 2, 0.5}, 2);
  constexpr double kTol = 1e-14;
  const Fit& f = r->fit;
  ASSERT_EQ(f.s.outcome, Outcome::kFit);
  EXPECT_NEAR(f.P[0], 201.0 / 221.0, kTol);
  EXPECT_NEAR(f.P[1], 484.0 / 221.0, kTol);
  const Statistics& st = r->st;
  EXPECT_EQ(st.df, 2);
  EXPECT_NEAR(unscaled_rss(st), 9.0 / 221.0, 9.0 / 221.0 * kTol);
  const double s = std::sqrt(9.0 / 442.0);
  EXPECT_NEAR(unscaled_s(st), s, s * kTol);
  EXPECT_NEAR(st.se[0], s * std::sqrt(152.0 / 221.0), kTol);
  EXPECT_NEAR(st.se[1], s * std::sqrt(25.0 / 221.0), kTol);
  EXPECT_NEAR(st.r_squared, 1.0 - (9.0 / 221.0) / (1061.0 / 25.0), kTol);
  EXPECT_LE(st.relative_error, 1e-12);
  // At x = 3/2: v^T A^-1 v = (38 - 2 (27/2) (3/2) + (25/4) (9/4)) / (221/4).
  double relative = 0.0;
  const double at = fit_error_at(2, 1.5, st, r->sw, *r->work, relative);
  const double expected =
      s * std::sqrt((38.0 - 40.5 + 225.0 / 16.0) / (221.0 / 4.0));
  EXPECT_NEAR(at, expected, expected * kTol);
  EXPECT_LE(relative, 1e-12);
}

// Weights within 2^-10 of those given may weigh the residual sum 2^-10
// more or less: its bound is at least that much of it.
TEST(WeightedStatistics, WeightsErrorIsInTheResidualSum) {
  const std::vector<double> x = {0, 1, 2, 3, 4};
  std::vector<double> xs = x;
  std::vector<double> ys = {1, 4, 2, 8, 5};
  const std::vector<double> ones(5, 1.0);
  const std::vector<double> zeros(5, 0.0);
  const Weights w{ones.data(), zeros.data(), 0x1p-10, 0};
  std::vector<double> scratch(5);
  auto work = std::make_unique<FitWork>();
  VectorT P{};
  Solution s{};
  solve_fit(5, 2, xs.data(), ys.data(), scratch.data(), *work, P, s, nullptr,
            false, 0, &w);
  StatisticsWork sw;
  Statistics st;
  fit_statistics(5, 2, xs.data(), ys.data(), P, s, *work, sw, st, &w);
  EXPECT_GT(st.rss, 1.0);
  EXPECT_GE(st.rss_relative, 0x1p-10);
}

// A weight of 4 (sigma 1/2) is the point taken four times: the same
// least-squares polynomial and the same residual sum, in exact arithmetic
// and so within the bounds of both fits; sigma 2^300 times larger scales
// every weight by a power of two, which changes no coefficient and no
// standard error at all, and scales s by 2^-300 exactly.
TEST(WeightedStatistics, WeightsAreRepeatedPointsAndTheirScaleCancels) {
  const std::vector<double> x = {0.5, 1, 2, 3.25, 4, 5.5};
  const std::vector<double> y = {2.1, 1.4, 3.3, 2.2, 6.5, 9.75};
  const std::vector<double> sigma = {1, 0.5, 1, 0.5, 1, 1};
  const auto weighted = summarise_weighted(x, y, sigma, 3);
  std::vector<double> xs;
  std::vector<double> ys;
  for (std::size_t k = 0; k < x.size(); k++) {
    for (int c = 0; c < (sigma[k] == 1 ? 1 : 4); c++) {
      xs.push_back(x[k]);
      ys.push_back(y[k]);
    }
  }
  const auto repeated = summarise(xs, ys, 3);
  for (int i = 0; i < 3; i++) {
    EXPECT_NEAR(weighted->fit.P[i], repeated->fit.P[i],
                weighted->fit.s.bound.coefficient[i] +
                    repeated->fit.s.bound.coefficient[i])
        << i;
  }
  EXPECT_NEAR(unscaled_rss(weighted->st), repeated->st.rss,
              repeated->st.rss * 1e-12);

  std::vector<double> scaled = sigma;
  for (double& v : scaled) {
    v = v * 0x1p300;
  }
  const auto far = summarise_weighted(x, y, scaled, 3);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(far->fit.P[i], weighted->fit.P[i]) << i;
    EXPECT_EQ(far->st.se[i], weighted->st.se[i]) << i;
  }
  EXPECT_EQ(unscaled_s(far->st), unscaled_s(weighted->st) * 0x1p-300);
  EXPECT_EQ(unscaled_rss(far->st), unscaled_rss(weighted->st) * 0x1p-600);
  EXPECT_EQ(far->st.relative_error, weighted->st.relative_error);
}

// The points (0, 1), (1, 3.2), (2, 4.9), (3, 7.1), worked by hand: the line
// 1.05 + 2x, residuals -0.05, 0.15, -0.15, 0.05, so RSS = 0.05 on 2
// degrees of freedom; Sxx = 5, so se(slope) = s / sqrt(5) and se(constant)
// = s sqrt(1/4 + 1.5^2 / 5); TSS = 20.05. The decimals are not doubles,
// and the residuals 0.05 of values near 7 take their rounding 100-fold:
// hence the tolerance of 1e-13 relative.
TEST(Statistics, LineWorkedByHand) {
  const auto r = summarise({0, 1, 2, 3}, {1, 3.2, 4.9, 7.1}, 2);
  const Statistics& st = r->st;
  constexpr double kTol = 1e-13;
  const double s = std::sqrt(0.025);
  EXPECT_EQ(st.df, 2);
  EXPECT_NEAR(st.rss, 0.05, 0.05 * kTol);
  EXPECT_NEAR(st.s, s, s * kTol);
  EXPECT_NEAR(st.se[1], s / std::sqrt(5.0), kTol);
  EXPECT_NEAR(st.se[0], s * std::sqrt(0.25 + 2.25 / 5.0), kTol);
  const double t = 2.0 / (s / std::sqrt(5.0));
  EXPECT_NEAR(st.t[1], t, t * kTol);
  EXPECT_NEAR(st.p[1], 1.0 - t / std::sqrt(2.0 + t * t), 1e-10);
  EXPECT_NEAR(st.r_squared, 1.0 - 0.05 / 20.05, kTol);
  EXPECT_NEAR(st.adjusted, 1.0 - 0.025 / (20.05 / 3.0), kTol);
  EXPECT_NEAR(st.f, 800.0, 800.0 * kTol);
  EXPECT_NEAR(st.f_p, st.p[1], 1e-10);
  EXPECT_FALSE(st.exact);
  EXPECT_LE(st.relative_error, 1e-12);
  // The fitted value's standard error: s sqrt(1/n + (x - 1.5)^2 / Sxx).
  double relative = 0.0;
  const double at = fit_error_at(2, 10.0, st, r->sw, *r->work, relative);
  const double expected = s * std::sqrt(0.25 + 8.5 * 8.5 / 5.0);
  EXPECT_NEAR(at, expected, expected * kTol);
  EXPECT_LE(relative, 1e-12);
}

// The summary of the same fit, as a learner reads it beside R's.
TEST(Statistics, SummaryOfTheLine) {
  const auto r = summarise({0, 1, 2, 3}, {1, 3.2, 4.9, 7.1}, 2);
  const std::string text = captured(
      [&](std::FILE* f) { write_statistics(f, 4, 2, r->fit.P, r->st, 0); });
  EXPECT_EQ(text,
            "Coefficients:\n"
            "     Estimate  Std. Error  t value  Pr(>|t|)\n"
            "x^0  1.050000    0.132288    7.937    0.0155\n"
            "x^1  2.000000    0.070711    28.28   0.00125\n"
            "Residual standard error: 0.158114 on 2 degrees of freedom\n"
            "R-squared: 0.997506, adjusted R-squared: 0.996259\n"
            "F-statistic: 800 on 1 and 2 degrees of freedom, p-value: "
            "0.00125\n");
}

// Points on a line, exact in double, refined: every residual is 0, and so
// are s and the standard errors, which nothing then doubts.
TEST(Statistics, ExactFitHasNoScatter) {
  const auto r = summarise({0, 1, 2, 3}, {1, 3, 5, 7}, 2, true);
  EXPECT_TRUE(r->st.exact);
  EXPECT_EQ(r->st.s, 0.0);
  EXPECT_EQ(r->st.se[0], 0.0);
  EXPECT_EQ(r->st.se[1], 0.0);
  EXPECT_EQ(r->st.relative_error, 0.0);
  EXPECT_EQ(r->st.r_squared, 1.0);
}

// As many points as coefficients leave no degrees of freedom: the summary
// gives the estimates and says why there is nothing more.
TEST(Statistics, NoDegreesOfFreedom) {
  const auto r = summarise({0, 1, 2}, {1, 3, 7}, 3);
  EXPECT_EQ(r->st.df, 0);
  const std::string text = captured(
      [&](std::FILE* f) { write_statistics(f, 3, 3, r->fit.P, r->st, 0); });
  EXPECT_EQ(text,
            "Coefficients:\n"
            "     Estimate\n"
            "x^0  1.000000\n"
            "x^1  1.000000\n"
            "x^2  1.000000\n"
            "Residual standard error: none, on 0 degrees of freedom: the 3 "
            "points determine the 3 coefficients, so the curve passes "
            "through them and leaves no scatter to estimate\n");
}

// Degree 0 is the mean: no R squared or F, as for the constant alone; the
// same y everywhere leave nothing for R squared to measure.
TEST(Statistics, ConstantAndFlatData) {
  const auto mean = summarise({0, 1, 2}, {1, 2, 6}, 1);
  const std::string constant = captured([&](std::FILE* f) {
    write_statistics(f, 3, 1, mean->fit.P, mean->st, 0);
  });
  EXPECT_EQ(constant.find("R-squared"), std::string::npos) << constant;
  EXPECT_NE(constant.find("Residual standard error: 2.64575 on 2 degrees"),
            std::string::npos)
      << constant;  // sqrt((4 + 1 + 9) / 2) = sqrt(7)
  const auto flat = summarise({0, 1, 2, 3}, {2, 2, 2, 2}, 2);
  const std::string text = captured([&](std::FILE* f) {
    write_statistics(f, 4, 2, flat->fit.P, flat->st, 0);
  });
  EXPECT_NE(text.find("R-squared: none, as every y is the same"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("F-statistic"), std::string::npos) << text;
}

// A quadratic at x = 10000 ... 10010 whose double inverse proves nothing
// of its diagonal: the double-double inverse proves it, refined or not.
// The plain coefficients are too inaccurate for their residual sum to be
// proven; the refined ones prove the standard errors.
TEST(Statistics, BadlyConditionedDiagonalTakesTheDoubleDoubleInverse) {
  std::vector<double> x;
  std::vector<double> y;
  for (int k = 0; k <= 10; k++) {
    x.push_back(10000.0 + k);
    y.push_back(k % 3 == 0 ? 1.0 : -0.5);
  }
  const auto plain = summarise(x, y, 3);
  EXPECT_TRUE(plain->st.double_double);
  EXPECT_LE(plain->st.diagonal_relative, 1e-6);
  EXPECT_GT(plain->st.relative_error, 1e-6);
  const auto refined = summarise(x, y, 3, true);
  EXPECT_TRUE(refined->st.double_double);
  EXPECT_LE(refined->st.relative_error, 1e-6);
}

// A constant fit of 1, 1, 1 - 2^-53: the mean rounds to 1, so the
// residuals are 0, 0 and -2^-53, none of them positive, and the fit is not
// exact: RSS = 2^-106 on 2 degrees of freedom.
TEST(Statistics, ResidualsOfOneSignAreNotExact) {
  const auto r = summarise({0, 1, 2}, {1, 1, 1.0 - 0x1p-53}, 1);
  ASSERT_EQ(r->fit.P[0], 1.0);
  EXPECT_FALSE(r->st.exact);
  EXPECT_EQ(r->st.rss, 0x1p-106);
  EXPECT_EQ(r->st.s, std::sqrt(0x1p-107));
}

// The standard errors are square roots: of a residual sum within a
// relative d1 of the exact one and a diagonal within d2, as close as
// 1 - sqrt((1 - d1) (1 - d2)) > (d1 + d2) / 2 and no closer, so no bound
// below that can hold. The fits: the line above, and 21 points at x = c
// ... c + 1.25 in sixteenths, a cubic at c = 10 and a quadratic at c = 100,
// whose coefficients' errors leave their residual sums within about 1e-9.
TEST(Statistics, BoundCoversTheSquareRoots) {
  const auto sixteenths = [](const double c, const int m1) {
    std::vector<double> x;
    std::vector<double> y;
    for (int k = 0; k <= 20; k++) {
      x.push_back(c + k / 16.0);
      y.push_back(k % 3 == 0 ? 0.5 : (k % 3 == 1 ? -0.25 : 0.75));
    }
    return summarise(x, y, m1);
  };
  const std::unique_ptr<Summary> fits[] = {
      summarise({0, 1, 2, 3}, {1, 3.2, 4.9, 7.1}, 2), sixteenths(10.0, 4),
      sixteenths(100.0, 3)};
  for (const auto& r : fits) {
    const Statistics& st = r->st;
    ASSERT_LT(st.rss_relative + st.diagonal_relative, 1e-3);
    EXPECT_GE(st.relative_error,
              (st.rss_relative + st.diagonal_relative) / 2.0);
  }
}

// The fitted value's standard error is a quadratic form of the inverse,
// corrected by its residual: from the inversion's double inverse, whose
// own quadratic form is off by 8e-11 here, it is the exact one to the
// digits of s. 21 points at x = 10 ... 11.25 in sixteenths, degree 2, at
// x = 10.5: 0.145324619698719376 in exact rational arithmetic.
TEST(QuadraticForm, CorrectedByItsResidual) {
  std::vector<double> x;
  std::vector<double> y;
  for (int k = 0; k <= 20; k++) {
    x.push_back(10.0 + k / 16.0);
    y.push_back(k % 3 == 0 ? 0.5 : (k % 3 == 1 ? -0.25 : 0.75));
  }
  const auto r = summarise(x, y, 3);
  StatisticsWork in_double;
  in_double.X_hi = &r->work->bound.X;
  in_double.contraction =
      contraction(3, r->work->bound.X, nullptr, r->work->bound);
  double relative = 0.0;
  const double se = fit_error_at(3, 10.5, r->st, in_double, *r->work, relative);
  const double exact = 0.145324619698719376;
  EXPECT_NEAR(se, exact, 1e-14 * exact);
  EXPECT_LE(std::fabs(se - exact), relative * exact);
}

// With an inverse half the true one (rho = 1/2), the quadratic form of a
// constant fit is 3/4 of the true one: its bound, whose second-order term
// is all of it, holds. The fitted value's standard error of the mean of
// 1, 2, 6 is s / sqrt(3), s = sqrt(7).
TEST(QuadraticForm, BoundHoldsForAPoorInverse) {
  const auto r = summarise({0, 1, 2}, {1, 2, 6}, 1);
  MatrixT half{};
  half[0][0] = 0.5 * r->work->bound.X[0][0];
  StatisticsWork poor;
  poor.X_hi = &half;
  poor.contraction = contraction(1, half, nullptr, r->work->bound);
  ASSERT_LT(poor.contraction, 0.51);
  double relative = 0.0;
  const double se = fit_error_at(1, 7.0, r->st, poor, *r->work, relative);
  const double exact = std::sqrt(7.0 / 3.0);
  EXPECT_NEAR(se, std::sqrt(0.75) * exact, 1e-15);
  EXPECT_LE(std::fabs(se - exact), relative * exact);
}

// A cubic through seven points that it nearly fits, refined: the exact
// residual sum (rational arithmetic) gives s = 9.9897474191131302e-16. The
// refined coefficients rounded to double leave residuals at the level of
// their rounding, s = 1.316e-15, whose sum is proven only to 0.43 of
// itself: the bound, against the exact value, must allow the computed
// sum's 1 / (1 - 0.43) of the exact one. Carried on in double-double, the
// refinement gives s to far more digits, and proves them.
TEST(Statistics, BoundIsAgainstTheExactValue) {
  const std::vector<double> x = {0x1.3f60fdb1602f7p+4, 0x1.77762fbe48129p+4,
                                 0x1.90b82d7f8703p+4,  0x1.ae29eb8e50da1p+4,
                                 0x1.d8f05c4b8dddep+4, 0x1.030591bea31bcp+5,
                                 0x1.07ff1d6e5e82ep+5};
  const std::vector<double> y = {0x1.33ce17d43049cp+2, 0x1.a9c083182bb7fp+2,
                                 0x1.e51da6c9553e3p+2, 0x1.179c03b234d78p+3,
                                 0x1.52234b25092f9p+3, 0x1.95e451aa7b448p+3,
                                 0x1.a5ac356300d28p+3};
  const double exact = 9.9897474191131302e-16;
  const auto r = summarise(x, y, 4, true);
  ASSERT_TRUE(r->fit.s.refined);
  EXPECT_TRUE(r->st.extended);
  EXPECT_LT(r->st.relative_error, 1e-10);
  EXPECT_GE(r->st.relative_error, std::fabs(r->st.s - exact) / exact);

  // The same refined coefficients, taken as doubles alone.
  Solution doubles = r->fit.s;
  doubles.refined = false;
  Statistics st;
  StatisticsWork sw;
  fit_statistics(7, 4, x.data(), y.data(), r->fit.P, doubles, *r->work, sw, st);
  EXPECT_FALSE(st.extended);
  EXPECT_NEAR(st.s, 1.316e-15, 1e-18);
  ASSERT_GT(st.rss_relative, 0.3);
  EXPECT_GE(st.relative_error, std::fabs(st.s - exact) / exact);
}

// Five points near 5e38 whose refinement proves no bound below the
// inversion's: the inversion's coefficients stand, and the statistics are
// theirs, not those of the refinement carried on.
TEST(Statistics, OfTheCoefficientsThatStand) {
  const auto r = summarise(
      {4.480436715717668e+38, 4.905634598728993e+38, 5.368570435108397e+38,
       5.806515656795166e+38, 6.2380486018448784e+38},
      {8.585549233745993e-263, 4.9129775643100434e-263, 7.122177746414356e-263,
       -6.659891132555707e-264, -1.7240292239650783e-262},
      3, true);
  // Whether the refinement proves less than the inversion here rests on
  // pow's last bits at x^4 near 1e155, which C libraries differ in.
  if (!r->fit.s.plain_kept) {
    GTEST_SKIP() << "this C library's pow gives a refinement that stands";
  }
  EXPECT_FALSE(r->st.extended);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(r->st.high[i], r->fit.P[i]);
    EXPECT_EQ(r->st.low[i], 0.0);
  }
}

// The warning on standard errors: nothing within a millionth; beyond it,
// the bound and a true cause.
struct WarningCase {
  const char* name;
  double relative;  // the largest bound of the run
  Outcome outcome;
  double coefficients;  // the bound of the coefficients' standard errors
  double rss;           // its parts
  double diagonal;
  bool double_double;
  bool refine;
  std::string text;
};

void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }

class StatisticsWarning : public testing::TestWithParam<WarningCase> {};

TEST_P(StatisticsWarning, NamesItsCause) {
  const WarningCase& c = GetParam();
  Solution s{};
  s.outcome = c.outcome;
  Statistics st;
  st.relative_error = c.coefficients;
  st.rss_relative = c.rss;
  st.diagonal_relative = c.diagonal;
  st.double_double = c.double_double;
  EXPECT_EQ(captured([&](std::FILE* f) {
              write_statistics_warning(f, c.relative, s, st, c.refine);
            }),
            c.text);
}

const std::string kWarned =
    "lsqpoly: warning: the standard errors may be off by up to ";
const std::string kInverse =
    "the inverse of the normal equations is too inaccurate in ";

INSTANTIATE_TEST_SUITE_P(
    Causes, StatisticsWarning,
    testing::Values(
        WarningCase{"WithinAMillionth", 1e-6, Outcome::kFit, 1e-6, 1e-9, 1e-6,
                    false, false, ""},
        WarningCase{"InverseInDouble", 2.95e-3, Outcome::kFit, 2.95e-3, 1e-9,
                    6e-3, false, false,
                    (kWarned + "3.0e-03 of their size: " + kInverse +
                     "double precision; shift x towards 0 (subtract their "
                     "mean) or rescale it\n")},
        WarningCase{"InverseInDoubleDouble", 1.95e-5, Outcome::kFit, 1.95e-5,
                    1e-9, 4e-5, true, true,
                    (kWarned + "2.0e-05 of their size: " + kInverse +
                     "double-double precision; shift x towards 0 (subtract "
                     "their mean) or rescale it\n")},
        // A fitted value's bound above the coefficients' is its quadratic
        // form's in the inverse, whatever the residuals' part.
        WarningCase{"FittedValue", 4.95e-4, Outcome::kFit, 1e-9, 1e-9, 1e-12,
                    false, false,
                    (kWarned + "5.0e-04 of their size: " + kInverse +
                     "double precision; shift x towards 0 (subtract their "
                     "mean) or rescale it\n")},
        WarningCase{"RoundingResiduals", 9.95e-5, Outcome::kFit, 9.95e-5, 2e-4,
                    1e-12, false, false,
                    (kWarned + "1.0e-04 of their size: the residuals are as "
                               "small as the rounding error of the "
                               "coefficients, so the points lie on the "
                               "polynomial to within rounding; --refine "
                               "shrinks that error\n")},
        WarningCase{"RoundingResidualsRefined", 9.95e-5, Outcome::kFit, 9.95e-5,
                    2e-4, 1e-12, false, true,
                    (kWarned + "1.0e-04 of their size: the residuals are as "
                               "small as the rounding error of the "
                               "coefficients, so the points lie on the "
                               "polynomial to within rounding\n")},
        WarningCase{"CoefficientsWarned", HUGE_VAL, Outcome::kInaccurate,
                    HUGE_VAL, HUGE_VAL, 1e-12, false, false,
                    "lsqpoly: warning: the standard errors may be inaccurate: "
                    "no bound of their error can be established, as the "
                    "coefficients they come from may be inaccurate (see "
                    "above)\n"}),
    CaseName());

}  // namespace
}  // namespace lsqpoly
