#include "draw.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace numdemo::draw {

namespace {

// 10^e: exact for |e| <= 22, from pow beyond.
double power_of_ten(const int e) {
  constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (e >= 0 && e <= 22) {
    return kExact[e];
  }
  if (e < 0 && e >= -22) {
    return 1.0 / kExact[-e];
  }
  return std::pow(10.0, e);
}

// k times the step m 10^e, as near k m 10^e as one rounding makes it:
// 3 times 0.1 is 0.3, not 0.30000000000000004.
double multiple(const double k, const int m, const int e) {
  if (e < 0 && e >= -22) {
    return k * m / power_of_ten(-e);
  }
  return k * m * power_of_ten(e);
}

// The ticks of [lo, hi] with the step m 10^e: from ceil(lo / step) to
// floor(hi / step) times it; count 0 when more than kMaxTicks.
Ticks ticks_with(const double lo, const double hi, const int m, const int e) {
  Ticks t;
  const double step = multiple(1.0, m, e);
  // The quotients round: a tick on an end of the interval stays in it.
  double first = std::ceil(lo / step);
  double last = std::floor(hi / step);
  if (multiple(first - 1.0, m, e) >= lo) {
    first -= 1.0;
  }
  if (multiple(last + 1.0, m, e) <= hi) {
    last += 1.0;
  }
  t.step = step;
  t.exponent = e;
  if (!(last - first + 1.0 <= kMaxTicks)) {
    return t;
  }
  const auto count = static_cast<int>(last - first + 1.0);
  for (int i = 0; i < count; i++) {
    t.value[t.count++] = multiple(first + i, m, e);
  }
  return t;
}

// U+FFFD, the replacement character, in UTF-8.
constexpr const char* kReplacement = "\xef\xbf\xbd";

// An ASCII character c as SVG text takes it: the entity of a character
// that XML reserves, a blank for a tab or a line end, U+FFFD for another
// control; null for c itself.
const char* ascii_as(const unsigned c) {
  struct Entity {
    unsigned character;
    const char* text;
  };
  static constexpr Entity kEntities[] = {{'&', "&amp;"},
                                         {'<', "&lt;"},
                                         {'>', "&gt;"},
                                         {'"', "&quot;"},
                                         {'\'', "&apos;"}};
  const Entity* e =
      std::find_if(std::begin(kEntities), std::end(kEntities),
                   [c](const Entity& entity) { return entity.character == c; });
  if (e != std::end(kEntities)) {
    return e->text;
  }
  if (c == '\t' || c == '\n' || c == '\r') {
    return " ";
  }
  return c < 0x20U || c == 0x7fU ? kReplacement : nullptr;
}

// One byte or one UTF-8 character of text at its start, as an SVG file
// takes it: its length, and in `replace` whether it stands for U+FFFD
// (a byte that is no UTF-8, or a character that XML does not take).
int character(const char* text, const std::size_t length, bool& replace) {
  replace = true;
  const auto byte = [text](const int i) {
    return static_cast<unsigned>(static_cast<unsigned char>(text[i]));
  };
  const unsigned lead = byte(0);
  if (lead < 0x80U) {
    replace = false;
    return 1;
  }
  const int size = lead >= 0xc2U && lead < 0xe0U   ? 2
                   : lead >= 0xe0U && lead < 0xf0U ? 3
                   : lead >= 0xf0U && lead < 0xf5U ? 4
                                                   : 1;
  if (size == 1 || length < static_cast<std::size_t>(size)) {
    return 1;
  }
  unsigned code = lead & (0x7fU >> static_cast<unsigned>(size));
  for (int i = 1; i < size; i++) {
    if ((byte(i) & 0xc0U) != 0x80U) {
      return 1;
    }
    code = (code << 6U) | (byte(i) & 0x3fU);
  }
  constexpr unsigned kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  replace = code < kLeast[size] || (code >= 0xd800U && code < 0xe000U) ||
            code > 0x10ffffU || code == 0xfffeU || code == 0xffffU;
  return replace ? 1 : size;
}

}  // namespace

double at(const Scale& s, const double v) {
  if (!(s.hi != s.lo)) {
    return 0.5 * (s.from + s.to);
  }
  // The fraction of the interval first, which neither overflows for an
  // interval of subnormal width nor loses it; halves where the interval or
  // the distance overflows.
  double span = s.hi - s.lo;
  double offset = v - s.lo;
  if (!std::isfinite(span) || !std::isfinite(offset)) {
    span = 0.5 * s.hi - 0.5 * s.lo;
    offset = 0.5 * v - 0.5 * s.lo;
  }
  return s.from + (offset / span) * (s.to - s.from);
}

