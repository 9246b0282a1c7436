/*
 * Singular values come from turning column pairs of a square matrix until the columns are
 * orthogonal; their lengths are then the values. The condition number first folds the n rows into
 * an m1 x m1 triangle, which has the same singular values up to rounding, so the costly sweeps
 * never depend on n. The 2-norm runs the same routine on a copy, since it destroys its input.
 */
#include "condition.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace lsqpoly {

bool singular_values(const int m, MatrixT& M, double* sigma) {
  double largest = 0.0;
  for (int i = 0; i < m; i++) {
    for (int j = 0; j < m; j++) {
      if (!std::isfinite(M[i][j])) {
        return false;
      }
      largest = std::max(largest, std::fabs(M[i][j]));
    }
  }
  // Returns before ilogb, which has no usable exponent for 0.
  if (largest == 0.0) {
    std::fill(sigma, sigma + m, 0.0);
    return true;
  }
  // Entries at most 1: no square or sum of m squares overflows.
  const int e = std::ilogb(largest) + 1;
  for (int i = 0; i < m; i++) {
    for (int j = 0; j < m; j++) {
      // With largest 6.0, ilogb gives 2 and e is 3, so 6.0 becomes 0.75; sigma is multiplied back
      // by 2^3 at the end.
      M[i][j] = std::ldexp(M[i][j], -e);
    }
  }
  // Rotations of column pairs until every pair is orthogonal to rounding.
  constexpr double kTolerance = 1e-15;
  constexpr int kSweeps = 60;
  for (int sweep = 0; sweep < kSweeps; sweep++) {
    bool rotated = false;
    for (int p = 0; p + 1 < m; p++) {
      for (int q = p + 1; q < m; q++) {
        double alpha = 0.0;
        double beta = 0.0;
        double gamma = 0.0;
        for (int i = 0; i < m; i++) {
          alpha += M[i][p] * M[i][p];
          beta += M[i][q] * M[i][q];
          gamma += M[i][p] * M[i][q];
        }
        if (gamma == 0.0 ||
            std::fabs(gamma) <= kTolerance * std::sqrt(alpha * beta)) {
          continue;
        }
        rotated = true;
        // t is the smaller root of t^2 + 2 zeta t - 1 = 0, so the rotation is at most 45 degrees.
        // For alpha 1, beta 2, gamma 1, zeta is 0.5 and t about 0.618.
        const double zeta = (beta - alpha) / (2.0 * gamma);
        const double t = std::copysign(1.0, zeta) /
                         (std::fabs(zeta) + std::sqrt(1.0 + zeta * zeta));
        const double c = 1.0 / std::sqrt(1.0 + t * t);
        const double s = c * t;
        for (int i = 0; i < m; i++) {
          const double mp = M[i][p];
          const double mq = M[i][q];
          M[i][p] = c * mp - s * mq;
          M[i][q] = s * mp + c * mq;
        }
      }
    }
    // Later rotations can disturb pairs already done, so only a whole sweep without one ends the
    // loop early.
    if (!rotated) {
      break;
    }
  }
  for (int j = 0; j < m; j++) {
    double sum = 0.0;
    for (int i = 0; i < m; i++) {
      sum += M[i][j] * M[i][j];
    }
    sigma[j] = std::ldexp(std::sqrt(sum), e);
  }
  std::sort(sigma, sigma + m, std::greater<>());
  return true;
}

double vandermonde_condition(const int n, const int m1, const double* x,
                             MatrixT& R, const double* w) {
  for (int i = 0; i < m1; i++) {
    for (int j = 0; j < m1; j++) {
      R[i][j] = 0.0;
    }
  }
  VectorT row{};
  for (int k = 0; k < n; k++) {
    const double root = w != nullptr ? std::sqrt(w[k]) : 1.0;
    for (int j = 0; j < m1; j++) {
      row[j] = std::pow(x[k], static_cast<double>(j)) * root;
      if (!std::isfinite(row[j])) {
        return std::nan("");
      }
    }
    // Rotates the row into R, zeroing it column by column.
    for (int j = 0; j < m1; j++) {
      // Skipping also avoids 0 / 0 when R[j][j] is still 0.
      if (row[j] == 0.0) {
        continue;
      }
      const double r = std::hypot(R[j][j], row[j]);
      const double c = R[j][j] / r;
      const double s = row[j] / r;
      for (int l = j; l < m1; l++) {
        const double rl = R[j][l];
        R[j][l] = c * rl + s * row[l];
        row[l] = c * row[l] - s * rl;
      }
    }
  }
  VectorT sigma{};
  if (!singular_values(m1, R, sigma)) {
    return std::nan("");
  }
  // The values are sorted, so the last is the smallest.
  if (!(sigma[m1 - 1] > 0.0)) {
    return HUGE_VAL;
  }
  return sigma[0] / sigma[m1 - 1];
}

double norm2(const int m, const MatrixT& M, MatrixT& scratch) {
  for (int i = 0; i < m; i++) {
    for (int j = 0; j < m; j++) {
      scratch[i][j] = M[i][j];
    }
  }
  VectorT sigma{};
  return singular_values(m, scratch, sigma) ? sigma[0] : std::nan("");
}

}  // namespace lsqpoly
