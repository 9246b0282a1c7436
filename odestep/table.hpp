// Printing a solution as a titled table.
#pragma once

#include <cstdio>

namespace odestep {

// Writes a line end, the line "--- title ---" and the rows "x y" of entries
// 0 ... n-1 to out, each number as write_fixed writes it; flushes
// out so that the table is visible, then reads one character from in and
// discards it, leaving errno as the writes left it. End of input does not
// stop it: the pause then returns at once. When prompt is not null, it is
// written to prompt_out (with no line end) before the pause, and a line end
// after it when the pause meets the end of input instead of a key.
void write_table(std::FILE* out, std::FILE* in, int n, const double* x,
                 const double* y, const char* title,
                 std::FILE* prompt_out = nullptr, const char* prompt = nullptr);

// The pause after a table: reads one character from in and discards it,
// leaving errno as it was. When prompt is not null, it is written to
// prompt_out (with no line end) first, and a line end after it when the
// read meets the end of input.
void pause(std::FILE* in, std::FILE* prompt_out, const char* prompt);

// write_table on standard output and standard input.
void printVec(int n, const double* x, const double* y, const char* title);

}  // namespace odestep