Ticks ticks_for(double lo, double hi, const int least) {
  Ticks t;
  if (!std::isfinite(lo) || !std::isfinite(hi)) {
    t.count = 1;
    return t;
  }
  if (hi < lo) {
    const double swap = lo;
    lo = hi;
    hi = swap;
  }
  // Half the span, which stays finite from -DBL_MAX to DBL_MAX.
  const double half = 0.5 * hi - 0.5 * lo;
  if (!(half > 0.0)) {
    t.count = 1;
    t.value[0] = lo;
    return t;
  }
  // From a step above the span, down by 5, 2, 1 times 10^e, to the first
  // that leaves at least `least` ticks.
  int e = static_cast<int>(std::floor(std::log10(half))) + 1;
  constexpr int kMantissas[] = {5, 2, 1};
  for (int tries = 0; tries < 64; tries++, e--) {
    for (const int m : kMantissas) {
      const Ticks c = ticks_with(lo, hi, m, e);
      if (c.count >= least) {
        return c;
      }
    }
  }
  t.count = 1;
  t.value[0] = lo;
  return t;
}

void round_out(double& lo, double& hi, const int least) {
  if (!(hi > lo)) {
    const double v = lo;
    const double a = std::fabs(v);
    const double wide = a / 10.0 > 1.0 ? a / 10.0 : 1.0;
    lo = v - wide;
    hi = v + wide;
  }
  const Ticks t = ticks_for(lo, hi, least);
  if (t.step > 0.0) {
    // An end that would round out beyond the doubles stays as it is.
    const double low = std::floor(lo / t.step) * t.step;
    const double high = std::ceil(hi / t.step) * t.step;
    lo = std::isfinite(low) ? low : lo;
    hi = std::isfinite(high) ? high : hi;
  }
}

void tick_label(char* buf, const int size, const double v, const Ticks& t) {
  const auto room = static_cast<std::size_t>(size);
  // A tick is k m 10^e, exactly 0 (perhaps -0) for k = 0.
  if (v == 0.0) {
    std::snprintf(buf, room, "0");
    return;
  }
  const int decimals = t.exponent < 0 ? -t.exponent : 0;
  const int length = std::snprintf(buf, room, "%.*f", decimals, v);
  if (length > 0 && length <= 12) {
    return;
  }
  // The digits from the value's first to the step's.
  const int first = static_cast<int>(std::floor(std::log10(std::fabs(v))));
  int digits = first - t.exponent;
  digits = digits < 0 ? 0 : (digits > 16 ? 16 : digits);
  std::snprintf(buf, room, "%.*e", digits, v);
}

void write_text(std::FILE* out, const char* text) {
  const char* p = text;
  std::size_t left = std::strlen(text);
  while (left > 0) {
    bool replace = false;
    const int n = character(p, left, replace);
    const char* as =
        n == 1 ? ascii_as(static_cast<unsigned char>(p[0])) : nullptr;
    if (replace) {
      std::fputs(kReplacement, out);
    } else if (as != nullptr) {
      std::fputs(as, out);
    } else {
      std::fwrite(p, 1, static_cast<std::size_t>(n), out);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

namespace {

// The gap in pixels between two labels along an axis.
constexpr double kLabelGap = 12.0;

// Whether byte c starts a character: any byte of UTF-8 but a
// continuation byte.
bool starts_character(const char c) {
  return (static_cast<unsigned char>(c) & 0xc0U) != 0x80U;
}

// The characters of text as a line of it shows them: UTF-8 sequences count
// once.
int characters(const char* text) {
  int count = 0;
  for (const char* p = text; *p != '\0'; p++) {
    count += starts_character(*p) ? 1 : 0;
  }
  return count;
}

// Whether the labels of a leave each other room along length pixels.
bool labels_fit(const Axis& a, const double length, const bool horizontal) {
  if (a.ticks.count < 2) {
    return true;
  }
  const double each =
      horizontal ? label_width(a) + kLabelGap : kFontSize + kLabelGap / 2.0;
  return each * a.ticks.count <= length;
}

// A number of a coordinate, two decimals, a path's or an attribute's.
void coordinate(std::FILE* out, const double v) {
  std::fprintf(out, "%.2f", v);
}

// The part of the segment from (x0, y0) to (x1, y1) within the rectangle
// [left, right] x [top, bottom], as the parameters t0 <= t1 of its ends
// (Liang and Barsky's clipping); false when none of it lies within.
bool clip(const double x0, const double y0, const double x1, const double y1,
          const double left, const double right, const double top,
          const double bottom, double& t0, double& t1) {
  t0 = 0.0;
  t1 = 1.0;
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
  for (int i = 0; i < 4; i++) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) {
        return false;
      }
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0.0) {
      t0 = r > t0 ? r : t0;
    } else {
      t1 = r < t1 ? r : t1;
    }
  }
  return t0 <= t1;
}

// The pixels between a panel's frame and the ends of its axes, so that a
// mark at an end stands whole within the frame.
constexpr double kInset = 6.0;

// The scales of a panel's axes.
Scale x_scale(const Panel& p) {
  return Scale{p.x.lo, p.x.hi, p.left + kInset, p.left + p.width - kInset};
}
Scale y_scale(const Panel& p) {
  return Scale{p.y.lo, p.y.hi, p.top + p.height - kInset, p.top + kInset};
}

}  // namespace

