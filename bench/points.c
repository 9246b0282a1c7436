/* Writes N points "x,y" a line for the benchmark: x evenly spread over
 * [0, 10), y a cubic with noise from a fixed generator, so that every run
 * and every machine gets the same file.
 *   points N > file */
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  long n = argc == 2 ? strtol(argv[1], NULL, 10) : 0;
  unsigned long long state = 20261222;
  long k;
  if (n <= 0 || n > 100000000) {
    fputs("usage: points N\n", stderr);
    return 2;
  }
  for (k = 0; k < n; k++) {
    const double x = 10.0 * (double)k / (double)n;
    double noise;
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    noise = (double)(state >> 11) * 0x1p-53 - 0.5;
    printf("%.6f,%.6f\n", x, 1 + 2 * x - 0.5 * x * x + 0.01 * x * x * x + 0.2 * noise);
  }
  return fflush(stdout) == 0 ? 0 : 1;
}
