// lsqpoly's verdict on a data set, in full precision, for comparing builds:
//   lsqpoly_bounds < data        the outcome, then each coefficient and its
//                                error bound ("inf" where none holds)
//   lsqpoly_bounds --write N DIR N random data sets of every kind as input
//                                files DIR/random-0000.txt ...
// Numbers are written with 17 significant digits, enough to read back the
// same double.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "input.hpp"
#include "lsqpoly_random.hpp"
#include "verdict.hpp"

// The program's routines and types, for this tool.
using namespace lsqpoly;  // NOLINT(google-build-using-namespace)

namespace {

const char* outcome_name(const Outcome o) {
  switch (o) {
    case Outcome::kFit:
      return "fit";
    case Outcome::kInaccurate:
      return "inaccurate";
    case Outcome::kUnverified:
      return "unverified";
    case Outcome::kTooFewAbscissas:
      return "too-few-abscissas";
    case Outcome::kNotFinite:
      return "not-finite";
    case Outcome::kInversionFailed:
      return "inversion-failed";
  }
  return "?";
}

int verdict() {
  DataSet d;
  // As many points as lsqpoly takes: the sets it writes hold up to 20,000.
  d.x.resize(kMaxPoints);
  d.y.resize(kMaxPoints);
  if (!read_input(stdin, stderr, {}, kMaxPoints, d.x.data(), d.y.data(), d.n,
                  d.m)) {
    return 1;
  }
  const int m = d.m;
  const Fitted f = fit(d);
  const VectorT& P = f.P;
  const Solution& s = f.s;
  std::printf("%s\n", outcome_name(s.outcome));
  const bool bounded = s.bound.status == BoundStatus::kBounded;
  for (int i = 0; i <= m; i++) {
    if (bounded) {
      std::printf("%.17g %.17g\n", P[i], s.bound.coefficient[i]);
    } else {
      std::printf("%.17g inf\n", P[i]);
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int write_sets(const long count, const std::string& dir) {
  std::uint64_t state = kSeed;
  for (long i = 0; i < count; i++) {
    const Kind kind = kKinds[static_cast<std::size_t>(i) % std::size(kKinds)];
    const DataSet d = random_set(kind, state);
    char name[32];
    std::snprintf(name, sizeof name, "/random-%04ld.txt", i);
    std::FILE* f = std::fopen((dir + name).c_str(), "w");
    if (f == nullptr) {
      std::fprintf(stderr, "lsqpoly_bounds: cannot write %s%s\n", dir.c_str(),
                   name);
      return 1;
    }
    std::fprintf(f, "%d\n", d.n);
    for (int k = 0; k < d.n; k++) {
      std::fprintf(f, "%.17g,%.17g\n", d.x[k], d.y[k]);
    }
    std::fprintf(f, "%d\n", d.m);
    if (std::fclose(f) != 0) {
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) {
    return verdict();
  }
  if (argc == 4 && std::strcmp(argv[1], "--write") == 0) {
    char* end = nullptr;
    const long count = std::strtol(argv[2], &end, 10);
    if (*end == '\0' && count > 0 && count <= 100000) {
      return write_sets(count, argv[3]);
    }
  }
  std::fputs("Usage: lsqpoly_bounds < data | lsqpoly_bounds --write N DIR\n",
             stderr);
  return 2;
}
