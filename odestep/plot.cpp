#include "plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "draw.hpp"
#include "expression.hpp"

namespace odestep {

namespace {

namespace draw = numdemo::draw;

constexpr int kWidth = 800;
constexpr double kLeftText = 12.0;
constexpr double kRight = 16.0;

// The colour of method m, the same in every picture; the exact solution
// is black.
const char* colour_of(const int m) {
  return draw::kColours[m % draw::kColourCount];
}
constexpr const char* kExactColour = "#000000";

// The problem as the titles name it: "y' = x + y, y(1) = 7 on [1, 8]".
void problem_title(char* buf, const std::size_t size, const Equation& eq) {
  std::snprintf(buf, size, "y' = %s, y(%g) = %g on [%g, %g]", eq.f_text, eq.x0,
                eq.y0, eq.x0, eq.xf);
}

// The interval of the finite values among v[0..n-1], or false for none.
bool finite_range(const double* v, const int n, double& lo, double& hi) {
  bool any = false;
  draw::widen(v, n, false, lo, hi, any);
  return any;
}

// The width of the titles' lines.
constexpr double kTextWidth = kWidth - 2.0 * kLeftText;

// The titles' lines and note from the top of the picture: the lines they
// take, writing them to out when not null.
int titles(std::FILE* out, const char* const* lines, const int count,
           const char* note) {
  return draw::write_titles(out, kLeftText, 10.0 + draw::kTitleSize, lines,
                            count, note, kTextWidth);
}

// The pixels the titles take from the top.
double titles_height(const char* const* lines, const int count,
                     const char* note) {
  return 10.0 + titles(nullptr, lines, count, note) * draw::kLineHeight;
}

// The method's legend entry.
draw::LegendEntry method_entry(const int m) {
  return {kMethods[m].title, draw::Stroke{colour_of(m), 1.8, nullptr}, false};
}

// Runs each method on run.eq into work: every k-th grid point and the
// last, at most kPlotPoints + 1, and their errors where the exact solution
// is known; the first method whose y stops being finite, and where, into
// stopped (null for none) and stopped_at. Then the exact solution at
// kExactSamples + 1 points.
constexpr int kExactSamples = 400;
void sample_methods(const Run& run, RunStorage& storage, PlotWork& work,
                    const char*& stopped, double& stopped_at) {
  const Equation& eq = run.eq;
  const int n = run.steps;
  const bool exact_known = knows_exact(eq);
  const int every = (n + kPlotPoints - 1) / kPlotPoints;
  stopped = nullptr;
  for (int m = 0; m < kMethodCount; m++) {
    solve_method(m, eq, n, run.max_rep, storage.x, storage.y, nullptr);
    int c = 0;
    for (int i = 0;; i = std::min(n, i + every)) {
      work.x[m][c] = storage.x[i];
      work.y[m][c] = storage.y[i];
      work.error[m][c] =
          exact_known ? std::fabs(storage.y[i] - exact_at(eq, storage.x[i]))
                      : NAN;
      c++;
      if (i == n) {
        break;
      }
    }
    work.count[m] = c;
    const double* y = storage.y;
    const double* bad =
        std::find_if(y, y + n + 1, [](double v) { return !std::isfinite(v); });
    if (stopped == nullptr && bad != y + n + 1) {
      stopped = kMethods[m].title;
      stopped_at = storage.x[bad - y];
    }
  }
  for (int i = 0; i <= kExactSamples; i++) {
    const double t = static_cast<double>(i) / kExactSamples;
    work.exact_x[i] =
        i == kExactSamples ? eq.xf : eq.x0 * (1.0 - t) + eq.xf * t;
    work.exact_y[i] = exact_known ? exact_at(eq, work.exact_x[i]) : NAN;
  }
}

// The y interval of the solutions: the exact solution's (else
// Runge-Kutta's), widened to the methods' values by at most half its span
// each way; beyond, the lines are clipped.
void solution_range(const Equation& eq, const PlotWork& work, double& lo,
                    double& hi) {
  const int reference = kMethodCount - 1;
  bool any =
      knows_exact(eq) && finite_range(work.exact_y, kExactSamples + 1, lo, hi);
  if (!any) {
    any = finite_range(work.y[reference], work.count[reference], lo, hi);
  }
  if (!any) {
    lo = eq.y0;
    hi = eq.y0;
  }
  const double span = hi - lo > 0.0 ? hi - lo : std::max(1.0, std::fabs(hi));
  double wide_lo = lo;
  double wide_hi = hi;
  bool any_wide = true;
  for (int m = 0; m < kMethodCount; m++) {
    draw::widen(work.y[m], work.count[m], false, wide_lo, wide_hi, any_wide);
  }
  lo = std::max(wide_lo, lo - span / 2.0);
  hi = std::min(wide_hi, hi + span / 2.0);
}

// The interval of the methods' positive errors: false for none.
bool error_range(const PlotWork& work, double& lo, double& hi) {
  bool any = false;
  for (int m = 0; m < kMethodCount; m++) {
    draw::widen(work.error[m], work.count[m], true, lo, hi, any);
  }
  return any;
}

}  // namespace

void write_solutions_plot(std::FILE* out, const Run& run, RunStorage& storage,
                          PlotWork& work) {
  const Equation& eq = run.eq;
  const int n = run.steps;
  const bool exact_known = knows_exact(eq);
  const char* stopped = nullptr;
  double stopped_at = 0.0;
  sample_methods(run, storage, work, stopped, stopped_at);
  double lo = 0.0;
  double hi = 0.0;
  solution_range(eq, work, lo, hi);

  char problem[2 * kMaxExpressionLength + 256];
  char heading[sizeof problem + 128];
  char exact_line[kMaxExpressionLength + 128];
  problem_title(problem, sizeof problem, eq);
  const double h = (eq.xf - eq.x0) / n;
  std::snprintf(heading, sizeof heading, "%s, %d step%s of h = %.6g", problem,
                n, n == 1 ? "" : "s", h);
  if (exact_known) {
    char formula[kMaxExpressionLength + 64];
    exact_formula(eq, formula, sizeof formula);
    std::snprintf(exact_line, sizeof exact_line, "exact solution y = %s",
                  formula);
  } else {
    std::snprintf(exact_line, sizeof exact_line,
                  "exact solution not known (give it with --exact): no "
                  "panel of errors");
  }
  char note[256];
  if (stopped != nullptr) {
    std::snprintf(note, sizeof note,
                  "%s's y is no longer finite from x = %g: its line ends there",
                  stopped, stopped_at);
  }
  const char* const lines[] = {heading, exact_line};
  const char* note_text = stopped != nullptr ? note : nullptr;
  draw::LegendEntry legend[kMethodCount + 1];
  int entries = 0;
  for (int m = 0; m < kMethodCount; m++) {
    legend[entries++] = method_entry(m);
  }
  if (exact_known) {
    legend[entries++] = {"exact", draw::Stroke{kExactColour, 1.2, "5 3"},
                         false};
  }
  const double legend_top = titles_height(lines, 2, note_text);
  draw::Panel main;
  main.top = legend_top + draw::legend_height(legend, entries, kTextWidth) + 8;
  main.height = exact_known ? 300.0 : 380.0;
  main.y = draw::linear_axis(lo, hi, main.height, false);
  draw::Panel errors;
  errors.top = main.top + main.height + 44.0;
  errors.height = 150.0;
  double e_lo = 0.0;
  double e_hi = 0.0;
  // Without the exact solution the errors are NaN: no panel.
  const bool errors_shown = error_range(work, e_lo, e_hi);
  if (errors_shown) {
    errors.y = draw::log_axis(e_lo, e_hi, errors.height, false);
  }
  main.left = std::max(draw::label_width(main.y),
                       errors_shown ? draw::label_width(errors.y) : 0.0) +
              36.0;
  main.width = kWidth - main.left - kRight;
  main.x = draw::linear_axis(std::min(eq.x0, eq.xf), std::max(eq.x0, eq.xf),
                             main.width, true);
  errors.left = main.left;
  errors.width = main.width;
  errors.x = main.x;
  const double bottom =
      errors_shown ? errors.top + errors.height : main.top + main.height;

  draw::begin_picture(out, kWidth, static_cast<int>(bottom + 46.0), heading);
  titles(out, lines, 2, note_text);
  draw::write_legend(out, kLeftText, legend_top, kTextWidth, legend, entries);
  draw::write_frame(out, main, errors_shown ? nullptr : "x", "y");
  for (int m = 0; m < kMethodCount; m++) {
    std::fprintf(out, "<g class=\"method\" data-method=\"%s\">\n",
                 kMethods[m].title);
    draw::write_line(out, main, work.x[m], work.y[m], work.count[m],
                     legend[m].stroke);
    if (work.count[m] <= 61) {
      draw::write_marks(out, main, work.x[m], work.y[m], work.count[m],
                        colour_of(m), 2.2);
    }
    std::fputs("</g>\n", out);
  }
  // The exact solution over the methods, dashed, so that it shows where
  // they keep to it.
  if (exact_known) {
    draw::write_line(out, main, work.exact_x, work.exact_y, kExactSamples + 1,
                     legend[kMethodCount].stroke);
  }
  if (errors_shown) {
    draw::write_frame(out, errors, "x", "|y \u2212 exact|");
    for (int m = 0; m < kMethodCount; m++) {
      std::fprintf(out, "<g class=\"error\" data-method=\"%s\">\n",
                   kMethods[m].title);
      draw::write_line(out, errors, work.x[m], work.error[m], work.count[m],
                       legend[m].stroke);
      std::fputs("</g>\n", out);
    }
  }
  draw::end_picture(out);
}

void write_orders_plot(std::FILE* out, const Equation& eq, const int first,
                       const double* errors) {
  double steps[kOrderRows];
  double size[kMethodCount][kOrderRows];
  for (int k = 0; k < kOrderRows; k++) {
    steps[k] = static_cast<double>(first) * static_cast<double>(1 << k);
    for (int m = 0; m < kMethodCount; m++) {
      size[m][k] = std::fabs(errors[kMethodCount * k + m]);
    }
  }
  double lo = 0.0;
  double hi = 0.0;
  bool any = false;
  for (const auto& method : size) {
    draw::widen(method, kOrderRows, true, lo, hi, any);
  }
  if (!any) {
    lo = 1e-16;
    hi = 1.0;
  }
  // The lines of slope -p a third below the first error of the first
  // method of order p (beside its points rather than over them), over the
  // whole range of N.
  constexpr int kSlopes[] = {1, 2, 4};
  double slope_y[3][2] = {};
  bool slope_drawn[3] = {};
  for (int s = 0; s < 3; s++) {
    for (int m = 0; m < kMethodCount && !slope_drawn[s]; m++) {
      if (kMethods[m].order == kSlopes[s] && std::isfinite(size[m][0]) &&
          size[m][0] > 0.0) {
        slope_y[s][0] = size[m][0] / 3.0;
        slope_y[s][1] =
            slope_y[s][0] * std::pow(2.0, -kSlopes[s] * (kOrderRows - 1));
        slope_drawn[s] = true;
        // Room below its end for its label.
        lo = slope_y[s][1] > 0.0 ? std::min(lo, slope_y[s][1] / 4.0) : lo;
      }
    }
  }
  char problem[2 * kMaxExpressionLength + 256];
  char heading[sizeof problem + 160];
  problem_title(problem, sizeof problem, eq);
  std::snprintf(heading, sizeof heading,
                "The error at x = %g against the number of steps N: %s", eq.xf,
                problem);
  const char* second =
      knows_exact(eq)
          ? "|y_N \u2212 exact|; dashed: slopes 1, 2 and 4, the orders of "
            "Euler1, Euler2 and Euler3, and Runge_Kutta"
          : "|y_N \u2212 y_2N|, as the exact solution is not known (give it "
            "with --exact); dashed: slopes 1, 2 and 4";
  const char* const lines[] = {heading, second};
  const char* note =
      any ? nullptr : "No error is finite and above 0: nothing to draw";
  draw::LegendEntry legend[kMethodCount];
  for (int m = 0; m < kMethodCount; m++) {
    legend[m] = method_entry(m);
  }
  const double legend_top = titles_height(lines, 2, note);
  draw::Panel p;
  p.top =
      legend_top + draw::legend_height(legend, kMethodCount, kTextWidth) + 8.0;
  p.height = 420.0;
  p.y = draw::log_axis(lo, hi, p.height, false);
  p.left = draw::label_width(p.y) + 36.0;
  p.width = kWidth - p.left - kRight;
  p.x = draw::log_axis(steps[0], steps[kOrderRows - 1], p.width, true);
  draw::begin_picture(out, kWidth, static_cast<int>(p.top + p.height + 46.0),
                      heading);
  titles(out, lines, 2, note);
  draw::write_legend(out, kLeftText, legend_top, kTextWidth, legend,
                     kMethodCount);
  draw::write_frame(out, p, "N, the number of steps", "|error| at the end");
  for (int s = 0; s < 3; s++) {
    if (!slope_drawn[s]) {
      continue;
    }
    const double ends[2] = {steps[0], steps[kOrderRows - 1]};
    std::fprintf(out, "<g class=\"slope\" data-slope=\"%d\">\n", kSlopes[s]);
    draw::write_line(out, p, ends, slope_y[s], 2,
                     draw::Stroke{"#888888", 1.0, "6 4"});
    const double x = draw::pixel_x(p, ends[1]);
    const double y = draw::pixel_y(p, slope_y[s][1]);
    char label[32];
    std::snprintf(label, sizeof label, "slope %d", kSlopes[s]);
    // Below the line's end, within the panel.
    draw::write_label(out, x - 4.0, std::min(y + 16.0, p.top + p.height - 4.0),
                      label, draw::Anchor::kEnd, draw::kFontSize, false,
                      "#555555");
    std::fputs("</g>\n", out);
  }
  for (int m = 0; m < kMethodCount; m++) {
    std::fprintf(out, "<g class=\"method\" data-method=\"%s\">\n",
                 kMethods[m].title);
    draw::write_line(out, p, steps, size[m], kOrderRows, legend[m].stroke);
    draw::write_marks(out, p, steps, size[m], kOrderRows, colour_of(m), 3.0);
    std::fputs("</g>\n", out);
  }
  draw::end_picture(out);
}

}  // namespace odestep
