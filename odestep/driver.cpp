#include "driver.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "explain.hpp"
#include "format.hpp"
#include "methods.hpp"
#include "output.hpp"
#include "table.hpp"

namespace odestep {

namespace {

// Euler3's tolerance.
constexpr double kEps = 1e-20;

// The unit roundoff of double, 2^-53.
constexpr double kUnit = 0x1p-53;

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

// Runs Euler3 on eq in n steps towards xf; true when it failed.
bool run_euler3(const Equation& eq, const int max_rep, const int n,
                const double xf, double* x, double* y, int* passes,
                const Euler3Report* report) {
  Euler3(eq.f, max_rep, n, eq.x0, eq.y0, xf, kEps, x, y, report);
  const int limit = pass_limit(max_rep);
  return std::any_of(passes, passes + n, [&](int p) { return p > limit; });
}

}  // namespace

void solve_method(const int m, const Equation& eq, const int n,
                  const int max_rep, double* x, double* y,
                  std::FILE* messages) {
  if (kMethods[m].step != nullptr) {
    kMethods[m].step(eq.f, n, eq.x0, eq.y0, eq.xf, x, y);
    return;
  }
  const double h = (eq.xf - eq.x0) / static_cast<double>(n);
  std::fill(y, y + n + 1, std::numeric_limits<double>::quiet_NaN());
  const Euler3Report report{messages, nullptr, nullptr, nullptr,
                            !is_builtin(eq)};
  Euler3(eq.f, max_rep, n + 1, eq.x0, eq.y0, eq.xf + h, kEps, x, y, &report);
}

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
  const Equation& eq = run.eq;
  const Problem problem{n, eq, kEps, run.max_rep};
  Pager pager = make_pager(out, in, err, console);
  const bool paged = paging(pager);

