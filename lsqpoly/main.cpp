// lsqpoly: least-squares polynomial fit of points read from a file or
// standard input.

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "args.hpp"
#include "fit.hpp"
#include "output.hpp"
#include "terminal.hpp"
#include "wide.hpp"

namespace {

constexpr numdemo::Usage kUsage{"lsqpoly", "Usage: lsqpoly [OPTION]... [FILE]"};

// The help: the usage and its commonest forms, the option list of
// kOptions and the rest, the usage, the forms and every option within the
// first 21 lines of an 80 x 24 screen. The limits of the build are filled
// in.
constexpr const char* kHelpHead =
    "Usage: lsqpoly [OPTION]... [FILE]\n"
    "Fits a least-squares polynomial to FILE's points (none or -: standard "
    "input).\n"
    "  lsqpoly data.txt           the point count, the points x,y, the degree\n"
    "  lsqpoly -d 2 data.csv      only the points, one x,y or x;y or x y a "
    "line\n"
    "  printf '3\\n0,1\\n1,3\\n2,5\\n1\\n' | lsqpoly   prints "
    "1.000000 + x^1*2.000000 \n"
    "\n";

constexpr const char* kHelpTail =
    "With -d or --degrees, blank lines, lines starting with # and the lines\n"
    "before the data that hold no number (names, units) are skipped, and so\n"
    "are rows with an empty, NA or NaN value, which a note names. Fields are\n"
    "separated as the first data line shows: by commas or blanks, by\n"
    "semicolons or by tabs; with semicolons, or tabs and a comma on that\n"
    "line, a decimal comma is read as a decimal point (0,5;1,23); fields\n"
    "may stand in double quotes.\n"
    "This build takes at most %d points and degree %d.\n"
    "\n"
    "With --sigma each line holds x, y and sigma, the standard deviation of\n"
    "y, and each point weighs 1/sigma^2 in the sum of squares, as R's lm\n"
    "weights and gnuplot's error column do; numpy's polyfit takes w =\n"
    "1/sigma, which it squares. --stats then reports the standard errors\n"
    "scaled by the residual standard error, as R and numpy do. --degrees\n"
    "reads sigma too.\n"
    "\n"
    "--format prints the coefficients with 17 significant digits as\n"
    "another tool reads them, and a line end: gnuplot's f(x) = c0 +\n"
    "c1*x + c2*x**2, Python's c0 + c1*x + c2*x**2, a spreadsheet's formula\n"
    "=c0+c1*A2+c2*A2^2 for the x in A2, or csv: power,coefficient,bound\n"
    "(with --stats a column std_error).\n"
    "\n"
    "The coefficients come with six decimals and a blank after each term,\n"
    "and no line end, so that a pipe or file gets just these bytes; at a\n"
    "terminal the line ends. When the points cannot determine the\n"
    "polynomial, or its normal equations cannot be solved in double\n"
    "precision, it prints \"Non-determination\" and the reason on standard\n"
    "error instead. A fit whose proven error bound exceeds a millionth of\n"
    "its largest coefficient gets a warning on standard error first, which\n"
    "names a remedy: --refine, or shifting x towards 0 (subtracting their\n"
    "mean). In Windows PowerShell, where < does not redirect, give the file\n"
    "as an argument.\n"
    "\n"
    "Exit status: 0 after a fit or \"Non-determination\", 1 for a file or\n"
    "input it cannot read or a failed write, 2 for a wrong command line.\n";

constexpr const char* kVersion = "lsqpoly (numdemo) " NUMDEMO_VERSION "\n";

enum Option {
  kDegree,
  kRefine,
  kDigits,
  kStats,
  kResiduals,
  kAt,
  kDegrees,
  kSigma,
  kFormat,
  kSeparator,
  kDecimalComma,
  kColumns,
  kPlot,
  kExplain,
  kHelp,
  kVersionOption
};

// The most values --at takes, in all.
constexpr int kMaxAt = 1000;

// The options, in the order of the help.
constexpr numdemo::OptionRow kOptionRows[] = {
    {kDegree, "--degree", 'd', "M",
     "fit degree M to points one a line: x,y or x y"},
    {kRefine, "--refine", 0, nullptr,
     "refine the coefficients in double-double arithmetic"},
    {kDigits, "--digits", 0, "N",
     "print N significant digits (1 to 17), not 6 decimals"},
    {kStats, "--stats", 0, nullptr,
     "standard errors, t and p values, R-squared and F"},
    {kResiduals, "--residuals", 0, nullptr, "each point's x y p(x) y-p(x)"},
    {kAt, "--at", 0, "X,...",
     "the fit at each X (with --stats, its std. error)"},
    {kDegrees, "--degrees", 0, "A-B",
     "compare the fits of degrees A to B, points as for -d"},
    {kSigma, "--sigma", 0, nullptr,
     "with -d, a third column: sigma of y, weight 1/sigma^2"},
    {kFormat, "--format", 0, "FORM",
     "gnuplot, python, spreadsheet or csv: for that tool"},
    {kSeparator, "--separator", 0, "C",
     "fields of -d points split at C: , ; tab or space"},
    {kDecimalComma, "--decimal-comma", 0, nullptr,
     "numbers of -d points take a decimal comma, 1,5"},
    {kColumns, "--columns", 0, "X,Y",
     "fit columns X and Y of -d points (X,Y,S with --sigma)"},
    {kPlot, "--plot", 0, "FILE",
     "draw the fit and its residuals into FILE.svg (-: stdout)"},
    {kExplain, "--explain", 0, nullptr, "show the work first, step by step"},
    {kHelp, "--help", 'h', nullptr, "print this text (--version: the version)"},
    {kVersionOption, "--version", 0, nullptr, nullptr},
};
constexpr numdemo::OptionTable kOptions = numdemo::table_of(kOptionRows);

// Writes the help, the limits of the build filled in: 0, or 1 with the
// failure reported.
int print_help() {
  // Must hold the whole tail with its numbers filled in, as snprintf cuts off what does not fit.
  // Check the size when kHelpTail grows.
  char tail[2048];
  std::snprintf(tail, sizeof tail, kHelpTail, lsqpoly::kMaxPoints,
                lsqpoly::kMaxDegree);
  return numdemo::print_help(kUsage, kHelpHead, kOptions, tail);
}

// Opens the data file, or takes standard input for null and "-"; null
// after reporting a file that cannot be read. A folder opens on some
// systems, but its first read fails, which is tried here.
std::FILE* open_input(const char* path) {
  if (path == nullptr || std::strcmp(path, "-") == 0) {
    numdemo::read_bytes_unless_console(stdin);
    return stdin;
  }
  errno = 0;
  std::FILE* f = numdemo::open_file(path, "rb");
  int c = EOF;
  if (f != nullptr) {
    c = std::getc(f);
  }
  if (f == nullptr || (c == EOF && std::ferror(f) != 0)) {
    int e = errno != 0 ? errno : EIO;
#ifdef _WIN32
    // Windows refuses to open a folder as "Permission denied". (Linux opens
    // it, and its first read fails with EISDIR.)
    if (e == EACCES && numdemo::is_folder(path)) {
      e = EISDIR;
    }
#endif
    std::fputs("lsqpoly: cannot open ", stderr);
    numdemo::write_quoted(stderr, path);
    std::fprintf(stderr, ": %s\n", std::strerror(e));
    if (f != nullptr) {
      std::fclose(f);
    }
    return nullptr;
  }
  std::ungetc(c, f);
  return f;
}

// Reads the comma-separated numbers of --at's value text into at, after the
// count already there; false after a usage error naming what is wrong.
bool read_at(const char* text, double* at, int& count) {
  const char* p = text;
  for (;;) {
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(p, &end);
    while (end != p && (*end == ' ' || *end == '\t')) {
      end++;
    }
    char message[600];
    if (end == p || (*end != ',' && *end != '\0')) {
      std::snprintf(message, sizeof message,
                    "--at takes numbers separated by commas, not %s",
                    numdemo::quoted(text).text);
      numdemo::usage_error(stderr, kUsage, message);
      return false;
    }
    if (!std::isfinite(v)) {
      std::snprintf(message, sizeof message,
                    "--at takes finite numbers, not %s",
                    numdemo::quoted(text).text);
      numdemo::usage_error(stderr, kUsage, message);
      return false;
    }
    if (count == kMaxAt) {
      std::snprintf(message, sizeof message,
                    "--at takes at most %d numbers in all", kMaxAt);
      numdemo::usage_error(stderr, kUsage, message);
      return false;
    }
    at[count++] = v;
    if (*end == '\0') {
      return true;
    }
    p = end + 1;
  }
}

// Reads --separator's value into options; false after a usage error.
bool read_separator(const char* text, lsqpoly::FitOptions& options) {
  for (const lsqpoly::SeparatorRow& s : lsqpoly::kSeparators) {
    if (std::strcmp(text, s.name) == 0 || std::strcmp(text, s.symbol) == 0) {
      options.input.separator = s.separator;
      return true;
    }
  }
  char message[600];
  std::snprintf(message, sizeof message,
                "--separator takes , ; tab or space, not %s",
                numdemo::quoted(text).text);
  numdemo::usage_error(stderr, kUsage, message);
  return false;
}

// Reads --columns' value "X,Y" or "X,Y,S", whole numbers from 1 to
// kMaxColumn, into options; false after a usage error.
bool read_columns(const char* text, lsqpoly::FitOptions& options) {
  int columns[3] = {0, 0, 0};
  int count = 0;
  const char* p = text;
  bool shaped = true;
  while (shaped) {
    const char* end = std::strchr(p, ',');
    const std::size_t length =
        end != nullptr ? static_cast<std::size_t>(end - p) : std::strlen(p);
    char part[16];
    shaped = count < 3 && length > 0 && length < sizeof part;
    if (shaped) {
      std::memcpy(part, p, length);
      part[length] = '\0';
      char* stop = nullptr;
      errno = 0;
      const long v = std::strtol(part, &stop, 10);
      shaped = stop == part + length && errno == 0 && part[0] != '+' &&
               part[0] != ' ' && v >= 1 && v <= lsqpoly::kMaxColumn;
      columns[count++] = static_cast<int>(v);
    }
    if (end == nullptr) {
      break;
    }
    p = end + 1;
  }
  if (!shaped || count < 2) {
    char message[600];
    std::snprintf(message, sizeof message,
                  "--columns takes two or three column numbers from 1 to %d, "
                  "as 1,3 or 1,3,4, not %s",
                  lsqpoly::kMaxColumn, numdemo::quoted(text).text);
    numdemo::usage_error(stderr, kUsage, message);
    return false;
  }
  for (int i = 0; i < 3; i++) {
    options.input.columns[i] = columns[i];
  }
  return true;
}

// Reads --degrees' value text "A-B", whole numbers from 0 to kMaxDegree
// with A <= B, into options; false after a usage error naming what is
// wrong.
bool read_degrees(const char* text, lsqpoly::FitOptions& options) {
  // Digits, one dash, digits: "1-5".
  const std::size_t low = std::strspn(text, "0123456789");
  const bool dash = text[low] == '-';
  const std::size_t high = dash ? std::strspn(text + low + 1, "0123456789") : 0;
  const bool shaped =
      low > 0 && low < 16 && dash && high > 0 && text[low + 1 + high] == '\0';
  int first = -1;
  int last = -1;
  if (shaped) {
    char digits[16];
    std::memcpy(digits, text, low);
    digits[low] = '\0';
    if (!numdemo::read_whole(stderr, kUsage, "--degrees", "degree", digits, 0,
                             lsqpoly::kMaxDegree, first) ||
        !numdemo::read_whole(stderr, kUsage, "--degrees", "degree",
                             text + low + 1, 0, lsqpoly::kMaxDegree, last)) {
      return false;
    }
  }
  if (!shaped || last < first) {
    char message[600];
    std::snprintf(message, sizeof message,
                  "--degrees takes a range of degrees A-B with A <= B, as "
                  "1-5, not %s",
                  numdemo::quoted(text).text);
    numdemo::usage_error(stderr, kUsage, message);
    return false;
  }
  options.first_degree = first;
  options.last_degree = last;
  // The points one a line, as for --degree.
  options.input.degree = last;
  return true;
}

// Whether the options fit together: --degrees takes no option of a
// single fit; --sigma, --separator, --decimal-comma and --columns read
// points one a line; --columns names sigma's column exactly when --sigma
// reads one. false after a usage error.
bool options_fit(const lsqpoly::FitOptions& options, const bool degree_given) {
  const char* fault = nullptr;
  const bool points_layout = degree_given || options.first_degree >= 0;
  const bool laid_out =
      options.input.separator != lsqpoly::Separator::kDetect ||
      options.input.decimal_comma || options.input.columns[0] > 0;
  if (options.first_degree >= 0 &&
      (degree_given || options.explain || options.stats || options.residuals ||
       options.at_count > 0)) {
    fault =
        "--degrees compares whole fits, and takes none of --degree, --stats, "
        "--residuals, --at and --explain";
  } else if (options.first_degree >= 0 &&
             options.format != lsqpoly::Format::kLine) {
    fault =
        "--format writes one fit's coefficients, and --degrees compares "
        "fits";
  } else if (options.sigma && !points_layout) {
    fault =
        "--sigma reads sigma as a third column of points one a line: give the "
        "degree with -d, or the degrees with --degrees";
  } else if (laid_out && !points_layout) {
    fault =
        "--separator, --decimal-comma and --columns read points one a line: "
        "give the degree with -d, or the degrees with --degrees";
  } else if (options.input.columns[0] > 0 &&
             (options.input.columns[2] > 0) != options.sigma) {
    fault = options.sigma
                ? "with --sigma, --columns takes three columns X,Y,S: sigma's "
                  "too"
                : "--columns X,Y,S names a column of sigma, which --sigma "
                  "reads";
  }
  if (fault != nullptr) {
    numdemo::usage_error(stderr, kUsage, fault);
    return false;
  }
  return true;
}

// Makes the picture's file, first, so that a name that cannot be written
// stops the run before it prints anything; with "-" the picture takes
// standard output, and out, the usual output, goes nowhere. false after a
// message.
bool open_picture(const char* name, numdemo::WholeFile& picture,
                  std::FILE*& out) {
  if (!numdemo::open_whole(picture, name, "lsqpoly", stderr)) {
    return false;
  }
  if (!picture.standard_output) {
    return true;
  }
  out = numdemo::open_file(numdemo::kNullDevice, "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "lsqpoly: cannot open %s: %s\n", numdemo::kNullDevice,
                 std::strerror(errno));
    return false;
  }
  return true;
}

