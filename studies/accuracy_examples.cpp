// The table of named data sets: the examples, and data on known
// polynomials near and far from 0.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "accuracy.hpp"
#include "format.hpp"
#include "input.hpp"

namespace accuracy {

namespace {

// Reads one example or ends the program with status 1. The set's name starts with "examples/"
// whatever dir is, so by_name finds it wherever the files lie.
DataSet read_example(const std::string& dir, const char* file) {
  DataSet d;
  if (!read_set(dir + "/" + file, std::string("examples/") + file, d)) {
    std::fprintf(stderr, "lsqpoly_accuracy: cannot read %s/%s\n", dir.c_str(),
                 file);
    std::exit(1);
  }
  return d;
}

// 1 + x + x^2 + ... + x^m, evaluated in double (its value at the data need
// not be exact: the reference is the exact solution of the double data).
double ones_polynomial(int m, double x) {
  double sum = 0;
  double power = 1;
  for (int i = 0; i <= m; i++) {
    // power holds x^i at this point: m = 2 and x = 10 add 1, 10 and 100 to give 111.
    sum += power;
    power *= x;
  }
  return sum;
}

// 11 points x = offset + scale * k, k = 0 ... 10, on 1 + x + ... + x^m.
DataSet on_polynomial(int m, double offset, double scale) {
  DataSet d;
  std::string name = "1 + x";
  for (int i = 2; i <= m; i++) {
    name += " + x^" + std::to_string(i);
  }
  char where[64];
  // The name shows the offset only for scale 1, as in "at x = 10 ... 20". Otherwise it takes the
  // first point to be 0, as in "at x = 0, 0.01 ... 0.1", so a scaled set needs offset 0.
  if (scale == 1.0) {
    std::snprintf(where, sizeof where, " at x = %g ... %g", offset,
                  offset + 10);
  } else {
    std::snprintf(where, sizeof where, " at x = 0, %g ... %g", scale,
                  10 * scale);
  }
  d.name = name + where;
  d.n = 11;
  d.m = m;
  for (int k = 0; k < d.n; k++) {
    // Each x is computed from k afresh, so rounding errors do not add up from point to point.
    d.x[k] = offset + scale * k;
    d.y[k] = ones_polynomial(m, d.x[k]);
  }
  return d;
}

// A data set's points with x moved by shift, fitted with degree m.
DataSet shifted(const DataSet& base, int m, double shift, const char* name) {
  // The copy keeps n and the y values. A shift of 0 refits the same points with another degree.
  DataSet d = base;
  d.name = name;
  d.m = m;
  for (int k = 0; k < d.n; k++) {
    d.x[k] = base.x[k] + shift;
  }
  return d;
}

// xy lists x and y in turn, so six numbers make three points. Its length must be even and its
// points must fit the arrays of a DataSet.
DataSet points(const char* name, int m, const std::vector<double>& xy) {
  DataSet d;
  d.name = name;
  d.m = m;
  d.n = static_cast<int>(xy.size() / 2);
  for (int k = 0; k < d.n; k++) {
    d.x[k] = xy[2 * static_cast<std::size_t>(k)];
    d.y[k] = xy[2 * static_cast<std::size_t>(k) + 1];
  }
  return d;
}

// The reference points into sets and is good only until the vector grows. An unknown name ends the
// program.
const DataSet& by_name(const std::vector<DataSet>& sets,
                       const std::string& name) {
  const auto it =
      std::find_if(sets.begin(), sets.end(),
                   [&name](const DataSet& d) { return d.name == name; });
  if (it == sets.end()) {
    std::fprintf(stderr, "lsqpoly_accuracy: no data set %s\n", name.c_str());
    std::exit(1);
  }
  return *it;
}

const char kTableHead[] =
    "| Data set | n | degree | error bound | exact error | lsqpoly reports "
    "|\n|---|---:|---:|---:|---:|---|\n";

void table_row(const DataSet& d, const Result& r) {
  std::printf("| %s | %d | %d | %s | %s | %s |\n", d.name.c_str(), d.n, d.m,
              scientific(shown_bound(r)).c_str(), scientific(r.error).c_str(),
              verdict(r.s.outcome));
}

}  // namespace

int table(const std::string& dir) {
  const char* const examples[] = {"line.txt",
                                  "parabola.txt",
                                  "measurements-deg2.txt",
                                  "measurements-deg5.txt",
                                  "cooling.txt",
                                  "co2.txt",
                                  "vertical.txt"};
  std::vector<DataSet> sets(std::size(examples));
  std::transform(std::begin(examples), std::end(examples), sets.begin(),
                 [&dir](const char* file) { return read_example(dir, file); });
  // Copies, not references: the insertions below may move the elements of sets.
  const DataSet co2 = by_name(sets, "examples/co2.txt");
  const DataSet measured = by_name(sets, "examples/measurements-deg2.txt");
  // The same polynomials at growing distance from 0, then with the points drawn together and
  // spread apart.
  const DataSet known[] = {
      on_polynomial(2, 0.0, 1.0),   on_polynomial(2, 10.0, 1.0),
      on_polynomial(2, 100.0, 1.0), on_polynomial(2, 1000.0, 1.0),
      on_polynomial(3, 0.0, 1.0),   on_polynomial(3, 10.0, 1.0),
      on_polynomial(3, 100.0, 1.0), on_polynomial(3, 1000.0, 1.0),
      on_polynomial(2, 0.0, 0.01),  on_polynomial(2, 0.0, 100.0)};
  sets.insert(sets.end(), std::begin(known), std::end(known));
  sets.push_back(shifted(co2, 2, 0.0, "examples/co2.txt"));
  sets.push_back(shifted(co2, 3, 0.0, "examples/co2.txt"));
  sets.push_back(shifted(co2, 2, -2016.0, "examples/co2.txt, x - 2016"));
  sets.push_back(shifted(co2, 3, -2016.0, "examples/co2.txt, x - 2016"));
  sets.push_back(
      shifted(measured, 1, 1000.0, "examples/measurements-deg2.txt, x + 1000"));
  sets.push_back(
      shifted(measured, 2, 1000.0, "examples/measurements-deg2.txt, x + 1000"));
  // The exact line is 0: the y sum to 0, and so do the products x y, 1e14 (0.5 - 1.2 + 0.7), even
  // with 0.6 and 0.7 rounded to double. evaluate then has no coefficient size to divide by, and
  // gives 0 or infinity as the error.
  sets.push_back(points("(0.5, 1e14), (0.6, -2e14), (0.7, 1e14)", 1,
                        {0.5, 1e14, 0.6, -2e14, 0.7, 1e14}));
  // Each y is 1 + x plus 1e5 times 1, -6, 15, -20, 15, -6, 1. On equally spaced points that
  // pattern is orthogonal to every polynomial of degree 5 or less, so in decimals the fit is 1 + x
  // under a residual of up to 2e6.
  sets.push_back(
      points("7 points of 1e5 ... 2e6, mostly residual", 5,
             {0.5, 100001.5, 0.6, -599998.4, 0.7, 1500001.7, 0.8, -1999998.2,
              0.9, 1500001.9, 1.0, -599998.0, 1.1, 100002.1}));
  // The sum of the y, 2e308, overflows a double although their mean, 1e308, does not.
  sets.push_back(points("(0, 1e308), (1, 1e308)", 0, {0, 1e308, 1, 1e308}));
  // Three points cannot determine the four coefficients of degree 3, so there is no exact error to
  // show.
  sets.push_back(points("(0, 1), (1, 3), (2, 5)", 3, {0, 1, 1, 3, 2, 5}));
  // Nine points, but only three distinct x: degree 3 stays undetermined although n is large
  // enough.
  sets.push_back(points(
      "9 points on 3 abscissas", 3,
      {0, 1, 0, 1.1, 0, 0.9, 1, 3, 1, 3.2, 1, 2.8, 2, 5, 2, 5.1, 2, 4.9}));

  std::fputs(kTableHead, stdout);
  bool beyond = false;
  for (const DataSet& d : sets) {
    const Result r = evaluate(d);
    table_row(d, r);
    // Noted rather than acted on at once, so that the whole table is printed before the status
    // reports it.
    beyond = beyond || r.beyond_bound;
  }
  std::printf(
      "\nWarning when the error bound exceeds %.0e of the largest "
      "coefficient.\n",
      kTrustedRelativeError);
  if (beyond) {
    std::fputs("lsqpoly_accuracy: an error exceeds its bound\n", stderr);
  }
  return std::fflush(stdout) == 0 && !beyond ? 0 : 1;
}

}  // namespace accuracy
