// Unit tests of the normal equations, the Gauss-Jordan inversion, the
// matrix-vector product and the number format of lsqpoly.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "capture.hpp"
#include "case_name.hpp"
#include "fit.hpp"
#include "format.hpp"
#include "leastSquares.hpp"

namespace lsqpoly {

namespace {

using Rows = std::vector<std::vector<double>>;

constexpr double kSentinel = 99.0;  // marks entries a routine must not touch
constexpr double kUnit = std::numeric_limits<double>::epsilon() / 2;

void fill(VectorT& a, double v) { std::fill(std::begin(a), std::end(a), v); }

void fill(MatrixT& a, double v) {
  for (auto& row : a) {
    fill(row, v);
  }
}

// The points of a case, and NaN beyond them: a routine that reads past n
// spoils its sums.
std::vector<double> padded(const std::vector<double>& v) {
  std::vector<double> p = v;
  p.resize(v.size() + 4, std::nan(""));
  return p;
}

void load(MatrixT& a, const Rows& rows) {
  fill(a, kSentinel);
  for (std::size_t i = 0; i < rows.size(); i++) {
    for (std::size_t j = 0; j < rows[i].size(); j++) {
      a[i][j] = rows[i][j];
    }
  }
}

// Entries outside the leading n x n block still hold the sentinel.
void expect_outside_untouched(const MatrixT& a, int n) {
  for (int i = 0; i < kOrder; i++) {
    for (int j = 0; j < kOrder; j++) {
      if (i >= n || j >= n) {
        EXPECT_EQ(a[i][j], kSentinel) << "entry " << i << "," << j;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Normal equations

struct NormalCase {
  const char* name;
  std::vector<double> x;
  std::vector<double> y;
  int m1;
  Rows A;                      // expected leading block
  std::vector<double> B;       // expected first m1 entries (at least B[0])
  std::vector<double> w = {};  // the weights; none when empty
};

void PrintTo(const NormalCase& c, std::ostream* os) { *os << c.name; }

class NormalEquations : public testing::TestWithParam<NormalCase> {};

// All expected sums are small integers, exact in double.
TEST_P(NormalEquations, BuildsPowerSumsExactly) {
  const NormalCase& c = GetParam();
  const std::vector<double> x = padded(c.x);
  const std::vector<double> y = padded(c.y);
  const int n = static_cast<int>(c.x.size());
  MatrixT A;
  VectorT B;
  fill(A, kSentinel);
  fill(B, kSentinel);

  const std::vector<double> w = padded(c.w);
  const double* weights = c.w.empty() ? nullptr : w.data();
  generate_A(n, c.m1, x.data(), A, weights);
  generate_B(n, c.m1, x.data(), y.data(), B, weights);

  for (int i = 0; i < c.m1; i++) {
    for (int j = 0; j < c.m1; j++) {
      EXPECT_EQ(A[i][j],
                c.A[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)])
          << "A[" << i << "][" << j << "]";
    }
  }
  expect_outside_untouched(A, c.m1 > 0 ? c.m1 : 0);
  for (std::size_t i = 0; i < c.B.size(); i++) {
    EXPECT_EQ(B[i], c.B[i]) << "B[" << i << "]";
  }
  for (std::size_t i = c.B.size(); i < kOrder; i++) {
    EXPECT_EQ(B[i], kSentinel) << "B[" << i << "] written";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NormalEquations,
    testing::Values(
        NormalCase{"NoPoints",
                   {},
                   {},
                   3,
                   {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                   {0, 0, 0}},
        NormalCase{"DegreeZeroUsesCountAndSum", {2, 3}, {4, 5}, 1, {{2}}, {9}},
        NormalCase{"Line", {0, 1, 2}, {1, 3, 5}, 2, {{3, 3}, {3, 5}}, {9, 13}},
        NormalCase{"NegativeAbscissas",
                   {-1, 0, 1, 2},
                   {0, 1, 2, 3},
                   2,
                   {{4, 2}, {2, 6}},
                   {6, 8}},
        // s = (4, 2, 6, 8, 18); sum x^2 y = 0 + 0 + 2 + 12.
        NormalCase{"QuadraticHasConstantAntiDiagonals",
                   {-1, 0, 1, 2},
                   {0, 1, 2, 3},
                   3,
                   {{4, 2, 6}, {2, 6, 8}, {6, 8, 18}},
                   {6, 8, 14}},
        // Degree 5 fills 11 power sums: x = 2 gives s[p] = 2^p.
        NormalCase{"DegreeFive",
                   {2},
                   {1},
                   6,
                   {{1, 2, 4, 8, 16, 32},
                    {2, 4, 8, 16, 32, 64},
                    {4, 8, 16, 32, 64, 128},
                    {8, 16, 32, 64, 128, 256},
                    {16, 32, 64, 128, 256, 512},
                    {32, 64, 128, 256, 512, 1024}},
                   {1, 2, 4, 8, 16, 32}},
        // B[0] is written even when there are no coefficients.
        NormalCase{"NoCoefficients", {1, 2}, {3, 4}, 0, {}, {7}},
        NormalCase{"MostNegativeDegree", {1, 2}, {3, 4}, INT_MIN + 1, {}, {7}},
        // Weights 2, 1, 4 at x = 0, 1, 2: s = (7, 9, 17), and with y = 1,
        // 3, 5 the sums of w x^i y are 2 + 3 + 20 and 0 + 3 + 40.
        NormalCase{"WeightedLine",
                   {0, 1, 2},
                   {1, 3, 5},
                   2,
                   {{7, 9}, {9, 17}},
                   {25, 43},
                   {2, 1, 4}},
        // s = (7, 7, 19, 31, 67), and with y = 1 the right-hand side is
        // s(0 ... 2).
        NormalCase{"WeightedQuadratic",
                   {-1, 1, 2},
                   {1, 1, 1},
                   3,
                   {{7, 7, 19}, {7, 19, 31}, {19, 31, 67}},
                   {7, 7, 19},
                   {2, 1, 4}},
        NormalCase{
            "WeightedNoCoefficients", {1, 2}, {3, 4}, 0, {}, {11}, {1, 2}}),
    CaseName());

// The highest degree of the build fills all 2 kMaxDegree + 1 power sums:
// x = 2 gives A[i][j] = 2^(i+j) and, with y = 1, B[i] = 2^i.
TEST(NormalEquationsDegree, HighestDegreeFillsEveryPowerSum) {
  const std::vector<double> x = padded({2});
  const std::vector<double> y = padded({1});
  MatrixT A;
  VectorT B;
  fill(A, kSentinel);
  fill(B, kSentinel);
  generate_A(1, kOrder, x.data(), A);
  generate_B(1, kOrder, x.data(), y.data(), B);
  for (int i = 0; i < kOrder; i++) {
    for (int j = 0; j < kOrder; j++) {
      EXPECT_EQ(A[i][j], std::ldexp(1.0, i + j)) << i << "," << j;
    }
    EXPECT_EQ(B[i], std::ldexp(1.0, i)) << i;
  }
}

TEST(NormalEquationsCount, NegativeCountReadsNoPoints) {
  const std::vector<double> x = padded({});
  const std::vector<double> y = padded({});
  MatrixT A;
  VectorT B;
  generate_A(-3, 2, x.data(), A);
  generate_B(-3, 2, x.data(), y.data(), B);
  EXPECT_EQ(A[0][0], -3.0);
  EXPECT_EQ(A[0][1], 0.0);
  EXPECT_EQ(A[1][1], 0.0);
  EXPECT_EQ(B[0], 0.0);
  EXPECT_EQ(B[1], 0.0);
}

// ---------------------------------------------------------------------------
// Gauss-Jordan inversion: small cases with known results

struct InverseCase {
  const char* name;
  int n;
  Rows a;
  double eps;
  int err;
  double det;
  Rows b;            // expected leading block of the inverse
  double tolerance;  // largest allowed |b - expected|; 0 where exact
};

void PrintTo(const InverseCase& c, std::ostream* os) { *os << c.name; }

class Inverse : public testing::TestWithParam<InverseCase> {};

TEST_P(Inverse, ReportsInverseDeterminantAndFlag) {
  const InverseCase& c = GetParam();
  MatrixT a;
  MatrixT b;
  load(a, c.a);
  fill(b, kSentinel);
  double det = 0.0;
  int err = -1;

  matrix_inverse(c.n, a, c.eps, b, det, err);

  EXPECT_EQ(err, c.err);
  EXPECT_EQ(det, c.det);
  for (int i = 0; i < c.n; i++) {
    for (int j = 0; j < c.n; j++) {
      const double want =
          c.b[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
      if (c.tolerance == 0.0) {
        EXPECT_EQ(b[i][j], want) << "b[" << i << "][" << j << "]";
      } else {
        EXPECT_NEAR(b[i][j], want, c.tolerance)
            << "b[" << i << "][" << j << "]";
      }
    }
  }
  expect_outside_untouched(b, c.n);
}

const double kBelowTolerance = std::nextafter(1e-20, 0.0);

INSTANTIATE_TEST_SUITE_P(
    Cases, Inverse,
    testing::Values(
        InverseCase{"Scalar", 1, {{4}}, 1e-20, 0, 4, {{0.25}}, 0},
        InverseCase{"NegativeScalar", 1, {{-2}}, 1e-20, 0, -2, {{-0.5}}, 0},
        InverseCase{"OneExchange",
                    2,
                    {{0, 1}, {1, 0}},
                    1e-20,
                    0,
                    -1,
                    {{0, 1}, {1, 0}},
                    0},
        // 5/6 is formed as 1/3 + 1/2: allow one unit in the last place.
        InverseCase{"NormalMatrixOfALine",
                    2,
                    {{3, 3}, {3, 5}},
                    1e-20,
                    0,
                    6,
                    {{5.0 / 6, -0.5}, {-0.5, 0.5}},
                    2 * kUnit},
        // An exchange would have given -2.
        InverseCase{"TieKeepsUpperRow",
                    2,
                    {{2, 2}, {2, 2}},
                    1e-20,
                    1,
                    2,
                    {{0.5, 0}, {-1, 1}},
                    0},
        InverseCase{"ExchangeInFailingStepStays",
                    2,
                    {{0, 1}, {0.5, 0}},
                    1.0,
                    1,
                    -1,
                    {{0, 1}, {1, 0}},
                    0},
        InverseCase{"PivotEqualToToleranceIsAccepted",
                    1,
                    {{1e-20}},
                    1e-20,
                    0,
                    1e-20,
                    {{1 / 1e-20}},
                    0},
        InverseCase{"PivotBelowToleranceFails",
                    1,
                    {{kBelowTolerance}},
                    1e-20,
                    1,
                    1,
                    {{1}},
                    0},
        // Three equal abscissas, degree 1: the second pivot is exactly 0.
        InverseCase{"SingularAfterOneStep",
                    2,
                    {{3, 3}, {3, 3}},
                    1e-20,
                    1,
                    3,
                    {{1.0 / 3, 0}, {-1, 1}},
                    0},
        // The elimination stops at the failed pivot: going on would use the
        // second pivot, giving det 2 and b[1][1] = 0.5.
        InverseCase{"StopsAtFailedPivot",
                    2,
                    {{0, 0}, {0, 2}},
                    1e-20,
                    1,
                    1,
                    {{1, 0}, {0, 1}},
                    0},
        InverseCase{"EmptyMatrix", 0, {}, 1e-20, 0, 1, {}, 0}),
    CaseName());

TEST(InverseZero, FailsAtFirstStepForEveryOrder) {
  for (int n = 1; n <= kOrder; n++) {
    MatrixT a;
    MatrixT b;
    fill(a, 0.0);
    fill(b, kSentinel);
    double det = 0.0;
    int err = 0;
    matrix_inverse(n, a, 1e-20, b, det, err);
    EXPECT_EQ(err, 1) << "order " << n;
    EXPECT_EQ(det, 1.0) << "order " << n;
    for (int i = 0; i < n; i++) {
      for (int j = 0; j < n; j++) {
        EXPECT_EQ(b[i][j], i == j ? 1.0 : 0.0) << "order " << n;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Gauss-Jordan inversion: Hilbert matrices against their exact inverses

long double binomial(int n, int k) {
  long double r = 1;
  for (int i = 1; i <= k; i++) {
    r = r * (n - k + i) / i;
  }
  return r;
}

// Exact inverse of the Hilbert matrix of order n (1-based formula); its
// entries are integers.
long double hilbert_inverse(int n, int i, int j) {
  const long double sign = ((i + j) % 2 == 0) ? 1 : -1;
  const long double c = binomial(i + j - 2, i - 1);
  return sign * (i + j - 1) * binomial(n + i - 1, n - j) *
         binomial(n + j - 1, n - i) * c * c;
}

// det H_n = c_n^4 / c_2n with c_n the product of the factorials 1! ... (n-1)!.
long double hilbert_det(int n) {
  auto c = [](int k) {
    long double p = 1;
    long double f = 1;
    for (int i = 1; i < k; i++) {
      f *= i;
      p *= f;
    }
    return p;
  };
  const long double cn = c(n);
  return cn * cn * cn * cn / c(2 * n);
}

// The forward error of an inverse computed in double is bounded by a small
// multiple of n * u * cond(H), cond taken in the infinity norm from the
// exact inverse; the rounding of the entries 1/(i+j-1) themselves is a
// perturbation of the same size.
TEST(InverseHilbert, MatchesExactInverseWithinConditioning) {
  const int largest = std::min(8, kOrder);
  for (int n = 1; n <= largest; n++) {
    MatrixT a;
    MatrixT b;
    long double norm_h = 0;
    long double norm_inv = 0;
    for (int i = 0; i < n; i++) {
      long double row_h = 0;
      long double row_inv = 0;
      for (int j = 0; j < n; j++) {
        a[i][j] = 1.0 / (i + j + 1);
        row_h += 1.0L / (i + j + 1);
        row_inv += std::fabs(hilbert_inverse(n, i + 1, j + 1));
      }
      norm_h = std::max(norm_h, row_h);
      norm_inv = std::max(norm_inv, row_inv);
    }
    const auto cond = static_cast<double>(norm_h * norm_inv);
    const double rel_tol = 4.0 * n * kUnit * cond;

    double det = 0.0;
    int err = 1;
    matrix_inverse(n, a, 1e-20, b, det, err);

    ASSERT_EQ(err, 0) << "order " << n;
    for (int i = 0; i < n; i++) {
      for (int j = 0; j < n; j++) {
        const auto exact =
            static_cast<double>(hilbert_inverse(n, i + 1, j + 1));
        EXPECT_NEAR(b[i][j], exact, rel_tol * static_cast<double>(norm_inv))
            << "order " << n << " entry " << i << "," << j;
      }
    }
    const auto exact_det = static_cast<double>(hilbert_det(n));
    EXPECT_NEAR(det, exact_det, rel_tol * exact_det) << "order " << n;
  }
}

// ---------------------------------------------------------------------------
// Matrix-vector product

TEST(MatrixProduct, MultipliesLeadingBlock) {
  MatrixT A;
  load(A, {{1, 2, 3}, {4, 5, 6}});
  VectorT B;
  fill(B, kSentinel);
  B[0] = 1;
  B[1] = -1;
  B[2] = 2;
  VectorT C;
  fill(C, kSentinel);
  matrixProduct(2, 3, A, B, C);
  EXPECT_EQ(C[0], 5.0);   // 1 - 2 + 6
  EXPECT_EQ(C[1], 11.0);  // 4 - 5 + 12
  EXPECT_EQ(C[2], kSentinel);
}

TEST(MatrixProduct, EmptyWritesNothing) {
  MatrixT A;
  fill(A, 1.0);
  VectorT B;
  fill(B, 1.0);
  VectorT C;
  fill(C, kSentinel);
  matrixProduct(0, 0, A, B, C);
  EXPECT_EQ(C[0], kSentinel);
}

// ---------------------------------------------------------------------------
// The whole solve on exactly polynomial data

// Samples p(x) = 2 - 3x + 0.5x^2 + x^3 (binary-exact coefficients) at
// x = -2 ... 3 and fits degree 3: the least-squares solution is p itself.
// The coefficients of the normal equations' solution are accurate to about
// n * u * cond(A); cond(A) is estimated in the infinity norm from A and the
// computed inverse, and A * A_inv must be the identity to the same order.
TEST(Solve, RecoversPolynomialFromExactSamples) {
  const double coeff[] = {2, -3, 0.5, 1};
  const int n = 6;
  std::vector<double> x(n);
  std::vector<double> y(n);
  for (std::size_t k = 0; k < x.size(); k++) {
    x[k] = static_cast<double>(k) - 2;
    y[k] = coeff[0] + coeff[1] * x[k] + coeff[2] * x[k] * x[k] +
           coeff[3] * x[k] * x[k] * x[k];
  }
  const int m1 = 4;
  MatrixT A;
  MatrixT A_copy;
  MatrixT A_inv;
  VectorT B;
  VectorT P;
  generate_A(n, m1, x.data(), A);
  generate_B(n, m1, x.data(), y.data(), B);
  for (int i = 0; i < m1; i++) {
    for (int j = 0; j < m1; j++) {
      A_copy[i][j] = A[i][j];
    }
  }
  double det = 0.0;
  int err = 1;
  matrix_inverse(m1, A, 1e-20, A_inv, det, err);
  ASSERT_EQ(err, 0);
  ASSERT_GT(det, 0.0);

  double norm_a = 0;
  double norm_inv = 0;
  for (int i = 0; i < m1; i++) {
    double ra = 0;
    double ri = 0;
    for (int j = 0; j < m1; j++) {
      ra += std::fabs(A_copy[i][j]);
      ri += std::fabs(A_inv[i][j]);
    }
    norm_a = std::max(norm_a, ra);
    norm_inv = std::max(norm_inv, ri);
  }
  const double tol = 8.0 * m1 * kUnit * norm_a * norm_inv;

  for (int i = 0; i < m1; i++) {
    for (int j = 0; j < m1; j++) {
      double s = 0;
      for (int k = 0; k < m1; k++) {
        s += A_copy[i][k] * A_inv[k][j];
      }
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, tol) << "A*A_inv at " << i << "," << j;
    }
  }

  matrixProduct(m1, m1, A_inv, B, P);
  for (int i = 0; i < m1; i++) {
    EXPECT_NEAR(P[i], coeff[i], tol * 8.0) << "coefficient " << i;
  }
}

// ---------------------------------------------------------------------------
// Number format

TEST(WriteTerm, ConstantTermInSixDecimals) {
  for (const FormatCase& c : fixed_format_cases()) {
    EXPECT_EQ(captured([&](std::FILE* f) { write_term(f, 0, c.value); }),
              std::string(c.text) + " ")
        << "value " << c.value;
  }
}

TEST(WriteTerm, HigherPowersShowPowerAndSignedCoefficient) {
  const struct {
    int i;
    double c;
    const char* text;
  } cases[] = {
      {1, 2.0, "+ x^1*2.000000 "},
      {1, -2.0, "+ x^1*-2.000000 "},
      {3, -std::numeric_limits<double>::quiet_NaN(), "+ x^3*nan "},
      {1, std::numeric_limits<double>::quiet_NaN(), "+ x^1*nan "},
      {5, -0.0, "+ x^5*-0.000000 "},
      {2, -std::numeric_limits<double>::infinity(), "+ x^2*-inf "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(captured([&](std::FILE* f) { write_term(f, c.i, c.c); }), c.text);
  }
}

// Every number both programs print: six decimals, or N significant
// digits in scientific notation (1/3 = 0.333333333333333314829616256247...
// in double), inf and nan spelled alike in both, a NaN's sign bit never
// shown.
TEST(NumberText, SixDecimalsOrSignificantDigits) {
  for (const FormatCase& c : fixed_format_cases()) {
    const numdemo::NumberText t = numdemo::number_text(c.value);
    EXPECT_STREQ(t.text, c.text) << "value " << c.value;
    EXPECT_EQ(t.length, static_cast<int>(std::strlen(c.text)));
  }
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double value;
    int digits;
    const char* text;
  } cases[] = {
      {1.0 / 3.0, 1, "3e-01"},
      {1.0 / 3.0, 2, "3.3e-01"},
      {1.0 / 3.0, 17, "3.3333333333333331e-01"},
      {-0.0, 3, "-0.00e+00"},
      {2.5, 1, "2e+00"},  // an exact half, to the even digit
      {inf, 5, "inf"},
      {-inf, 2, "-inf"},
      {-nan, 4, "nan"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(numdemo::number_text(c.value, c.digits).text, c.text)
        << c.value << " with " << c.digits << " digits";
  }
  // The longest of all: -DBL_MAX in six decimals.
  const numdemo::NumberText longest =
      numdemo::number_text(-std::numeric_limits<double>::max());
  EXPECT_EQ(longest.length, 317);
  EXPECT_EQ(std::string(longest.text).substr(0, 5), "-1797");
}

// The routines check their sizes against the capacity where assertions are
// on (the test and sanitizer builds).
#if !defined(NDEBUG) && !defined(_WIN32)
TEST(SizeContracts, BeyondTheCapacityStop) {
  constexpr int kTooMany = LSQPOLY_MAX_DEGREE + 2;
  static double x[4];
  static double y[4];
  static VectorT B;
  static MatrixT A;
  static MatrixT b;
  double det = 0;
  int err = 0;
  EXPECT_DEATH(generate_A(1, kTooMany, x, A), "Assertion");
  EXPECT_DEATH(generate_B(1, kTooMany, x, y, B), "Assertion");
  EXPECT_DEATH(matrix_inverse(kTooMany, A, 1e-20, b, det, err), "Assertion");
  EXPECT_DEATH(matrixProduct(kTooMany, 1, A, B, B), "Assertion");
  EXPECT_DEATH(matrixProduct(1, kTooMany, A, B, B), "Assertion");
  // The largest sizes pass.
  generate_A(1, kTooMany - 1, x, A);
  generate_B(1, kTooMany - 1, x, y, B);
  matrixProduct(kTooMany - 1, kTooMany - 1, A, B, b[0]);
}
#endif

}  // namespace

}  // namespace lsqpoly
