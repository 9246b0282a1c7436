// libFuzzer target: arbitrary bytes as lsqpoly's standard input, through the
// same reading, fitting and printing code the program runs.
//
// Every input must end in one of three ways: a fit on standard output in
// the coefficient format, with nothing or one line "lsqpoly: warning: ..."
// on standard error (status 0); "Non-determination" and one line
// "lsqpoly: ..." giving the reason on standard error and nothing on standard
// output (status 0); or one line "lsqpoly: ..." on standard error and nothing
// on standard output (status 1). A fit's warning must be the one its
// verdict calls for, and the verdict's error bound must be consistent: non-
// negative, its largest entry the largest, trusted exactly when its
// relative value is at most a millionth or the fit, zero next to its data,
// prints as zero. By their size, inputs run as
// points one a line, refined, with more digits or with the explanation,
// which must come before all that on standard output in lines of at most
// 80 characters, ending where the coefficients begin. Anything else
// aborts, and so does any sanitizer report.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "fit.hpp"
#include "input.hpp"
#include "printed.hpp"
#include "verdict.hpp"

// The program's routines and types.
using namespace lsqpoly;  // NOLINT(google-build-using-namespace)

namespace {

// Accepts digits at text[pos], at least one, advancing pos past them.
bool digits_at(const char* text, std::size_t size, std::size_t& pos) {
  const std::size_t first = pos;
  while (pos < size && text[pos] >= '0' && text[pos] <= '9') {
    pos++;
  }
  return pos > first;
}

// Accepts one number as "%.*e" writes it with the given significant digits
// at text[pos], advancing pos past it.
bool scientific_at(const char* text, std::size_t size, std::size_t& pos,
                   const int digits) {
  if (pos < size && text[pos] == '-') {
    pos++;
  }
  if (pos >= size || text[pos] < '0' || text[pos] > '9') {
    return false;
  }
  pos++;
  if (digits > 1) {
    if (pos >= size || text[pos] != '.') {
      return false;
    }
    pos++;
    const std::size_t decimals = pos;
    if (!digits_at(text, size, pos) ||
        pos - decimals != static_cast<std::size_t>(digits - 1)) {
      return false;
    }
  }
  if (pos + 2 > size || text[pos] != 'e' ||
      (text[pos + 1] != '+' && text[pos + 1] != '-')) {
    return false;
  }
  pos += 2;
  const std::size_t exponent = pos;
  return digits_at(text, size, pos) && pos - exponent >= 2;
}

// Accepts one number as "%f" writes it (or inf, -inf, nan), or with
// digits > 0 as "%.*e" does, at text[pos], advancing pos past it.
bool number_at(const char* text, std::size_t size, std::size_t& pos,
               const int digits) {
  for (const char* word : {"-inf", "inf", "nan"}) {
    const std::size_t len = std::strlen(word);
    if (size - pos >= len && std::memcmp(text + pos, word, len) == 0) {
      pos += len;
      return true;
    }
  }
  if (digits > 0) {
    return scientific_at(text, size, pos, digits);
  }
  if (pos < size && text[pos] == '-') {
    pos++;
  }
  if (!digits_at(text, size, pos) || pos + 7 > size || text[pos] != '.') {
    return false;
  }
  for (std::size_t i = pos + 1; i < pos + 7; i++) {
    if (text[i] < '0' || text[i] > '9') {
      return false;
    }
  }
  pos += 7;
  return true;
}

// The coefficients of a fit: nothing (negative degree), or "c0 " followed by
// "+ x^i*ci " for i = 1, 2, ... up to the largest degree, each number with
// six decimals or the given significant digits.
bool well_formed_fit(const char* text, std::size_t size, const int digits) {
  std::size_t pos = 0;
  for (int i = 0; pos < size; i++) {
    if (i > kMaxDegree) {
      return false;
    }
    if (i > 0) {
      char term[16];
      const int len = std::snprintf(term, sizeof term, "+ x^%d*", i);
      if (size - pos < static_cast<std::size_t>(len) ||
          std::memcmp(text + pos, term, static_cast<std::size_t>(len)) != 0) {
        return false;
      }
      pos += static_cast<std::size_t>(len);
    }
    if (!number_at(text, size, pos, digits) || pos >= size ||
        text[pos] != ' ') {
      return false;
    }
    pos++;
  }
  return true;
}

// The number of terms of a well-formed fit: its blanks after a number.
int count_terms(const char* text, std::size_t size) {
  int terms = 0;
  for (std::size_t i = 0; i < size; i++) {
    terms += (text[i] == ' ' && (i + 1 == size || text[i + 1] == '+')) ? 1 : 0;
  }
  return terms;
}

bool starts_with(const char* text, std::size_t size, const char* prefix) {
  const std::size_t len = std::strlen(prefix);
  return size >= len && std::memcmp(text, prefix, len) == 0;
}

// Exactly one line "lsqpoly: ...", and not a warning.
bool one_lsqpoly_line(const char* text, std::size_t size) {
  return size > 9 && starts_with(text, size, "lsqpoly: ") &&
         !starts_with(text, size, "lsqpoly: warning: ") &&
         std::memchr(text, '\n', size) == text + size - 1;
}

bool one_warning_line(const char* text, std::size_t size) {
  return starts_with(text, size, "lsqpoly: warning: ") &&
         std::memchr(text, '\n', size) == text + size - 1;
}

// One warning line, or two: a fit's own and the printed digits' loss
// after it (which warning_matches then checks).
bool warning_lines(const char* text, std::size_t size) {
  if (one_warning_line(text, size)) {
    return true;
  }
  const auto* end = static_cast<const char*>(std::memchr(text, '\n', size));
  if (end == nullptr) {
    return false;
  }
  const auto first = static_cast<std::size_t>(end - text) + 1;
  return one_warning_line(text, first) &&
         one_warning_line(text + first, size - first);
}

// The run's storage, static for its size; each run rewrites what it uses.
PointArrays points;
FitStorage storage;
PlotWork plot_work;

// A picture as the programs write one: the XML declaration first and the
// SVG's end last, as many '<' as '>' (text escapes both), and every
// attribute's value free of "nan" and "inf", which no coordinate may be.
bool well_formed_picture(const char* text, const std::size_t size) {
  const std::string svg(text, size);
  constexpr const char* kStart = "<?xml version=\"1.0\"";
  constexpr const char* kEnd = "</svg>\n";
  if (svg.rfind(kStart, 0) != 0 || svg.size() < 7 ||
      svg.compare(svg.size() - 7, 7, kEnd) != 0) {
    return false;
  }
  if (std::count(svg.begin(), svg.end(), '<') !=
      std::count(svg.begin(), svg.end(), '>')) {
    return false;
  }
  for (std::size_t at = svg.find("=\""); at != std::string::npos;
       at = svg.find("=\"", at + 2)) {
    const std::size_t end = svg.find('"', at + 2);
    if (end == std::string::npos) {
      return false;
    }
    const std::string value = svg.substr(at + 2, end - at - 2);
    if (value.find("nan") != std::string::npos ||
        value.find("inf") != std::string::npos) {
      return false;
    }
  }
  return true;
}

// The verdict of the data set in data, read and solved again as the run's
// options say: true when the input reads, with the outcome and bound in s,
// and in loses whether the coefficients as printed lose the fit
// (printed_loses_fit).
bool verdict_of(std::uint8_t* data, std::size_t size, const FitOptions& options,
                Solution& s, bool& loses) {
  std::FILE* in =
      size > 0 ? fmemopen(data, size, "r") : std::fopen("/dev/null", "r");
  std::FILE* quiet = std::fopen("/dev/null", "w");
  if (in == nullptr || quiet == nullptr) {
    std::abort();
  }
  int n = 0;
  int m = 0;
  const bool read = read_input(in, quiet, options.input, kMaxPoints, points.x,
                               points.y, n, m);
  std::fclose(in);
  std::fclose(quiet);
  loses = false;
  if (read) {
    solve_fit(n, m + 1, points.x, points.y, points.scratch, storage.work,
              storage.P, s, nullptr, options.refine);
    PrintedLoss loss{};
    loses = printed_loses_fit(n, m + 1, points.x, points.y, storage.P, s.bound,
                              options.digits, loss);
  }
  return read;
}

// The warning a fit with this verdict gets: none, a bound, or no bound;
// then, where its printed coefficients lose the fit (loses), one line that
// says so, and none where they do not.
bool warning_matches(const Solution& s, const bool loses, const char* err,
                     std::size_t size) {
  const std::string text(err, size);
  const std::size_t at =
      text.find("lsqpoly: warning: the coefficients as printed lose the fit: ");
  if (loses != (at != std::string::npos)) {
    return false;
  }
  if (loses) {
    // The last line, whole.
    if (text.find('\n', at) != size - 1) {
      return false;
    }
    size = at;
  }
  switch (s.outcome) {
    case Outcome::kFit:
      return size == 0;
    case Outcome::kInaccurate:
      return starts_with(err, size,
                         "lsqpoly: warning: the coefficients may be off by up "
                         "to ");
    case Outcome::kUnverified:
      return starts_with(err, size,
                         "lsqpoly: warning: the coefficients may be "
                         "inaccurate: no error bound can be established");
    case Outcome::kTooFewAbscissas:
    case Outcome::kNotFinite:
    case Outcome::kInversionFailed:
      return false;
  }
  return false;
}

// Whether every coefficient of a well-formed fit line reads as zero: the
// first number and each after a '*'.
bool printed_zero(const char* text, std::size_t size) {
  const std::string line(text, size);
  std::size_t at = 0;
  for (;;) {
    if (std::strtod(line.c_str() + at, nullptr) != 0.0) {
      return false;
    }
    at = line.find('*', at);
    if (at == std::string::npos) {
      return true;
    }
    at++;
  }
}

// A bounded verdict's bound holds together: trusted exactly when its
// relative value is at most a millionth, or when the fit is zero next to
// its data (within a millionth of it) and prints as zero.
bool bound_consistent(const Solution& s, int m1, bool zero) {
  const ErrorBound& b = s.bound;
  if (b.status != BoundStatus::kBounded) {
    return s.outcome != Outcome::kFit || m1 <= 0;
  }
  double largest = 0.0;
  for (int i = 0; i < m1; i++) {
    if (!(b.coefficient[i] >= 0.0) || !std::isfinite(b.coefficient[i])) {
      return false;
    }
    largest = b.coefficient[i] > largest ? b.coefficient[i] : largest;
  }
  const bool zero_next_to_data = zero && b.data_relative <= 1e-6;
  return largest == b.largest && b.relative >= 0.0 && b.contraction < 1.0 &&
         (s.outcome == Outcome::kFit) ==
             (b.relative <= 1e-6 || zero_next_to_data);
}

// Where the coefficient line starts in an explained output: after the last
// line end; 0 when there is none.
std::size_t after_last_line(const char* text, std::size_t size) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < size; i++) {
    start = text[i] == '\n' ? i + 1 : start;
  }
  return start;
}

