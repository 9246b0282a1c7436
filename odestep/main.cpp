// odestep: y' = x + y, y(1) = 7 on [1, 8] in 60 steps by four one-step
// methods, each printed as a table with a pause after it.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "args.hpp"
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

constexpr numdemo::Usage kUsageLine{"odestep", "Usage: odestep [--explain]"};

enum Option { kExplain, kHelp, kVersion_ };

constexpr numdemo::OptionSpec kOptions[] = {
    {"--explain", 0, false},
    {"--help", 'h', false},
    {"--version", 0, false},
};

// Writes text to standard output: 0, or 1 with the failure reported.
int print_text(const char* text) {
  errno = 0;
  std::fputs(text, stdout);
  return numdemo::output_written(stdout, stderr, "odestep",
                                 "to standard output")
             ? 0
             : 1;
}

int run(int argc, char** argv) {
  numdemo::Argument args[16];
  const int count = numdemo::parse_args(argc, argv, kOptions,
                                        sizeof kOptions / sizeof kOptions[0],
                                        args, 16, kUsageLine, stderr);
  if (count < 0) {
    return 2;
  }
  bool explain = false;
  bool help = false;
  bool version = false;
  for (int i = 0; i < count; i++) {
    switch (args[i].option) {
      case kExplain:
        explain = true;
        break;
      case kHelp:
        help = true;
        break;
      case kVersion_:
        version = true;
        break;
      default:
        char message[300];
        std::snprintf(message, sizeof message, "unexpected argument %s",
                      numdemo::quoted(args[i].value).text);
        numdemo::usage_error(stderr, kUsageLine, message);
        return 2;
    }
  }
  if (help) {
    return print_text(kUsage);
  }
  if (version) {
    return print_text(kVersion);
  }
  return odestep::run_tables(stdout, stdin, stderr, odestep::kMaxRep,
                             numdemo::is_terminal(stdin), explain);
}

}  // namespace

int main(int argc, char** argv) {
  return numdemo::exit_status(stderr, run(argc, argv));
}
