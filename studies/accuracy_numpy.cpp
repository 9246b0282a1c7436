// numpy.polyfit's coefficients for the random sets beside lsqpoly's, each
// against the exact solution.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "accuracy.hpp"
#include "format.hpp"
#include "input.hpp"

namespace accuracy {

namespace {

// The relative error of coefficients c against the exact ones, as for a
// fit: the largest coefficient error over the largest exact coefficient.
double relative_error(const std::vector<double>& c,
                      const std::vector<Rational>& exact) {
  Rational worst(0);
  Rational size(0);
  for (std::size_t i = 0; i < exact.size(); i++) {
    // This test comes before the conversion to Rational because a rational cannot hold an infinity
    // or NaN. A missing coefficient also makes the whole fit infinitely wrong.
    if (i >= c.size() || !std::isfinite(c[i])) {
      return HUGE_VAL;
    }
    // A finite double converts to a rational exactly, so nothing is rounded until the final get_d.
    // Exact {2, -4} against c {2, -3} gives worst 1, size 4 and the result 0.25.
    const Rational e = abs(Rational(c[i]) - exact[i]);
    worst = e > worst ? e : worst;
    size = abs(exact[i]) > size ? abs(exact[i]) : size;
  }
  // With every exact coefficient 0 there is nothing to divide by: all zeros count as no error,
  // anything else as infinite.
  if (size == 0) {
    return worst == 0 ? 0.0 : HUGE_VAL;
  }
  return Rational(worst / size).get_d();
}

// For an even count this is the upper of the two middle values: of four errors, the third
// smallest. Infinite errors sort last, and -1 marks an empty list.
double median(std::vector<double> v) {
  if (v.empty()) {
    return -1.0;
  }
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One way of fitting, over the sets.
struct Way {
  int fits = 0;
  int warned = 0;                  // warned or refused, determined or not
  int quiet_wrong = 0;             // quiet, yet the error exceeds 1e-6
  int quiet_where_numpy_fits = 0;  // quiet among the sets numpy fits to 1e-9
  std::vector<double> errors;      // over the sets numpy fits to 1e-9
};

void count_fit(Way& w, const bool quiet, const double error,
               const bool numpy_fits) {
  w.fits += error >= 0 ? 1 : 0;
  w.warned += quiet ? 0 : 1;
  w.quiet_wrong += quiet && error > kTrustedRelativeError ? 1 : 0;
  if (numpy_fits) {
    w.quiet_where_numpy_fits += quiet ? 1 : 0;
    // A negative or NaN error is stored as infinity, so each way's list covers the same sets and
    // std::sort never meets a NaN.
    w.errors.push_back(error >= 0 ? error : HUGE_VAL);
  }
}

std::string percent(const int part, const int whole) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %%",
                whole > 0 ? 100.0 * part / whole : 0.0);
  return text;
}

}  // namespace

int compare_numpy(const std::string& path) {
  std::ifstream lines(path);
  if (!lines) {
    std::fprintf(stderr, "lsqpoly_accuracy: cannot read %s\n", path.c_str());
    return 1;
  }
  std::uint64_t state = kSeed;
  long next = 0;
  DataSet d;
  int sets = 0;
  int numpy_fits = 0;
  Way ways[3];  // numpy, lsqpoly, lsqpoly --refine
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string name;
    int warned = 0;
    fields >> name >> warned;
    const long index = std::strtol(name.c_str() + 7, nullptr, 10);
    // All sets come from one advancing state, so those before index must be drawn even when the
    // file skips them. After index 3, a line for 6 draws 4, 5 and 6 and keeps the last. Indexes
    // must therefore not decrease down the file.
    for (; next <= index; next++) {
      d = random_set(kKinds[static_cast<std::size_t>(next) % std::size(kKinds)],
                     state);
    }
    std::vector<double> c;
    for (std::string v; fields >> v;) {
      // A "-" becomes infinity, which relative_error turns into an infinite error.
      c.push_back(v == "-" ? HUGE_VAL : std::strtod(v.c_str(), nullptr));
    }
    std::vector<Rational> exact;
    // Leaving after the draw keeps the state in step for later lines, and the set counts for none
    // of the three ways.
    if (!exact_coefficients(d, exact)) {
      continue;
    }
    sets++;
    const double numpy_error = relative_error(c, exact);
    // Decided once from numpy's result and passed to all three ways, so their last two rows
    // describe the same sets.
    const bool fits = warned == 0 && numpy_error <= 1e-9;
    numpy_fits += fits ? 1 : 0;
    count_fit(ways[0], warned == 0, numpy_error, fits);
    for (int refine = 0; refine < 2; refine++) {
      const Result r = evaluate(d, refine == 1);
      count_fit(ways[1 + refine], r.s.outcome == Outcome::kFit, r.error, fits);
    }
  }
  char head[160];
  std::snprintf(head, sizeof head,
                "| %d data sets with an exact solution | numpy.polyfit | "
                "lsqpoly | lsqpoly --refine |\n|---|---:|---:|---:|\n",
                sets);
  std::fputs(head, stdout);
  std::printf("| quiet fits wrong by more than 1e-6 | %d | %d | %d |\n",
              ways[0].quiet_wrong, ways[1].quiet_wrong, ways[2].quiet_wrong);
  std::printf("| sets warned or refused | %s | %s | %s |\n",
              percent(ways[0].warned, sets).c_str(),
              percent(ways[1].warned, sets).c_str(),
              percent(ways[2].warned, sets).c_str());
  // The percentages here are of numpy_fits, not sets. Since fits requires no warning, numpy's own
  // column is 100.0 % unless no set qualifies, when all show 0.0 %.
  std::printf(
      "| of the %d sets numpy fits within 1e-9, quiet | %s | %s | %s |\n",
      numpy_fits, percent(ways[0].quiet_where_numpy_fits, numpy_fits).c_str(),
      percent(ways[1].quiet_where_numpy_fits, numpy_fits).c_str(),
      percent(ways[2].quiet_where_numpy_fits, numpy_fits).c_str());
  std::printf("| median error on those sets | %s | %s | %s |\n",
              scientific(median(ways[0].errors)).c_str(),
              scientific(median(ways[1].errors)).c_str(),
              scientific(median(ways[2].errors)).c_str());
  // Output is buffered, so a failed write may only show at the flush.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace accuracy