// An explanation: lines of at most 80 characters, ending with the line
// that introduces the coefficients of a fit, or anything for one that
// was not determined.
bool well_formed_explanation(const char* text, std::size_t size, bool fit) {
  constexpr const char* kLast =
      "The coefficients, as the program prints them:\n";
  std::size_t line = 0;
  for (std::size_t i = 0; i < size; i++) {
    if (text[i] == '\n') {
      if (i - line > 80) {
        return false;
      }
      line = i + 1;
    }
  }
  const std::size_t last = std::strlen(kLast);
  return size > 0 && (!fit || (size >= last && std::memcmp(text + size - last,
                                                           kLast, last) == 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  // fmemopen refuses an empty buffer; an empty file reads the same. In
  // mode "r" it only reads the buffer, so casting away const is safe.
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast)
  auto* bytes = const_cast<std::uint8_t*>(data);
  std::FILE* in =
      size > 0 ? fmemopen(bytes, size, "r") : std::fopen("/dev/null", "r");
  char* out_text = nullptr;
  std::size_t out_size = 0;
  char* err_text = nullptr;
  std::size_t err_size = 0;
  std::FILE* out = open_memstream(&out_text, &out_size);
  std::FILE* err = open_memstream(&err_text, &err_size);
  if (in == nullptr || out == nullptr || err == nullptr) {
    std::abort();
  }

  // A third of the inputs with the explanation, half of them as points
  // only, one a line, with a degree and a layout taken from the size, a
  // fifth refined and a seventh with a number of digits taken from the
  // size.
  FitOptions options;
  options.explain = size % 3 == 0;
  if (size % 2 == 1) {
    options.input.degree = static_cast<int>(size / 2 % (kMaxDegree + 1));
    // The layouts in turn: the separator found or given, decimal commas,
    // and columns chosen.
    constexpr Separator kLayouts[] = {Separator::kDetect, Separator::kDetect,
                                      Separator::kComma,  Separator::kSemicolon,
                                      Separator::kTab,    Separator::kBlanks};
    options.input.separator = kLayouts[size / 4 % 6];
    options.input.decimal_comma = size % 13 == 0;
    if (size % 17 == 0) {
      options.input.columns[0] = 2;
      options.input.columns[1] = 1;
    }
  }
  options.refine = size % 5 == 0;
  options.digits = size % 7 == 0 ? static_cast<int>(size / 7 % 17) + 1 : 0;
  const bool explain = options.explain;
  // An eleventh of the inputs drawn as well.
  char* plot_text = nullptr;
  std::size_t plot_size = 0;
  std::FILE* plot =
      size % 11 == 0 ? open_memstream(&plot_text, &plot_size) : nullptr;
  options.plot = plot;
  storage.points = &points;
  storage.plot = &plot_work;
  const int status = run_fit(in, out, err, options, storage);
  if (plot != nullptr) {
    std::fclose(plot);
    // Every run that reads its points draws them; one that refuses its
    // input draws nothing.
    if ((status == 0 && !well_formed_picture(plot_text, plot_size)) ||
        (status != 0 && plot_size != 0)) {
      std::fprintf(stderr, "a picture not well formed: \"%.*s\"\n",
                   static_cast<int>(std::min<std::size_t>(plot_size, 4000)),
                   plot_text);
      std::abort();
    }
    std::free(plot_text);  // NOLINT(cppcoreguidelines-no-malloc)
  }
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
  // The explanation, and the coefficient line after it.
  const std::size_t line = explain ? after_last_line(out_text, out_size) : 0;
  const char* explanation = out_text;
  char* const all_out = out_text;
  out_text += line;
  out_size -= line;

  // A note of rows skipped for a missing value comes first, on a line of
  // its own.
  constexpr const char* kNote = "lsqpoly: note: ";
  if (starts_with(err_text, err_size, kNote)) {
    const auto* end =
        static_cast<const char*>(std::memchr(err_text, '\n', err_size));
    if (end == nullptr) {
      std::abort();
    }
    const auto skip = static_cast<std::size_t>(end - err_text) + 1;
    std::memmove(err_text, err_text + skip, err_size - skip);
    err_size -= skip;
  }
  const bool fit = status == 0 &&
                   (err_size == 0 || warning_lines(err_text, err_size)) &&
                   well_formed_fit(out_text, out_size, options.digits);
  constexpr std::size_t kNonDet = 18;  // "Non-determination\n"
  const bool undetermined =
      status == 0 && out_size == 0 && err_size > kNonDet &&
      std::memcmp(err_text, "Non-determination\n", kNonDet) == 0 &&
      one_lsqpoly_line(err_text + kNonDet, err_size - kNonDet);
  const bool rejected =
      status == 1 && out_size == 0 && one_lsqpoly_line(err_text, err_size);
  bool consistent = true;
  if (explain && status == 0) {
    consistent = well_formed_explanation(explanation, line, fit);
  }
  if (fit && consistent) {
    Solution s{};
    bool loses = false;
    consistent = verdict_of(bytes, size, options, s, loses) &&
                 warning_matches(s, loses, err_text, err_size) &&
                 bound_consistent(s, count_terms(out_text, out_size),
                                  printed_zero(out_text, out_size));
  }
  if (!consistent || (!fit && !undetermined && !rejected)) {
    std::fprintf(stderr,
                 "unexpected result: status %d, out \"%.*s\", err \"%.*s\"\n",
                 status, static_cast<int>(out_size), out_text,
                 static_cast<int>(err_size), err_text);
    std::abort();
  }
  // open_memstream's buffers are released with free.
  std::free(all_out);   // NOLINT(cppcoreguidelines-no-malloc)
  std::free(err_text);  // NOLINT(cppcoreguidelines-no-malloc)
  return 0;
}
