#include "driver.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <limits>

#include "explain.hpp"
#include "methods.hpp"
#include "output.hpp"
#include "table.hpp"

namespace odestep {

namespace {

// The problem.
constexpr double kX0 = 1.0;
constexpr double kY0 = 7.0;
constexpr double kXf = 8.0;
constexpr double kEps = 1e-20;

// One method of the run: its table's title and what the pauses after its
// table and, when paging with explain, before it say.
struct Stage {
  Method method;
  const char* title;
  const char* next;
  const char* table_paged;
};

constexpr Stage kStages[] = {
    {Method::kEuler1, "Euler1",
     "Press Enter for table 2 of 4 (Euler2), or q and Enter to quit ",
     "Press Enter for the table of Euler1, or q and Enter to quit "},
    {Method::kEuler2, "Euler2",
     "Press Enter for table 3 of 4 (Euler3), or q and Enter to quit ",
     "Press Enter for the table of Euler2, or q and Enter to quit "},
    {Method::kEuler3, "Euler3",
     "Press Enter for table 4 of 4 (Runge_Kutta), or q and Enter to quit ",
     "Press Enter for the table of Euler3, or q and Enter to quit "},
    {Method::kRungeKutta, "Runge_Kutta", "Press Enter to end ",
     "Press Enter for the table of Runge_Kutta, or q and Enter to quit "},
};

// Runs Euler3 on n steps towards xf; true when it failed.
bool run_euler3(const int max_rep, const int n, const double xf, double* x,
                double* y, int* passes, const Euler3Report* report) {
  Euler3(max_rep, n, kX0, kY0, xf, kEps, x, y, report);
  const int limit = pass_limit(max_rep);
  return std::any_of(passes, passes + n, [&](int p) { return p > limit; });
}

}  // namespace

int run_tables(std::FILE* out, std::FILE* in, std::FILE* err, const Run& run,
               const numdemo::Console& console, RunStorage& storage) {
  const int n = run.steps;
  const auto entries = static_cast<std::ptrdiff_t>(n) + 1;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  double* const x = storage.x;
  double* const y = storage.y;
  // Euler3's corrector passes at each step, for the explained table.
  int* const passes = storage.passes;
  std::fill(x, x + entries, nan);
  std::fill(y, y + entries, nan);
  std::fill(passes, passes + entries, 0);
  const Problem problem{n, kX0, kY0, kXf, kEps, run.max_rep};
  Pager pager = make_pager(out, in, err, console);
  const bool paged = paging(pager);

  errno = 0;
  for (const Stage& stage : kStages) {
    if (run.explain) {
      write_method(pager, stage.method, problem);
    }
    switch (stage.method) {
      case Method::kEuler1:
        Euler1(n, kX0, kY0, kXf, x, y);
        break;
      case Method::kEuler2:
        Euler2(n, kX0, kY0, kXf, x, y);
        break;
      case Method::kEuler3: {
        // What a failing Euler3 does not write must not show Euler2's
        // values; x keeps the grid, which every method writes alike.
        std::fill(y, y + entries, nan);
        Euler3Trace trace{&pager, problem};
        // Its message goes through the pager, which drops it after q.
        const Euler3Report report{nullptr, passes,
                                  run.explain ? explain_first_step : nullptr,
                                  &trace};
        if (run_euler3(run.max_rep, n, kXf, x, y, passes, &report)) {
          say(pager, "%s\n", kNoConvergence);
        }
        break;
      }
      case Method::kRungeKutta:
        Runge_Kutta(n, kX0, kY0, kXf, x, y);
        break;
    }
    // Euler3's explanation ends with the passes it makes.
    if (run.explain && paged) {
      pause(pager, stage.table_paged);
    }
    const char* prompt = stage.next;
    const int* shown_passes =
        stage.method == Method::kEuler3 ? passes : nullptr;
    if (run.explain) {
      write_explained_table(pager, n, x, y, shown_passes, stage.title, prompt);
    } else {
      write_table(pager, n, x, y, stage.title, prompt);
    }
    // The pauses note why a write failed before they read.
    if (!numdemo::output_written(out, err, "odestep", "the tables",
                                 pager.write_error)) {
      return 1;
    }
    if (pager.quit) {
      return 0;
    }
  }
  return 0;
}

void order_errors(double* errors, double* x, double* y, const int max_rep,
                  std::FILE* messages) {
  for (int k = 0; k < kOrderRows; k++) {
    const int n = kDefaultSteps << k;
    const auto last = static_cast<std::size_t>(n);
    double* e = errors + 4 * static_cast<std::ptrdiff_t>(k);
    // y_N approximates y(8): the grid's x_N, summed step by step, ends a
    // few units in its last place away from 8, where y' is near 9870.
    const double exact = exact_solution(kXf);
    Euler1(n, kX0, kY0, kXf, x, y);
    e[0] = y[last] - exact;
    Euler2(n, kX0, kY0, kXf, x, y);
    e[1] = y[last] - exact;
    // Entry n of n + 1 steps of h = 7/n, by which xf = 8 + h; a failing
    // Euler3 leaves it a NaN.
    const double h = (kXf - kX0) / static_cast<double>(n);
    y[last] = std::numeric_limits<double>::quiet_NaN();
    const Euler3Report report{messages, nullptr, nullptr, nullptr};
    Euler3(max_rep, n + 1, kX0, kY0, kXf + h, kEps, x, y, &report);
    e[2] = y[last] - exact;
    Runge_Kutta(n, kX0, kY0, kXf, x, y);
    e[3] = y[last] - exact;
  }
}

namespace {

constexpr const char* kMethodNames[] = {"Euler1", "Euler2", "Euler3",
                                        "Runge_Kutta"};
constexpr int kOrders[] = {1, 2, 2, 4};

// The observed order between two errors, when both are finite and not 0.
bool observed_order(const double coarse, const double fine, double& order) {
  if (!std::isfinite(coarse) || !std::isfinite(fine) || coarse == 0.0 ||
      fine == 0.0) {
    return false;
  }
  order = std::log2(std::fabs(coarse) / std::fabs(fine));
  return true;
}

}  // namespace

int run_orders(std::FILE* out, std::FILE* err, const int max_rep,
               RunStorage& storage) {
  double errors[4 * kOrderRows];
  errno = 0;
  order_errors(errors, storage.x, storage.y, max_rep, out);

  std::fputs(
      "The error y - exact at x = 8 after N steps of h = 7/N, against the "
      "exact\nsolution 9 e^(x-1) - x - 1, and the observed order "
      "log2(e(N/2)/e(N)) of each\nmethod from the row above:\n\n",
      out);
  std::fprintf(out, "%5s", "N");
  for (const char* name : kMethodNames) {
    std::fprintf(out, " %11s %5s", name, "order");
  }
  std::fputc('\n', out);
  // The first step count at which each method's observed order strays from
  // its own by more than a half, where rounding rivals the method's error.
  int rounded[4] = {0, 0, 0, 0};
  for (int k = 0; k < kOrderRows; k++) {
    std::fprintf(out, "%5d", kDefaultSteps << k);
    for (int m = 0; m < 4; m++) {
      const double e = errors[4 * k + m];
      if (std::isnan(e)) {
        std::fprintf(out, " %11s", "nan");
      } else {
        std::fprintf(out, " %+11.3e", e);
      }
      double order = 0.0;
      if (k > 0 && observed_order(errors[4 * (k - 1) + m], e, order)) {
        std::fprintf(out, " %5.2f", order);
        if (std::fabs(order - kOrders[m]) > 0.5 && rounded[m] == 0) {
          rounded[m] = kDefaultSteps << k;
        }
      } else {
        std::fprintf(out, " %5s", "-");
      }
    }
    std::fputc('\n', out);
  }
  std::fputs(
      "\nA method of order p makes an error of about C h^p: each halving of "
      "the step\ndivides it by 2^p, by 2 for Euler1, by 4 for Euler2 and "
      "Euler3, by 16 for\nRunge_Kutta, and the observed orders approach 1, "
      "2, 2 and 4.\n",
      out);
  for (int m = 0; m < 4; m++) {
    if (rounded[m] != 0) {
      std::fprintf(out,
                   "At N = %d, the observed order of %s strays from %d by "
                   "more than a\nhalf: its error is no longer far above the "
                   "rounding of the doubles, which\ngrows with the number of "
                   "steps, and halving the step no longer divides it\nby "
                   "2^%d.\n",
                   rounded[m], kMethodNames[m], kOrders[m], kOrders[m]);
    }
  }
  return numdemo::output_written(out, err, "odestep", "the table") ? 0 : 1;
}

}  // namespace odestep
