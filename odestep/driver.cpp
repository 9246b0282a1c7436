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

// What the pause after table m says, and, when paging with explain, the
// pause before it.
constexpr const char* kNext =
    "Press Enter for table %d of %d (%s), or q and Enter to quit ";
constexpr const char* kLast = "Press Enter to end ";
constexpr const char* kBefore =
    "Press Enter for the table of %s, or q and Enter to quit ";

constexpr int length(const char* s) {
  int n = 0;
  while (s[n] != '\0') {
    n++;
  }
  return n;
}

// The longest of the pauses' prompts, as written: each %s a title, each
// %d a number up to kMethodCount.
constexpr int longest_prompt() {
  const int digits = kMethodCount < 10 ? 1 : 2;
  int longest = length(kLast);
  for (const MethodRow& m : kMethods) {
    const int next = length(kNext) - 6 + 2 * digits + length(m.title);
    const int before = length(kBefore) - 2 + length(m.title);
    longest = next > longest ? next : longest;
    longest = before > longest ? before : longest;
  }
  return longest;
}
static_assert(kMethodCount < 100 && longest_prompt() <= kLongestPrompt,
              "the pager leaves room for the longest prompt");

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
  for (int m = 0; m < kMethodCount; m++) {
    const MethodRow& method = kMethods[m];
    if (run.explain) {
      write_method(pager, method.id, problem);
    }
    if (method.step != nullptr) {
      method.step(n, kX0, kY0, kXf, x, y);
    } else {
      // What a failing Euler3 does not write must not show Euler2's
      // values; x keeps the grid, which every method writes alike.
      std::fill(y, y + entries, nan);
      Euler3Trace trace{&pager, problem};
      // Its message goes through the pager, which drops it after q.
      const Euler3Report report{
          nullptr, passes, run.explain ? explain_first_step : nullptr, &trace};
      if (run_euler3(run.max_rep, n, kXf, x, y, passes, &report)) {
        say(pager, "%s\n", kNoConvergence);
      }
    }
    char before[kLongestPrompt + 1];
    char prompt[kLongestPrompt + 1];
    std::snprintf(before, sizeof before, kBefore, method.title);
    if (m + 1 < kMethodCount) {
      std::snprintf(prompt, sizeof prompt, kNext, m + 2, kMethodCount,
                    kMethods[m + 1].title);
    } else {
      std::snprintf(prompt, sizeof prompt, "%s", kLast);
    }
    // Euler3's explanation ends with the passes it makes.
    if (run.explain && paged) {
      pause(pager, before);
    }
    const int* shown_passes =
        method.id == MethodId::kIteratedHeun ? passes : nullptr;
    if (run.explain) {
      write_explained_table(pager, n, x, y, shown_passes, method.title, prompt);
    } else {
      write_table(pager, n, x, y, method.title, prompt);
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
  // y_N approximates y(8): the grid's x_N, summed step by step, ends a few
  // units in its last place away from 8, where y' is near 9870.
  const double exact = exact_solution(kXf);
  for (int k = 0; k < kOrderRows; k++) {
    const int n = kDefaultSteps << k;
    const auto last = static_cast<std::size_t>(n);
    double* e = errors + kMethodCount * static_cast<std::ptrdiff_t>(k);
    for (int m = 0; m < kMethodCount; m++) {
      if (kMethods[m].step != nullptr) {
        kMethods[m].step(n, kX0, kY0, kXf, x, y);
      } else {
        // Entry n of n + 1 steps of h = 7/n, by which xf = 8 + h; a
        // failing Euler3 leaves it a NaN.
        const double h = (kXf - kX0) / static_cast<double>(n);
        y[last] = std::numeric_limits<double>::quiet_NaN();
        const Euler3Report report{messages, nullptr, nullptr, nullptr};
        Euler3(max_rep, n + 1, kX0, kY0, kXf + h, kEps, x, y, &report);
      }
      e[m] = y[last] - exact;
    }
  }
}

namespace {

// The observed order between two errors, when both are finite and not 0.
bool observed_order(const double coarse, const double fine, double& order) {
  if (!std::isfinite(coarse) || !std::isfinite(fine) || coarse == 0.0 ||
      fine == 0.0) {
    return false;
  }
  order = std::log2(std::fabs(coarse) / std::fabs(fine));
  return true;
}

// Writes text to out in lines of at most 79 columns, broken at blanks (a
// word longer than that stands on a line of its own).
void write_wrapped(std::FILE* out, const char* text) {
  constexpr int kWidth = 79;
  const char* line = text;
  while (*line != '\0') {
    const char* cut = line;  // the end of the words that fit
    for (const char* p = line;; p++) {
      if (*p == ' ' || *p == '\0') {
        if (p - line > kWidth && cut != line) {
          break;
        }
        cut = p;
        if (*p == '\0') {
          break;
        }
      }
    }
    std::fprintf(out, "%.*s\n", static_cast<int>(cut - line), line);
    line = *cut == ' ' ? cut + 1 : cut;
  }
}

// What the orders mean, from the table of methods: "by 2 for Euler1, by 4
// for Euler2 and Euler3, ...", and the orders "1, 2, 2 and 4".
void write_meaning(std::FILE* out) {
  char text[1024];
  int at = std::snprintf(text, sizeof text,
                         "A method of order p makes an error of about C h^p: "
                         "each halving of the step divides it by 2^p");
  // Methods of the same order in a row share one "by 2^p for A, B and C".
  for (int m = 0; m < kMethodCount; m++) {
    const MethodRow& method = kMethods[m];
    const auto room = sizeof text - static_cast<std::size_t>(at);
    if (m == 0 || kMethods[m - 1].order != method.order) {
      at += std::snprintf(text + at, room, ", by %ld for %s",
                          1L << method.order, method.title);
    } else {
      const bool more =
          m + 1 < kMethodCount && kMethods[m + 1].order == method.order;
      at += std::snprintf(text + at, room, "%s%s", more ? ", " : " and ",
                          method.title);
    }
  }
  at += std::snprintf(text + at, sizeof text - static_cast<std::size_t>(at),
                      ", and the observed orders approach");
  for (int m = 0; m < kMethodCount; m++) {
    const char* joint = m == 0 ? " " : m + 1 == kMethodCount ? " and " : ", ";
    at += std::snprintf(text + at, sizeof text - static_cast<std::size_t>(at),
                        "%s%d", joint, kMethods[m].order);
  }
  std::snprintf(text + at, sizeof text - static_cast<std::size_t>(at), ".");
  write_wrapped(out, text);
}

}  // namespace

int run_orders(std::FILE* out, std::FILE* err, const int max_rep,
               RunStorage& storage) {
  double errors[kMethodCount * kOrderRows];
  errno = 0;
  order_errors(errors, storage.x, storage.y, max_rep, out);

  std::fputs(
      "The error y - exact at x = 8 after N steps of h = 7/N, against the "
      "exact\nsolution 9 e^(x-1) - x - 1, and the observed order "
      "log2(e(N/2)/e(N)) of each\nmethod from the row above:\n\n",
      out);
  std::fprintf(out, "%5s", "N");
  for (const MethodRow& method : kMethods) {
    std::fprintf(out, " %11s %5s", method.title, "order");
  }
  std::fputc('\n', out);
  // The first step count at which each method's observed order strays from
  // its own by more than a half, where rounding rivals the method's error.
  int rounded[kMethodCount] = {};
  for (int k = 0; k < kOrderRows; k++) {
    std::fprintf(out, "%5d", kDefaultSteps << k);
    for (int m = 0; m < kMethodCount; m++) {
      const double e = errors[kMethodCount * k + m];
      if (std::isnan(e)) {
        std::fprintf(out, " %11s", "nan");
      } else {
        std::fprintf(out, " %+11.3e", e);
      }
      double order = 0.0;
      if (k > 0 &&
          observed_order(errors[kMethodCount * (k - 1) + m], e, order)) {
        std::fprintf(out, " %5.2f", order);
        if (std::fabs(order - kMethods[m].order) > 0.5 && rounded[m] == 0) {
          rounded[m] = kDefaultSteps << k;
        }
      } else {
        std::fprintf(out, " %5s", "-");
      }
    }
    std::fputc('\n', out);
  }
  std::fputc('\n', out);
  write_meaning(out);
  for (int m = 0; m < kMethodCount; m++) {
    if (rounded[m] != 0) {
      std::fprintf(out,
                   "At N = %d, the observed order of %s strays from %d by "
                   "more than a\nhalf: its error is no longer far above the "
                   "rounding of the doubles, which\ngrows with the number of "
                   "steps, and halving the step no longer divides it\nby "
                   "2^%d.\n",
                   rounded[m], kMethods[m].title, kMethods[m].order,
                   kMethods[m].order);
    }
  }
  return numdemo::output_written(out, err, "odestep", "the table") ? 0 : 1;
}

}  // namespace odestep
