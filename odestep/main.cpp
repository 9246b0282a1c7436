// odestep: y' = x + y, y(1) = 7 on [1, 8] in 60 steps by four one-step
// methods, each printed as a table with a pause after it.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "methods.hpp"
#include "table.hpp"

namespace {

constexpr int n = 60;
constexpr double x0 = 1.0;
constexpr double y0 = 7.0;
constexpr double xf = 8.0;
constexpr int max_rep = 100;
constexpr double eps = 1e-20;

constexpr const char* kUsage =
    "Usage: odestep\n"
    "       odestep --help | --version\n"
    "\n"
    "Solves y' = x + y, y(1) = 7 on [1, 8] in 60 steps by four methods:\n"
    "explicit Euler (Euler1), Heun (Euler2), an iterated Heun\n"
    "predictor-corrector (Euler3) and classical Runge-Kutta (Runge_Kutta).\n"
    "Each solution is printed as a table of x and y with six decimals.\n"
    "\n"
    "After each table it waits for one character on standard input (press\n"
    "Enter to go on). To run without pauses:\n"
    "  odestep < /dev/null      (Windows cmd: odestep < NUL)\n"
    "\n"
    "Exit status: 0, or 1 when the tables cannot be written, 2 for a wrong\n"
    "command line.\n";

constexpr const char* kVersion = "odestep (numdemo) " NUMDEMO_VERSION "\n";

// Writes text to standard output: 0, or 1 with the failure reported.
int print_text(const char* text) {
  errno = 0;
  std::fputs(text, stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    const int e = errno;
    std::fprintf(stderr, "odestep: cannot write to standard output: %s\n",
                 e != 0 ? std::strerror(e) : "write error");
    return 1;
  }
  return 0;
}

// Reports a failed write of standard output; true when all is well.
bool output_ok() {
  if (std::ferror(stdout) == 0) {
    return true;
  }
  const int e = errno;
  std::fprintf(stderr, "odestep: cannot write the tables: %s\n",
               e != 0 ? std::strerror(e) : "write error");
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 ||
                    std::strcmp(argv[1], "-h") == 0)) {
    return print_text(kUsage);
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    return print_text(kVersion);
  }
  if (argc > 1) {
    std::fprintf(stderr,
                 "odestep: takes no arguments (try 'odestep --help')\n");
    return 2;
  }

  VectorT x{};
  VectorT y{};
  // Prints the table the last method left in x and y; false, with the
  // failure reported, when standard output cannot be written.
  const auto show = [&x, &y](const char* title) {
    printVec(n, x, y, title);
    return output_ok();
  };

  errno = 0;
  Euler1(n, x0, y0, xf, x, y);
  if (!show("Euler1")) {
    return 1;
  }
  Euler2(n, x0, y0, xf, x, y);
  if (!show("Euler2")) {
    return 1;
  }
  Euler3(max_rep, n, x0, y0, xf, eps, x, y);
  if (!show("Euler3")) {
    return 1;
  }
  Runge_Kutta(n, x0, y0, xf, x, y);
  if (!show("Runge_Kutta")) {
    return 1;
  }
  return 0;
}
