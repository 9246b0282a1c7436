// Unit tests of the refinement of a fit, the double-double arithmetic it
// rests on, the bound at the edges of the range of doubles, and the
// printed form of a bound.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "case_name.hpp"
#include "doubleDouble.hpp"
#include "format.hpp"
#include "lsqpoly_solve.hpp"
#include "refine.hpp"
#include "verdict.hpp"

namespace lsqpoly {

namespace {

// ---------------------------------------------------------------------------
// Double-double arithmetic, on operands whose exact results are known

TEST(DoubleDouble, AddKeepsBothParts) {
  // (1 + 2^-60) + (2^-53 + 2^-110) = 1 + 2^-53 + 2^-60 + 2^-110: above the
  // midpoint of 1 and 1 + 2^-52, so the high part is 1 + 2^-52 and the low
  // part -2^-53 + 2^-60 (2^-110 lies below the pair's precision).
  const DoubleDouble s = add({1.0, 0x1p-60}, {0x1p-53, 0x1p-110});
  EXPECT_EQ(s.hi, 1.0 + 0x1p-52);
  EXPECT_EQ(s.lo, -0x1p-53 + 0x1p-60);
  // a + (-a) is 0 whatever the low parts hold.
  const DoubleDouble z = add({3.0, 0x1p-60}, negated({3.0, 0x1p-60}));
  EXPECT_EQ(z.hi, 0.0);
  EXPECT_EQ(z.lo, 0.0);
}

TEST(DoubleDouble, MultiplyIsExactForShortOperands) {
  // (1 + 2^-30)^2 = 1 + 2^-29 + 2^-60 exactly.
  const DoubleDouble p =
      multiply(DoubleDouble{1 + 0x1p-30, 0.0}, DoubleDouble{1 + 0x1p-30, 0.0});
  EXPECT_EQ(p.hi, 1 + 0x1p-29);
  EXPECT_EQ(p.lo, 0x1p-60);
  // The low parts take part: (2 + 2^-60)(3 + 2^-61) = 6 + 2^-60 +
  // 3 * 2^-60 + 2^-121 = 6 + 2^-58 + 2^-121; the last term is below what
  // the pair can hold beside 6.
  const DoubleDouble q =
      multiply(DoubleDouble{2.0, 0x1p-60}, DoubleDouble{3.0, 0x1p-61});
  EXPECT_EQ(q.hi, 6.0);
  EXPECT_EQ(q.lo, 0x1p-58);
}

TEST(DoubleDouble, DivideToDoubleDoublePrecision) {
  // 1/3 to about 106 bits: 3 q is 1 within a few units of 2^-106.
  const DoubleDouble third = divide(DoubleDouble{1.0, 0.0}, {3.0, 0.0});
  const DoubleDouble back = multiply(third, DoubleDouble{3.0, 0.0});
  const DoubleDouble error = add(back, DoubleDouble{-1.0, 0.0});
  EXPECT_LT(std::fabs(error.hi), 0x1p-104);
  // An exact quotient is exact: (6 + 3 * 2^-60) / 3 = 2 + 2^-60.
  const DoubleDouble two = divide(DoubleDouble{6.0, 3 * 0x1p-60}, {3.0, 0.0});
  EXPECT_EQ(two.hi, 2.0);
  EXPECT_EQ(two.lo, 0x1p-60);
}

// ---------------------------------------------------------------------------
// The printed form of a bound: two digits, never below the bound

TEST(FormatBound, RoundsUpward) {
  const struct {
    double v;
    const char* text;
  } cases[] = {
      {4.51028e-16, "4.6e-16"},  // to nearest it would be 4.5e-16
      {4.49e-16, "4.5e-16"},
      {9.96, "1.0e+01"},  // the carry makes a new power of ten
      {9.91e-100, "1.0e-99"},
      {0.5, "5.1e-01"},  // exactly two digits: one unit more, to be sure
      {0.0, "0.0e+00"},  // an exact 0 stays 0
      {HUGE_VAL, "inf"},
      {0x1p-1074, "5.0e-324"},  // 4.94e-324, three-digit exponent
      {1.05e-320, "1.1e-320"},
  };
  for (const auto& c : cases) {
    char text[32];
    numdemo::format_bound(text, sizeof text, c.v);
    EXPECT_STREQ(text, c.text) << c.v;
    // Long double tells the decimal from the double even where every
    // decimal near it reads back as the same double.
    if (c.v > 0.0 && c.v < HUGE_VAL) {
      EXPECT_GT(std::strtold(text, nullptr), static_cast<long double>(c.v))
          << c.v;
    }
  }
}

// ---------------------------------------------------------------------------
// The refinement

// x = first ... first + count - 1 and y on 1 + x + ... + x^m, exact in
// double for these whole numbers.
struct Points {
  std::vector<double> x;
  std::vector<double> y;
};

Points on_ones(const double first, const int count, const int m) {
  Points p;
  for (int k = 0; k < count; k++) {
    const double x = first + k;
    double v = 0;
    double power = 1;
    for (int i = 0; i <= m; i++) {
      v += power;
      power *= x;
    }
    p.x.push_back(x);
    p.y.push_back(v);
  }
  return p;
}

struct RefineCase {
  const char* name;
  Points points;
  int m1;
  Outcome plain;    // the outcome without refinement
  Outcome refined;  // and with
  bool refines;     // the refined coefficients replace the plain ones
  // When not empty, the exact least-squares coefficients: the data lie on
  // the polynomial exactly in double.
  std::vector<double> P;
  // The refined coefficients are the exact ones to the last bit; else they
  // lie within their bounds of them.
  bool exactly = false;
};

void PrintTo(const RefineCase& c, std::ostream* os) { *os << c.name; }

class Refine : public testing::TestWithParam<RefineCase> {};

TEST_P(Refine, TakesTheVerifiedRefinement) {
  const RefineCase& c = GetParam();
  const int n = static_cast<int>(c.points.x.size());
  const Fit plain = solve(n, c.m1, c.points.x, c.points.y);
  const Fit refined =
      solve(n, c.m1, c.points.x, c.points.y, nullptr, /*refine=*/true);
  EXPECT_EQ(plain.s.outcome, c.plain);
  EXPECT_FALSE(plain.s.refined);
  EXPECT_EQ(refined.s.outcome, c.refined);
  EXPECT_EQ(refined.s.refined, c.refines);
  for (std::size_t i = 0; i < c.P.size(); i++) {
    if (c.exactly) {
      EXPECT_EQ(refined.P[i], c.P[i]) << "coefficient " << i;
    } else {
      EXPECT_LE(std::fabs(refined.P[i] - c.P[i]),
                refined.s.bound.coefficient[i])
          << "coefficient " << i;
    }
  }
  if (c.refines) {
    EXPECT_EQ(refined.s.bound.status, BoundStatus::kBounded);
  }
}

// x = k / 1000, k = 1 ... 11, on 1 + 2x + 3x^2 - x^5: the unscaled
// pivots fall below 1e-20.
Points small_abscissas() {
  Points p;
  for (int k = 1; k <= 11; k++) {
    const double x = 0.001 * k;
    p.x.push_back(x);
    p.y.push_back(1 + 2 * x + 3 * x * x - x * x * x * x * x);
  }
  return p;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refine,
    testing::Values(
        // The README's example: -8 + 1.023x + 0.99999x^2 becomes the exact
        // 1 + x + x^2, with the inverse in double.
        RefineCase{"QuadraticFarFromZero",
                   on_ones(1000, 11, 2),
                   3,
                   Outcome::kInaccurate,
                   Outcome::kFit,
                   true,
                   {1, 1, 1},
                   true},
        // Where the inverse in double proves nothing, the one in
        // double-double does: a bound above a millionth for the inversion's
        // coefficients, within a few units of 1e-12 for the refined ones.
        RefineCase{"CubicAtFourHundredForty",
                   on_ones(440, 11, 3),
                   4,
                   Outcome::kInaccurate,
                   Outcome::kFit,
                   true,
                   {1, 1, 1, 1}},
        RefineCase{"QuarticAtAHundred",
                   on_ones(100, 11, 4),
                   5,
                   Outcome::kInaccurate,
                   Outcome::kFit,
                   true,
                   {1, 1, 1, 1, 1}},
        // The cubic at 1000 loses its inversion in double; refined in
        // double-double it comes within 4e-8 of the exact solution, which
        // the bound can show only to 3.3e-4: refined, with the warning.
        RefineCase{"CubicFarFromZero",
                   on_ones(1000, 11, 3),
                   4,
                   Outcome::kInversionFailed,
                   Outcome::kInaccurate,
                   true,
                   {1, 1, 1, 1}},
        // No absolute pivot tolerance refuses data that determine the fit.
        RefineCase{"SmallAbscissas",
                   small_abscissas(),
                   6,
                   Outcome::kInversionFailed,
                   Outcome::kFit,
                   true,
                   {}},
        // A good fit stays good, now exact.
        RefineCase{"Parabola",
                   on_ones(0, 4, 2),
                   3,
                   Outcome::kFit,
                   Outcome::kFit,
                   true,
                   {1, 1, 1},
                   true},
        // Too few abscissas stay undetermined: nothing is refined.
        RefineCase{"TooFewAbscissas",
                   {{1, 1, 2}, {1, 2, 3}},
                   3,
                   Outcome::kTooFewAbscissas,
                   Outcome::kTooFewAbscissas,
                   false,
                   {}},
        RefineCase{"SumsOverflow",
                   {{0, 1e200}, {1, 2}},
                   2,
                   Outcome::kNotFinite,
                   Outcome::kNotFinite,
                   false,
                   {}},
        // Beyond what double-double can hold: x = 1e9 ... 1e9 + 10 at
        // degree 5 (within every build's limits), whose scaled matrix has
        // a condition far beyond 1e32; the plain verdict stands.
        RefineCase{"BeyondDoubleDouble",
                   on_ones(1e9, 11, 1),
                   6,
                   Outcome::kInversionFailed,
                   Outcome::kInversionFailed,
                   false,
                   {}}),
    CaseName());

// The inverse the refinement chooses: double where it contracts below 1/2,
// else double-double.
TEST(RefineInverseChoice, DoubleWhereItContracts) {
  const struct {
    const char* name = nullptr;
    Points points;
    int m1 = 0;
    RefineInverse inverse = RefineInverse::kDouble;
  } cases[] = {
      {"Parabola", on_ones(0, 4, 2), 3, RefineInverse::kDouble},
      {"QuadraticFarFromZero", on_ones(1000, 11, 2), 3, RefineInverse::kDouble},
      {"CubicAtFourHundredForty", on_ones(440, 11, 3), 4,
       RefineInverse::kDoubleDouble},
      {"CubicFarFromZero", on_ones(1000, 11, 3), 4,
       RefineInverse::kDoubleDouble},
  };
  for (const auto& c : cases) {
    const int n = static_cast<int>(c.points.x.size());
    auto work = std::make_unique<FitWork>();
    std::vector<double> x = c.points.x;
    std::vector<double> y = c.points.y;
    std::vector<double> scratch(x.size());
    VectorT P{};
    Solution s{};
    solve_fit(n, c.m1, x.data(), y.data(), scratch.data(), *work, P, s, nullptr,
              true);
    EXPECT_EQ(work->refine.inverse, c.inverse) << c.name;
    EXPECT_GE(work->refine.step, 1) << c.name;
    EXPECT_LE(work->refine.step, kMaxRefineSteps) << c.name;
  }
}

// Each step is observed, the inverse's choice first, and the bound after
// each step holds for the coefficients of that step.
TEST(RefineObserved, EveryStepWithItsBound) {
  struct Seen {
    std::vector<int> steps;
    std::vector<double> relative;
  };
  Seen seen;
  const auto stage = [](void* context, FitStage st, const FitWork& work,
                        const Solution& /*s*/) {
    if (st == FitStage::kRefining) {
      auto& v = *static_cast<Seen*>(context);
      v.steps.push_back(work.refine.step);
      v.relative.push_back(work.refine.step > 0 ? work.refine.bound.relative
                                                : -1.0);
    }
  };
  const FitObserver observer{&seen, stage, nullptr};
  const Points p = on_ones(1000, 11, 2);
  const Fit f = solve(11, 3, p.x, p.y, &observer, true);
  ASSERT_GE(seen.steps.size(), 2U);
  EXPECT_EQ(seen.steps.front(), 0);
  for (std::size_t i = 1; i < seen.steps.size(); i++) {
    EXPECT_EQ(seen.steps[i], static_cast<int>(i));
    EXPECT_GE(seen.relative[i], 0.0);
  }
  // The smallest step's bound is the bound of the result.
  EXPECT_EQ(*std::min_element(seen.relative.begin() + 1, seen.relative.end()),
            f.s.bound.relative);
}

// The cubic through (531, 37), (532, 65), (533, 39), (534, 69) is
// -2768059775 + 46785092/3 x - 29287 x^2 + 55/3 x^3 (Python's fractions).
// Refined, its bound is smallest after step 1, and the later steps round
// to larger ones: the refinement keeps step 1, its coefficients and its
// bound.
TEST(RefineSteps, KeepTheStepWithTheSmallestBound) {
  struct Step {
    double largest;
    std::vector<double> coefficients;
  };
  std::vector<Step> steps;
  const auto stage = [](void* context, FitStage st, const FitWork& work,
                        const Solution& /*s*/) {
    if (st == FitStage::kRefining && work.refine.step > 0) {
      ASSERT_EQ(work.refine.bound.status, BoundStatus::kBounded);
      static_cast<std::vector<Step>*>(context)->push_back(
          {work.refine.bound.largest,
           {work.refine.coefficients, work.refine.coefficients + 4}});
    }
  };
  const FitObserver observer{&steps, stage, nullptr};
  const Fit f =
      solve(4, 4, {531, 532, 533, 534}, {37, 65, 39, 69}, &observer, true);
  ASSERT_GE(steps.size(), 2U);
  for (std::size_t k = 1; k < steps.size(); k++) {
    EXPECT_GT(steps[k].largest, steps[0].largest) << "step " << k + 1;
  }
  ASSERT_TRUE(f.s.refined);
  EXPECT_EQ(f.s.refined_step, 1);
  EXPECT_EQ(f.s.refine_steps, static_cast<int>(steps.size()));
  EXPECT_EQ(f.s.bound.largest, steps[0].largest);
  // In long double, within 1e-12 of the exact values, far below the bounds.
  const long double exact[] = {-2768059775.0L, 46785092.0L / 3, -29287.0L,
                               55.0L / 3};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(f.P[i], steps[0].coefficients[static_cast<std::size_t>(i)]);
    EXPECT_LE(std::fabs(f.P[i] - exact[i]) + 1e-12L, f.s.bound.coefficient[i])
        << i;
  }
}

// One storage for fit after fit, as a caller that fits many degrees has
// it, and one solution: each fit starts afresh, so that it is the one a
// fresh storage gives. The sets: the cubic near 532 (step 1 kept), five
// points near 5e38 (the inversion kept), 1 + x + x^2 at 1000 (refined to
// the end), 1 + x + x^2 + x^3 at 440 (the inversion's bound proven in
// double-double).
TEST(RefineSteps, EachFitStartsAfresh) {
  const Points sets[] = {
      {{531, 532, 533, 534}, {37, 65, 39, 69}},
      {{4.480436715717668e+38, 4.905634598728993e+38, 5.368570435108397e+38,
        5.806515656795166e+38, 6.2380486018448784e+38},
       {8.585549233745993e-263, 4.9129775643100434e-263, 7.122177746414356e-263,
        -6.659891132555707e-264, -1.7240292239650783e-262}},
      on_ones(1000, 11, 2),
      on_ones(440, 11, 3),
  };
  const int m1s[] = {4, 3, 3, 4};
  auto shared = std::make_unique<FitWork>();
  VectorT P{};
  Solution s{};
  for (int round = 0; round < 2; round++) {
    for (std::size_t k = 0; k < 4; k++) {
      const Points& p = sets[k];
      const int n = static_cast<int>(p.x.size());
      std::vector<double> scratch(p.x.size());
      solve_fit(n, m1s[k], p.x.data(), p.y.data(), scratch.data(), *shared, P,
                s, nullptr, true);
      const Fit fresh = solve(n, m1s[k], p.x, p.y, nullptr, true);
      EXPECT_EQ(s.refined, fresh.s.refined) << k;
      EXPECT_EQ(s.plain_kept, fresh.s.plain_kept) << k;
      EXPECT_EQ(s.verified_in_double_double, fresh.s.verified_in_double_double)
          << k;
      EXPECT_EQ(s.refined_step, fresh.s.refined_step) << k;
      EXPECT_EQ(s.bound.largest, fresh.s.bound.largest) << k;
      for (int i = 0; i < m1s[k]; i++) {
        EXPECT_EQ(P[i], fresh.P[i]) << k << " " << i;
      }
    }
  }
}

// The refined fit of the points with m1 coefficients, and the work that
// made it: the refinement's steps and inverse, the scaled system.
struct Refined {
  std::unique_ptr<FitWork> work = std::make_unique<FitWork>();
  VectorT P{};
  Solution s{};
};

Refined refined(const Points& p, const int m1) {
  Refined r;
  std::vector<double> scratch(p.x.size());
  solve_fit(static_cast<int>(p.x.size()), m1, p.x.data(), p.y.data(),
            scratch.data(), *r.work, r.P, r.s, nullptr, true);
  return r;
}

// x = 2503 ... 2506 on 1 + x + x^2: the double inverse contracts by 0.43
// a step, too slowly to settle within the step limit: after its 10 steps
// the correction is still above 2^-60 of the unknowns, and the refinement
// stops there (it would settle at step 11). The result has a verified
// bound that covers its distance from the exact solution, 1, 1, 1.
TEST(RefineSteps, StopAtTheStepLimit) {
  const Refined r = refined(on_ones(2503, 4, 2), 3);
  const FitWork* work = r.work.get();
  const VectorT& P = r.P;
  const Solution& s = r.s;
  EXPECT_EQ(work->refine.inverse, RefineInverse::kDouble);
  EXPECT_GT(work->refine.double_contraction, 0.4);
  EXPECT_EQ(work->refine.step, 10);
  EXPECT_GT(work->refine.correction, 0x1p-60);
  ASSERT_EQ(s.bound.status, BoundStatus::kBounded);
  for (int i = 0; i < 3; i++) {
    EXPECT_LE(std::fabs(P[i] - 1.0), s.bound.coefficient[i]) << i;
  }
  EXPECT_EQ(s.outcome, Outcome::kFit);
}

// The double-double inverse is Gauss-Jordan elimination with partial
// pivoting, row for row as the textbook has it: at x = 3000 ... 3003 with
// degree 2 (where the double inverse does not contract enough), the pivot
// of a column is found in the last row, and the refinement's inverse is
// the one computed here from the same scaled matrix.
TEST(RefineInverseChoice, DoubleDoublePivotsOnEveryRow) {
  const Refined r = refined(on_ones(3000, 4, 2), 3);
  const FitWork* work = r.work.get();
  ASSERT_EQ(work->refine.inverse, RefineInverse::kDoubleDouble);
  constexpr int n = 3;
  DoubleDouble a[n][n];
  DoubleDouble b[n][n];
  for (int i = 0; i < n; i++) {
    for (int j = 0; j < n; j++) {
      a[i][j] = work->bound.system.A[i][j];
      b[i][j] = {i == j ? 1.0 : 0.0, 0.0};
    }
  }
  bool last_row_pivot = false;
  for (int k = 0; k < n; k++) {
    int best = k;
    for (int i = k + 1; i < n; i++) {
      if (std::fabs(a[i][k].hi) > std::fabs(a[best][k].hi)) {
        best = i;
      }
    }
    last_row_pivot = last_row_pivot || (best == n - 1 && k < n - 1);
    for (int j = 0; j < n; j++) {
      std::swap(a[k][j], a[best][j]);
      std::swap(b[k][j], b[best][j]);
    }
    const DoubleDouble pivot = a[k][k];
    for (int j = 0; j < n; j++) {
      a[k][j] = divide(a[k][j], pivot);
      b[k][j] = divide(b[k][j], pivot);
    }
    for (int i = 0; i < n; i++) {
      if (i == k) {
        continue;
      }
      const DoubleDouble f = negated(a[i][k]);
      for (int j = 0; j < n; j++) {
        a[i][j] = add(a[i][j], multiply(f, a[k][j]));
        b[i][j] = add(b[i][j], multiply(f, b[k][j]));
      }
    }
  }
  EXPECT_TRUE(last_row_pivot);
  for (int i = 0; i < n; i++) {
    for (int j = 0; j < n; j++) {
      EXPECT_EQ(work->refine.X_hi[i][j], b[i][j].hi) << i << ", " << j;
      EXPECT_EQ(work->refine.X_lo[i][j], b[i][j].lo) << i << ", " << j;
    }
  }
}

// The line through (0, 0), (1, 1), (2, 1) is 1/6 + x/2 (by hand: the mean
// of y is 2/3, the slope sum (x - 1)(y - 2/3) / sum (x - 1)^2 = 1/2).
// Carried on past the doubles, the refinement gives 1/6 as a pair of
// doubles to about 2^-106 of itself, and the bound of the pairs is of the
// pairs: far below the distance of the high part alone from 1/6.
TEST(RefineBeyondDoubles, PairsToDoubleDoublePrecision) {
  const Refined r = refined(Points{{0, 1, 2}, {0, 1, 1}}, 2);
  ASSERT_TRUE(r.s.refined);
  RefineWork& work = r.work->refine;
  VectorT hi{};
  VectorT lo{};
  ASSERT_TRUE(extend_refinement(2, r.work->bound.system, work, hi, lo));
  EXPECT_EQ(hi[0], 1.0 / 6.0);
  EXPECT_NE(lo[0], 0.0);
  EXPECT_EQ(hi[1], 0.5);
  EXPECT_EQ(lo[1], 0.0);
  // 6 (hi + lo) - 1, exactly enough: the product's error is 3u^2 of 1.
  const DoubleDouble e =
      add(multiply(DoubleDouble{hi[0], lo[0]}, DoubleDouble{6.0, 0.0}),
          DoubleDouble{-1.0, 0.0});
  EXPECT_LT(std::fabs(e.hi), 0x1p-100);

  const MatrixT* X_lo =
      work.inverse == RefineInverse::kDoubleDouble ? &work.X_lo : nullptr;
  ErrorBound pairs{};
  verify(2, work.X_hi, X_lo, hi, r.work->bound, pairs, &lo);
  ASSERT_EQ(pairs.status, BoundStatus::kBounded);
  EXPECT_LT(pairs.coefficient[0], 1e-29);
  EXPECT_LT(pairs.coefficient[1], 1e-29);
  EXPECT_GE(pairs.coefficient[0], std::fabs(e.hi) / 6.0 - 0x1p-110);
  // The high parts alone are lo[0] from 1/6, and their bound says so.
  ErrorBound high{};
  verify(2, work.X_hi, X_lo, hi, r.work->bound, high);
  ASSERT_EQ(high.status, BoundStatus::kBounded);
  EXPECT_GE(high.coefficient[0], std::fabs(lo[0]) * (1.0 - 1e-10));
  EXPECT_LT(high.coefficient[0], 1e-16);
}

// 1 + x + x^2 at 1000 ... 1010, exact in double, with an inverse that
// contracts far more slowly than the line's: the pairs come within 2^-100
// of the exact coefficients, 1, 1, 1, which takes steps beyond the one
// that moves the unknowns below 2^-60.
TEST(RefineBeyondDoubles, StepsUntilDoubleDoubleSettles) {
  const Refined r = refined(on_ones(1000, 11, 2), 3);
  ASSERT_TRUE(r.s.refined);
  VectorT hi{};
  VectorT lo{};
  ASSERT_TRUE(
      extend_refinement(3, r.work->bound.system, r.work->refine, hi, lo));
  for (int i = 0; i < 3; i++) {
    const DoubleDouble e = add(DoubleDouble{hi[i], lo[i]}, {-1.0, 0.0});
    EXPECT_LT(std::fabs(e.hi), 0x1p-100) << i;
  }
}

// Without a refinement's inverse and steps there is nothing to carry on.
TEST(RefineBeyondDoubles, NothingWithoutARefinement) {
  const Refined r = refined(Points{{0, 1, 2}, {0, 1, 1}}, 2);
  auto fresh = std::make_unique<RefineWork>();
  VectorT hi = {7.0, 7.0};
  VectorT lo = {7.0, 7.0};
  EXPECT_FALSE(extend_refinement(2, r.work->bound.system, *fresh, hi, lo));
  fresh->inverse = RefineInverse::kDouble;
  EXPECT_FALSE(extend_refinement(2, r.work->bound.system, *fresh, hi, lo));
  EXPECT_EQ(hi[0], 7.0);
  EXPECT_EQ(lo[1], 7.0);
}

// ---------------------------------------------------------------------------
// The bound near and below the subnormal range

// Four points x = +-6.2e32, +-2.1e32 with y near 3e-291 at degree 3: the
// exact solution (Python's fractions) has the constant term
// 2.6606152411555738e-291; the inversion's is 2.276e-291, 14.5 % off. The
// bound must say so, and the refined fit is the exact one. The inverse is
// at the edge of what double gives: from glibc's pow rho stays below 1;
// from msvcrt's, whose power sums round otherwise, it reaches 1, and the
// inverse of the scaled matrix in double-double proves the bound. Either
// way it covers the error; a quiet fit would not be honest.
TEST(BoundAtTheEdges, TinyOrdinatesAtHugeAbscissas) {
  const std::vector<double> x = {-6.240641970235591e+32,
                                 -2.0802139900785306e+32, 2.08021399007853e+32,
                                 6.240641970235591e+32};
  const std::vector<double> y = {1.05249083213779e-291, 1.9781748887723358e-291,
                                 3.495250667925022e-291,
                                 5.638495319649253e-291};
  const Fit plain = solve(4, 4, x, y);
  EXPECT_EQ(plain.s.outcome, Outcome::kInaccurate);
  EXPECT_GE(plain.s.bound.coefficient[0],
            std::fabs(plain.P[0] - 2.6606152411555738e-291));
  const Fit refined = solve(4, 4, x, y, nullptr, true);
  EXPECT_EQ(refined.s.outcome, Outcome::kFit);
  EXPECT_EQ(refined.P[0], 2.6606152411555738e-291);
}

// Subnormal ordinates on well-conditioned abscissas are named as what they
// are, not as conditioning.
TEST(BoundAtTheEdges, SubnormalOrdinatesAreTinyData) {
  const std::vector<double> x = {0, 1, 2, 3, 4};
  const std::vector<double> y = {3e-320, 1e-320, 4e-320, 1.5e-320, 5e-320};
  const Fit f = solve(5, 2, x, y);
  EXPECT_TRUE(f.s.bound.tiny_data);
  const Fit normal = solve(5, 2, x, {3, 1, 4, 1.5, 5});
  EXPECT_FALSE(normal.s.bound.tiny_data);
}

}  // namespace

}  // namespace lsqpoly
