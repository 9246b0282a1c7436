/* The benchmark's reference for odestep: the same four methods and tables
 * in plain C with printf and getchar, with no checks of any kind. It shows
 * what the work itself costs. Not a program to use. */
#include <math.h>
#include <stdio.h>

#define N 60
#define CAP 100

static double f(double x, double y) { return x + y; }

static void table(const double* x, const double* y, const char* title) {
  int i;
  printf("\n--- %s ---\n", title);
  for (i = 0; i < N; i++) printf("%f %f\n", x[i], y[i]);
  fflush(stdout);
  getchar();
}

int main(void) {
  double x[CAP], y[CAP];
  const double h = (8.0 - 1.0) / N;
  int i;

  x[0] = 1.0;
  y[0] = 7.0;
  for (i = 1; i <= N; i++) {
    x[i] = x[i - 1] + h;
    y[i] = y[i - 1] + h * f(x[i - 1], y[i - 1]);
  }
  table(x, y, "Euler1");

  for (i = 1; i <= N; i++) {
    const double fi = f(x[i - 1], y[i - 1]);
    x[i] = x[i - 1] + h;
    y[i] = y[i - 1] + (h / 2) * (f(x[i], y[i - 1] + h * fi) + fi);
  }
  table(x, y, "Euler2");

  for (i = 1; i < N; i++) {
    const double fi = f(x[i - 1], y[i - 1]);
    double ypred = y[i - 1] + h * fi, ycorr, dif;
    int nb_rep = 0;
    x[i] = x[i - 1] + h;
    do {
      nb_rep++;
      ycorr = y[i - 1] + (h / 2) * (f(x[i], ypred) + fi);
      dif = fabs(ycorr - ypred);
      ypred = ycorr;
    } while (!(dif < 1e-20) && nb_rep <= 100);
    if (nb_rep > 100) {
      puts("No convergence within the given number of iterations");
      break;
    }
    y[i] = ycorr;
  }
  table(x, y, "Euler3");

  for (i = 0; i < N; i++) {
    const double k1 = h * f(x[i], y[i]);
    const double k2 = h * f(x[i] + h / 2, y[i] + k1 / 2);
    const double k3 = h * f(x[i] + h / 2, y[i] + k2 / 2);
    const double k4 = h * f(x[i] + h, y[i] + k3);
    x[i + 1] = x[i] + h;
    y[i + 1] = y[i] + (k1 + 2 * k2 + 2 * k3 + k4) / 6;
  }
  table(x, y, "Runge_Kutta");
  return 0;
}
