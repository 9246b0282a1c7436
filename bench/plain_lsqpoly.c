/* The benchmark's reference for lsqpoly: the same fit in plain C, reading
 * with scanf and writing with printf, with no checks of any kind. It shows
 * what the work itself costs, so that the cost of lsqpoly's reading,
 * checking and messages can be told apart. Not a program to use. */
#include <math.h>
#include <stdio.h>

#define CAP 11

static double x[CAP], y[CAP], A[CAP][CAP], A_inv[CAP][CAP], B[CAP], P[CAP];

int main(void) {
  int n = 0, m = 0, i, j, k, p;
  double s[CAP], det = 1.0;
  int err = 0;

  if (scanf("%d", &n) != 1 || n < 0 || n > CAP) return 1;
  for (i = 0; i < n; i++)
    if (scanf("%lf,%lf", &x[i], &y[i]) != 2) return 1;
  if (scanf("%d", &m) != 1 || m < 0 || m > (CAP - 1) / 2) return 1;
  const int m1 = m + 1;

  s[0] = (double)n;
  for (p = 1; p <= 2 * m; p++) {
    double sum = 0.0;
    for (k = 0; k < n; k++) sum += pow(x[k], (double)p);
    s[p] = sum;
  }
  for (i = 0; i < m1; i++)
    for (j = 0; j < m1; j++) A[i][j] = s[i + j];
  for (p = 0; p < m1; p++) {
    double sum = 0.0;
    for (k = 0; k < n; k++) sum += (p == 0 ? 1.0 : pow(x[k], (double)p)) * y[k];
    B[p] = sum;
  }

  for (i = 0; i < m1; i++)
    for (j = 0; j < m1; j++) A_inv[i][j] = (i == j) ? 1.0 : 0.0;
  for (k = 0; k < m1 && err == 0; k++) {
    double amax = fabs(A[k][k]), aux;
    int maxpos = k;
    for (i = k + 1; i < m1; i++)
      if (fabs(A[i][k]) > amax) {
        amax = fabs(A[i][k]);
        maxpos = i;
      }
    if (maxpos != k) {
      for (j = 0; j < m1; j++) {
        aux = A[k][j];
        A[k][j] = A[maxpos][j];
        A[maxpos][j] = aux;
        aux = A_inv[k][j];
        A_inv[k][j] = A_inv[maxpos][j];
        A_inv[maxpos][j] = aux;
      }
      det = -det;
    }
    if (fabs(A[k][k]) < 1e-20) {
      err = 1;
      break;
    }
    det *= A[k][k];
    aux = A[k][k];
    for (j = 0; j < m1; j++) {
      A[k][j] /= aux;
      A_inv[k][j] /= aux;
    }
    for (i = 0; i < m1; i++)
      if (i != k) {
        aux = A[i][k];
        for (j = 0; j < m1; j++) {
          A[i][j] -= A[k][j] * aux;
          A_inv[i][j] -= A_inv[k][j] * aux;
        }
      }
  }
  if (err != 0 || !(det > 0.0)) {
    fputs("Non-determination\n", stderr);
    return 0;
  }
  for (i = 0; i < m1; i++) {
    double sum = 0.0;
    for (k = 0; k < m1; k++) sum += A_inv[i][k] * B[k];
    P[i] = sum;
  }
  printf("%f ", P[0]);
  for (i = 1; i < m1; i++) printf("+ x^%d*%f ", i, P[i]);
  return 0;
}
