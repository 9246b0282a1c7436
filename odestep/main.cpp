// odestep: y' = x + y, y(1) = 7 on [1, 8] in 60 steps (or --steps N) by
// four one-step methods, each printed as a table with a pause after it, or
// (--order) the errors of the four as the step is halved.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "args.hpp"
#include "driver.hpp"
#include "methods.hpp"
#include "output.hpp"
#include "terminal.hpp"

namespace {

// The help states the limit of --steps.
static_assert(odestep::kMaxSteps == 1000000);

constexpr const char* kUsage =
    "Usage: odestep [--explain] [--steps N]\n"
    "       odestep --order\n"
    "       odestep --help | --version\n"
    "\n"
    "Solves y' = x + y, y(1) = 7 on [1, 8] in 60 steps of 7/60 by four\n"
    "methods: explicit Euler (Euler1), Heun (Euler2), an iterated Heun\n"
    "predictor-corrector (Euler3) and classical Runge-Kutta (Runge_Kutta).\n"
    "Each solution is printed as a table of x and y with six decimals, its\n"
    "rows the first 60 of the 61 grid points: x = 1 to 7.883333.\n"
    "\n"
    "After each table it waits for one character on standard input (Enter);\n"
    "odestep < /dev/null runs without pauses (Windows cmd: odestep < NUL).\n"
    "When both standard input and output are a terminal, it pauses at each\n"
    "full screen too, a pause takes the whole line, and q and Enter end it.\n"
    "\n"
    "  --explain  each method's formula and its first step worked out come\n"
    "             before its table, and the tables show the exact solution\n"
    "             and the error (for Euler3 the corrector passes of each "
    "step)\n"
    "  --steps N  N steps of 7/N instead of 60, N from 1 to 1000000\n"
    "  --order    the error at x = 8 of each method for N = 60, 120, ... 7680\n"
    "             and the order it shows as the step is halved; no pauses\n"
    "\n"
    "Exit status: 0, or 1 when the output cannot be written, 2 for a wrong\n"
    "command line.\n";

constexpr const char* kVersion = "odestep (numdemo) " NUMDEMO_VERSION "\n";

constexpr numdemo::Usage kUsageLine{
    "odestep", "Usage: odestep [--explain] [--steps N] | --order"};

enum Option { kExplain, kSteps, kOrder, kHelp, kVersion_ };

constexpr numdemo::OptionSpec kOptions[] = {
    {"--explain", 0, false}, {"--steps", 0, true},    {"--order", 0, false},
    {"--help", 'h', false},  {"--version", 0, false},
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
  // The grid of up to kMaxSteps steps (24 MB), zero until a run writes it.
  static odestep::RunStorage storage;
  numdemo::Argument args[16];
  const int count = numdemo::parse_args(argc, argv, kOptions,
                                        sizeof kOptions / sizeof kOptions[0],
                                        args, 16, kUsageLine, stderr);
  if (count < 0) {
    return 2;
  }
  bool explain = false;
  bool order = false;
  const char* steps_text = nullptr;
  odestep::Run tables{odestep::kDefaultSteps, odestep::kMaxRep, false};
  bool help = false;
  bool version = false;
  for (int i = 0; i < count; i++) {
    switch (args[i].option) {
      case kExplain:
        explain = true;
        break;
      case kSteps:
        steps_text = args[i].value;
        if (!numdemo::read_whole(stderr, kUsageLine, "--steps",
                                 "number of steps", steps_text, 1,
                                 odestep::kMaxSteps, tables.steps)) {
          return 2;
        }
        break;
      case kOrder:
        order = true;
        break;
      case kHelp:
        help = true;
        break;
      case kVersion_:
        version = true;
        break;
      default:
        char message[400];
        char* end = nullptr;
        const long steps = std::strtol(args[i].value, &end, 10);
        if (*args[i].value != '\0' && *end == '\0' && steps >= 1 &&
            steps <= odestep::kMaxSteps) {
          std::snprintf(message, sizeof message,
                        "unexpected argument %s: for %ld steps, say "
                        "--steps %ld",
                        numdemo::quoted(args[i].value).text, steps, steps);
        } else {
          std::snprintf(message, sizeof message, "unexpected argument %s",
                        numdemo::quoted(args[i].value).text);
        }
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
  if (order) {
    if (explain || steps_text != nullptr) {
      numdemo::usage_error(stderr, kUsageLine,
                           explain ? "--order cannot go with --explain"
                                   : "--order cannot go with --steps: it "
                                     "chooses its own");
      return 2;
    }
    return odestep::run_orders(stdout, stderr, odestep::kMaxRep, storage);
  }
  tables.explain = explain;
  const bool output_is_terminal = numdemo::is_terminal(stdout);
  const odestep::Console console{
      numdemo::is_terminal(stdin), output_is_terminal,
      output_is_terminal ? numdemo::terminal_rows(stdout) : 0};
  return odestep::run_tables(stdout, stdin, stderr, tables, console, storage);
}

}  // namespace

int main(int argc, char** argv) {
  return numdemo::exit_status(stderr, run(argc, argv));
}
