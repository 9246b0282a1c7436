#include "distributions.hpp"

// Nothing of Boost.Math may run before main, for a plain fit pays for
// whatever does: not the C++ library's stream set-up, which Boost's root
// finders include for their tracing alone (left out by the guard of
// libstdc++'s <iostream>, which nothing here uses), not exceptions (every
// error policy reports through errno, so no exception or message text is
// linked), and not the warm-up calls of the special functions (below).
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,cppcoreguidelines-macro-usage)
#define _GLIBCXX_IOSTREAM 1
#define BOOST_MATH_DOMAIN_ERROR_POLICY errno_on_error
#define BOOST_MATH_POLE_ERROR_POLICY errno_on_error
#define BOOST_MATH_OVERFLOW_ERROR_POLICY errno_on_error
#define BOOST_MATH_EVALUATION_ERROR_POLICY errno_on_error
#define BOOST_MATH_ROUNDING_ERROR_POLICY errno_on_error
#define BOOST_MATH_INDETERMINATE_RESULT_ERROR_POLICY errno_on_error
#define BOOST_MATH_PROMOTE_DOUBLE_POLICY false

#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>

// Boost.Math evaluates erf, expm1 and the gamma functions once at program
// start (static objects), so that their constant tables exist before any
// thread could race for them. In double those tables are literals and this
// program has one thread: for double the warm-up is left out, and a plain
// fit does not pay for it.
namespace boost::math::detail {
template <class Policy, class Tag>
struct erf_initializer<double, Policy, Tag> {
  static void force_instantiate() {}
};
template <class Policy, class Tag>
struct expm1_initializer<double, Policy, Tag> {
  static void force_instantiate() {}
};
template <class Policy>
struct igamma_initializer<double, Policy> {
  static void force_instantiate() {}
};
template <class Policy>
struct lgamma_initializer<double, Policy> {
  static void force_instantiate() {}
};
}  // namespace boost::math::detail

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
