// lsqpoly: least-squares polynomial fit of points read from standard input.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "fit.hpp"
#include "input.hpp"
#include "output.hpp"
#include "terminal.hpp"

namespace {

// The usage text, with the largest point count and degree to fill in.
constexpr const char* kUsage =
    "Usage: lsqpoly [--explain] < data\n"
    "       lsqpoly --help | --version\n"
    "\n"
    "Fits a polynomial of a chosen degree to points in the least-squares\n"
    "sense and prints its coefficients, constant term first.\n"
    "\n"
    "Standard input holds, separated by white space or line ends:\n"
    "  the number of points n (at most %d),\n"
    "  n points x,y (a comma directly after x, a decimal point in numbers),\n"
    "  the degree m (0 to %d).\n"
    "Example: the points (0,1), (1,3), (2,5) and degree 1\n"
    "  printf '3\\n0,1\\n1,3\\n2,5\\n1\\n' | lsqpoly\n"
    "prints\n"
    "  1.000000 + x^1*2.000000 \n"
    "with no line end, so that a pipe or file gets just these bytes; at a\n"
    "terminal the line ends, and typing starts with a line on what to type.\n"
    "In Windows PowerShell, where < does not redirect:\n"
    "  Get-Content data.txt | lsqpoly\n"
    "\n"
    "When the points cannot determine the polynomial, or its normal\n"
    "equations cannot be solved in double precision, it prints\n"
    "\"Non-determination\" and the reason on standard error instead. A fit\n"
    "whose proven error bound exceeds a millionth of its largest coefficient\n"
    "gets a warning on standard error first, with the bound; shifting x\n"
    "towards 0 (subtracting their mean) often helps.\n"
    "\n"
    "With --explain it first shows its work on standard output: the data,\n"
    "the normal equations, each step of the Gauss-Jordan inversion, the\n"
    "inverse, the error bound of each coefficient and the residuals.\n"
    "\n"
    "Exit status: 0 after a fit or \"Non-determination\", 1 for input it\n"
    "cannot read or a failed write, 2 for a wrong command line.\n";

constexpr const char* kVersion = "lsqpoly (numdemo) " NUMDEMO_VERSION "\n";

// Writes text to standard output: 0, or 1 with the failure reported.
int print_text(const char* text) {
  errno = 0;
  std::fputs(text, stdout);
  return lsqpoly::output_written(stdout, stderr, "to standard output") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 ||
                    std::strcmp(argv[1], "-h") == 0)) {
    static char usage[2048];
    std::snprintf(usage, sizeof usage, kUsage, lsqpoly::kMaxPoints,
                  lsqpoly::kMaxDegree);
    return print_text(usage);
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    return print_text(kVersion);
  }
  const bool explain = argc == 2 && std::strcmp(argv[1], "--explain") == 0;
  if (argc > 1 && !explain) {
    std::fprintf(stderr,
                 "lsqpoly: takes no arguments; the data come on standard "
                 "input (try 'lsqpoly --help')\n");
    return 2;
  }
  const lsqpoly::Console console{numdemo::is_terminal(stdin),
                                 numdemo::is_terminal(stdout)};
  return lsqpoly::run_fit(stdin, stdout, stderr, console, explain);
}
