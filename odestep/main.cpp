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

// The help: the usage, what the program does, the option list of kOptions
// and the exit status, within one 80 x 24 screen.
constexpr const char* kHelpHead =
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
    "At a terminal a pause takes the whole line, and q and Enter end the\n"
    "run; with the output at a terminal too, it pauses at each full screen.\n"
    "\n";

constexpr const char* kHelpTail =
    "\n"
    "Exit status: 0, or 1 when the output cannot be written, 2 for a wrong\n"
    "command line.\n";

constexpr const char* kVersion = "odestep (numdemo) " NUMDEMO_VERSION "\n";

constexpr numdemo::Usage kUsage{
    "odestep", "Usage: odestep [--explain] [--steps N] | --order"};

enum Option { kExplain, kSteps, kOrder, kHelp, kVersionOption };

// The options, in the order of the help; the usage lines name --help and
// --version.
constexpr numdemo::OptionRow kOptionRows[] = {
    {kExplain, "--explain", 0, nullptr,
     "each method's formula and its first step worked out come\n"
     "before its table, and the tables show the exact solution\n"
     "and the error (for Euler3 the corrector passes of each step)"},
    {kSteps, "--steps", 0, "N",
     "N steps of 7/N instead of 60, N from 1 to 1000000"},
    {kOrder, "--order", 0, nullptr,
     "the error at x = 8 of each method for N = 60, 120, ... 7680\n"
     "and the order it shows as the step is halved; no pauses"},
    {kHelp, "--help", 'h', nullptr, nullptr},
    {kVersionOption, "--version", 0, nullptr, nullptr},
};
constexpr numdemo::OptionTable kOptions = numdemo::table_of(kOptionRows);

int run(int argc, char** argv) {
  // The grid of up to kMaxSteps steps (24 MB), zero until a run writes it.
  static odestep::RunStorage storage;
  bool explain = false;
  bool order = false;
  const char* steps_text = nullptr;
  odestep::Run tables{odestep::kDefaultSteps, odestep::kMaxRep, false};
  bool help = false;
  bool version = false;
  const bool read = numdemo::read_arguments(
      argc, argv, kOptions, kUsage, stderr, [&](const numdemo::Argument& arg) {
        switch (arg.option) {
          case kExplain:
            explain = true;
            break;
          case kSteps:
            steps_text = arg.value;
            if (!numdemo::read_whole(stderr, kUsage, "--steps",
                                     "number of steps", steps_text, 1,
                                     odestep::kMaxSteps, tables.steps)) {
              return false;
            }
            break;
          case kOrder:
            order = true;
            break;
          case kHelp:
            help = true;
            break;
          case kVersionOption:
            version = true;
            break;
          default:
            char message[400];
            char* end = nullptr;
            const long steps = std::strtol(arg.value, &end, 10);
            if (*arg.value != '\0' && *end == '\0' && steps >= 1 &&
                steps <= odestep::kMaxSteps) {
              std::snprintf(message, sizeof message,
                            "unexpected argument %s: for %ld step%s, say "
                            "--steps %ld",
                            numdemo::quoted(arg.value).text, steps,
                            steps == 1 ? "" : "s", steps);
            } else {
              std::snprintf(message, sizeof message, "unexpected argument %s",
                            numdemo::quoted(arg.value).text);
            }
            numdemo::usage_error(stderr, kUsage, message);
            return false;
        }
        return true;
      });
  if (!read) {
    return 2;
  }
  if (help) {
    return numdemo::print_help(kUsage, kHelpHead, kOptions, kHelpTail);
  }
  if (version) {
    return numdemo::print_text(kUsage, kVersion);
  }
  if (order) {
    if (explain || steps_text != nullptr) {
      numdemo::usage_error(stderr, kUsage,
                           explain ? "--order cannot go with --explain"
                                   : "--order cannot go with --steps: it "
                                     "chooses its own");
      return 2;
    }
    return odestep::run_orders(stdout, stderr, odestep::kMaxRep, storage);
  }
  tables.explain = explain;
  numdemo::Console console;
  console.input_is_terminal = numdemo::is_terminal(stdin);
  console.output_is_terminal = numdemo::is_terminal(stdout);
  if (console.output_is_terminal) {
    const numdemo::TerminalSize size = numdemo::terminal_size(stdout);
    console.rows = size.rows;
    console.columns = size.columns;
  }
  return odestep::run_tables(stdout, stdin, stderr, tables, console, storage);
}

}  // namespace

int main(int argc, char** argv) {
  numdemo::write_whole_lines(stderr);
  return numdemo::exit_status(stderr, run(argc, argv));
}
