// Printing a solution as a titled table, and the pauses between what is
// printed.
#pragma once

#include <cstdio>

#include "console.hpp"
#include "output.hpp"

namespace odestep {

// Where a run writes and how it pauses. After each table it reads one
// character from in, as the program always has. With input at a terminal
// (prompt_out not null) prompts say what the next key does, a pause reads
// a whole line, and a line starting with q ends the run. With rows > 0
// (both streams at a terminal) a pause also comes before a line that would
// not fit the screen beside the prompt: each line takes as many rows of
// the screen as it wraps to at its columns, and the size is read again
// after every pause, for a window may change its size.
struct Pager {
  std::FILE* out;
  std::FILE* in;
  std::FILE* prompt_out;            // where prompts go; null for none
  int rows;                         // rows of the screen; 0: no paging
  int columns;                      // and its columns
  int written;                      // rows written since the last pause
  bool quit;                        // q was typed
  numdemo::WriteError write_error;  // the first failed write to out
};

// The longest prompt a run writes: a page holds what leaves room for it.
inline constexpr int kLongestPrompt = 68;

// A pager for a run whose input is at a terminal (prompts to prompt_out)
// and whose output is too (pages of console.rows rows of console.columns
// columns, at least one line a page); otherwise it only pauses after each
// table.
Pager make_pager(std::FILE* out, std::FILE* in, std::FILE* prompt_out,
                 const numdemo::Console& console);

// Whether the pager pages: both streams are at a terminal.
bool paging(const Pager& p);

// The rows of the screen that a line of width columns takes: at least one.
int screen_rows(const Pager& p, int width);

// Writes printf's text for format to out, each line end counted by
// the pager; nothing once q has ended the run, which false then says.
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
// A printf-style list, so that the text is formatted by the C library.
bool say(Pager& p, const char* format, ...);  // NOLINT(cert-dcl50-cpp)

// A pause: flushes out (a failed write is noted in p.write_error), writes
// prompt (no line end) when the pager prompts, and reads one character, or
// a whole line when it prompts; a line end follows the prompt when the read
// meets the end of input. false once q has ended the run.
bool pause(Pager& p, const char* prompt);

// Writes a line end, the line "--- title ---" and the rows "x y" of entries
// 0 ... n-1 to out, each number in fixed notation with six decimals (a NaN
// as "nan"), each line counted by the pager, then pauses with prompt. false
// once q has ended the run.
bool write_table(Pager& p, int n, const double* x, const double* y,
                 const char* title, const char* prompt);

}  // namespace odestep
