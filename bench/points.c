/* Writes N points "x,y" a line for the benchmark, y a cubic with noise
 * from a fixed generator, so that every run and every machine gets the
 * same file: x evenly spread over [0, 10) with six decimals, as a sorted
 * table gives them, or with "shuffled" x in random order over [0, 10) and
 * both numbers with 17 significant digits, as a logger or an export of
 * doubles gives them.
 *   points N [shuffled] > file */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static unsigned long long state = 20261222;

/* The next number of the generator, uniform in [0, 1). */
static double uniform(void) {
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  return (double)(state >> 11) * 0x1p-53;
}

int main(int argc, char** argv) {
  long n = argc >= 2 ? strtol(argv[1], NULL, 10) : 0;
  const int shuffled = argc == 3 && strcmp(argv[2], "shuffled") == 0;
  long k;
  if (n <= 0 || n > 100000000 || argc > 3 || (argc == 3 && !shuffled)) {
    fputs("usage: points N [shuffled]\n", stderr);
    return 2;
  }
  for (k = 0; k < n; k++) {
    const double x = shuffled ? 10.0 * uniform() : 10.0 * (double)k / (double)n;
    const double noise = uniform() - 0.5;
    const double y = 1 + 2 * x - 0.5 * x * x + 0.01 * x * x * x + 0.2 * noise;
    printf(shuffled ? "%.17g,%.17g\n" : "%.6f,%.6f\n", x, y);
  }
  return fflush(stdout) == 0 ? 0 : 1;
}
