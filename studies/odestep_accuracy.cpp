// Reads the tables odestep prints and shows how far each method is from the
// exact solution y = 9 e^(x-1) - x - 1 of y' = x + y, y(1) = 7:
//   odestep < /dev/null | odestep_accuracy
// Prints two Markdown tables: the absolute and relative error of every
// method at a few grid points, and each method's largest relative error
// over entries 1 ... 59.
//
// The exact solution is taken at the exact grid point 1 + i * 7/60 of row i
// (the printed x is rounded to six decimals; it is only checked to agree).
// The printed y carries a rounding error of at most 5e-7.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMethods = 4;
constexpr int kRows = 60;
constexpr int kShown[] = {10, 30, 59};

struct Table {
  char title[64];
  double y[kRows];
};

double grid(int i) { return 1.0 + i * 7.0 / 60.0; }

double exact(double x) { return 9.0 * std::exp(x - 1.0) - x - 1.0; }

[[noreturn]] void fail(int line, const char* what) {
  std::fprintf(stderr, "odestep_accuracy: line %d: %s\n", line, what);
  std::exit(1);
}

// Reads the four tables from standard input.
void read_tables(Table (&tables)[kMethods]) {
  char text[256];
  int line = 0;
  for (Table& t : tables) {
    // A blank line, then "--- title ---".
    do {
      if (std::fgets(text, sizeof text, stdin) == nullptr) {
        fail(line, "the input ended before four tables");
      }
      line++;
    } while (text[0] == '\n');
    if (std::sscanf(text, "--- %63s ---", t.title) != 1) {
      fail(line, "expected a title line \"--- name ---\"");
    }
    for (int i = 0; i < kRows; i++) {
      double x = 0.0;
      if (std::fgets(text, sizeof text, stdin) == nullptr) {
        fail(line, "the input ended inside a table");
      }
      line++;
      char* end = nullptr;
      x = std::strtod(text, &end);
      char* y_end = nullptr;
      t.y[i] = std::strtod(end, &y_end);
      if (end == text || y_end == end || *y_end != '\n') {
        fail(line, "expected a row \"x y\"");
      }
      if (std::fabs(x - grid(i)) > 1e-6) {
        fail(line, "x is not the grid point 1 + i * 7/60");
      }
    }
  }
}

}  // namespace

int main() {
  static Table tables[kMethods];
  read_tables(tables);

  std::printf(
      "| Method | x | y | exact y | absolute error | relative error |\n"
      "|---|---:|---:|---:|---:|---:|\n");
  for (const Table& t : tables) {
    for (const int i : kShown) {
      const double e = exact(grid(i));
      std::printf("| %s | %.6f | %.6f | %.6f | %+.3e | %+.3e |\n", t.title,
                  grid(i), t.y[i], e, t.y[i] - e, (t.y[i] - e) / e);
    }
  }

  std::printf(
      "\n| Method | largest relative error, entries 1 to 59 | at x |\n"
      "|---|---:|---:|\n");
  for (const Table& t : tables) {
    int worst = 1;
    double worst_rel = 0.0;
    for (int i = 1; i < kRows; i++) {
      const double e = exact(grid(i));
      const double rel = (t.y[i] - e) / e;
      if (std::fabs(rel) > std::fabs(worst_rel)) {
        worst_rel = rel;
        worst = i;
      }
    }
    std::printf("| %s | %+.3e | %.6f |\n", t.title, worst_rel, grid(worst));
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
