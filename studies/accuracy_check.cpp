// Random data sets of every kind: one line each for the picture, or a
// summary by kind that fails when an error exceeds its bound.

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

// Counts for one way of fitting, of one kind or of all. fits is the sum of quiet and warned; sets
// beyond fits are those with no error to judge.
struct Tally {
  int sets = 0;
  int fits = 0;
  int quiet = 0;
  // quiet, yet the error exceeds it: relative to the largest exact
  // coefficient, and in the six decimals printed
  int quiet_beyond_threshold = 0;
  int warned = 0;
  int warned_accurate = 0;  // warned, error below a thousandth of it
  int beyond_bound = 0;
  int printed_below = 0;
  double worst_ratio = 0;  // largest error / bound among bounded fits
};

void tally(Tally& t, const Result& r) {
  t.sets++;
  // evaluate leaves the error at -1 when the data do not determine the coefficients or nothing was
  // fitted; such a set counts in sets alone.
  if (r.error < 0) {
    return;
  }
  t.fits++;
  if (r.s.outcome == Outcome::kFit) {
    t.quiet++;
    // Both limits must be passed. A largest coefficient of 1e-9 with an error of 1e-12 is off by a
    // thousandth, yet nothing of it shows in six decimals, so it is not counted.
    t.quiet_beyond_threshold +=
        r.error > kTrustedRelativeError && r.absolute_error > 1e-6 ? 1 : 0;
  } else {
    t.warned++;
    t.warned_accurate += r.error < kTrustedRelativeError / 1000 ? 1 : 0;
  }
  t.beyond_bound += r.beyond_bound ? 1 : 0;
  t.printed_below += r.printed_below ? 1 : 0;
  const double bound = shown_bound(r);
  // Leaves out the -1 of a missing bound and a bound of 0, which cannot divide. An error of 2e-10
  // under a bound of 8e-10 gives 0.25; a value above 1 means a bound was broken.
  if (bound > 0 && std::isfinite(r.error)) {
    t.worst_ratio = std::fmax(t.worst_ratio, r.error / bound);
  }
}

void tally_row(const char* name, const Tally& t) {
  std::printf("| %s | %d | %d | %d | %d | %d | %d | %d | %d | %.3f |\n", name,
              t.sets, t.fits, t.quiet, t.quiet_beyond_threshold, t.warned,
              t.warned_accurate, t.beyond_bound, t.printed_below,
              t.worst_ratio);
}

// The table of one way of fitting the sets, by the first `kinds` kinds.
void tally_table(const Tally* by_kind, const Tally& all,
                 const std::size_t kinds) {
  std::printf(
      "| Kind | sets | fits | quiet | quiet, error > %.0e | warned | warned, "
      "error < %.0e | error > bound | printed bound < error | largest "
      "error / bound |\n"
      "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n",
      kTrustedRelativeError, kTrustedRelativeError / 1000);
  // by_kind must follow the order of kKinds and hold at least kinds entries.
  for (std::size_t k = 0; k < kinds; k++) {
    tally_row(kind_name(kKinds[k]), by_kind[k]);
  }
  tally_row("all", all);
}

}  // namespace

int random_sets(const int count) {
  // The fixed seed makes runs repeatable. state is handed on from set to set, so a later set can
  // be reproduced only by drawing those before it.
  std::uint64_t state = kSeed;
  std::printf("# bound error outcome degree kind\n");
  bool beyond = false;
  for (int i = 0; i < count; i++) {
    // Takes the kinds in turn, so their counts differ by at most one.
    const Kind kind = kKinds[static_cast<std::size_t>(i) % std::size(kKinds)];
    const DataSet d = random_set(kind, state);
    const Result r = evaluate(d);
    beyond = beyond || r.beyond_bound;
    if (r.error >= 0) {
      const double bound = shown_bound(r);
      // A missing bound is written as infinity, so the line keeps its five fields.
      std::printf("%.6e %.6e %s %d %s\n", bound < 0 ? HUGE_VAL : bound, r.error,
                  r.s.outcome == Outcome::kFit ? "fit" : "warning", d.m,
                  kind_name(kind));
    } else {
      std::printf("# set %d: %s\n", i, verdict(r.s.outcome));
    }
  }
  // The flush brings out a write that failed late, such as on a full disk, and turns it into a
  // failing status.
  return std::fflush(stdout) == 0 && !beyond ? 0 : 1;
}

