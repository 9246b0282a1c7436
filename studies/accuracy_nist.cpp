// NIST's certified polynomial data sets: lsqpoly's digits against the
// certified values and against the exact solution of the double data.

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

// The digits LRE = -log10(|q - c| / |c|) of values q that agree with c,
// the worst over the coefficients, capped at 15 (NIST gives 15
// significant digits).
double lre(const std::vector<double>& q, const std::vector<double>& c) {
  // Starting at the cap keeps the result at 15 or below. With c = 2 and q = 2.002 the relative
  // error is 0.001, which counts as 3 digits.
  double worst = 15.0;
  for (std::size_t i = 0; i < c.size(); i++) {
    const double rel = std::fabs(q[i] - c[i]) / std::fabs(c[i]);
    const double digits = rel > 0 ? -std::log10(rel) : 15.0;
    worst = std::isnan(digits) ? 0.0 : std::fmin(worst, digits);
  }
  // A relative error above 1 has a negative count of digits: 10 would give -1, shown as 0.
  return std::fmax(worst, 0.0);
}

// The LRE of a fit's coefficients against c, or "–" for no fit.
std::string lre_text(const Result& r, const std::vector<double>& c) {
  if (!fitted(r.s.outcome)) {
    return "–";
  }
  char text[16];
  // Only the first c.size() entries of P are compared, so c must not be longer than P.
  std::snprintf(text, sizeof text, "%.1f",
                lre(std::vector<double>(r.P, r.P + c.size()), c));
  return text;
}

}  // namespace

bool open_certified(const std::string& dir, std::ifstream& tsv) {
  tsv.open(dir + "/certified.tsv");
  if (!tsv) {
    std::fprintf(stderr, "lsqpoly_accuracy: cannot read %s/certified.tsv\n",
                 dir.c_str());
    return false;
  }
  return true;
}

int next_certified(std::ifstream& tsv, const std::string& dir,
                   CertifiedSet& set) {
  std::string line;
  // Blank lines, comment lines and sets beyond the limits are passed over inside this loop; the
  // caller sees only a set that was read, the end or a failure.
  while (std::getline(tsv, line)) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::istringstream fields(line);
    fields >> set.name >> set.count >> set.degree;
    // The caller hands in the same set each time, so the previous set's values must go before new
    // ones are added.
    set.certified.clear();
    for (std::string c; fields >> c;) {
      set.certified.push_back(std::strtod(c.c_str(), nullptr));
    }
    // Tested before the data file is opened, so an oversized set never reaches read_set.
    if (set.count > kMaxPoints || set.degree > kMaxDegree) {
      std::printf(
          "| %s | %d | %d | beyond this build's limits of %d points and "
          "degree %d |\n",
          set.name.c_str(), set.count, set.degree, kMaxPoints, kMaxDegree);
      continue;
    }
    const std::string path = dir + "/" + set.name + ".txt";
    // The data's own n and degree come from this file; the count and degree of the list serve the
    // limit test and its row.
    if (!read_set(path, set.name, set.data)) {
      std::fprintf(stderr, "lsqpoly_accuracy: cannot read %s\n", path.c_str());
      return -1;
    }
    return 1;
  }
  return 0;
}

int nist(const std::string& dir, const bool points) {
  std::ifstream tsv;
  if (!open_certified(dir, tsv)) {
    return 1;
  }
  if (!points) {
    std::printf(
        "| NIST data set | n | degree | lsqpoly: LRE | reports | --refine: "
        "LRE | its bound | against the exact solution | reports | exact "
        "solution: LRE |\n"
        "|---|---:|---:|---:|---|---:|---:|---:|---|---:|\n");
  }
  bool beyond = false;
  CertifiedSet set;
  int read = 0;
  // read outlives the loop, because its last value tells the end of the list (0) from data that
  // could not be read (-1).
  while ((read = next_certified(tsv, dir, set)) > 0) {
    const DataSet& d = set.data;
    const std::string& name = set.name;
    const std::vector<double>& certified = set.certified;
    const Result plain = evaluate(d);
    const Result refined = evaluate(d, true);
    beyond = beyond || plain.beyond_bound || refined.beyond_bound ||
             plain.printed_below || refined.printed_below;
    if (points) {
      for (const Result* r : {&plain, &refined}) {
        // Leaves out fits without a bound and errors of exactly 0 or -1. A set can give two lines,
        // one, or none.
        if (shown_bound(*r) >= 0.0 && r->error > 0.0) {
          std::printf("%.6e %.6e %s %s\n", shown_bound(*r), r->error,
                      name.c_str(), r == &plain ? "plain" : "refined");
        }
      }
      continue;
    }
    std::vector<double> exact;
    // Either result would serve: the exact solution comes from the data alone, not from the way of
    // fitting.
    for (const Rational& e : refined.exact) {
      exact.push_back(e.get_d());
    }
    std::string against = "–";
    // Without both a fit and an exact solution there is nothing to compare, and the dash stays.
    if (fitted(refined.s.outcome) && refined.determined) {
      char text[16];
      std::snprintf(
          text, sizeof text, "%.1f",
          lre(std::vector<double>(refined.P, refined.P + exact.size()), exact));
      against = text;
    }
    char exact_digits[16];
    // Compares the exact solution of the double data with the certified values, which shows how
    // much of a gap comes from rounding the data rather than from the fit.
    std::snprintf(exact_digits, sizeof exact_digits, "%.1f",
                  lre(exact, certified));
    std::printf("| %s | %d | %d | %s | %s | %s | %s | %s | %s | %s |\n",
                name.c_str(), d.n, d.m, lre_text(plain, certified).c_str(),
                verdict(plain.s.outcome), lre_text(refined, certified).c_str(),
                scientific(shown_bound(refined)).c_str(), against.c_str(),
                verdict(refined.s.outcome), exact_digits);
  }
  // The rows printed so far stand, but a list not read to its end fails whatever the bounds
  // showed.
  if (read < 0) {
    return 1;
  }
  if (beyond) {
    std::fputs("lsqpoly_accuracy: an error exceeds its bound\n", stderr);
  }
  return std::fflush(stdout) == 0 && !beyond ? 0 : 1;
}

}  // namespace accuracy
