// The condition numbers the explanation shows: singular values by Jacobi
// rotations, the Vandermonde matrix's condition from its QR triangle, and
// the 2-norm of a matrix, against values worked out by hand or taken from
// numpy (LAPACK's SVD, np.linalg.cond and np.linalg.svd).

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "condition.hpp"

namespace {

using lsqpoly::MatrixT;
using lsqpoly::VectorT;

// Jacobi rotations reach the singular values to a few units of rounding of
// the largest; 1e-13 relative leaves room for that and nothing more.
constexpr double kClose = 1e-13;

TEST(SingularValues, DiagonalComeSortedAndExact) {
  MatrixT m{};
  m[0][0] = 1.0;
  m[1][1] = -3.0;
  m[2][2] = 2.0;
  VectorT sigma{};
  ASSERT_TRUE(lsqpoly::singular_values(3, m, sigma));
  EXPECT_EQ(sigma[0], 3.0);
  EXPECT_EQ(sigma[1], 2.0);
  EXPECT_EQ(sigma[2], 1.0);
}

// Symmetric ((4, 1, 2), (1, 3, 0), (2, 0, 5)), whose singular values are
// its eigenvalues, numpy: 6.66907909, 3.4760236, 1.85489731; their
// product is det = 43.
TEST(SingularValues, FullMatrix) {
  MatrixT m{};
  const double rows[3][3] = {{4, 1, 2}, {1, 3, 0}, {2, 0, 5}};
  for (int i = 0; i < 3; i++) {
    for (int j = 0; j < 3; j++) {
      m[i][j] = rows[i][j];
    }
  }
  VectorT sigma{};
  ASSERT_TRUE(lsqpoly::singular_values(3, m, sigma));
  EXPECT_NEAR(sigma[0], 6.66907909, 1e-8);
  EXPECT_NEAR(sigma[1], 3.4760236, 1e-7);
  EXPECT_NEAR(sigma[2], 1.85489731, 1e-8);
  EXPECT_NEAR(sigma[0] * sigma[1] * sigma[2], 43.0, 43.0 * kClose);
}

// ((1, 2), (3, 4)) times 1e300 and times 1e-300: no square overflows or
// underflows to spoil them; numpy gives 5.4649857, 0.36596619 for the
// unscaled matrix.
TEST(SingularValues, AtBothEndsOfTheRange) {
  for (const double scale : {1e300, 1e-300, 1.0}) {
    MatrixT m{};
    m[0][0] = 1 * scale;
    m[0][1] = 2 * scale;
    m[1][0] = 3 * scale;
    m[1][1] = 4 * scale;
    VectorT sigma{};
    ASSERT_TRUE(lsqpoly::singular_values(2, m, sigma));
    EXPECT_NEAR(sigma[0] / scale, 5.4649857, 1e-7) << scale;
    EXPECT_NEAR(sigma[1] / scale, 0.36596619, 1e-8) << scale;
    // det = -2: the product of the singular values is 2.
    EXPECT_NEAR(sigma[0] / scale * (sigma[1] / scale), 2.0, 2.0 * kClose);
  }
}

TEST(SingularValues, NotFiniteIsRefused) {
  MatrixT m{};
  m[0][0] = 1.0;
  m[1][1] = HUGE_VAL;
  VectorT sigma{};
  EXPECT_FALSE(lsqpoly::singular_values(2, m, sigma));
  m[1][1] = std::nan("");
  EXPECT_FALSE(lsqpoly::singular_values(2, m, sigma));
}

struct VandermondeCase {
  const char* name;
  std::vector<double> x;
  int m1;
  double kappa;  // nan: not finite; inf: rank too small
  double tolerance;
};

void PrintTo(const VandermondeCase& c, std::ostream* os) { *os << c.name; }

class Vandermonde : public testing::TestWithParam<VandermondeCase> {};

TEST_P(Vandermonde, ConditionNumber) {
  const VandermondeCase& c = GetParam();
  MatrixT r{};
  const double k = lsqpoly::vandermonde_condition(static_cast<int>(c.x.size()),
                                                  c.m1, c.x.data(), r);
  if (std::isnan(c.kappa)) {
    EXPECT_TRUE(std::isnan(k)) << k;
  } else if (std::isinf(c.kappa)) {
    // Rounding leaves a smallest singular value near 1e-16 of the largest.
    EXPECT_GE(k, 1e15);
  } else {
    EXPECT_NEAR(k, c.kappa, c.kappa * c.tolerance);
  }
}

std::vector<double> range(double first, int count) {
  std::vector<double> x;
  x.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; i++) {
    x.push_back(first + i);
  }
  return x;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Vandermonde,
    testing::Values(
        // ((1, 0), (1, 1), (1, 2)): sqrt of (4 + sqrt 10)/(4 - sqrt 10).
        VandermondeCase{
            "ThreePointsLine",
            {0, 1, 2},
            2,
            std::sqrt((4 + std::sqrt(10.0)) / (4 - std::sqrt(10.0))),
            kClose},
        // One column of ones: kappa 1.
        VandermondeCase{"Constant", {5, -7, 1e300}, 1, 1.0, kClose},
        // numpy.linalg.cond(np.vander(x, 6, increasing=True)).
        VandermondeCase{"ElevenPointsDegreeFive", range(0, 11), 6,
                        365576.53354627895, 1e-10},
        // cond of the quadratic's columns at x = 1000 ... 1010, 1.16e11:
        // Jacobi on the triangle holds it to a few digits.
        VandermondeCase{"FarFromZero", range(1000, 11), 3, 1.16e11, 1e-2},
        // All x alike: rank 1 for two coefficients, which rounding shows
        // as a kappa beyond what doubles resolve.
        VandermondeCase{"OneDistinct", {3, 3, 3}, 2, HUGE_VAL, 0},
        VandermondeCase{"OverflowingPower", {1, 2, 1e200}, 3, std::nan(""), 0},
        VandermondeCase{
            "NotANumber", {1, std::nan(""), 2}, 2, std::nan(""), 0}));

// ||A|| of a symmetric positive definite A is its largest eigenvalue:
// ((3, 3), (3, 5)) has 4 + sqrt(10).
// Weighted, each row of V is times sqrt(w): x = 0, 1 with weights 1 and 4
// give the rows (1, 0) and (2, 2), V^T V = [5 4; 4 4] with eigenvalues
// (9 +- sqrt(65)) / 2, so kappa(V) is the square root of their ratio.
TEST(Vandermonde, WeightedRowsAreScaled) {
  const std::vector<double> x = {0.0, 1.0};
  const std::vector<double> w = {1.0, 4.0};
  lsqpoly::MatrixT R{};
  const double kappa =
      lsqpoly::vandermonde_condition(2, 2, x.data(), R, w.data());
  const double expected =
      std::sqrt((9.0 + std::sqrt(65.0)) / (9.0 - std::sqrt(65.0)));
  EXPECT_NEAR(kappa, expected, 1e-13 * expected);
}

TEST(Norm2, LargestSingularValue) {
  MatrixT a{};
  a[0][0] = 3;
  a[0][1] = 3;
  a[1][0] = 3;
  a[1][1] = 5;
  MatrixT scratch{};
  EXPECT_NEAR(lsqpoly::norm2(2, a, scratch), 4 + std::sqrt(10.0), 7.2 * kClose);
  EXPECT_EQ(a[1][1], 5.0);  // the matrix itself is left as it was
  a[0][1] = HUGE_VAL;
  EXPECT_TRUE(std::isnan(lsqpoly::norm2(2, a, scratch)));
}

}  // namespace
