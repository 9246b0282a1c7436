#include "distributions.hpp"

#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>

namespace lsqpoly {

namespace {

namespace policies = boost::math::policies;
using Policy = policies::policy<
    policies::domain_error<policies::errno_on_error>,
    policies::pole_error<policies::errno_on_error>,
    policies::overflow_error<policies::errno_on_error>,
    policies::underflow_error<policies::ignore_error>,
    policies::evaluation_error<policies::errno_on_error>,
    policies::rounding_error<policies::errno_on_error>,
    policies::indeterminate_result_error<policies::errno_on_error>,
    policies::promote_float<false>, policies::promote_double<false>>;

}  // namespace

double t_test_p(const double t, const double df) {
  if (std::isnan(t)) {
    return t;
  }
  if (std::isinf(t)) {
    return 0.0;
  }
  const boost::math::students_t_distribution<double, Policy> d(df);
  // The upper tail at |t|, twice: the complement keeps its digits where
  // the p-value is tiny.
  return 2.0 * boost::math::cdf(boost::math::complement(d, std::fabs(t)));
}

double f_test_p(const double f, const double d1, const double d2) {
  if (std::isnan(f)) {
    return f;
  }
  if (std::isinf(f)) {
    return 0.0;
  }
  if (f <= 0.0) {
    return 1.0;
  }
  const boost::math::fisher_f_distribution<double, Policy> d(d1, d2);
  return boost::math::cdf(boost::math::complement(d, f));
}

}  // namespace lsqpoly
