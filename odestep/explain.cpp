/*
 * Writes a lesson through a Pager in stages that must follow one another. write_method prints a
 * method's formula and recomputes its first step from the Problem alone, without reading the
 * method's results. For iterated Heun that text stops after the first slope, and
 * explain_first_step, called back during the run, continues it with the passes as they happen.
 * write_explained_table then prints the finished grid, dropping the exact and error columns when
 * the equation has no known solution.
 */
#include "explain.hpp"

#include <cmath>

#include "format.hpp"
#include "table.hpp"

namespace odestep {

namespace {

// The problem's numbers, after the formula and before the first step.
void write_first_step_heading(Pager& out, const Problem& p, const double h) {
  // The quotient is spelled out beside its value: from 1 to 8 in 60 steps it reads (8 - 1)/60 =
  // 0.116667.
  say(out,
      "with f(x, y) = %s, x0 = %g, y0 = %g and h = (%g - %g)/%d "
      "= %.6g.\nThe first step:\n",
      p.eq.f_text, p.eq.x0, p.eq.y0, p.eq.xf, p.eq.x0, p.n, h);
}

void write_euler1(Pager& out, const Problem& p, const double h) {
  const double f0 = slope(p.eq.f, p.eq.x0, p.eq.y0);
  say(out, "%s",
      "Euler1, the explicit Euler method: each step follows the slope at its\n"
      "start.\n"
      "  y(i+1) = y(i) + h f(x(i), y(i)),  x(i+1) = x(i) + h\n");
  write_first_step_heading(out, p, h);
  say(out, "  f(%f, %f) = %f\n", p.eq.x0, p.eq.y0, f0);
  // With y' = x + y, y(1) = 7 and h = 7/60, f0 is 8 and y1 = 7 + 0.116667 * 8 = 7.933333.
  say(out, "  y1 = %f + %.6g * %f = %f\n", p.eq.y0, h, f0, p.eq.y0 + h * f0);
}

void write_euler2(Pager& out, const Problem& p, const double h) {
  const double x1 = p.eq.x0 + h;
  const double f0 = slope(p.eq.f, p.eq.x0, p.eq.y0);
  const double predicted = p.eq.y0 + h * f0;
  // The second slope is taken at the predicted point, since the true y at x1 is unknown. For y' =
  // x + y from (1, 7) with h = 7/60 it is 1.116667 + 7.933333 = 9.05, and the mean of 8 and 9.05
  // gives y1 = 7.994583.
  const double f1 = slope(p.eq.f, x1, predicted);
  say(out, "%s",
      "Euler2, Heun's method: an Euler step predicts the end of the step, and\n"
      "the mean of the slopes at both ends corrects it.\n"
      "  predictor  p = y(i) + h f(x(i), y(i))\n"
      "  corrector  y(i+1) = y(i) + h/2 (f(x(i+1), p) + f(x(i), y(i)))\n");
  write_first_step_heading(out, p, h);
  say(out, "  f(%f, %f) = %f\n", p.eq.x0, p.eq.y0, f0);
  say(out, "  p = %f + %.6g * %f = %f\n", p.eq.y0, h, f0, predicted);
  say(out, "  f(%f, %f) = %f\n", x1, predicted, f1);
  say(out, "  y1 = %f + %.6g/2 * (%f + %f) = %f\n", p.eq.y0, h, f1, f0,
      p.eq.y0 + (h / 2) * (f1 + f0));
}

void write_euler3(Pager& out, const Problem& p, const double h) {
  // The count printed is one above pass_limit: that extra pass can still be made, but a step that
  // meets eps only there fails, as explain_first_step reports.
  say(out,
      "Euler3, Heun's corrector iterated: an Euler step predicts, "
      "and the corrector\nis applied again to its own result until "
      "two passes differ by less than\neps = %g, at most %d passes "
      "a step.\n"
      "  predictor  y[0] = y(i) + h f(x(i), y(i))\n"
      "  pass k     y[k] = y(i) + h/2 (f(x(i+1), y[k-1]) + "
      "f(x(i), y(i)))\n"
      "  until      |y[k] - y[k-1]| < eps\n",
      p.eps, pass_limit(p.max_rep) + 1);
  // This second way to stop is the one explain_first_step announces when pass.repeats is set.
  if (!is_builtin(p.eq)) {
    say(out, "%s",
        "  or until   y[k] = y[k-2] a few units in the last place from "
        "y[k-1]:\n"
        "             the passes alternate between two neighbouring doubles "
        "for\n"
        "             ever, and y[k] is as near as the doubles come\n");
  }
  write_first_step_heading(out, p, h);
  say(out, "  f(%f, %f) = %f\n", p.eq.x0, p.eq.y0,
      slope(p.eq.f, p.eq.x0, p.eq.y0));
}

void write_runge_kutta(Pager& out, const Problem& p, const double h) {
  // Each k already contains the factor h, so the final sum is divided by 6 and not multiplied by h
  // again. Each one needs the k before it, which fixes the order. For y' = x + y from (1, 7) with
  // h = 7/60 they are about 0.9333, 0.9946, 0.9982 and 1.0634, giving y1 of about 7.99703.
  const double k1 = h * slope(p.eq.f, p.eq.x0, p.eq.y0);
  const double k2 = h * slope(p.eq.f, p.eq.x0 + h / 2, p.eq.y0 + k1 / 2);
  const double k3 = h * slope(p.eq.f, p.eq.x0 + h / 2, p.eq.y0 + k2 / 2);
  const double k4 = h * slope(p.eq.f, p.eq.x0 + h, p.eq.y0 + k3);
  say(out, "%s",
      "Runge_Kutta, the classical fourth-order method: four slopes across the\n"
      "step, weighted 1, 2, 2 and 1.\n"
      "  k1 = h f(x(i), y(i))\n"
      "  k2 = h f(x(i) + h/2, y(i) + k1/2)\n"
      "  k3 = h f(x(i) + h/2, y(i) + k2/2)\n"
      "  k4 = h f(x(i) + h, y(i) + k3)\n"
      "  y(i+1) = y(i) + (k1 + 2 k2 + 2 k3 + k4)/6\n");
  write_first_step_heading(out, p, h);
  say(out, "  k1 = %.6g * f(%f, %f) = %f\n", h, p.eq.x0, p.eq.y0, k1);
  say(out, "  k2 = %.6g * f(%f, %f) = %f\n", h, p.eq.x0 + h / 2,
      p.eq.y0 + k1 / 2, k2);
  say(out, "  k3 = %.6g * f(%f, %f) = %f\n", h, p.eq.x0 + h / 2,
      p.eq.y0 + k2 / 2, k3);
  say(out, "  k4 = %.6g * f(%f, %f) = %f\n", h, p.eq.x0 + h, p.eq.y0 + k3, k4);
  say(out, "  y1 = %f + (%f + 2*%f + 2*%f + %f)/6 = %f\n", p.eq.y0, k1, k2, k3,
      k4, p.eq.y0 + (k1 + 2 * k2 + 2 * k3 + k4) / 6);
}

}  // namespace

void write_method(Pager& out, const MethodId method, const Problem& p) {
  // p.n must be set by the caller: a Problem starts with n = 0, which gives no finite h.
  const double h = (p.eq.xf - p.eq.x0) / static_cast<double>(p.n);
  say(out, "\n");
  // There is no default case, so a new MethodId needs its own here; without one only the line end
  // above is written.
  switch (method) {
    case MethodId::kExplicitEuler:
      write_euler1(out, p, h);
      break;
    case MethodId::kHeun:
      write_euler2(out, p, h);
      break;
    case MethodId::kIteratedHeun:
      write_euler3(out, p, h);
      break;
    case MethodId::kRungeKutta:
      write_runge_kutta(out, p, h);
      break;
  }
}

void explain_first_step(void* context, const CorrectorPass& pass) {
  // context must point to an Euler3Trace whose pager is set, as it is dereferenced without a test.
  const Euler3Trace& t = *static_cast<const Euler3Trace*>(context);
  if (pass.i != 1) {
    return;
  }
  const Problem& p = t.problem;
  // The predictor is written once, ahead of the first pass. Its value is pass.previous, the number
  // the run itself started from; only the slope is evaluated again for display.
  if (pass.pass == 1) {
    const double h = (p.eq.xf - p.eq.x0) / static_cast<double>(p.n);
    say(*t.pager, "  y[0] = %f + %.6g * %f = %.15f\n", p.eq.y0, h,
        slope(p.eq.f, p.eq.x0, p.eq.y0), pass.previous);
  }
  say(*t.pager, "  pass %2d: y[%d] = %.15f, |y[%d] - y[%d]| = %.3e\n",
      pass.pass, pass.pass, pass.corrected, pass.pass, pass.pass - 1,
      pass.difference);
  // The order of these tests matters. A repeat within the limit is reported first, even if its
  // difference is also below eps. Next comes convergence that arrives too late: with a limit of 3,
  // meeting eps at pass 3 keeps the step and meeting it first at pass 4 fails it. A difference
  // that is still too large, or NaN, satisfies neither eps test, so no closing line follows.
  if (pass.repeats && pass.pass <= pass_limit(p.max_rep)) {
    say(*t.pager,
        "  y[%d] = y[%d]: the passes alternate between two neighbouring "
        "doubles, so the\n  step keeps y1 = %f\n",
        pass.pass, pass.pass - 2, pass.corrected);
  } else if (pass.difference < p.eps && pass.pass > pass_limit(p.max_rep)) {
    say(*t.pager,
        "  the difference is below eps only at pass %d, after the %d passes\n"
        "  in which the method must meet its test: the step fails\n",
        pass.pass, pass_limit(p.max_rep));
  } else if (pass.difference < p.eps) {
    say(*t.pager, "  the difference is below eps after %d passes%s: y1 = %f\n",
        pass.pass,
        pass.difference == 0.0 ? ", the last one giving back\n  the same double"
                               : "",
        pass.corrected);
  }
}

// x and y, and passes when given, must hold at least n entries; rows 0 to n - 1 are written.
bool write_explained_table(Pager& out, const Equation& eq, const int n,
                           const double* x, const double* y, const int* passes,
                           const char* title, const char* prompt) {
  say(out, "\n--- %s ---\n", title);
  const bool exact_known = knows_exact(eq);
  if (exact_known) {
    // Room for the longest expression that can be read, plus 64 bytes for whatever surrounds it.
    char formula[kMaxExpressionLength + 64];
    exact_formula(eq, formula, sizeof formula);
    say(out, "x y exact error%s  (exact = %s, error = y - exact)\n",
        passes != nullptr ? " passes" : "", formula);
  } else {
    say(out,
        "x y%s  (no exact solution is known, so no error: --exact EXPR "
        "gives one)\n",
        passes != nullptr ? " passes" : "");
  }
  // out.quit is tested before every row, so a quit during the previous row's output ends the table
  // there.
  for (int i = 0; i < n && !out.quit; i++) {
    if (!exact_known) {
      char passed[16] = "";
      if (passes != nullptr) {
        // The " -" format has no conversion, so the passes[i] argument is then simply ignored.
        std::snprintf(passed, sizeof passed, passes[i] > 0 ? " %d" : " -",
                      passes[i]);
      }
      say(out, "%s %s%s\n", numdemo::number_text(x[i]).text,
          numdemo::number_text(y[i]).text, passed);
      continue;
    }
    const double exact = exact_at(eq, x[i]);
    // Negative where the method falls below the solution: for y' = x + y, y(1) = 7, the explicit
    // Euler value 7.933333 at x = 1.116667 against 7.997036 shows as -6.370e-02.
    const double error = y[i] - exact;
    char passed[16] = "";
    if (passes != nullptr && passes[i] > 0) {
      std::snprintf(passed, sizeof passed, " %d", passes[i]);
    } else if (passes != nullptr) {
      std::snprintf(passed, sizeof passed, " -");
    }
    // A NaN keeps this plain text, because printf with a forced sign could write it as +nan or
    // -nan, depending on the platform.
    char difference[32] = "nan";
    if (!std::isnan(error)) {
      std::snprintf(difference, sizeof difference, "%+.3e", error);
    }
    say(out, "%s %s %s %s%s\n", numdemo::number_text(x[i]).text,
        numdemo::number_text(y[i]).text, numdemo::number_text(exact).text,
        difference, passed);
  }
  // Reached after an early quit too, so the caller gets pause's result in both cases.
  return pause(out, prompt);
}

}  // namespace odestep
