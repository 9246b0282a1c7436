/*
 * Writes the explanation of a fit as the solve runs, then its closing part. explanation_observer
 * hands the solver two callbacks with one Explanation as their context. observe_stage picks the
 * writer for each stage of the fit, and observe_inversion passes on the steps of the elimination
 * in between. The first write error is kept in that shared Explanation, and once it is set both
 * callbacks and write_conclusion return without writing. write_conclusion belongs after the solve,
 * since it takes the final coefficients and Solution.
 */
#include "explain.hpp"

#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "explain_parts.hpp"
#include "format.hpp"

namespace lsqpoly {

using explaining::observe_step;
using explaining::Trace;
using explaining::write_conditioning;
using explaining::write_data;
using explaining::write_inverse;
using explaining::write_inversion_start;
using explaining::write_normal_equations;
using explaining::write_plain_verdict;
using explaining::write_product;
using explaining::write_refinement;
using explaining::write_residuals;
using explaining::write_trust;

namespace {

// Keeps the errno of the first failed write to out.
void note_failure(Explanation& e) {
  numdemo::note_write_error(e.write_error, e.out);
}

void observe_stage(void* context, const FitStage stage, const FitWork& work,
                   const Solution& s) {
  Explanation& e = *static_cast<Explanation*>(context);
  // After a failed write nothing more is formatted: the run reports it.
  if (e.write_error.first != 0) {
    return;
  }
  const Trace t{e.out, e.m1};
  switch (stage) {
    case FitStage::kCounted:
      write_data(e, s);
      break;
    case FitStage::kBuilt:
      write_normal_equations(e.out, e.m1, work.A, work.B, e.sigma != nullptr);
      if (s.outcome == Outcome::kNotFinite) {
        std::fputs(
            "The power sums hold inf or nan: an x value is inf or nan, or a\n"
            "power of x is too large for a double. There is nothing to "
            "invert.\n",
            e.out);
      } else {
        write_inversion_start(t, work.A);
      }
      break;
    case FitStage::kInverted:
      // With err set there is no inverse to show: observe_step has already written the pivot that
      // failed.
      if (s.err == 0) {
        write_inverse(t, work.A_inv, s.det);
      }
      break;
    case FitStage::kJudged:
      write_product(e.out, e.m1, work.A_inv, work.B, work.product);
      write_conditioning(e, work.A, work.A_inv);
      // Without refinement the bound waits for write_trust; with it, this verdict gives the reader
      // a starting point to compare the steps with.
      if (e.refine) {
        write_plain_verdict(e.out, s.bound);
      }
      break;
    case FitStage::kRefining:
      write_refinement(e.out, e.m1, work);
      break;
  }
  note_failure(e);
}

void observe_inversion(void* context, const InverseStep& step, const MatrixT& a,
                       const MatrixT& b) {
  Explanation& e = *static_cast<Explanation*>(context);
  if (e.write_error.first != 0) {
    return;
  }
  observe_step(Trace{e.out, e.m1}, step, a, b);
  note_failure(e);
}

}  // namespace

void write_shortest(char* buf, const int size, const double v) {
  const auto n = static_cast<std::size_t>(size);
  // A nan compares unequal to itself, so the search below would never find a match and would run
  // to 17 digits.
  if (std::isnan(v)) {
    std::snprintf(buf, n, "nan");
    return;
  }
  int digits = 1;
  std::snprintf(buf, n, "%.*g", digits, v);
  // 17 significant digits identify any double, so the loop ends with a text that reads back as v.
  // 0.1 stops at one digit, 5/6 at sixteen; an infinity matches at once.
  while (digits < 17 && !(std::strtod(buf, nullptr) == v)) {
    digits++;
    std::snprintf(buf, n, "%.*g", digits, v);
  }
  // A whole number such as 10 reads back from "1e+01"; as many digits as
  // it has show it plainly.
  while (digits < 17 && std::fabs(v) >= 1.0 && std::fabs(v) < 1e17 &&
         std::strchr(buf, 'e') != nullptr) {
    digits++;
    std::snprintf(buf, n, "%.*g", digits, v);
  }
}

FitObserver explanation_observer(Explanation& e) {
  return {&e, observe_stage, observe_inversion};
}

void write_conclusion(Explanation& e, const VectorT& P, const Solution& s) {
  assert(e.m1 >= 1 && e.m1 <= kOrder);
  note_failure(e);
  if (e.write_error.first != 0) {
    return;
  }
  write_trust(e.out, e.m1, P, s);
  note_failure(e);
  // write_trust may itself have failed, and the residuals would then be formatted for nothing.
  if (e.write_error.first == 0) {
    write_residuals(e, P);
  }
  note_failure(e);
}

}  // namespace lsqpoly
