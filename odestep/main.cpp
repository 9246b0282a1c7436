// odestep: y' = x + y, y(1) = 7 on [1, 8] in 60 steps by four one-step
// methods, each printed as a table with a pause after it.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "driver.hpp"
#include "output.hpp"
#include "terminal.hpp"

namespace {

constexpr const char* kUsage =
    "Usage: odestep [--explain]\n"
    "       odestep --help | --version\n"
    "\n"
    "Solves y' = x + y, y(1) = 7 on [1, 8] in 60 steps of 7/60 by four\n"
    "methods: explicit Euler (Euler1), Heun (Euler2), an iterated Heun\n"
    "predictor-corrector (Euler3) and classical Runge-Kutta (Runge_Kutta).\n"
    "Each solution is printed as a table of x and y with six decimals, its\n"
    "rows the first 60 of the 61 grid points: x = 1 to 7.883333.\n"
    "\n"
    "After each table it waits for one character on standard input: press\n"
    "Enter to go on. Each character counts, so a line of several characters\n"
    "lets as many tables through. To run without pauses, or to page:\n"
    "  odestep < /dev/null          (Windows cmd: odestep < NUL)\n"
    "  odestep < /dev/null | less   (odestep | less would share the keys)\n"
    "\n"
    "With --explain, each method's formula and its first step worked out\n"
    "come before its table, and the tables show the exact solution and the\n"
    "error (and for Euler3 the corrector passes of each step).\n"
    "\n"
    "Exit status: 0, or 1 when the tables cannot be written, 2 for a wrong\n"
    "command line.\n";

constexpr const char* kVersion = "odestep (numdemo) " NUMDEMO_VERSION "\n";

// Writes text to standard output: 0, or 1 with the failure reported.
int print_text(const char* text) {
  errno = 0;
  std::fputs(text, stdout);
  return odestep::output_written(stdout, stderr, "to standard output") ? 0 : 1;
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
  const bool explain = argc == 2 && std::strcmp(argv[1], "--explain") == 0;
  if (argc > 1 && !explain) {
    std::fprintf(stderr,
                 "odestep: takes no arguments (try 'odestep --help')\n");
    return 2;
  }
  return odestep::run_tables(stdout, stdin, stderr, odestep::kMaxRep,
                             numdemo::is_terminal(stdin), explain);
}
