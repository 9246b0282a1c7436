// What both programs' pictures share: the scale of an axis, its ticks at
// round numbers (1, 2 or 5 times a power of ten) with plain labels, and
// text made safe for an SVG file. C and C++ libraries only.
#pragma once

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

// The picture coordinate of v under s; the middle of [from, to] where the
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
// ticks stand at its ends; [lo - 1, hi + 1] around a single value.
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

}  // namespace numdemo::draw