// Puts the picture in place after a run that ended with status, or
// abandons it after a failed one: the exit status.
int finish_picture(numdemo::WholeFile& picture, std::FILE* out,
                   const int status) {
  if (out != stdout) {
    std::fclose(out);
  }
  if (status != 0) {
    numdemo::abandon_whole(picture);
    return status;
  }
  return numdemo::close_whole(picture, "lsqpoly", stderr) ? 0 : 1;
}

// Fits the points of file (null or "-": standard input) as options say,
// drawing the picture into plot when not null: the exit status.
int fit_file(const char* file, const char* plot, lsqpoly::FitOptions& options) {
  std::FILE* in = open_input(file);
  if (in == nullptr) {
    return 1;
  }
  static numdemo::WholeFile picture;
  static lsqpoly::PlotWork plot_work;
  std::FILE* out = stdout;
  if (plot != nullptr && !open_picture(plot, picture, out)) {
    if (in != stdin) {
      std::fclose(in);
    }
    return 1;
  }
  options.plot = plot != nullptr ? picture.file : nullptr;
  const bool from_stdin = in == stdin;
  if (!from_stdin) {
    options.input.file = file;
  }
  numdemo::Console console;
  console.input_is_terminal = from_stdin && numdemo::is_terminal(stdin);
  console.output_is_terminal = out == stdout && numdemo::is_terminal(stdout);
  // The run's storage: the points static for their size.
  static lsqpoly::PointArrays points;
  static lsqpoly::FitStorage storage;
  storage.points = &points;
  storage.plot = &plot_work;
  int status = lsqpoly::run_fit(in, out, stderr, options, storage, console);
  if (!from_stdin) {
    std::fclose(in);
  }
  if (plot != nullptr) {
    status = finish_picture(picture, out, status);
  }
  return status;
}

