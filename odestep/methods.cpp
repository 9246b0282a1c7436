/*
 * Advances a solution of y' = f(x, y) from one grid point to the next by four schemes, each a
 * template over a callable right-hand side. The public functions wrap the caller's Rhs as one of
 * two callables and hand over to the template, which keeps the null test out of the step loops. A
 * step starts from the entries of the previous grid point, so the arrays fill in index order. The
 * iterated scheme stops one entry short of the others, and earlier still when its corrector does
 * not settle.
 */
#include "methods.hpp"

#include <cassert>
#include <climits>
#include <cmath>
#include <limits>

namespace odestep {

double f(const double x, const double y) { return x + y; }

double slope(const Rhs rhs, const double x, const double y) {
  return rhs == nullptr ? f(x, y) : evaluate(*rhs, x, y);
}

namespace {

// The right-hand sides the methods are built for: the built-in f, called
// directly, and an expression.
struct BuiltIn {
  double operator()(const double x, const double y) const { return f(x, y); }
};
// Holds a reference, so the expression must outlive the integration that uses it.
struct Evaluated {
  const Expression& e;
  double operator()(const double x, const double y) const {
    return evaluate(e, x, y);
  }
};

template <typename F>
void euler1(const F& f, const int n, const double x0, const double y0,
            const double xf, double* x, double* y) {
  assert(n <= kMaxSteps);
  // For n = 0 this gives an infinity or a NaN, which goes unused because the loop makes no pass.
  const double h = (xf - x0) / static_cast<double>(n);
  x[0] = x0;
  y[0] = y0;
  for (int i = 1; i <= n; i++) {
    x[i] = x[i - 1] + h;
    y[i] = y[i - 1] + h * f(x[i - 1], y[i - 1]);
  }
}

template <typename F>
void euler2(const F& f, const int n, const double x0, const double y0,
            const double xf, double* x, double* y) {
  assert(n <= kMaxSteps);
  const double h = (xf - x0) / static_cast<double>(n);
  x[0] = x0;
  y[0] = y0;
  for (int i = 1; i <= n; i++) {
    x[i] = x[i - 1] + h;
    const double fi = f(x[i - 1], y[i - 1]);
    // Averages the slopes at both ends of the step. From (1, 7) with f = x + y and h = 0.1: fi =
    // 8, the predicted y is 7.8, the end slope 8.9, and y becomes 7 + 0.05 * 16.9 = 7.845.
    y[i] = y[i - 1] + (h / 2) * (f(x[i], y[i - 1] + h * fi) + fi);
  }
}

template <typename F, bool kCycles>
void euler3(const F& f, const int max_rep, const int n, const double x0,
            const double y0, const double xf, const double eps, double* x,
            double* y, const Euler3Report* report) {
  assert(n <= kMaxSteps + 1);
  std::FILE* messages = report != nullptr ? report->messages : stdout;
  int* passes = report != nullptr ? report->passes : nullptr;
  const PassObserver observer = report != nullptr ? report->observer : nullptr;
  void* context = report != nullptr ? report->context : nullptr;
  const double h = (xf - x0) / static_cast<double>(n);
  x[0] = x0;
  y[0] = y0;
  const int limit = pass_limit(max_rep);
  bool go_on = true;
  int i = 1;
  // i stays below n, so the last index touched is n - 1; that is why n may be one larger here than
  // in the other methods.
  while (i < n && go_on) {
    x[i] = x[i - 1] + h;
    const double fi = f(x[i - 1], y[i - 1]);
    double ypred = y[i - 1] + h * fi;
    double ycorr = 0.0;
    double dif = 0.0;
    // The value two passes back; none before the second pass.
    double before = std::numeric_limits<double>::quiet_NaN();
    bool repeats = false;
    int nb_rep = 0;
    do {
      nb_rep = nb_rep + 1;
      // fi stays fixed through the passes; only the slope at the end of the step is taken afresh.
      // From (1, 7) with f = x + y and h = 0.1, ypred 7.8 gives 7.845, then 7.84725, so dif
      // shrinks from 0.045 to 0.00225.
      ycorr = y[i - 1] + (h / 2) * (f(x[i], ypred) + fi);
      dif = std::fabs(ycorr - ypred);
      if constexpr (kCycles) {
        // Two doubles a few units in the last place apart, not a
        // corrector that swings between two far values.
        repeats = ycorr == before && ycorr != ypred &&
                  dif <= 0x1p-50 * std::fabs(ycorr);
        // Saved before ypred is overwritten, so the next pass finds here the value from two passes
        // back.
        before = ypred;
      }
      if (observer != nullptr) {
        observer(context, {i, nb_rep, ypred, ycorr, dif, repeats});
      }
      ypred = ycorr;
      // A NaN difference never passes the test.
    } while (!(dif < eps) && !repeats && nb_rep <= limit);

    // Stored ahead of the failure test so that a failing step has its count too.
    if (passes != nullptr) {
      passes[i] = nb_rep;
    }
    // The count alone decides: with limit 3 a fourth pass can run, and the step then fails even if
    // that pass met eps. A limit of 0 or less still makes one pass and fails.
    if (nb_rep > limit) {
      go_on = false;
      if (messages != nullptr) {
        std::fprintf(messages, "%s\n", kNoConvergence);
      }
    } else {
      y[i] = ycorr;
      i = i + 1;
    }
  }
}

template <typename F>
void runge_kutta(const F& f, const int n, const double x0, const double y0,
                 const double xf, double* x, double* y) {
  assert(n <= kMaxSteps);
  const double h = (xf - x0) / static_cast<double>(n);
  x[0] = x0;
  y[0] = y0;
  for (int i = 0; i < n; i++) {
    x[i + 1] = x[i] + h;
    // k1 to k4 are increments of y, already multiplied by h, so the weighted sum is divided by 6
    // alone. From (1, 7) with f = x + y and h = 0.1 they are 0.8, 0.845, 0.84725 and 0.894725,
    // giving y = 7.8465375.
    const double k1 = h * f(x[i], y[i]);
    const double k2 = h * f(x[i] + h / 2, y[i] + k1 / 2);
    const double k3 = h * f(x[i] + h / 2, y[i] + k2 / 2);
    const double k4 = h * f(x[i] + h, y[i] + k3);
    y[i + 1] = y[i] + (k1 + 2 * k2 + 2 * k3 + k4) / 6;
  }
}

}  // namespace

int pass_limit(const int max_rep) {
  return max_rep < INT_MAX ? max_rep : INT_MAX - 1;
}

void Euler1(const int n, const double x0, const double y0, const double xf,
            double* x, double* y) {
  euler1(BuiltIn{}, n, x0, y0, xf, x, y);
}

void Euler1(const Rhs rhs, const int n, const double x0, const double y0,
            const double xf, double* x, double* y) {
  if (rhs == nullptr) {
    euler1(BuiltIn{}, n, x0, y0, xf, x, y);
  } else {
    euler1(Evaluated{*rhs}, n, x0, y0, xf, x, y);
  }
}

void Euler2(const int n, const double x0, const double y0, const double xf,
            double* x, double* y) {
  euler2(BuiltIn{}, n, x0, y0, xf, x, y);
}

void Euler2(const Rhs rhs, const int n, const double x0, const double y0,
            const double xf, double* x, double* y) {
  if (rhs == nullptr) {
    euler2(BuiltIn{}, n, x0, y0, xf, x, y);
  } else {
    euler2(Evaluated{*rhs}, n, x0, y0, xf, x, y);
  }
}

void Euler3(const int max_rep, const int n, const double x0, const double y0,
            const double xf, const double eps, double* x, double* y,
            const Euler3Report* report) {
  // The flag becomes a template argument, so a run without it has no cycle test in its corrector
  // loop.
  if (report != nullptr && report->cycles_converge) {
    euler3<BuiltIn, true>(BuiltIn{}, max_rep, n, x0, y0, xf, eps, x, y, report);
  } else {
    euler3<BuiltIn, false>(BuiltIn{}, max_rep, n, x0, y0, xf, eps, x, y,
                           report);
  }
}

void Euler3(const Rhs rhs, const int max_rep, const int n, const double x0,
            const double y0, const double xf, const double eps, double* x,
            double* y, const Euler3Report* report) {
  if (rhs == nullptr) {
    Euler3(max_rep, n, x0, y0, xf, eps, x, y, report);
  } else if (report != nullptr && report->cycles_converge) {
    euler3<Evaluated, true>(Evaluated{*rhs}, max_rep, n, x0, y0, xf, eps, x, y,
                            report);
  } else {
    euler3<Evaluated, false>(Evaluated{*rhs}, max_rep, n, x0, y0, xf, eps, x, y,
                             report);
  }
}

void Runge_Kutta(const int n, const double x0, const double y0, const double xf,
                 double* x, double* y) {
  runge_kutta(BuiltIn{}, n, x0, y0, xf, x, y);
}

void Runge_Kutta(const Rhs rhs, const int n, const double x0, const double y0,
                 const double xf, double* x, double* y) {
  if (rhs == nullptr) {
    runge_kutta(BuiltIn{}, n, x0, y0, xf, x, y);
  } else {
    runge_kutta(Evaluated{*rhs}, n, x0, y0, xf, x, y);
  }
}

}  // namespace odestep
