// Checks odestep's table of orders against exact arithmetic:
//   odestep --order | odestep_orders
// For y' = x + y the quantity u = y + x + 1 satisfies u' = u, so the exact
// solution has u(8) = 9 e^7, and a one-step method that multiplies u by
// R(h) at each step ends with 9 R(h)^N: R = 1 + h (Euler1),
// 1 + h + h^2/2 (Euler2), (1 + h/2)/(1 - h/2) (Euler3, its corrector
// iterated to its fixed point), 1 + h + h^2/2 + h^3/6 + h^4/24
// (Runge_Kutta). Each error 9 (R^N - e^7) is computed here with GMP at
// 1024 bits: the method's own error, without rounding.
//
// Prints two Markdown tables, the errors of exact arithmetic beside
// Runge_Kutta's in double as odestep prints it (where they part, rounding
// has caught up), and the orders of exact arithmetic; exits 1 when an error
// odestep prints is farther from exact arithmetic than its four printed digits
// and a rounding of 8 sqrt(N) units in the last place of y(8) < 2^14 explain
// (N roundings of either sign; an error taken at the summed grid point x_N
// rather than at 8 itself is off by 3.3e-9 at N = 3840, and fails).

#include <gmpxx.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kRows = 8;
constexpr int kMethods = 4;
constexpr unsigned kBits = 1024;
const char* const kNames[] = {"Euler1", "Euler2", "Euler3", "Runge_Kutta"};

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "odestep_orders: %s\n", what);
  std::exit(1);
}

// e^7 by its series, to the working precision.
mpf_class e7() {
  mpf_class sum(1, kBits);
  mpf_class term(1, kBits);
  for (int k = 1; k < 400; k++) {
    term = term * 7 / k;
    sum += term;
  }
  return sum;
}

// The method's error at x = 8 after n steps, in exact arithmetic.
double exact_error(const int method, const int n, const mpf_class& e) {
  const mpf_class h(mpf_class(7, kBits) / n, kBits);
  mpf_class r(1, kBits);
  if (method == 0) {
    r = 1 + h;
  } else if (method == 1) {
    r = 1 + h + h * h / 2;
  } else if (method == 2) {
    r = (1 + h / 2) / (1 - h / 2);
  } else {
    r = 1 + h + h * h / 2 + h * h * h / 6 + h * h * h * h / 24;
  }
  mpf_class power(0, kBits);
  mpf_pow_ui(power.get_mpf_t(), r.get_mpf_t(), static_cast<unsigned long>(n));
  const mpf_class error(9 * (power - e), kBits);
  return error.get_d();
}

}  // namespace

int main() {
  // odestep's table: four lines of heading, a blank, the column names, then
  // the rows "N e1 o1 e2 o2 e3 o3 e4 o4".
  char line[512];
  int read = 0;
  int n[kRows];
  double printed[kRows][kMethods];
  while (read < kRows && std::fgets(line, sizeof line, stdin) != nullptr) {
    char* end = nullptr;
    const long count = std::strtol(line, &end, 10);
    if (end == line || count != 60L << read) {
      continue;
    }
    n[read] = static_cast<int>(count);
    for (int m = 0; m < kMethods; m++) {
      char* after = nullptr;
      printed[read][m] = std::strtod(end, &after);
      if (after == end) {
        fail("expected an error in each method's column");
      }
      // Skip the order column.
      while (*after == ' ') {
        after++;
      }
      while (*after != ' ' && *after != '\n' && *after != '\0') {
        after++;
      }
      end = after;
    }
    read++;
  }
  if (read != kRows) {
    fail("expected the rows N = 60, 120, ... 7680 of odestep --order");
  }

  const mpf_class e = e7();
  double exact[kRows][kMethods];
  int disagreeing = 0;
  for (int k = 0; k < kRows; k++) {
    for (int m = 0; m < kMethods; m++) {
      exact[k][m] = exact_error(m, n[k], e);
      const double allowed =
          5e-4 * std::fabs(exact[k][m]) +
          8.0 * std::sqrt(static_cast<double>(n[k])) * std::ldexp(1.0, 13 - 52);
      if (!(std::fabs(printed[k][m] - exact[k][m]) <= allowed)) {
        std::fprintf(stderr,
                     "odestep_orders: N = %d, %s: odestep prints %.3e, exact "
                     "arithmetic gives %.3e\n",
                     n[k], kNames[m], printed[k][m], exact[k][m]);
        disagreeing++;
      }
    }
  }

  std::printf(
      "| N | Euler1 | Euler2 | Euler3 | Runge_Kutta | Runge_Kutta in double, "
      "odestep --order |\n|---:|---:|---:|---:|---:|---:|\n");
  for (int k = 0; k < kRows; k++) {
    std::printf("| %d | %+.3e | %+.3e | %+.3e | %+.3e | %+.3e |\n", n[k],
                exact[k][0], exact[k][1], exact[k][2], exact[k][3],
                printed[k][3]);
  }
  std::printf(
      "\n| N | order of Euler1 | Euler2 | Euler3 | Runge_Kutta |\n"
      "|---:|---:|---:|---:|---:|\n");
  for (int k = 1; k < kRows; k++) {
    std::printf("| %d |", n[k]);
    for (int m = 0; m < kMethods; m++) {
      std::printf(" %.3f |", std::log2(std::fabs(exact[k - 1][m]) /
                                       std::fabs(exact[k][m])));
    }
    std::printf("\n");
  }
  if (disagreeing == 0) {
    std::printf(
        "\nAll %d errors odestep --order prints agree with exact arithmetic\n"
        "within their four digits and the rounding of N steps.\n",
        kRows * kMethods);
  }
  return std::fflush(stdout) == 0 && disagreeing == 0 ? 0 : 1;
}
