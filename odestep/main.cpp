// odestep: an initial-value problem (by default y' = x + y, y(1) = 7 on
// [1, 8] in 60 steps) by four one-step methods, each printed as a table
// with a pause after it, or (--order) the errors of the four as the step is
// halved, or (--compare) one table of the four side by side.

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "args.hpp"
#include "driver.hpp"
#include "expression.hpp"
#include "methods.hpp"
#include "output.hpp"
#include "plot.hpp"
#include "terminal.hpp"
#include "wide.hpp"

namespace {

// The help states the limit of --steps.
static_assert(odestep::kMaxSteps == 1000000);

// The help: the usage, what the program does, the option list of kOptions
// and the rest, its first 21 lines holding the usage and every option.
constexpr const char* kHelpHead =
    "Usage: odestep [--explain | --compare] [--steps N] [--plot FILE] "
    "[PROBLEM]\n"
    "       odestep --order [--steps N] [--plot FILE] [PROBLEM]\n"
    "       odestep --help | --version\n"
    "Solves y' = f(x, y), y(x0) = y0 by explicit Euler (Euler1), Heun "
    "(Euler2),\n"
    "an iterated Heun predictor-corrector (Euler3) and classical Runge-Kutta\n"
    "(Runge_Kutta); by default y' = x + y, y(1) = 7 on [1, 8] in 60 steps.\n"
    "\n";

constexpr const char* kHelpTail =
    "\n"
    "PROBLEM is any of --f, --from, --to, --y0 and --exact. Each table shows\n"
    "x and y with six decimals at the first N of the N + 1 grid points. After\n"
    "each table it waits for one character on standard input (Enter);\n"
    "odestep < /dev/null runs without pauses (Windows cmd: odestep < NUL).\n"
    "At a terminal a pause takes the whole line, and q and Enter end the\n"
    "run; with the output at a terminal too, it pauses at each full screen.\n"
    "\n"
    "An EXPR has numbers, x and y, + - * / ^ (-x^2 is -(x^2), 2^3^2 is 2^9),\n"
    "parentheses, pi, e and the functions sin cos tan asin acos atan sinh\n"
    "cosh tanh exp log (natural) log10 sqrt abs. X0, X1 and Y0 are numbers\n"
    "or expressions without x and y (2*pi). Example, a stiff problem:\n"
    "  odestep --compare --f '-15*y' --from 0 --to 1 --y0 1 --steps 8\n"
    "\n"
    "Exit status: 0, or 1 when the output cannot be written, 2 for a wrong\n"
    "command line.\n";

constexpr const char* kVersion = "odestep (numdemo) " NUMDEMO_VERSION "\n";

constexpr numdemo::Usage kUsage{
    "odestep",
    "Usage: odestep [--explain | --compare | --order] [--steps N] [PROBLEM]"};

enum Option {
  kExplain,
  kCompare,
  kEvery,
  kOrder,
  kPlot,
  kSteps,
  kRhs,
  kFrom,
  kTo,
  kY0,
  kExact,
  kHelp,
  kVersionOption
};

// The options, in the order of the help; the usage lines name --help and
// --version.
constexpr numdemo::OptionRow kOptionRows[] = {
    {kExplain, "--explain", 0, nullptr,
     "each method's formula and first step before its table, and\n"
     "the exact solution and the error in the tables"},
    {kCompare, "--compare", 0, nullptr,
     "one table of the methods side by side, about 20 rows"},
    {kEvery, "--every", 0, "K", "with --compare, a row every K steps"},
    {kOrder, "--order", 0, nullptr,
     "the error at the end of each method for N, 2N, ... 128N\n"
     "steps and the order it shows as the step is halved"},
    {kPlot, "--plot", 0, "FILE",
     "draw the solutions and errors (with --order, the errors\n"
     "against N) into FILE.svg; - for standard output alone"},
    {kSteps, "--steps", 0, "N", "N steps instead of 60, from 1 to 1000000"},
    {kRhs, "--f", 0, "EXPR", "the right-hand side f(x, y), as 'x*y'"},
    {kFrom, "--from", 0, "X0", "the initial x"},
    {kTo, "--to", 0, "X1", "the end of the interval"},
    {kY0, "--y0", 0, "Y0", "the initial value y(X0)"},
    {kExact, "--exact", 0, "EXPR", "the exact solution in x, when known"},
    {kHelp, "--help", 'h', nullptr, nullptr},
    {kVersionOption, "--version", 0, nullptr, nullptr},
};
constexpr numdemo::OptionTable kOptions = numdemo::table_of(kOptionRows);

// The name of the option a row declares.
const char* name_of(const int option) {
  for (const numdemo::OptionRow& row : kOptionRows) {
    if (row.id == option) {
      return row.name;
    }
  }
  return "";
}

// Reads the expression text, the value of option, into e; false after a
// usage error naming the option, the expression and the column.
bool read_option_expression(const char* option, const char* text,
                            const odestep::Variables variables,
                            odestep::Expression& e) {
  odestep::ExpressionError error{};
  if (odestep::read_expression(text, variables, e, error)) {
    return true;
  }
  char message[1024];
  std::snprintf(message, sizeof message, "%s %s: at column %d, %s", option,
                numdemo::quoted(text).text, error.column, error.what);
  numdemo::usage_error(stderr, kUsage, message);
  return false;
}

// Reads text, the value of option, as a finite number: a number or an
// expression without x and y ("2*pi"). false after a usage error.
bool read_value(const char* option, const char* text, double& value) {
  static odestep::Expression e;
  if (!read_option_expression(option, text, odestep::Variables::kNone, e)) {
    return false;
  }
  value = odestep::evaluate(e, 0.0, 0.0);
  if (!std::isfinite(value)) {
    char message[512];
    std::snprintf(message, sizeof message, "%s %s is not a finite number",
                  option, numdemo::quoted(text).text);
    numdemo::usage_error(stderr, kUsage, message);
    return false;
  }
  return true;
}

// A usage error saying that two options cannot go together.
bool refuse_pair(const int a, const int b, const char* why = "") {
  char message[256];
  std::snprintf(message, sizeof message, "%s cannot go with %s%s", name_of(a),
                name_of(b), why);
  numdemo::usage_error(stderr, kUsage, message);
  return false;
}

// The options given, by id.
struct Given {
  bool option[kVersionOption + 1];
};

// Whether the options given go together; false after a usage error.
bool options_agree(const Given& g, const odestep::Equation& eq, const int steps,
                   const int every) {
  const auto& has = g.option;
  // The ways of showing the run, of which one at most is given.
  const int modes[] = {kExplain, kCompare, kOrder};
  int shown = -1;
  for (const int mode : modes) {
    if (has[mode] && shown >= 0) {
      return refuse_pair(mode, shown);
    }
    shown = has[mode] ? mode : shown;
  }
  if (has[kEvery] && !has[kCompare]) {
    numdemo::usage_error(stderr, kUsage, "--every goes with --compare");
    return false;
  }
  if (has[kCompare] && every > steps) {
    char message[256];
    std::snprintf(message, sizeof message,
                  "--every %d is more than the %d steps of the run", every,
                  steps);
    numdemo::usage_error(stderr, kUsage, message);
    return false;
  }
  if (!std::isfinite(eq.xf - eq.x0)) {
    char message[256];
    std::snprintf(message, sizeof message,
                  "the interval from %g to %g is longer than the doubles reach",
                  eq.x0, eq.xf);
    numdemo::usage_error(stderr, kUsage, message);
    return false;
  }
  if (eq.x0 == eq.xf) {
    char message[256];
    std::snprintf(message, sizeof message,
                  "the interval is empty: --from and --to are both %g", eq.x0);
    numdemo::usage_error(stderr, kUsage, message);
    return false;
  }
  if (has[kOrder] && steps > odestep::largest_order_steps(eq)) {
    char message[256];
    std::snprintf(message, sizeof message,
                  "--order takes --steps up to %d, for its last row has 2^%d "
                  "times the steps%s",
                  odestep::largest_order_steps(eq), odestep::kOrderRows - 1,
                  odestep::knows_exact(eq)
                      ? ""
                      : " and its estimate of the errors twice as many");
    numdemo::usage_error(stderr, kUsage, message);
    return false;
  }
  return true;
}

// Shows the run as the options ask: the table of orders, the table side by
// side, or the tables one a method with their pauses. The exit status.
int show(const Given& given, odestep::Run& tables, const int every,
         odestep::RunStorage& storage) {
  const odestep::Equation& eq = tables.eq;
  if (given.option[kOrder]) {
    return odestep::run_orders(stdout, stderr, eq, tables.steps,
                               odestep::kMaxRep, storage);
  }
  if (given.option[kCompare]) {
    return odestep::run_compare(
        stdout, stderr, tables,
        every > 0 ? every : odestep::default_every(tables.steps), storage);
  }
  tables.explain = given.option[kExplain];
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

int run(int argc, char** argv) {
  // The grid of up to kMaxSteps steps (24 MB), zero until a run writes it,
  // and the expressions read.
  static odestep::RunStorage storage;
  static odestep::Expression rhs;
  static odestep::Expression exact;
  Given given{};
  odestep::Run tables{odestep::kDefaultSteps, odestep::kMaxRep, false, {}};
  odestep::Equation& eq = tables.eq;
  int every = 0;
  const char* plot = nullptr;
  const bool read = numdemo::read_arguments(
      argc, argv, kOptions, kUsage, stderr, [&](const numdemo::Argument& arg) {
        if (arg.option >= 0) {
          given.option[arg.option] = true;
        }
        switch (arg.option) {
          case kExplain:
          case kCompare:
          case kOrder:
          case kHelp:
          case kVersionOption:
            break;
          case kPlot:
            plot = arg.value;
            break;
          case kEvery:
            return numdemo::read_whole(stderr, kUsage, "--every", "row spacing",
                                       arg.value, 1, odestep::kMaxSteps, every);
          case kSteps:
            return numdemo::read_whole(stderr, kUsage, "--steps",
                                       "number of steps", arg.value, 1,
                                       odestep::kMaxSteps, tables.steps);
          case kRhs:
            eq.f = &rhs;
            eq.f_text = arg.value;
            return read_option_expression("--f", arg.value,
                                          odestep::Variables::kXY, rhs);
          case kExact:
            eq.exact = &exact;
            eq.exact_text = arg.value;
            return read_option_expression("--exact", arg.value,
                                          odestep::Variables::kX, exact);
          case kFrom:
            return read_value("--from", arg.value, eq.x0);
          case kTo:
            return read_value("--to", arg.value, eq.xf);
          case kY0:
            return read_value("--y0", arg.value, eq.y0);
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
  if (given.option[kHelp]) {
    return numdemo::print_help(kUsage, kHelpHead, kOptions, kHelpTail);
  }
  if (given.option[kVersionOption]) {
    return numdemo::print_text(kUsage, kVersion);
  }
  if (!options_agree(given, eq, tables.steps, every)) {
    return 2;
  }
  if (plot == nullptr) {
    return show(given, tables, every, storage);
  }
  // The picture's file is made first, so that a name that cannot be
  // written stops the run before it shows anything; with "-" the picture
  // is all the run writes to standard output.
  static numdemo::WholeFile picture;
  if (!numdemo::open_whole(picture, plot, "odestep", stderr)) {
    return 1;
  }
  errno = 0;
  const int status =
      picture.standard_output ? 0 : show(given, tables, every, storage);
  if (status != 0) {
    numdemo::abandon_whole(picture);
    return status;
  }
  if (given.option[kOrder]) {
    static double errors[odestep::kMethodCount * odestep::kOrderRows];
    odestep::order_errors(errors, eq, tables.steps, odestep::kMaxRep, storage.x,
                          storage.y, nullptr);
    odestep::write_orders_plot(picture.file, eq, tables.steps, errors);
  } else {
    static odestep::PlotWork work;
    odestep::write_solutions_plot(picture.file, tables, storage, work);
  }
  return numdemo::close_whole(picture, "odestep", stderr) ? 0 : 1;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  return numdemo::run_in_utf8(argc, argv, run);
}
#else
int main(int argc, char** argv) { return numdemo::whole_run(argc, argv, run); }
#endif
