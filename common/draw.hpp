// What both programs' pictures share: the scale of an axis, its ticks at
// round numbers (1, 2 or 5 times a power of ten) with plain labels, text
// made safe for an SVG file, and the SVG writer of panels, lines, marks and
// legends. C and C++ libraries only.
#pragma once

#include <cstddef>
#include <cstdio>

namespace numdemo::draw {

// A linear map of the data interval [lo, hi] onto the picture's [from, to]
// (to below from for a y axis, whose pixels grow downward).
struct Scale {
  double lo = 0.0;
  double hi = 1.0;
  double from = 0.0;
  double to = 1.0;
};

// The picture coordinate of v under s, for any finite interval and v
// (subnormal or as wide as the doubles); the middle of [from, to] where the
// interval is empty.
double at(const Scale& s, double v);

// The most ticks an axis takes.
inline constexpr int kMaxTicks = 32;

// The ticks of an axis: count values first + i step, each a round number,
// increasing, within [lo, hi]; the step 1, 2 or 5 times 10^exponent.
struct Ticks {
  double value[kMaxTicks]{};
  int count = 0;
  double step = 0.0;
  int exponent = 0;
};

// The ticks of [lo, hi] with the largest round step that leaves at least
// `least` of them (2 <= least <= kMaxTicks / 3), at most kMaxTicks; for
// lo == hi, or either not finite, the one tick lo (0 where not finite).
Ticks ticks_for(double lo, double hi, int least);

// The round interval an axis of the data [lo, hi] shows: [lo, hi] widened
// to the ticks of the step ticks_for chooses, so that the first and last
// ticks stand at its ends (an end that would pass the largest double
// stays); [lo - 1, hi + 1] around a single value.
void round_out(double& lo, double& hi, int least);

// Writes the label of tick v of t into buf (of size bytes, at least 32):
// plain decimals, as many as the step needs ("0.25", "1500", "-3"),
// where those stay within 12 characters, else "%.*e" with the step's digits
// ("1.5e+20", "2e-09"); 0 is "0", never "-0".
void tick_label(char* buf, int size, double v, const Ticks& t);

// Writes text to out as the text of an SVG element or attribute: &, <, >,
// " and ' as entities, UTF-8 as it is, control characters and bytes that
// are no UTF-8 as U+FFFD, so that the file stays well-formed XML.
void write_text(std::FILE* out, const char* text);

// The colours of the pictures' series, safe for colour-blind readers (Okabe
// and Ito's palette): series i takes kColours[i % kColourCount].
inline constexpr char kColours[][8] = {"#0072B2", "#D55E00", "#009E73",
                                       "#CC79A7", "#E69F00", "#56B4E9"};
inline constexpr int kColourCount = 6;

// The height of a line of the pictures' text in pixels, and the width a
// character of it takes at most (digits, signs and the lower case of a
// sans-serif face at 12 pixels).
inline constexpr double kFontSize = 12.0;
inline constexpr double kCharWidth = 7.5;

// An axis as a panel shows it: the interval [lo, hi] at round ends (in
// decades, log10 of the data, for a logarithmic axis) and its labelled
// ticks (exponents of ten on a logarithmic axis).
struct Axis {
  double lo = 0.0;
  double hi = 1.0;
  bool log = false;
  Ticks ticks{};
};

// The axis of the data [lo, hi] (finite, lo <= hi) along length pixels:
// widened to round ticks, as many as leave each horizontal label room
// (or each vertical one a line), at least two.
Axis linear_axis(double lo, double hi, double length, bool horizontal);

// The logarithmic axis of the positive data [lo, hi]: whole decades from
// the one below lo to the one above hi (two at least), a tick at every
// decade or every few, as room allows.
Axis log_axis(double lo, double hi, double length, bool horizontal);

// Writes the label of tick i of a into buf (of size bytes, at least 32):
// tick_label's, or for a logarithmic axis 10^k as "0.001", "1", "1000" for
// |k| <= 4 and "1e-06" beyond.
void axis_label(char* buf, int size, const Axis& a, int i);

// The width in pixels that the widest label of a takes.
double label_width(const Axis& a);

// A panel of a picture: its plotting area in pixels and its two axes.
struct Panel {
  double left = 0.0;
  double top = 0.0;
  double width = 0.0;
  double height = 0.0;
  Axis x{};
  Axis y{};
};

// The pixel of the data value v along the panel's x or y axis (log10 of v
// on a logarithmic one; NaN for v <= 0 there).
double pixel_x(const Panel& p, double v);
double pixel_y(const Panel& p, double v);

// Writes the start of an SVG picture of width x height pixels to out, a
// white ground, and its title (for a viewer's tab and for screen readers).
void begin_picture(std::FILE* out, int width, int height, const char* title);

// Writes the end of the picture.
void end_picture(std::FILE* out);

// Writes the panel's frame, its grid at the ticks, the tick labels, and
// the axes' titles (x below, y turned along the left edge; null for none).
void write_frame(std::FILE* out, const Panel& p, const char* x_title,
                 const char* y_title);

// How a line is drawn: its colour, width in pixels, and dashes (null for
// a solid line, else an SVG dash array as "6 3").
struct Stroke {
  const char* colour = "#000000";
  double width = 1.5;
  const char* dashes = nullptr;
};

// Writes the line through (x[i], y[i]), i < count, in the panel: one path,
// clipped to the panel, broken where a point is not finite (or not
// positive on a logarithmic axis).
void write_line(std::FILE* out, const Panel& p, const double* x,
                const double* y, int count, const Stroke& s);

// Writes a round mark of radius r at each point (x[i], y[i]), i < count,
// that lies in the panel, filled with colour.
void write_marks(std::FILE* out, const Panel& p, const double* x,
                 const double* y, int count, const char* colour, double r);

// The cells of a density of marks: the panel cut into squares of kCell
// pixels, cells[row * columns + column] counting the points in each.
inline constexpr int kCell = 3;
struct Density {
  unsigned* cells = nullptr;  // the caller's, columns * rows of them
  int columns = 0;
  int rows = 0;
};

// The cells a panel of width x height pixels takes.
int density_columns(const Panel& p);
int density_rows(const Panel& p);

// Counts the point (x, y) in its cell of d, when it lies in the panel.
void count_point(Density& d, const Panel& p, double x, double y);

// Writes each cell of d that holds a point as a square filled with colour,
// more opaque the more points it holds (four steps, the emptiest still
// plain to see, so that a lone outlier shows).
void write_density(std::FILE* out, const Panel& p, const Density& d,
                   const char* colour);

// Writes text at (x, y) in pixels, its baseline there: anchored at its
// start, middle or end, size pixels high, bold or not, in colour.
enum class Anchor { kStart, kMiddle, kEnd };
void write_label(std::FILE* out, double x, double y, const char* text,
                 Anchor anchor, double size, bool bold, const char* colour);

// The size of the text of titles and notes, and the distance of their
// lines.
inline constexpr double kTitleSize = kFontSize + 1.0;
inline constexpr double kLineHeight = 18.0;

// The lines text takes at the title's size, broken at blanks within width
// pixels (within a word that is wider).
int paragraph_lines(const char* text, double width);

// Writes text so broken at the title's size from the baseline at (x, y)
// down, kLineHeight apart, bold or not, in colour: the lines.
int write_paragraph(std::FILE* out, double x, double y, const char* text,
                    double width, bool bold, const char* colour);

// Writes the lines[0..count-1] of a title, and a note after them when not
// null, each as write_paragraph writes it from the baseline at (x, y)
// down within width pixels: the first line bold, the note bold and red.
// The lines they take; with out null, nothing is written.
int write_titles(std::FILE* out, double x, double y, const char* const* lines,
                 int count, const char* note, double width);

// Widens [lo, hi] to take the finite values among v[0..n-1] (those above
// 0 alone, with positive); any says whether it holds a value yet, and
// becomes true with the first.
void widen(const double* v, int n, bool positive, double& lo, double& hi,
           bool& any);

// One entry of a legend: a line (or a mark, or a dashed line) in its
// colour and its words.
struct LegendEntry {
  const char* text = "";
  Stroke stroke{};
  bool mark = false;  // a mark rather than a line
};

// The pixels a legend of entries[0..count-1] takes from left to right,
// broken into rows within width: its height.
double legend_height(const LegendEntry* entries, int count, double width);

// Writes the legend in rows from (left, top) within width pixels.
void write_legend(std::FILE* out, double left, double top, double width,
                  const LegendEntry* entries, int count);

}  // namespace numdemo::draw
