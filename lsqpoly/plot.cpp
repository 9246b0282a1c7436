#include "plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "draw.hpp"

namespace lsqpoly {

namespace {

namespace draw = numdemo::draw;

// The picture's size and its panels' heights, in pixels.
constexpr int kWidth = 800;
constexpr double kMainHeight = 330.0;
constexpr double kResidualHeight = 130.0;
constexpr double kRight = 16.0;
constexpr double kTitleLine = numdemo::draw::kLineHeight;

// The points' colour, a grey that leaves the palette to the curves.
constexpr const char* kPointColour = "#555555";

// The superscript digits of UTF-8, 0 to 9.
constexpr char kSuperscripts[][4] = {"\u2070", "\u00b9", "\u00b2", "\u00b3",
                                     "\u2074", "\u2075", "\u2076", "\u2077",
                                     "\u2078", "\u2079"};

// Appends text to buf (of size bytes, holding length of them).
void append(char* buf, const int size, int& length, const char* text) {
  const int n = std::snprintf(
      buf + length, static_cast<std::size_t>(size - length), "%s", text);
  length = std::min(size - 1, length + std::max(n, 0));
}

// x to the power i as the title writes it, after its coefficient and a
// no-break space: "x", "x²", "x¹⁰".
void append_power(char* buf, const int size, int& length, const int i) {
  append(buf, size, length, "\u00a0x");
  if (i == 1) {
    return;
  }
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", i);
  for (const char* d = digits; *d != '\0'; d++) {
    append(buf, size, length, kSuperscripts[*d - '0']);
  }
}

// The coefficients of c as polynomial_at takes them: high and low parts.
void coefficients_of(const PlotCurve& c, VectorT& high, VectorT& low) {
  for (int i = 0; i < c.m1; i++) {
    high[i] = c.high[i];
    low[i] = c.low != nullptr ? c.low[i] : 0.0;
  }
}

// The polynomial c at x, rounded to double from its double-double value.
double value_at(const PlotCurve& c, const double x) {
  VectorT high{};
  VectorT low{};
  coefficients_of(c, high, low);
  // A double-double's high part is its sum rounded.
  return polynomial_at(c.m1, high, x, &low).hi;
}

// The residual y - p(x) of c at a point, rounded to double.
double residual_of(const PlotCurve& c, const double x, const double y) {
  VectorT high{};
  VectorT low{};
  coefficients_of(c, high, low);
  return residual_at(c.m1, high, x, y, &low).hi;
}

// The sample i of n over [lo, hi].
double sample_at(const double lo, const double hi, const int i, const int n) {
  if (i == n) {
    return hi;
  }
  const double t = static_cast<double>(i) / n;
  return lo * (1.0 - t) + hi * t;
}

// The least and greatest of the finite values among v[0..n-1] (a point of
// inf or nan, whose fit is refused, is left off); 0 and 0 for none.
void range_of(const double* v, const int n, double& lo, double& hi) {
  bool any = false;
  lo = 0.0;
  hi = 0.0;
  draw::widen(v, n, false, lo, hi, any);
}

// The y interval of the main panel: the points', widened to the curves
// over the points' x, by at most a quarter of the points' span each way
// (the curves are clipped beyond).
void main_range(const PlotFit& fit, const double x_lo, const double x_hi,
                double& lo, double& hi) {
  range_of(fit.y, fit.n, lo, hi);
  const double span = hi - lo > 0.0 ? hi - lo : std::max(1.0, std::fabs(hi));
  double curve_lo = lo;
  double curve_hi = hi;
  for (int c = 0; c < fit.count; c++) {
    for (int i = 0; i <= kCurveSamples; i++) {
      const double v =
          value_at(fit.curves[c], sample_at(x_lo, x_hi, i, kCurveSamples));
      if (std::isfinite(v)) {
        curve_lo = std::min(curve_lo, v);
        curve_hi = std::max(curve_hi, v);
      }
    }
  }
  lo = std::max(curve_lo, lo - span / 4.0);
  hi = std::min(curve_hi, hi + span / 4.0);
}

// The n points (x[k], y_at(k)) in panel p as marks, through scratch (of
// kMarkedPoints), or beyond kMarkedPoints as a density in cells (of rows
// rows at most).
template <typename Y>
void write_points(std::FILE* out, const draw::Panel& p, const int n,
                  const double* x, Y y_at, double* scratch, unsigned* cells,
                  const int rows) {
  if (n <= kMarkedPoints) {
    for (int k = 0; k < n; k++) {
      scratch[k] = y_at(k);
    }
    draw::write_marks(out, p, x, scratch, n, kPointColour, n > 500 ? 1.8 : 3.0);
    return;
  }
  // The panel's cells, within those of the work (a panel as wide as the
  // picture at most).
  draw::Density d{cells, std::min(draw::density_columns(p), PlotWork::kColumns),
                  std::min(draw::density_rows(p), rows)};
  std::fill(cells,
            cells + static_cast<std::size_t>(d.columns) *
                        static_cast<std::size_t>(d.rows),
            0U);
  for (int k = 0; k < n; k++) {
    draw::count_point(d, p, x[k], y_at(k));
  }
  draw::write_density(out, p, d, kPointColour);
}

// The points of fit in the main panel p.
void write_data(std::FILE* out, const draw::Panel& p, const PlotFit& fit,
                PlotWork& work) {
  write_points(
      out, p, fit.n, fit.x, [&](const int k) { return fit.y[k]; },
      work.residual, work.cells, PlotWork::kMainRows);
}

// The interval of the residuals of curve c at the points, and 0.
void residual_range(const PlotFit& fit, const PlotCurve& c, double& lo,
                    double& hi) {
  lo = 0.0;
  hi = 0.0;
  for (int k = 0; k < fit.n; k++) {
    const double r = residual_of(c, fit.x[k], fit.y[k]);
    if (std::isfinite(r)) {
      lo = std::min(lo, r);
      hi = std::max(hi, r);
    }
  }
}

// The residuals' panel p: the residuals of curve c at the points, a line
// at 0, as marks or a density.
void write_residuals(std::FILE* out, const draw::Panel& p, const PlotFit& fit,
                     const PlotCurve& c, PlotWork& work) {
  draw::write_frame(out, p, "x", "residual y \u2212 p(x)");
  const double ends_x[2] = {p.x.lo, p.x.hi};
  const double ends_y[2] = {0.0, 0.0};
  draw::write_line(out, p, ends_x, ends_y, 2,
                   draw::Stroke{"#000000", 1.0, nullptr});
  write_points(
      out, p, fit.n, fit.x,
      [&](const int k) { return residual_of(c, fit.x[k], fit.y[k]); },
      work.residual, work.residual_cells, PlotWork::kResidualRows);
}

// The line of figures of a curve: "degree 2, n = 11, R² = 0.998765", and
// with stats the residual standard error, adjusted R squared and F; no
// figure is broken across lines (no-break spaces within each).
void figures_title(char* buf, const int size, const PlotFit& fit,
                   const PlotCurve& c) {
  const auto room = static_cast<std::size_t>(size);
  int length =
      std::snprintf(buf, room, "degree %d, n\u00a0=\u00a0%d", c.degree, fit.n);
  length = std::clamp(length, 0, size - 1);
  if (c.st == nullptr) {
    return;
  }
  const Statistics& st = *c.st;
  char part[160];
  if (std::isfinite(st.r_squared)) {
    std::snprintf(part, sizeof part, ", R\u00b2\u00a0=\u00a0%.6g",
                  st.r_squared);
    append(buf, size, length, part);
  }
  if (!fit.stats) {
    return;
  }
  if (st.df > 0) {
    std::snprintf(part, sizeof part,
                  ", residual SE\u00a0=\u00a0%.6g on\u00a0%d\u00a0df",
                  unscaled_s(st), st.df);
    append(buf, size, length, part);
  }
  if (std::isfinite(st.adjusted)) {
    std::snprintf(part, sizeof part, ", adjusted R\u00b2\u00a0=\u00a0%.6g",
                  st.adjusted);
    append(buf, size, length, part);
  }
  if (c.m1 >= 2 && st.df > 0) {
    std::snprintf(part, sizeof part, ", F\u00a0=\u00a0%.6g, p\u00a0=\u00a0%.3g",
                  st.f, st.f_p);
    append(buf, size, length, part);
  }
}

// The last part of a file's name, after its folders: at most 1000 bytes.
const char* last_part(const char* path) {
  const char* part = path;
  for (const char* p = path; *p != '\0'; p++) {
#ifdef _WIN32
    part = *p == '/' || *p == '\\' ? p + 1 : part;
#else
    part = *p == '/' ? p + 1 : part;
#endif
  }
  const std::size_t length = std::strlen(part);
  return length > 1000 ? part + length - 1000 : part;
}

}  // namespace

void polynomial_title(char* buf, const int size, const PlotCurve& c) {
  int length = 0;
  buf[0] = '\0';
  append(buf, size, length, "y =");
  for (int i = 0; i < c.m1; i++) {
    const double v = c.high[i] + (c.low != nullptr ? c.low[i] : 0.0);
    char number[40];
    std::snprintf(number, sizeof number, "%.6g", std::fabs(v));
    if (i == 0) {
      append(buf, size, length, std::signbit(v) ? " \u2212" : " ");
    } else {
      append(buf, size, length, std::signbit(v) ? " \u2212\u00a0" : " +\u00a0");
    }
    append(buf, size, length, number);
    if (i > 0) {
      append_power(buf, size, length, i);
    }
  }
}

int sample_curve(const PlotCurve& c, const numdemo::draw::Panel& p,
                 const double lo, const double hi, double* x, double* y) {
  int count = 0;
  constexpr int kFine = 1 << kCurveHalvings;
  // Each interval of the uniform grid, cut into 2^depth parts of the fine
  // grid, kFine of them to one interval.
  double fine[kFine + 1];
  bool known[kFine + 1];
  const int total = kCurveSamples * kFine;
  for (int i = 0; i < kCurveSamples; i++) {
    std::fill(known, known + kFine + 1, false);
    const auto value = [&](const int j) {
      if (!known[j]) {
        fine[j] = value_at(c, sample_at(lo, hi, i * kFine + j, total));
        known[j] = true;
      }
      return fine[j];
    };
    // The ends of the parts taken, by a stack of halvings.
    int stack_a[2 * kCurveHalvings + 2];
    int stack_b[2 * kCurveHalvings + 2];
    int top = 0;
    stack_a[top] = 0;
    stack_b[top] = kFine;
    top++;
    if (i == 0) {
      x[count] = lo;
      y[count] = value(0);
      count++;
    }
    while (top > 0) {
      top--;
      const int a = stack_a[top];
      const int b = stack_b[top];
      const int mid = (a + b) / 2;
      bool halve = b - a > 1;
      if (halve) {
        const double ya = numdemo::draw::pixel_y(p, value(a));
        const double yb = numdemo::draw::pixel_y(p, value(b));
        const double ym = numdemo::draw::pixel_y(p, value(mid));
        // A part wholly above or below the panel is not drawn, and not
        // halved.
        const double above = p.top;
        const double below = p.top + p.height;
        const bool outside = (ya < above && yb < above && ym < above) ||
                             (ya > below && yb > below && ym > below);
        halve = !outside && !(std::fabs(ym - 0.5 * (ya + yb)) <= 0.5);
      }
      if (halve) {
        // The right half waits under the left.
        stack_a[top] = mid;
        stack_b[top] = b;
        top++;
        stack_a[top] = a;
        stack_b[top] = mid;
        top++;
        continue;
      }
      x[count] = sample_at(lo, hi, i * kFine + b, total);
      y[count] = value(b);
      count++;
    }
  }
  return count;
}

void write_plot(std::FILE* out, const PlotFit& fit, PlotWork& work) {
  // The title's lines: what the picture is, then the strongest curve.
  char heading[4096];
  char formula[4096];
  char figures[1024];
  formula[0] = '\0';
  figures[0] = '\0';
  const PlotCurve* strong = fit.count > 0 && fit.strongest >= 0
                                ? &fit.curves[fit.strongest]
                                : nullptr;
  char source[1200] = "";
  if (fit.source != nullptr) {
    std::snprintf(source, sizeof source, " to %s", last_part(fit.source));
  }
  if (fit.degrees) {
    if (strong != nullptr) {
      std::snprintf(heading, sizeof heading,
                    "Least-squares fits of degrees %d to %d%s; lowest "
                    "cross-validation error: degree %d",
                    fit.first_degree, fit.last_degree, source, strong->degree);
    } else {
      std::snprintf(heading, sizeof heading,
                    "Least-squares fits of degrees %d to %d%s; none quiet, so "
                    "none is chosen",
                    fit.first_degree, fit.last_degree, source);
    }
  } else {
    std::snprintf(heading, sizeof heading, "Least-squares polynomial fit%s",
                  source);
  }
  if (strong != nullptr) {
    polynomial_title(formula, sizeof formula, *strong);
    figures_title(figures, sizeof figures, fit, *strong);
  } else if (!fit.degrees) {
    std::snprintf(figures, sizeof figures, "n = %d", fit.n);
  }
  const double text_width = kWidth - 24.0;
  const char* const lines[] = {heading, formula, figures};
  // The first baseline of the titles.
  const double first = 10.0 + draw::kFontSize + 2.0;
  const int title_lines =
      draw::write_titles(nullptr, 12.0, first, lines, 3, fit.note, text_width);

  // The legend: the points, and each curve.
  draw::LegendEntry legend[kOrder + 1];
  char names[kOrder][48];
  int entries = 0;
  legend[entries++] = {"data", draw::Stroke{kPointColour, 0.0, nullptr}, true};
  for (int c = 0; c < fit.count; c++) {
    const PlotCurve& curve = fit.curves[c];
    const bool strongest = c == fit.strongest;
    std::snprintf(names[c], sizeof names[c], "%s%d%s",
                  fit.degrees ? "degree " : "fit of degree ", curve.degree,
                  curve.warned ? " (warned)" : "");
    legend[entries++] = {
        names[c],
        draw::Stroke{draw::kColours[c % draw::kColourCount],
                     strongest ? 2.5 : 1.3, strongest ? nullptr : "6 3"},
        false};
  }
  const double legend_top = 10.0 + title_lines * kTitleLine;
  const double legend_rows = draw::legend_height(legend, entries, text_width);

  // The axes: x over the points, y over them and the curves.
  draw::Panel main;
  double x_lo = 0.0;
  double x_hi = 0.0;
  range_of(fit.x, fit.n, x_lo, x_hi);
  // The curve of points of one x spans the axis around it.
  double curve_lo = x_lo;
  double curve_hi = x_hi;
  if (!(x_hi > x_lo)) {
    draw::round_out(curve_lo, curve_hi, 5);
  }
  double y_lo = 0.0;
  double y_hi = 0.0;
  main_range(fit, curve_lo, curve_hi, y_lo, y_hi);
  main.top = legend_top + legend_rows + 8.0;
  main.height = kMainHeight;
  main.y = draw::linear_axis(y_lo, y_hi, main.height, false);
  draw::Panel residuals;
  residuals.height = kResidualHeight;
  residuals.top = main.top + main.height + 44.0;
  const bool has_residuals = strong != nullptr;
  if (has_residuals) {
    double r_lo = 0.0;
    double r_hi = 0.0;
    residual_range(fit, *strong, r_lo, r_hi);
    residuals.y = draw::linear_axis(r_lo, r_hi, residuals.height, false);
  }
  // The left margin takes the widest y label of either panel and the
  // turned title.
  const double widest =
      std::max(draw::label_width(main.y),
               has_residuals ? draw::label_width(residuals.y) : 0.0);
  main.left = widest + 36.0;
  main.width = kWidth - main.left - kRight;
  main.x = draw::linear_axis(x_lo, x_hi, main.width, true);
  residuals.left = main.left;
  residuals.width = main.width;
  residuals.x = main.x;
  const double bottom =
      has_residuals ? residuals.top + residuals.height : main.top + main.height;
  const int height = static_cast<int>(bottom + 46.0);

  char title[sizeof heading + sizeof formula + 2];
  std::snprintf(title, sizeof title, "%s. %s", heading, formula);
  draw::begin_picture(out, kWidth, height, title);
  draw::write_titles(out, 12.0, first, lines, 3, fit.note, text_width);
  draw::write_legend(out, 12.0, legend_top, text_width, legend, entries);
  draw::write_frame(out, main, has_residuals ? nullptr : "x", "y");
  // A density of marks under the curves, which it would hide.
  const bool dense = fit.n > kMarkedPoints;
  if (dense) {
    write_data(out, main, fit, work);
  }
  // The weaker curves first, the strongest over them.
  for (int pass = 0; pass < 2; pass++) {
    for (int c = 0; c < fit.count; c++) {
      const bool strongest = c == fit.strongest;
      if (strongest != (pass == 1)) {
        continue;
      }
      const int count = sample_curve(fit.curves[c], main, curve_lo, curve_hi,
                                     work.sample_x, work.sample_y);
      std::fprintf(out, "<g class=\"curve\" data-degree=\"%d\">\n",
                   fit.curves[c].degree);
      draw::write_line(out, main, work.sample_x, work.sample_y, count,
                       legend[1 + c].stroke);
      std::fputs("</g>\n", out);
    }
  }
  // Marks over the curves, so that none hides under them.
  if (!dense) {
    write_data(out, main, fit, work);
  }
  if (has_residuals) {
    write_residuals(out, residuals, fit, *strong, work);
  }
  draw::end_picture(out);
}

}  // namespace lsqpoly
