// How far each method of odestep may lie from the exact solution of the
// program's problem, y' = x + y, y(1) = 7 on [1, 8] in 60 steps: every
// relative error (y - exact) / exact of entries 1 ... 59 lies in
// [low, high]. Runge_Kutta lies below the solution by less than 1e-5,
// Euler3 above it by less than 1 %, Euler2 and Euler1 below it by less than
// 2 % and 35 %; the measured figures are in docs/accuracy.md.
#pragma once

#include <cstring>

namespace odestep {

struct ErrorBand {
  const char* method;
  double low;
  double high;
};

inline constexpr ErrorBand kErrorBands[] = {{"Euler1", -0.35, 0.0},
                                            {"Euler2", -0.02, 0.0},
                                            {"Euler3", 0.0, 0.01},
                                            {"Runge_Kutta", -1e-5, 0.0}};

// The band of the named method.
inline ErrorBand band_of(const char* method) {
  for (const ErrorBand& b : kErrorBands) {
    if (std::strcmp(b.method, method) == 0) {
      return b;
    }
  }
  return {method, 0.0, 0.0};
}

}  // namespace odestep
