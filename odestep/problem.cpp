/*
 * Gives the known solution of an equation as a number and as text. In both, a supplied expression
 * takes precedence over the closed form for x + y, whose constant c follows from the initial
 * point.
 */
#include "problem.hpp"

#include <cmath>
#include <cstdio>

namespace odestep {

bool is_builtin(const Equation& eq) {
  const Equation builtin;
  return eq.f == nullptr && eq.x0 == builtin.x0 && eq.y0 == builtin.y0 &&
         eq.xf == builtin.xf;
}

bool knows_exact(const Equation& eq) {
  return eq.exact != nullptr || eq.f == nullptr;
}

double exact_at(const Equation& eq, const double x) {
  if (eq.exact != nullptr) {
    return evaluate(*eq.exact, x, 0.0);
  }
  // y' = x + y makes (y + x + 1)' = y + x + 1.
  const double c = eq.y0 + eq.x0 + 1.0;
  return c * std::exp(x - eq.x0) - x - 1.0;
}

void exact_formula(const Equation& eq, char* buf, const std::size_t size) {
  if (eq.exact != nullptr) {
    std::snprintf(buf, size, "%s", eq.exact_text);
    return;
  }
  const double c = eq.y0 + eq.x0 + 1.0;
  char power[64];
  if (eq.x0 == 0.0) {
    std::snprintf(power, sizeof power, "e^x");
  } else {
    // The sign is written apart from the magnitude: x0 = -2 gives e^(x+2), not e^(x--2).
    std::snprintf(power, sizeof power, "e^(x%c%g)", eq.x0 > 0 ? '-' : '+',
                  std::fabs(eq.x0));
  }
  // With x0 = 1 and y0 = -2 the exponential term vanishes.
  if (c == 0.0) {
    std::snprintf(buf, size, "-x - 1");
  } else if (c == 1.0 || c == -1.0) {
    std::snprintf(buf, size, "%s%s - x - 1", c < 0 ? "-" : "", power);
  } else {
    std::snprintf(buf, size, "%g %s - x - 1", c, power);
  }
}

}  // namespace odestep