int many_points(const int count) {
  std::uint64_t state = kSeed;
  std::printf(
      "| n | degree | lsqpoly | its bound | its error | --refine | its bound "
      "| its error |\n|---:|---:|---|---:|---:|---|---:|---:|\n");
  bool ok = true;
  for (const int n : {100000, 1000000}) {
    // A size above this build's kMaxPoints gets no row and does not fail the run.
    for (int i = 0; i < count && n <= kMaxPoints; i++) {
      // Spreads the degrees: with ten allowed, i = 0, 1, 2, 3 give 4, 1, 8, 5. As 7 and 10 share
      // no factor, ten sets in a row cover each degree once.
      const int m =
          1 + static_cast<int>((static_cast<unsigned>(i) * 7U + 3U) %
                               static_cast<unsigned>(std::min(10, kMaxDegree)));
      const DataSet d = points_near_zero(n, m, state);
      std::vector<Rational> exact;
      // Solved once for both ways of fitting, since rational sums over so many points are costly.
      const bool determined = exact_coefficients(d, exact);
      std::printf("| %d | %d |", n, m);
      for (int refine = 0; refine < 2; refine++) {
        const Result r = evaluate(d, refine == 1, &exact, determined);
        // Stricter than tally: a quiet fit fails on its relative error alone, however small the
        // absolute one.
        ok = ok && !r.beyond_bound && !r.printed_below &&
             !(r.s.outcome == Outcome::kFit && r.error > kTrustedRelativeError);
        std::printf(" %s | %s | %s |", verdict(r.s.outcome),
                    scientific(shown_bound(r)).c_str(),
                    scientific(r.error).c_str());
      }
      std::printf("\n");
      // Shows each finished row at once, as the next set may take long.
      std::fflush(stdout);
    }
  }
  return std::fflush(stdout) == 0 && ok ? 0 : 1;
}

int check(const int count_sets, const bool weighted) {
  // Another seed, so the weighted run does not start from the same state as the plain one.
  std::uint64_t state = weighted ? kSeed + 1 : kSeed;
  Tally by_kind[2][std::size(kKinds)];
  Tally all[2];
  int worse = 0;  // refined fits warned where the plain fit was quiet
  // Weighted, the kinds of at most kSetCapacity points, whose rational sums
  // stay small.
  const std::size_t kinds =
      weighted ? std::size(kKinds) - 1 : std::size(kKinds);
  static_assert(kKinds[std::size(kKinds) - 1] == Kind::kManyPoints,
                "the kind of many points comes last");
  for (int i = 0; i < count_sets; i++) {
    const std::size_t k = static_cast<std::size_t>(i) % kinds;
    DataSet d = random_set(kKinds[k], state);
    if (weighted) {
      // Must come before exact_coefficients, which chooses its weighted path by what d holds.
      draw_sigma(d, state);
    }
    std::vector<Rational> exact;
    const bool determined = exact_coefficients(d, exact);
    bool plain_quiet = false;
    // The plain fit has to run first, because the refined one is compared with its plain_quiet.
    for (int refine = 0; refine < 2; refine++) {
      const Result r = evaluate(d, refine == 1, &exact, determined);
      tally(by_kind[refine][k], r);
      tally(all[refine], r);
      // A refinement may not warn where the plain fit was quiet.
      if (refine == 0) {
        plain_quiet = r.s.outcome == Outcome::kFit;
      } else if (plain_quiet && r.s.outcome != Outcome::kFit) {
        worse++;
      }
      // Names the set on stderr, so the tables on standard output stay whole.
      if (r.beyond_bound || r.printed_below) {
        std::fprintf(stderr,
                     "lsqpoly_accuracy: set %d (%s%s): error %.3e beyond "
                     "its bound %.3e%s\n",
                     i, kind_name(kKinds[k]), refine == 1 ? ", refined" : "",
                     r.error, shown_bound(r),
                     r.printed_below ? " as printed" : "");
      }
    }
  }
  const char* sigma = weighted ? " --sigma" : "";
  std::printf("lsqpoly%s:\n\n", sigma);
  tally_table(by_kind[0], all[0], kinds);
  std::printf("\nlsqpoly%s --refine:\n\n", sigma);
  tally_table(by_kind[1], all[1], kinds);
  std::printf("\nRefined fits warned where the plain fit is quiet: %d.\n",
              worse);
  bool ok = worse == 0;
  for (const Tally& t : all) {
    // The totals suffice, since each result was also tallied in all. Accurate fits that warned and
    // the worst ratio are only reported, and do not fail the run.
    ok = ok && t.beyond_bound == 0 && t.printed_below == 0 &&
         t.quiet_beyond_threshold == 0;
  }
  return std::fflush(stdout) == 0 && ok ? 0 : 1;
}

}  // namespace accuracy
