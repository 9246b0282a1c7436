// The solve of a fit and its judgement: whether the data determine the
// polynomial, whether the normal equations could be solved, and how far the
// coefficients can be trusted.
#pragma once

#include "bound.hpp"
#include "leastSquares.hpp"
#include "refine.hpp"

namespace lsqpoly {

// A fit is trusted, and printed without a warning, when its verified error
// bound is at most this fraction of its largest coefficient: six
// significant digits of the largest coefficient are then sure.
inline constexpr double kTrustedRelativeError = 1e-6;

// A fit that is zero next to its data, whose exact polynomial and computed
// one are both below kTrustedRelativeError of the data's size, has no
// digits to be sure of but that it is zero: it is trusted when its line
// says 0, its coefficients all below this in magnitude, which prints as
// 0.000000 with six decimals, or all 0 when printed with significant
// digits.
inline constexpr double kPrintedZero = 5e-7;

// Fits of at most this many points and coefficients form the plain normal
// equations by pow, point by point (generate_A and generate_B); larger ones
// round the double-double power sums of the bound to double, which forms
// each point's powers once and is the more accurate.
inline constexpr int kPowSumPoints = 11;
inline constexpr int kPowSumCoefficients = 6;

// Pivots smaller than this in absolute value stop the inversion.
inline constexpr double kPivotTolerance = 1e-20;

// How solving the normal equations ended.
enum class Outcome {
  kFit,              // coefficients in P, within the trusted error
  kInaccurate,       // coefficients in P, with a bound above it
  kUnverified,       // coefficients in P, but no bound could be established
  kTooFewAbscissas,  // fewer distinct x than coefficients: undetermined
  kNotFinite,        // the power sums hold inf or nan: nothing is inverted
  kInversionFailed,  // determined, but lost to rounding in the inversion
};

struct Solution {
  Outcome outcome;
  // The distinct abscissas among x[0..n-1], or m1 where there are m1 or
  // more and the solve had no cause to count them all (distinct_up_to);
  // all of them with an observer, whose explanation shows the count.
  int distinct;
  // What the inversion reported, once it has run: the determinant and the
  // failure flag.
  double det;
  int err;
  // The error bound of the coefficients, after a successful inversion with
  // m1 >= 1 (its status is kNotFinite otherwise).
  ErrorBound bound;
  // The coefficients and their bound are those of the refinement.
  bool refined;
  // The bound of the inversion's coefficients is proven with the inverse
  // of the scaled matrix in double-double, where A_inv could not prove one.
  bool verified_in_double_double;
  // A refinement proved a bound, the one here, but none below the
  // inversion's, whose coefficients stand.
  bool plain_kept;
  ErrorBound refined_bound;
  // The inversion failed, and would not have with x scaled by a power of
  // two to at most 1 in size: its pivots were lost to the smallness of x,
  // not to conditioning; largest_x is the largest |x|.
  bool small_x;
  double largest_x;
  // The fit is zero next to its data (bound.data_relative within
  // kTrustedRelativeError).
  bool zero_fit;
  // The steps a refinement with a bound made, and the one with the
  // smallest bound.
  int refine_steps;
  int refined_step;
};

// The solve's working storage, the caller's. A and B keep the normal
// equations as built; the inversion reduces a copy.
struct FitWork {
  MatrixT A{};
  VectorT B{};
  MatrixT a{};
  MatrixT A_inv{};
  MatrixT scaled_inverse{};  // for the inversion with x scaled
  BoundWork bound{};
  // bound.system holds the scaled system of the data being fitted.
  bool scaled = false;
  RefineWork refine{};
  // The coefficients P = A_inv B of the inversion, for the observer from
  // kJudged on.
  const double* product = nullptr;
  // prepare_fits made A, B, bound.sums and distinct for fits of up to this
  // many coefficients to the data at hand; 0 when it has not.
  int prepared = 0;
  int distinct = 0;
};

// What solve_fit tells its observer, in the order it happens.
enum class FitStage {
  kCounted,   // s.distinct holds the distinct abscissas
  kBuilt,     // work.A and work.B hold the normal equations
  kInverted,  // the inversion ended: work.A_inv, s.det and s.err
  kJudged,    // work.product holds P = A_inv B, and s its bound
  kRefining,  // work.refine holds the inverse chosen (step 0) or a step
};

// An observer of the solve, for showing its work: stage is called at each
// stage the solve reaches, step at every step of the inversion.
struct FitObserver {
  void* context;
  void (*stage)(void* context, FitStage stage, const FitWork& work,
                const Solution& s);
  InverseObserver step;
};

// Whether the coefficient line of P[0..m1-1], printed with digits
// significant digits (0: six decimals), says 0 for every coefficient.
bool prints_zero(int m1, const VectorT& P, int digits);

// Whether an inversion that reported err and det gives a fit: err is 0 and
// det is strictly above 0 (zero, negative or not a number rejects it).
bool inversion_accepted(int err, double det);

// The number of distinct values among x[0..n-1], compared with ==: 0 and -0
// are one value and every NaN is one more. 0 for n <= 0. scratch holds n
// doubles of the caller's (a sorted copy of x, unless x is sorted already).
int distinct_abscissas(int n, const double* x, double* scratch);

// The same count, or limit where it is limit or more (0 <= limit <=
// kOrder), by one scan that keeps up to limit values and stops once it has
// them: no sort, for a solve that needs only to know whether there are
// enough.
int distinct_up_to(int n, const double* x, int limit);

// Prepares work for fits of up to m1 coefficients (1 <= m1 <= kOrder) to
// the same data, as solve_fit takes them: the distinct count up to m1, the
// plain
// normal equations of m1 coefficients into work.A and work.B, whose leading
// blocks are those of fewer, and the double-double power sums, which serve
// every scaled system of m1 or fewer (scale_system). A fit of fewer
// coefficients then forms no sum again, and counts nothing again, until
// work.prepared is set to 0.
void prepare_fits(int n, int m1, const double* x, const double* y,
                  FitWork& work, const Weights* weights = nullptr);

// Fits the polynomial with m1 coefficients to the points x[0..n-1],
// y[0..n-1]: fewer distinct abscissas than coefficients (for m1 >= 1) are
// undetermined without solving anything; power sums that are not finite are
// reported without inverting; otherwise the normal equations are inverted
// with the pivot tolerance 1e-20 and, when the inversion succeeds with a
// positive determinant, P[0..m1-1] receives the coefficients and their
// error is bounded. m1 <= 0 is the empty fit, always trusted. With refine,
// data that determine the fit are then refined (refine_fit), and the
// refined coefficients replace those of the inversion when their bound is
// established and below the inversion's (or the inversion has none, or
// failed). digits: the significant digits the coefficients are printed
// with, 0 for six decimals, for the judgement of a zero fit. Reports how
// it ended in s, working in scratch (n doubles) and work; observer, when
// not null, is told of each stage. With weights not null, the fit is
// weighted: the plain sums take the weights' high parts, the bound and
// the refinement the weights in double-double. Needs m1 <= kOrder.
void solve_fit(int n, int m1, const double* x, const double* y, double* scratch,
               FitWork& work, VectorT& P, Solution& s,
               const FitObserver* observer = nullptr, bool refine = false,
               int digits = 0, const Weights* weights = nullptr);

}  // namespace lsqpoly