int run(int argc, char** argv) {
  static double at[kMaxAt];
  lsqpoly::FitOptions options;
  const char* file = nullptr;
  const char* plot = nullptr;
  bool help = false;
  bool version = false;
  bool degree_given = false;
  const bool read = numdemo::read_arguments(
      argc, argv, kOptions, kUsage, stderr, [&](const numdemo::Argument& arg) {
        switch (arg.option) {
          case kDegree:
            if (!numdemo::read_whole(stderr, kUsage, "--degree", "degree",
                                     arg.value, 0, lsqpoly::kMaxDegree,
                                     options.input.degree)) {
              return false;
            }
            degree_given = true;
            break;
          case kExplain:
            options.explain = true;
            break;
          case kPlot:
            plot = arg.value;
            break;
          case kSeparator:
            if (!read_separator(arg.value, options)) {
              return false;
            }
            break;
          case kDecimalComma:
            options.input.decimal_comma = true;
            break;
          case kColumns:
            if (!read_columns(arg.value, options)) {
              return false;
            }
            break;
          case kSigma:
            options.sigma = true;
            break;
          case kFormat:
            if (!lsqpoly::format_named(arg.value, options.format)) {
              char message[600];
              std::snprintf(
                  message, sizeof message, "--format takes %s, not %s",
                  lsqpoly::format_names(), numdemo::quoted(arg.value).text);
              numdemo::usage_error(stderr, kUsage, message);
              return false;
            }
            break;
          case kRefine:
            options.refine = true;
            break;
          case kStats:
            options.stats = true;
            break;
          case kResiduals:
            options.residuals = true;
            break;
          case kAt:
            if (!read_at(arg.value, at, options.at_count)) {
              return false;
            }
            options.at = at;
            break;
          case kDegrees:
            if (!read_degrees(arg.value, options)) {
              return false;
            }
            break;
          case kDigits:
            if (!numdemo::read_whole(stderr, kUsage, "--digits",
                                     "number of digits", arg.value, 1, 17,
                                     options.digits)) {
              return false;
            }
            break;
          case kHelp:
            help = true;
            break;
          case kVersionOption:
            version = true;
            break;
          default:
            if (file != nullptr) {
              char message[600];
              std::snprintf(
                  message, sizeof message, "more than one file: %s and %s",
                  numdemo::quoted(file).text, numdemo::quoted(arg.value).text);
              numdemo::usage_error(stderr, kUsage, message);
              return false;
            }
            file = arg.value;
            break;
        }
        return true;
      });
  if (!read) {
    return 2;
  }
  if (!help && !version && !options_fit(options, degree_given)) {
    return 2;
  }
  if (help) {
    return print_help();
  }
  if (version) {
    return numdemo::print_text(kUsage, kVersion);
  }

  return fit_file(file, plot, options);
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  return numdemo::run_in_utf8(argc, argv, run);
}
#else
int main(int argc, char** argv) { return numdemo::whole_run(argc, argv, run); }
#endif
