// Checking that what a program wrote reached its destination, on both
// standard streams.
#pragma once

#include <cstdio>

namespace numdemo {

// Flushes out and checks its error flag. A failed write is reported as one
// line "PROGRAM: cannot write WHAT: REASON" on err, REASON from errno
// (which the caller clears before its first write, since a C library may
// fail at the first write rather than at the flush). Returns true when
// everything written reached out.
bool output_written(std::FILE* out, std::FILE* err, const char* program,
                    const char* what);

// Makes the messages to f (standard error) go out a whole line at a time,
// each line in one write, so that programs sharing a log do not mangle each
// other's lines: f gets a buffer that is written at each line end. Where the
// C library buffers no line at a time (Windows, which takes a line buffer
// for a full one), f stays unbuffered, so that a message is never held
// back. Called before anything is written to f.
void write_whole_lines(std::FILE* f);

// The exit status of a run that ends with status: status itself, or 1 in
// place of 0 when a message to err (flushed here) could not be written,
// for then nothing is left to report the failure on.
int exit_status(std::FILE* err, int status);

}  // namespace numdemo