Axis linear_axis(double lo, double hi, const double length,
                 const bool horizontal) {
  Axis a;
  for (int least = 5; least >= 2; least--) {
    a.lo = lo;
    a.hi = hi;
    round_out(a.lo, a.hi, least);
    a.ticks = ticks_for(a.lo, a.hi, least);
    if (labels_fit(a, length, horizontal)) {
      break;
    }
  }
  return a;
}

Axis log_axis(const double lo, const double hi, const double length,
              const bool horizontal) {
  Axis a;
  a.log = true;
  a.lo = std::floor(std::log10(lo));
  a.hi = std::ceil(std::log10(hi));
  if (!(a.hi > a.lo)) {
    a.hi = a.lo + 1.0;
  }
  // A tick every `every` decades, from a multiple of it.
  for (int every = 1;; every++) {
    a.ticks = Ticks{};
    a.ticks.step = every;
    // The decades are whole numbers, well within an int.
    const auto lowest = static_cast<int>(std::ceil(a.lo / every)) * every;
    for (int k = lowest; k <= a.hi && a.ticks.count < kMaxTicks; k += every) {
      a.ticks.value[a.ticks.count++] = k;
    }
    if (a.ticks.count <= 2 || labels_fit(a, length, horizontal)) {
      break;
    }
  }
  return a;
}

void axis_label(char* buf, const int size, const Axis& a, const int i) {
  const auto room = static_cast<std::size_t>(size);
  if (!a.log) {
    tick_label(buf, size, a.ticks.value[i], a.ticks);
    return;
  }
  const int k = static_cast<int>(a.ticks.value[i]);
  if (k >= 0 && k <= 4) {
    std::snprintf(buf, room, "%.0f", power_of_ten(k));
  } else if (k < 0 && k >= -4) {
    std::snprintf(buf, room, "%.*f", -k, power_of_ten(k));
  } else {
    std::snprintf(buf, room, "1e%+03d", k);
  }
}

double label_width(const Axis& a) {
  int widest = 0;
  for (int i = 0; i < a.ticks.count; i++) {
    char label[64];
    axis_label(label, sizeof label, a, i);
    const int n = characters(label);
    widest = n > widest ? n : widest;
  }
  return widest * kCharWidth;
}

double pixel_x(const Panel& p, const double v) {
  const double d = p.x.log ? (v > 0.0 ? std::log10(v) : NAN) : v;
  return at(x_scale(p), d);
}

double pixel_y(const Panel& p, const double v) {
  const double d = p.y.log ? (v > 0.0 ? std::log10(v) : NAN) : v;
  return at(y_scale(p), d);
}

void begin_picture(std::FILE* out, const int width, const int height,
                   const char* title) {
  std::fprintf(out,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" "
               "height=\"%d\" viewBox=\"0 0 %d %d\" "
               "font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\" "
               "font-size=\"%.0f\">\n<title>",
               width, height, width, height, kFontSize);
  write_text(out, title);
  std::fprintf(
      out, "</title>\n<rect width=\"%d\" height=\"%d\" fill=\"#ffffff\"/>\n",
      width, height);
}

void end_picture(std::FILE* out) { std::fputs("</svg>\n", out); }