  errno = 0;
  for (int m = 0; m < kMethodCount; m++) {
    const MethodRow& method = kMethods[m];
    if (run.explain) {
      write_method(pager, method.id, problem);
    }
    if (method.step != nullptr) {
      method.step(eq.f, n, eq.x0, eq.y0, eq.xf, x, y);
      write_not_finite(out, err, method.title, x, y, n);
    } else {
      // What a failing Euler3 does not write must not show Euler2's
      // values; x keeps the grid, which every method writes alike.
      std::fill(y, y + entries, nan);
      Euler3Trace trace{&pager, problem};
      // Its message goes through the pager, which drops it after q.
      const Euler3Report report{nullptr, passes,
                                run.explain ? explain_first_step : nullptr,
                                &trace, !is_builtin(eq)};
      if (run_euler3(eq, run.max_rep, n, eq.xf, x, y, passes, &report)) {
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
      write_explained_table(pager, eq, n, x, y, shown_passes, method.title,
                            prompt);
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

int largest_order_steps(const Equation& eq) {
  return kMaxSteps >> (knows_exact(eq) ? kOrderRows - 1 : kOrderRows);
}

void order_errors(double* errors, const Equation& eq, const int first,
                  const int max_rep, double* x, double* y, std::FILE* messages,
                  double* sizes) {
  const bool exact_known = knows_exact(eq);
  // Without an exact solution, a last run of twice the steps estimates the
  // errors of the last row.
  const int runs = exact_known ? kOrderRows : kOrderRows + 1;
  double ends[kMethodCount * (kOrderRows + 1)];
  for (int k = 0; k < runs; k++) {
    const int n = first << k;
    const auto last = static_cast<std::size_t>(n);
    double* end = ends + kMethodCount * static_cast<std::ptrdiff_t>(k);
    for (int m = 0; m < kMethodCount; m++) {
      solve_method(m, eq, n, max_rep, x, y, messages);
      end[m] = y[last];
      if (sizes != nullptr && k < kOrderRows) {
        double largest = 0.0;
        for (std::size_t i = 0; i <= last; i++) {
          largest = std::fmax(largest, std::fabs(y[i]));
        }
        sizes[kMethodCount * k + m] = largest;
      }
    }
  }
  // y_N approximates y(xf): the grid's x_N, summed step by step, ends a
  // few units in its last place away from xf, where y' may be large.
  const double exact = exact_known ? exact_at(eq, eq.xf) : 0.0;
  for (int i = 0; i < kMethodCount * kOrderRows; i++) {
    errors[i] = ends[i] - (exact_known ? exact : ends[i + kMethodCount]);
  }
}

int default_every(const int n) { return std::max(1, (n + 10) / 20); }

bool write_not_finite(std::FILE* out, std::FILE* err, const char* title,
                      const double* x, const double* y, const int last) {
  for (int i = 0; i <= last; i++) {
    if (!std::isfinite(y[i])) {
      // What out holds so far comes before the line on err.
      std::fflush(out);
      std::fprintf(err,
                   "odestep: %s: y is no longer finite from x = %s (y = %s)\n",
                   title, numdemo::number_text(x[i]).text,
                   numdemo::number_text(y[i]).text);
      return true;
    }
  }
  return false;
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

namespace {

// What a method's row of errors and orders shows, for the closing
// sentences.
struct OrderFacts {
  // The first step count at which the observed order, once within a half
  // of the method's own, strays from it by more, and whether rounding
  // rivals the error there (within 16 times the rounding's size).
  int strays = 0;
  bool strays_at_rounding = false;
  bool near = false;      // an observed order came within a half
  bool observed = false;  // an observed order was computed at all
  // Whether every error is within the rounding that N steps may make in
  // doubles of the size of y along the run, N units of 2^-53 of the
  // largest |y|: such errors have no order to show.
  bool all_rounding = true;
  int not_finite = 0;  // the first step count with an error not finite
};

// Writes the table's heading for eq to out.
void write_orders_heading(std::FILE* out, const Equation& eq) {
  char heading[2 * kMaxExpressionLength + 512];
  if (knows_exact(eq)) {
    char formula[kMaxExpressionLength + 64];
    exact_formula(eq, formula, sizeof formula);
    std::snprintf(heading, sizeof heading,
                  "The error y - exact at x = %g after N steps of h = %g/N, "
                  "against the exact solution %s, and the observed order "
                  "log2(e(N/2)/e(N)) of each method from the row above:",
                  eq.xf, eq.xf - eq.x0, formula);
  } else {
    std::snprintf(heading, sizeof heading,
                  "The error at x = %g after N steps of h = %g/N, estimated "
                  "as y_N - y_2N, for no exact solution is known (--exact "
                  "EXPR gives one), and the observed order log2(e(N/2)/e(N)) "
                  "of each method from the row above:",
                  eq.xf, eq.xf - eq.x0);
  }
  write_wrapped(out, heading);
  std::fputc('\n', out);
}

// Writes the error of row k (N = first 2^k) of method m, and its observed
// order from the row above, to out, noting in f what they show.
void write_order_cell(std::FILE* out, const double* errors, const double* sizes,
                      const int first, const int k, const int m,
                      OrderFacts& f) {
  const double e = errors[kMethodCount * k + m];
  const double rounding = (first << k) * kUnit * sizes[kMethodCount * k + m];
  if (!(std::fabs(e) <= rounding)) {
    f.all_rounding = false;
  }
  if (!std::isfinite(e) && f.not_finite == 0) {
    f.not_finite = first << k;
  }
  if (std::isnan(e)) {
    std::fprintf(out, " %11s", "nan");
  } else {
    std::fprintf(out, " %+11.3e", e);
  }
  double order = 0.0;
  if (k > 0 && observed_order(errors[kMethodCount * (k - 1) + m], e, order)) {
    std::fprintf(out, " %5.2f", order);
    f.observed = true;
    if (std::fabs(order - kMethods[m].order) <= 0.5) {
      f.near = true;
    } else if (f.near && f.strays == 0) {
      f.strays = first << k;
      f.strays_at_rounding = std::fabs(e) <= 16.0 * rounding;
    }
  } else {
    std::fprintf(out, " %5s", "-");
  }
}

// Writes what method m's errors and orders show (f) to out.
void write_order_sentences(std::FILE* out, const Equation& eq, const int first,
                           const int m, const OrderFacts& f,
                           const bool exact_finite) {
  const MethodRow& method = kMethods[m];
  char text[512];
  text[0] = '\0';
  if (f.strays != 0 && f.strays_at_rounding) {
    std::fprintf(out,
                 "At N = %d, the observed order of %s strays from %d by "
                 "more than a\nhalf: its error is no longer far above the "
                 "rounding of the doubles, which\ngrows with the number of "
                 "steps, and halving the step no longer divides it\nby "
                 "2^%d.\n",
                 f.strays, method.title, method.order, method.order);
  } else if (f.strays != 0) {
    std::snprintf(text, sizeof text,
                  "At N = %d, the observed order of %s strays from %d by "
                  "more than a half while its error is far above the "
                  "rounding of the doubles: its error does not behave as "
                  "C h^%d there, as when f or the solution is not smooth.",
                  f.strays, method.title, method.order, method.order);
  } else if (f.observed && !f.near && f.all_rounding) {
    std::snprintf(text, sizeof text,
                  "The errors of %s are within the rounding of the doubles "
                  "from N = %d on: for this problem the method is exact but "
                  "for rounding, and its observed orders show nothing.",
                  method.title, first);
  } else if (f.observed && !f.near) {
    std::snprintf(text, sizeof text,
                  "Up to N = %d, the observed order of %s never comes "
                  "within a half of %d: its error does not behave as C h^%d "
                  "there, as when the steps are still too long for the "
                  "solution, or f or the solution is not smooth.",
                  first << (kOrderRows - 1), method.title, method.order,
                  method.order);
  }
  write_wrapped(out, text);
  // Euler3's NaN is its failure, which its message above names.
  if (f.not_finite != 0 && method.step != nullptr && exact_finite) {
    std::snprintf(text, sizeof text,
                  "At N = %d, the error of %s is not finite: its solution "
                  "in %s steps leaves the doubles before x = %g.",
                  f.not_finite, method.title, knows_exact(eq) ? "N" : "N or 2N",
                  eq.xf);
    write_wrapped(out, text);
  }
}

}  // namespace

int run_orders(std::FILE* out, std::FILE* err, const Equation& eq,
               const int first, const int max_rep, RunStorage& storage) {
  double errors[kMethodCount * kOrderRows];
  double sizes[kMethodCount * kOrderRows];
  errno = 0;
  order_errors(errors, eq, first, max_rep, storage.x, storage.y, out, sizes);
  write_orders_heading(out, eq);
  char widest[16];
  const int width = std::max(
      5, std::snprintf(widest, sizeof widest, "%d", first << (kOrderRows - 1)));
  std::fprintf(out, "%*s", width, "N");
  for (const MethodRow& method : kMethods) {
    std::fprintf(out, " %11s %5s", method.title, "order");
  }
  std::fputc('\n', out);
  OrderFacts facts[kMethodCount];
  for (int k = 0; k < kOrderRows; k++) {
    std::fprintf(out, "%*d", width, first << k);
    for (int m = 0; m < kMethodCount; m++) {
      write_order_cell(out, errors, sizes, first, k, m, facts[m]);
    }
    std::fputc('\n', out);
  }
  std::fputc('\n', out);
  write_meaning(out);
  const bool exact_finite =
      !knows_exact(eq) || std::isfinite(exact_at(eq, eq.xf));
  if (!exact_finite) {
    std::fprintf(out,
                 "The exact solution is not finite at x = %g: no error is.\n",
                 eq.xf);
  }
  for (int m = 0; m < kMethodCount; m++) {
    write_order_sentences(out, eq, first, m, facts[m], exact_finite);
  }
  return numdemo::output_written(out, err, "odestep", "the table") ? 0 : 1;
}

namespace {

// A cell of the side-by-side table: a value with six significant digits,
// an error with two, x with six decimals as the tables print it but
// without the zeros that end them ("1.35", "8").
enum class Cell { kX, kValue, kError };

int format_cell(char* buf, const std::size_t size, const Cell kind,
                const double v) {
  if (kind == Cell::kX) {
    int length = std::snprintf(buf, size, "%s", numdemo::number_text(v).text);
    if (std::strchr(buf, '.') != nullptr) {
      while (buf[length - 1] == '0') {
        buf[--length] = '\0';
      }
      if (buf[length - 1] == '.') {
        buf[--length] = '\0';
      }
    }
    return length;
  }
  if (std::isnan(v)) {
    return std::snprintf(buf, size, "nan");
  }
  return std::snprintf(buf, size, kind == Cell::kValue ? "%.6g" : "%.1e", v);
}

}  // namespace

namespace {

// The cells of the side-by-side table, a row after another.
struct CompareTable {
  double* cells;
  int rows;
  int columns;  // x, each method's y, and the exact solution and the errors
  bool exact_known;

  [[nodiscard]] double& at(const int r, const int c) const {
    return cells[static_cast<std::size_t>(r) *
                     static_cast<std::size_t>(columns) +
                 static_cast<std::size_t>(c)];
  }
  // Column c's title and the notation of its cells.
  static const char* title(const int c) {
    return c == 0                  ? "x"
           : c <= kMethodCount     ? kMethods[c - 1].title
           : c == 1 + kMethodCount ? "exact"
                                   : kMethods[c - 2 - kMethodCount].title;
  }
  static Cell kind(const int c) {
    return c == 0                  ? Cell::kX
           : c <= 1 + kMethodCount ? Cell::kValue
                                   : Cell::kError;
  }
};

// Runs each method on run.eq and fills t with every-th grid point of it,
// the end of the interval last, and the exact solution and the errors when
// known; names non-finite solutions on err, and writes Euler3's failure
// message to out.
void fill_compare(const CompareTable& t, std::FILE* out, std::FILE* err,
                  const Run& run, const int every, RunStorage& storage) {
  const Equation& eq = run.eq;
  const int n = run.steps;
  double* const x = storage.x;
  double* const y = storage.y;
  const auto row_index = [&](const int r) { return std::min(n, r * every); };
  for (int m = 0; m < kMethodCount; m++) {
    solve_method(m, eq, n, run.max_rep, x, y, out);
    if (kMethods[m].step != nullptr) {
      write_not_finite(out, err, kMethods[m].title, x, y, n);
    }
    for (int r = 0; r < t.rows; r++) {
      if (m == 0) {
        t.at(r, 0) = x[row_index(r)];
      }
      t.at(r, 1 + m) = y[row_index(r)];
    }
  }
  if (t.exact_known) {
    for (int r = 0; r < t.rows; r++) {
      const double exact = exact_at(eq, t.at(r, 0));
      t.at(r, 1 + kMethodCount) = exact;
      for (int m = 0; m < kMethodCount; m++) {
        t.at(r, 2 + kMethodCount + m) = t.at(r, 1 + m) - exact;
      }
    }
  }
}

// Writes t to out: each column as wide as its widest cell or title, a
// title wider than its cells broken after its '_' into two lines of the
// heading, the errors under a line that names them.
void write_compare(std::FILE* out, const CompareTable& t) {
  int width[1 + 2 * (kMethodCount + 1)] = {};
  int top[1 + 2 * (kMethodCount + 1)] = {};  // the length of the first line
  bool broken = false;
  char cell[numdemo::kNumberChars];
  for (int c = 0; c < t.columns; c++) {
    for (int r = 0; r < t.rows; r++) {
      width[c] = std::max(
          width[c],
          format_cell(cell, sizeof cell, CompareTable::kind(c), t.at(r, c)));
    }
    const char* title = CompareTable::title(c);
    const auto length = static_cast<int>(std::strlen(title));
    const char* joint = std::strchr(title, '_');
    if (length > width[c] && joint != nullptr) {
      top[c] = static_cast<int>(joint - title) + 1;
      width[c] = std::max({width[c], top[c], length - top[c]});
      broken = true;
    } else {
      width[c] = std::max(width[c], length);
    }
  }
  if (t.exact_known) {
    int errors_at = 0;
    for (int c = 0; c < 2 + kMethodCount; c++) {
      errors_at += width[c] + 1;
    }
    std::fprintf(out, "%*s%s\n", errors_at, "", "error y - exact");
  }
  if (broken) {
    for (int c = 0; c < t.columns; c++) {
      std::fprintf(out, "%s%*.*s", c == 0 ? "" : " ", width[c], top[c],
                   CompareTable::title(c));
    }
    std::fputc('\n', out);
  }
  for (int c = 0; c < t.columns; c++) {
    std::fprintf(out, "%s%*s", c == 0 ? "" : " ", width[c],
                 CompareTable::title(c) + top[c]);
  }
  std::fputc('\n', out);
  for (int r = 0; r < t.rows; r++) {
    for (int c = 0; c < t.columns; c++) {
      format_cell(cell, sizeof cell, CompareTable::kind(c), t.at(r, c));
      std::fprintf(out, "%s%*s", c == 0 ? "" : " ", width[c], cell);
    }
    std::fputc('\n', out);
  }
}

}  // namespace

int run_compare(std::FILE* out, std::FILE* err, const Run& run, const int every,
                RunStorage& storage) {
  const int n = run.steps;
  const bool exact_known = knows_exact(run.eq);
  // Rows 0, every, 2 every, ... and n.
  const int rows = n / every + (n % every != 0 ? 2 : 1);
  const int columns = 1 + kMethodCount + (exact_known ? 1 + kMethodCount : 0);
  const auto cells =
      static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  // The C library's allocator, as odestep links no C++ library.
  auto* table = static_cast<double*>(
      std::malloc(cells * sizeof(double)));  // NOLINT(*-no-malloc)
  if (table == nullptr) {
    std::fprintf(err, "odestep: not enough memory for a table of %d rows\n",
                 rows);
    return 1;
  }
  const CompareTable t{table, rows, columns, exact_known};
  errno = 0;
  fill_compare(t, out, err, run, every, storage);
  write_compare(out, t);
  std::free(table);  // NOLINT(*-no-malloc)
  return numdemo::output_written(out, err, "odestep", "the table") ? 0 : 1;
}

}  // namespace odestep
