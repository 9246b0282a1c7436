#include "printed.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lsqpoly {

namespace {

// sum of e_i |x|^i: how far the exact polynomial may be from the fitted
// one at x.
double allowed_at(const int m1, const VectorT& e, const double x) {
  const double ax = std::fabs(x);
  double v = e[m1 - 1];
  for (int i = m1 - 2; i >= 0; i--) {
    v = v * ax + e[i];
  }
  return v;
}

// The point where the printed polynomial departs most from the fitted
// one relative to what is allowed there, the larger of threshold and the
// coefficients' bound b at x, given the difference D = Q - P of their
// coefficients; -1 where it departs by no more anywhere. Only points where
// the departure exceeds floor (at most threshold) are judged.
int worst_point(const int n, const int m1, const double* x, const VectorT& D,
                const ErrorBound& b, const double floor,
                const double threshold) {
  double worst = 0.0;
  int at = -1;
  for (int k = 0; k < n; k++) {
    const double d = std::fabs(polynomial_value(m1, D, x[k]));
    if (!(d > floor)) {
      continue;
    }
    const double bound = allowed_at(m1, b.coefficient, x[k]);
    const double allowed = bound > threshold ? bound : threshold;
    if (d > allowed && (at < 0 || d / allowed > worst)) {
      worst = d / allowed;
      at = k;
    }
  }
  return at;
}

// The whole number nearest v, |v| < 2^52, ties to even: adding 2^52 leaves
// no bit below the units, and the addition rounds to nearest. (No call
// into the C library: the program's cost is counted in instructions.)
double nearest_whole(const double v) {
  constexpr double kShift = 0x1p52;
  const double a = v < 0.0 ? -v : v;
  const double r = (a + kShift) - kShift;
  return v < 0.0 ? -r : r;
}

}  // namespace

double as_printed(const double P, const int digits) {
  if (digits == 0) {
    // Six decimals of a number of 1e9 or more hold 16 digits: as good as
    // the double for a plot.
    constexpr double kLarge = 1e9;
    return std::fabs(P) < kLarge ? nearest_whole(P * 1e6) / 1e6 : P;
  }
  char text[40];
  std::snprintf(text, sizeof text, "%.*e", digits - 1, P);
  return std::strtod(text, nullptr);
}

bool printed_loses_fit(const int n, const int m1, const double* x,
                       const double* y, const VectorT& P, const ErrorBound& b,
                       const int digits, PrintedLoss& loss) {
  if (m1 < 1 || n < 1 || b.status != BoundStatus::kBounded) {
    return false;
  }
  VectorT Q{};
  VectorT D{};
  bool same = true;
  for (int i = 0; i < m1; i++) {
    Q[i] = as_printed(P[i], digits);
    D[i] = Q[i] - P[i];
    same = same && D[i] == 0.0;
  }
  if (same) {
    return false;
  }
  // The scale of the data is at least the range of y: a departure below a
  // thousandth of it is none. First, cheaply: the departure is at most
  // sum |D_i| X^i at |x| <= X, which for most fits is far below; then
  // point by point.
  double y_low = y[0];
  double y_high = y[0];
  double largest_x = 0.0;
  for (int k = 0; k < n; k++) {
    const double ax = std::fabs(x[k]);
    largest_x = ax > largest_x ? ax : largest_x;
    y_low = y[k] < y_low ? y[k] : y_low;
    y_high = y[k] > y_high ? y[k] : y_high;
  }
  const double floor = kPrintedLoss * (y_high - y_low);
  double most = std::fabs(D[m1 - 1]);
  for (int i = m1 - 2; i >= 0; i--) {
    most = most * largest_x + std::fabs(D[i]);
  }
  if (most <= floor) {
    return false;
  }
  double largest = 0.0;
  for (int k = 0; k < n; k++) {
    const double d = std::fabs(polynomial_value(m1, D, x[k]));
    largest = d > largest ? d : largest;
  }
  if (!(largest > floor)) {
    return false;
  }
  // The scale is the range of y, as a plot of the data shows them; for y
  // all the same, the size of the fitted values.
  double scale = y_high - y_low;
  if (!(scale > 0.0)) {
    for (int k = 0; k < n; k++) {
      const double v = std::fabs(polynomial_value(m1, P, x[k]));
      scale = v > scale ? v : scale;
    }
  }
  const double threshold = kPrintedLoss * scale;
  if (!(largest > threshold)) {
    return false;
  }
  const int at = worst_point(n, m1, x, D, b, floor, threshold);
  if (at < 0) {
    return false;
  }
  loss.x = x[at];
  loss.printed = polynomial_value(m1, Q, x[at]);
  loss.fitted = polynomial_value(m1, P, x[at]);
  loss.enough = 17;
  for (int d = (digits > 0 ? digits + 1 : 1); d < 17; d++) {
    VectorT E{};
    for (int i = 0; i < m1; i++) {
      E[i] = as_printed(P[i], d) - P[i];
    }
    if (worst_point(n, m1, x, E, b, floor, threshold) < 0) {
      loss.enough = d;
      break;
    }
  }
  return true;
}

}  // namespace lsqpoly