namespace {

// Writes the grid lines of one axis of p (horizontal: the x axis), or with
// labels its tick labels, centred under an x tick and right-aligned beside
// a y tick.
void write_ticks(std::FILE* out, const Panel& p, const bool horizontal,
                 const bool labels) {
  const Axis& a = horizontal ? p.x : p.y;
  const Scale s = horizontal ? x_scale(p) : y_scale(p);
  const double right = p.left + p.width;
  const double bottom = p.top + p.height;
  char label[64];
  for (int i = 0; i < a.ticks.count; i++) {
    const double t = at(s, a.ticks.value[i]);
    if (!labels) {
      std::fprintf(out,
                   "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\"/>\n",
                   horizontal ? t : p.left, horizontal ? p.top : t,
                   horizontal ? t : right, horizontal ? bottom : t);
      continue;
    }
    axis_label(label, sizeof label, a, i);
    std::fprintf(out,
                 "<text class=\"%s\" data-value=\"%.17g\" x=\"%.2f\" "
                 "y=\"%.2f\" text-anchor=\"%s\">%s</text>\n",
                 horizontal ? "x-tick" : "y-tick", a.ticks.value[i],
                 horizontal ? t : p.left - 5.0,
                 horizontal ? bottom + kFontSize + 4.0 : t + kFontSize / 3.0,
                 horizontal ? "middle" : "end", label);
  }
}

}  // namespace

void write_frame(std::FILE* out, const Panel& p, const char* x_title,
                 const char* y_title) {
  const double bottom = p.top + p.height;
  std::fputs("<g class=\"grid\" stroke=\"#dddddd\" stroke-width=\"1\">\n", out);
  write_ticks(out, p, true, false);
  write_ticks(out, p, false, false);
  std::fputs("</g>\n", out);
  std::fprintf(out,
               "<rect class=\"frame\" x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" "
               "height=\"%.2f\" fill=\"none\" stroke=\"#000000\"/>\n",
               p.left, p.top, p.width, p.height);
  write_ticks(out, p, true, true);
  write_ticks(out, p, false, true);
  if (x_title != nullptr) {
    write_label(out, p.left + p.width / 2.0, bottom + 2.0 * kFontSize + 8.0,
                x_title, Anchor::kMiddle, kFontSize, false, "#000000");
  }
  if (y_title != nullptr) {
    const double x = p.left - label_width(p.y) - 12.0;
    const double y = p.top + p.height / 2.0;
    std::fprintf(out,
                 "<text x=\"%.2f\" y=\"%.2f\" text-anchor=\"middle\" "
                 "transform=\"rotate(-90 %.2f %.2f)\">",
                 x, y, x, y);
    write_text(out, y_title);
    std::fputs("</text>\n", out);
  }
}

void write_line(std::FILE* out, const Panel& p, const double* x,
                const double* y, const int count, const Stroke& s) {
  // The panel and a pixel around it, so that a line along its edge shows.
  const double left = p.left - 1.0;
  const double right = p.left + p.width + 1.0;
  const double top = p.top - 1.0;
  const double bottom = p.top + p.height + 1.0;
  std::fprintf(out, R"(<path fill="none" stroke="%s" stroke-width="%.2f")",
               s.colour, s.width);
  if (s.dashes != nullptr) {
    std::fprintf(out, R"( stroke-dasharray="%s")", s.dashes);
  }
  std::fputs(R"( stroke-linejoin="round" d=")", out);
  // The pen: where the last segment drawn ended. A segment that starts
  // elsewhere (after a gap, or entering the panel) starts a new subpath.
  double pen_x = NAN;
  double pen_y = NAN;
  bool any = false;
  for (int i = 1; i < count; i++) {
    const double x0 = pixel_x(p, x[i - 1]);
    const double y0 = pixel_y(p, y[i - 1]);
    const double x1 = pixel_x(p, x[i]);
    const double y1 = pixel_y(p, y[i]);
    double t0 = 0.0;
    double t1 = 1.0;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) ||
        !std::isfinite(y1) ||
        !clip(x0, y0, x1, y1, left, right, top, bottom, t0, t1)) {
      continue;
    }
    const double ax = t0 > 0.0 ? x0 + t0 * (x1 - x0) : x0;
    const double ay = t0 > 0.0 ? y0 + t0 * (y1 - y0) : y0;
    const double bx = t1 < 1.0 ? x0 + t1 * (x1 - x0) : x1;
    const double by = t1 < 1.0 ? y0 + t1 * (y1 - y0) : y1;
    if (ax != pen_x || ay != pen_y) {
      std::fputs(any ? " M" : "M", out);
      coordinate(out, ax);
      std::fputc(' ', out);
      coordinate(out, ay);
    }
    std::fputc('L', out);
    coordinate(out, bx);
    std::fputc(' ', out);
    coordinate(out, by);
    any = true;
    pen_x = bx;
    pen_y = by;
  }
  std::fputs("\"/>\n", out);
}

