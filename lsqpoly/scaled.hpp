// The normal equations of the data, recomputed in double-double and scaled
// so that their matrix has a diagonal near 1: what the verified bound and
// the refinement both work on. See bound.hpp for why and how.
#pragma once

#include "doubleDouble.hpp"
#include "leastSquares.hpp"
#include "weights.hpp"

namespace lsqpoly {

// The double-double power sums of the data, with y multiplied by 2^t, and
// what bounds their error.
struct PowerSums {
  DoubleDouble value[kSums]{};  // sum of x^p, p = 0 ... 2m
  double error[kSums]{};        // |value - exact| <= error
  DoubleDouble rhs[kOrder]{};   // sum of x^i y 2^t, i = 0 ... m
  double rhs_error[kOrder]{};
  double rhs_size[kOrder]{};  // sum of |x^i y 2^t|, enlarged
  double tiny[kSums]{};       // error near underflow in value[p]
  double rhs_tiny[kOrder]{};  // and in rhs[i]
  bool tiny_data = false;     // see ErrorBound, for the system last scaled
  // The coefficients the sums are made for: they serve every system of as
  // many or fewer.
  int m1 = 0;
  // The lowest p at which some point's w x^p (x not 0) falls below the
  // normal range, and the lowest i at which some w x^i y 2^t (neither 0)
  // does, unshifted; kSums where none does. A point's terms below the
  // normal range at one power are so at every higher one (|x| < 1 then),
  // or its first term is too, and then tiny_y holds: some y, or w y 2^t,
  // falls below the normal range.
  int tiny_power_from = kSums;
  int tiny_rhs_from = kSums;
  bool tiny_y = false;
};

// The normal equations scaled for the bound and for refinement: S A^ S and
// S B^ 2^t, in double-double, with what bounds their error against S A* S
// and S B* 2^t.
struct ScaledSystem {
  int shift = 0;           // t: y was multiplied by 2^t
  double scale[kOrder]{};  // s_i, powers of two
  DoubleDouble A[kOrder][kOrder]{};
  double A_error[kOrder][kOrder]{};
  DoubleDouble B[kOrder]{};
  double B_error[kOrder]{};
  double B_size[kOrder]{};  // the scaled sums of |x^i y|, enlarged
  bool tiny_data = false;
};

// The working storage of the scaled system, the caller's: the system, the
// power sums it is made of, and the compensated sums that make them.
struct ScaledWork {
  PowerSums sums{};
  ScaledSystem system{};
  CompensatedSum sum[kSums]{};  // of the block being summed
  CompensatedSum rhs[kOrder]{};
  // Beyond one block: the sums of the blocks' sums, and the sizes of the
  // blocks' compensations.
  CompensatedSum blocks[kSums]{};
  CompensatedSum rhs_blocks[kOrder]{};
  double rounded[kSums]{};
  double rhs_rounded[kOrder]{};
  double size[kSums]{};
  double rhs_size[kOrder]{};
};

// Builds work.system, the scaled normal equations of the n points x[0..n-1],
// y[0..n-1] with m1 coefficients (1 <= m1 <= kOrder), from their
// double-double power sums, weighted by weights when not null. false when
// a power sum is not finite or a diagonal entry is not a positive normal
// number, so that nothing can be scaled.
bool build_scaled_system(int n, int m1, const double* x, const double* y,
                         ScaledWork& work, const Weights* weights = nullptr);

// Builds work.system for m1 coefficients from the power sums that
// build_scaled_system made into work.sums for as many or more
// (work.sums.m1): the same system that build_scaled_system would build for
// m1, as the sums of the lower powers are the same. false as there.
bool scale_system(int m1, ScaledWork& work);

// The plain normal equations of m1 coefficients from the double-double
// power sums in work.sums (made for m1 or more): each sum rounded to
// double, the right-hand side's scaled back by 2^-t, into A and B. false,
// with A and B as they were, when a sum is not finite.
bool rounded_sums(int m1, const ScaledWork& work, MatrixT& A, VectorT& B);

}  // namespace lsqpoly
