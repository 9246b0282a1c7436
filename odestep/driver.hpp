// The run of the program: the four methods on y' = x + y, y(1) = 7 on
// [1, 8] in 60 steps, each printed as a table with a pause after it.
#pragma once

#include <cstdio>

namespace odestep {

// The corrector passes Euler3 may make at each step in the program.
inline constexpr int kMaxRep = 100;

// Runs Euler1, Euler2, Euler3 (at most max_rep corrector passes a step) and
// Runge_Kutta in turn on the two shared vectors, writing each table of
// entries 0 ... 59 to out and reading one character from in after it.
// Euler3's failure message goes to out before its table, whose rows from
// the failing step on show nan for every entry Euler3 did not write.
// With prompt, each pause first writes to err what the next key does ("Press
// Enter for table 2 of 4 (Euler2) ", at the last "Press Enter to end "), for
// a person at a console; out gets the same bytes either way. With explain,
// each method's formula and first step (write_method) come before its
// table, and the tables have the columns of write_explained_table.
// Returns 0, or 1 after writing one line "odestep: cannot write the
// tables: ..." to err when out fails, naming the error of the write.
int run_tables(std::FILE* out, std::FILE* in, std::FILE* err, int max_rep,
               bool prompt = false, bool explain = false);

}  // namespace odestep