void write_marks(std::FILE* out, const Panel& p, const double* x,
                 const double* y, const int count, const char* colour,
                 const double r) {
  std::fprintf(out, "<g class=\"marks\" fill=\"%s\">\n", colour);
  for (int i = 0; i < count; i++) {
    const double cx = pixel_x(p, x[i]);
    const double cy = pixel_y(p, y[i]);
    if (cx >= p.left - 0.5 && cx <= p.left + p.width + 0.5 &&
        cy >= p.top - 0.5 && cy <= p.top + p.height + 0.5) {
      std::fprintf(out, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"%.1f\"/>\n", cx,
                   cy, r);
    }
  }
  std::fputs("</g>\n", out);
}

int density_columns(const Panel& p) {
  return static_cast<int>(std::ceil(p.width / kCell));
}

int density_rows(const Panel& p) {
  return static_cast<int>(std::ceil(p.height / kCell));
}

void count_point(Density& d, const Panel& p, const double x, const double y) {
  const double cx = (pixel_x(p, x) - p.left) / kCell;
  const double cy = (pixel_y(p, y) - p.top) / kCell;
  if (!(cx >= 0.0 && cy >= 0.0 && cx <= d.columns && cy <= d.rows)) {
    return;
  }
  // A point on the far edge goes to the last cell.
  const int c = std::min(static_cast<int>(cx), d.columns - 1);
  const int r = std::min(static_cast<int>(cy), d.rows - 1);
  d.cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(d.columns) +
          static_cast<std::size_t>(c)]++;
}

void write_density(std::FILE* out, const Panel& p, const Density& d,
                   const char* colour) {
  // The opacity of a cell of 1, 2 to 9, 10 to 99, and 100 or more points.
  constexpr unsigned kFrom[] = {1, 2, 10, 100};
  constexpr double kOpacity[] = {0.45, 0.65, 0.85, 1.0};
  const std::size_t cells =
      static_cast<std::size_t>(d.columns) * static_cast<std::size_t>(d.rows);
  for (int level = 0; level < 4; level++) {
    const unsigned below = level < 3 ? kFrom[level + 1] : UINT_MAX;
    bool any = false;
    for (std::size_t k = 0; k < cells; k++) {
      if (d.cells[k] < kFrom[level] || d.cells[k] >= below) {
        continue;
      }
      if (!any) {
        std::fprintf(out,
                     "<path class=\"density\" data-from=\"%u\" fill=\"%s\" "
                     "fill-opacity=\"%.2f\" d=\"",
                     kFrom[level], colour, kOpacity[level]);
        any = true;
      }
      const auto c = static_cast<int>(k % static_cast<std::size_t>(d.columns));
      const auto r = static_cast<int>(k / static_cast<std::size_t>(d.columns));
      std::fprintf(out, "M%.2f %.2fh3v3h-3z", p.left + c * kCell,
                   p.top + r * kCell);
    }
    if (any) {
      std::fputs("\"/>\n", out);
    }
  }
}

void write_label(std::FILE* out, const double x, const double y,
                 const char* text, const Anchor anchor, const double size,
                 const bool bold, const char* colour) {
  constexpr const char* kAnchors[] = {"start", "middle", "end"};
  std::fprintf(out, R"(<text x="%.2f" y="%.2f" text-anchor="%s")", x, y,
               kAnchors[static_cast<int>(anchor)]);
  if (size != kFontSize) {
    std::fprintf(out, " font-size=\"%.0f\"", size);
  }
  if (bold) {
    std::fputs(" font-weight=\"bold\"", out);
  }
  if (std::strcmp(colour, "#000000") != 0) {
    std::fprintf(out, " fill=\"%s\"", colour);
  }
  std::fputc('>', out);
  write_text(out, text);
  std::fputs("</text>\n", out);
}

namespace {

// The pixels of a legend entry: its sample, a gap, its words and the gap
// to the next.
constexpr double kSample = 24.0;
double entry_width(const LegendEntry& e) {
  return kSample + 6.0 + characters(e.text) * kCharWidth + 18.0;
}
constexpr double kLegendRow = kFontSize + 8.0;

}  // namespace

