// The lsqpoly accuracy study: each data set goes through lsqpoly's own
// solve, and its coefficients and verdict are judged against the exact
// least-squares solution of the same double data, in rational arithmetic
// (GMP). The study's modes, one file each, share what is declared here.
#pragma once

#include <gmpxx.h>

#include <fstream>
#include <string>
#include <vector>

#include "leastSquares.hpp"
#include "lsqpoly_random.hpp"
#include "verdict.hpp"

namespace accuracy {

// The program's routines and types, for this tool.
using namespace lsqpoly;  // NOLINT(google-build-using-namespace)

using Rational = mpq_class;

using RationalMatrix = std::vector<std::vector<Rational>>;

// Solves a * v = rhs exactly by Gauss-Jordan elimination (a and rhs are
// overwritten); false when a is singular.
bool solve_exact(RationalMatrix& a, std::vector<Rational>& rhs);

// The exact least-squares coefficients of the double data; false when the
// data do not determine them, or hold inf or nan.
bool exact_coefficients(const DataSet& d, std::vector<Rational>& c);

struct Result {
  Solution s;
  VectorT P;
  bool determined;  // the data determine the coefficients exactly
  std::vector<Rational> exact;
  double error;           // relative coefficient error; -1 when not fitted
  double absolute_error;  // the largest coefficient's error, when fitted
  // Some coefficient error exceeds its bound, or the relative error the
  // relative bound, for a bounded fit.
  bool beyond_bound;
  // A bound as the program prints it, rounded to two digits, lies below
  // the exact error it bounds.
  bool printed_below;
};

bool fitted(Outcome o);

// Whether the bound v, printed as the program prints it, lies below the
// exact error.
bool printed_below(double v, const Rational& error);

// The fit of d judged against its exact solution: exact, when not null,
// holds it already (with determined), else it is worked out.
Result evaluate(const DataSet& d, bool refine = false,
                const std::vector<Rational>* exact = nullptr,
                bool determined = true);

std::string scientific(double v);

// The relative bound of a result, or -1 when there is none to show.
double shown_bound(const Result& r);

bool read_set(const std::string& path, const std::string& name, DataSet& d);

// The name of an outcome, as the tables give it.
const char* verdict(Outcome o);

// The modes of the study: each writes its table to standard output and
// returns the exit status.

// The table of named data sets of the examples in dir.
int table(const std::string& dir);

// One of NIST's data sets as certified.tsv lists it, and its data.
struct CertifiedSet {
  std::string name;
  int count = 0;
  int degree = 0;
  std::vector<double> certified;  // the certified coefficients
  DataSet data;
};

// Opens dir/certified.tsv into tsv; false, with a message, when it cannot.
bool open_certified(const std::string& dir, std::ifstream& tsv);

// Reads the next set that tsv lists, with its data from dir, into set: 1
// when read, 0 at the end, -1 (with a message) when its data cannot be
// read. A set beyond this build's limits gets a table row saying so and
// is passed over.
int next_certified(std::ifstream& tsv, const std::string& dir,
                   CertifiedSet& set);

// NIST's certified polynomial data sets in dir; with points, their relative
// bounds and errors one a line, for the picture.
int nist(const std::string& dir, bool points = false);

// count random data sets of every kind, one line each, for the picture.
int random_sets(int count);

// The standard errors, residual standard deviation and R squared of
// NIST's sets in dir against those of their exact solutions; 1 when an
// error exceeds its bound.
int nist_statistics(const std::string& dir);

// count random data sets of lsqpoly_random's kinds: the standard errors,
// s, three fitted values' standard errors and (for sets of at most 100
// points) PRESS of each fit with degrees of freedom, plain and refined,
// against exact arithmetic; a summary by kind, 1 when an error exceeds its
// bound or a proven one a millionth.
int check_statistics(int count);

// count random data sets: a summary by kind; 1 when an error exceeds its
// bound, a quiet fit is off, or a refined fit warns where the plain one is
// quiet. weighted: each set weighted by sigma (draw_sigma), against the
// exact weighted solution.
int check(int count, bool weighted = false);

// count random data sets of 100,000 and of 1,000,000 points at x within a
// few units of 0 (points_near_zero), of degree 1 to 10, plain and refined: one
// line each with the verdict, the relative bound and the exact relative error;
// fails when an error exceeds its bound.
int many_points(int count);

// numpy.polyfit's coefficients for the random sets in path beside
// lsqpoly's.
int compare_numpy(const std::string& path);

}  // namespace accuracy
