// Iterative refinement of a fit: the scaled normal equations S A S and
// S B, built in double-double for the verified bound, are solved again
// with an inverse of S A S, and the solution is corrected step by step,
//   P~ <- P~ + X~ (S B - S A S P~),
// the residual taken in double-double. The inverse is that of the
// program's Gauss-Jordan elimination in double when it contracts well
// enough, else the same elimination in double-double. The refined
// coefficients are judged by the same verified bound.
#pragma once

#include "bound.hpp"
#include "leastSquares.hpp"
#include "scaled.hpp"

namespace lsqpoly {

// The inverse a refinement works with.
enum class RefineInverse {
  kNone,          // none could be made
  kDouble,        // Gauss-Jordan in double on the scaled matrix
  kDoubleDouble,  // the same in double-double
};

// The most steps a refinement makes.
inline constexpr int kMaxRefineSteps = 10;

// A correction below this, relative to the largest scaled unknown, no
// longer moves a coefficient rounded to double: the refinement stops.
inline constexpr double kSettled = 0x1p-60;

// A double inverse is used when its contraction is below this: each step
// then gains at least one binary digit.
inline constexpr double kRefineContraction = 0.5;

// A pivot of the double-double elimination below this stops it: the scaled
// matrix has a diagonal near 1, so its condition is then beyond what
// double-double can hold.
inline constexpr double kDoubleDoublePivot = 1e-30;

// A correction below this, relative to the largest scaled unknown, is at
// the level of double-double rounding: refinement beyond the doubles stops.
inline constexpr double kDoubleDoubleSettled = 0x1p-104;

// The state of a refinement, for its observer and its caller.
struct RefineWork {
  MatrixT a{};     // the copy of S A S the double inversion reduces
  MatrixT X_hi{};  // the inverse of S A S, high parts
  MatrixT X_lo{};  // and low parts, 0 for a double inverse
  DoubleDouble M[kOrder][kOrder]{};  // the double-double elimination
  DoubleDouble N[kOrder][kOrder]{};
  DoubleDouble P[kOrder]{};  // the scaled unknowns S^-1 P 2^t
  DoubleDouble r[kOrder]{};  // the last residual
  DoubleDouble d[kOrder]{};  // the last correction
  VectorT coefficients{};    // the coefficients after the last step
  RefineInverse inverse = RefineInverse::kNone;
  double double_contraction = 0.0;  // of the double inverse, once made
  int step = 0;                     // the steps made, 0 before the first
  double residual = 0.0;            // the largest |r~_i| of the last step
  double correction = 0.0;          // the largest |d_i| over the largest |P~_j|
  ErrorBound bound{};               // after the last step
  // The step whose coefficients have the smallest proven bound (the later
  // of equal ones), 0 while none has one; its coefficients and bound.
  int best_step = 0;
  VectorT best{};
  ErrorBound best_bound{};
};

// Called when the inverse is chosen (step 0) and after every step, with the
// bound after the step in work.bound.
using RefineObserver = void (*)(void* context, const RefineWork& work);

// The Gauss-Jordan elimination with partial pivoting of the scaled matrix
// of sys in double-double into work.X_hi + work.X_lo, an approximate
// inverse of it; false when a pivot falls below kDoubleDoublePivot.
bool invert_double_double(int m1, const ScaledSystem& sys, RefineWork& work);

// Refines the fit of the scaled system in bound.system (built by
// build_scaled_system for the same data and m1, 1 <= m1 <= kOrder): true
// when a step's coefficients have a verified bound, and then P and b are
// those of the step with the smallest bound (work.best_step). false, with
// P untouched, when no inverse can be made or no step's bound can be
// established. Steps until the correction no longer shrinks or is below
// kSettled, or kMaxRefineSteps, each step's bound proven.
bool refine_fit(int m1, BoundWork& bound, RefineWork& work, VectorT& P,
                ErrorBound& b, RefineObserver observer = nullptr,
                void* context = nullptr);

// Carries a refinement that refine_fit made on past the doubles, with the
// same inverse and system, from the unknowns of its last step: steps until
// the correction is below kDoubleDoubleSettled or no longer shrinks, at
// most kMaxRefineSteps more. The coefficients s_i 2^-t P~_i in
// double-double, each as the pair hi[i] + lo[i] (exact scalings of the
// unknowns, unless a low part falls below the normal range). false, with
// hi and lo untouched, when refine_fit made no step (work.step is 0) or a
// step is not finite.
bool extend_refinement(int m1, const ScaledSystem& sys, RefineWork& work,
                       VectorT& hi, VectorT& lo);

}  // namespace lsqpoly