namespace {

// Lays out a legend of entries[0..count-1] in rows from (left, top) within
// width pixels, writing it to out when not null: its height.
double legend(std::FILE* out, const double left, const double top,
              const double width, const LegendEntry* entries, const int count) {
  if (out != nullptr) {
    std::fputs("<g class=\"legend\">\n", out);
  }
  int rows = count > 0 ? 1 : 0;
  double x = 0.0;
  double y = top + kLegendRow / 2.0;
  for (int i = 0; i < count; i++) {
    const LegendEntry& e = entries[i];
    const double w = entry_width(e);
    if (x > 0.0 && x + w > width) {
      rows++;
      x = 0.0;
      y += kLegendRow;
    }
    const double sx = left + x;
    x += w;
    if (out == nullptr) {
      continue;
    }
    if (e.mark) {
      std::fprintf(out,
                   "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"3\" fill=\"%s\"/>\n",
                   sx + kSample / 2.0, y, e.stroke.colour);
    } else {
      std::fprintf(out,
                   "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" "
                   "stroke=\"%s\" stroke-width=\"%.2f\"",
                   sx, y, sx + kSample, y, e.stroke.colour, e.stroke.width);
      if (e.stroke.dashes != nullptr) {
        std::fprintf(out, " stroke-dasharray=\"%s\"", e.stroke.dashes);
      }
      std::fputs("/>\n", out);
    }
    write_label(out, sx + kSample + 6.0, y + kFontSize / 3.0, e.text,
                Anchor::kStart, kFontSize, false, "#000000");
  }
  if (out != nullptr) {
    std::fputs("</g>\n", out);
  }
  return rows * kLegendRow;
}

}  // namespace

double legend_height(const LegendEntry* entries, const int count,
                     const double width) {
  return legend(nullptr, 0.0, 0.0, width, entries, count);
}

void write_legend(std::FILE* out, const double left, const double top,
                  const double width, const LegendEntry* entries,
                  const int count) {
  legend(out, left, top, width, entries, count);
}

namespace {

// Breaks text into lines of at most width pixels at blanks, writing each
// (when out is not null) from (x, y) down: the lines.
int paragraph(std::FILE* out, const double x, const double y, const char* text,
              const double width, const bool bold, const char* colour) {
  const auto most = std::max(1, static_cast<int>(width / kCharWidth));
  int lines = 0;
  const char* p = text;
  char line[1024];
  while (*p != '\0') {
    // The longest run of words within `most` characters, or as much of
    // one word.
    int chars = 0;
    const char* end = p;
    const char* cut = nullptr;
    for (const char* q = p; *q != '\0'; q++) {
      chars += starts_character(*q) ? 1 : 0;
      if (chars > most) {
        break;
      }
      end = q + 1;
      if (*q == ' ') {
        cut = q;
      }
    }
    // A word cut short goes to the next line whole, from a blank before.
    if (*end != '\0' && *end != ' ' && cut != nullptr) {
      end = cut;
    }
    const auto length =
        std::min(static_cast<std::size_t>(end - p), sizeof line - 1);
    std::memcpy(line, p, length);
    line[length] = '\0';
    if (out != nullptr) {
      write_label(out, x, y + lines * kLineHeight, line, Anchor::kStart,
                  kTitleSize, bold, colour);
    }
    lines++;
    p = end;
    while (*p == ' ') {
      p++;
    }
  }
  return lines;
}

}  // namespace

int paragraph_lines(const char* text, const double width) {
  return paragraph(nullptr, 0.0, 0.0, text, width, false, "");
}

int write_paragraph(std::FILE* out, const double x, const double y,
                    const char* text, const double width, const bool bold,
                    const char* colour) {
  return paragraph(out, x, y, text, width, bold, colour);
}

int write_titles(std::FILE* out, const double x, const double y,
                 const char* const* lines, const int count, const char* note,
                 const double width) {
  int taken = 0;
  for (int i = 0; i < count; i++) {
    taken += paragraph(out, x, y + taken * kLineHeight, lines[i], width, i == 0,
                       "#000000");
  }
  if (note != nullptr) {
    taken += paragraph(out, x, y + taken * kLineHeight, note, width, true,
                       "#b00000");
  }
  return taken;
}

void widen(const double* v, const int n, const bool positive, double& lo,
           double& hi, bool& any) {
  for (int i = 0; i < n; i++) {
    if (std::isfinite(v[i]) && (!positive || v[i] > 0.0)) {
      lo = any ? std::min(lo, v[i]) : v[i];
      hi = any ? std::max(hi, v[i]) : v[i];
      any = true;
    }
  }
}

}  // namespace numdemo::draw
