#include "driver.hpp"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <limits>

#include "explain.hpp"
#include "methods.hpp"
#include "output.hpp"
#include "table.hpp"

namespace odestep {

namespace {

// The problem and its grid.
constexpr int kSteps = 60;
constexpr double kX0 = 1.0;
constexpr double kY0 = 7.0;
constexpr double kXf = 8.0;
constexpr double kEps = 1e-20;

}  // namespace

int run_tables(std::FILE* out, std::FILE* in, std::FILE* err, const int max_rep,
               const bool prompt, const bool explain) {
  double x[kSteps + 1] = {};
  double y[kSteps + 1] = {};
  // Euler3's corrector passes at each step, for the explained table.
  int passes[kSteps + 1] = {};
  const Problem problem{kSteps, kX0, kY0, kXf, kEps, max_rep};
  // Explains the method that comes next, when asked to.
  const auto introduce = [&](const Method method) {
    if (explain) {
      write_method(out, method, problem);
    }
  };
  // Prints the table the last method left in x and y, then pauses with the
  // prompt of the table that comes next; false, with the failure reported,
  // when out cannot be written.
  const auto show = [&](const char* title, const char* next, const int* steps) {
    const char* shown = prompt ? next : nullptr;
    if (explain) {
      write_explained_table(out, in, kSteps, x, y, steps, title, err, shown);
    } else {
      write_table(out, in, kSteps, x, y, title, err, shown);
    }
    // The pause after the table keeps errno as the writes left it.
    return numdemo::output_written(out, err, "odestep", "the tables");
  };

  errno = 0;
  introduce(Method::kEuler1);
  Euler1(kSteps, kX0, kY0, kXf, x, y);
  if (!show("Euler1", "Press Enter for table 2 of 4 (Euler2) ", nullptr)) {
    return 1;
  }
  introduce(Method::kEuler2);
  Euler2(kSteps, kX0, kY0, kXf, x, y);
  if (!show("Euler2", "Press Enter for table 3 of 4 (Euler3) ", nullptr)) {
    return 1;
  }
  // What a failing Euler3 does not write must not show Euler2's values.
  std::fill(std::begin(x), std::end(x),
            std::numeric_limits<double>::quiet_NaN());
  std::fill(std::begin(y), std::end(y),
            std::numeric_limits<double>::quiet_NaN());
  introduce(Method::kEuler3);
  Euler3Trace trace{out, problem};
  const Euler3Report report{out, passes, explain ? explain_first_step : nullptr,
                            &trace};
  Euler3(max_rep, kSteps, kX0, kY0, kXf, kEps, x, y, &report);
  if (!show("Euler3", "Press Enter for table 4 of 4 (Runge_Kutta) ", passes)) {
    return 1;
  }
  introduce(Method::kRungeKutta);
  Runge_Kutta(kSteps, kX0, kY0, kXf, x, y);
  if (!show("Runge_Kutta", "Press Enter to end ", nullptr)) {
    return 1;
  }
  return 0;
}

}  // namespace odestep
