// The tail probabilities of the statistics of a fit, from Boost.Math's
// distributions, evaluated in double (no promotion to long double, which
// differs between platforms) and reporting faults through the value rather
// than by exceptions.
#pragma once

namespace lsqpoly {

// P(|T| >= |t|) for Student's t with df > 0 degrees of freedom: the
// two-sided p-value of a t value. 0 for an infinite t, NaN for a NaN.
double t_test_p(double t, double df);

// P(F >= f) for Fisher's F with d1 > 0 and d2 > 0 degrees of freedom: the
// p-value of an F statistic. 0 for an infinite f, 1 for f <= 0, NaN for a
// NaN.
double f_test_p(double f, double d1, double d2);

}  // namespace lsqpoly
