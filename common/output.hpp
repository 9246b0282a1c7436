// Checking that what a program wrote reached its destination, on both
// standard streams.
#pragma once

#include <cstdio>

namespace numdemo {

// The first failed write to a stream, kept beside it: a C library may
// report a write's failure only at a later flush, and reads and arithmetic
// in between may set errno again.
struct WriteError {
  int first;  // the errno of the first failed write; 0 while none has
};

// Notes in error the errno of a failed write to out (EIO when errno says
// nothing), unless one is noted already.
void note_write_error(WriteError& error, std::FILE* out);

// Flushes out and checks its error flag. A failed write is reported as one
// line "PROGRAM: cannot write WHAT: REASON" on err, REASON from errno
// (which the caller clears before its first write, since a C library may
// fail at the first write rather than at the flush). Returns true when
// everything written reached out.
bool output_written(std::FILE* out, std::FILE* err, const char* program,
                    const char* what);

// output_written, the reason taken from error when a failed write was
// noted there.
bool output_written(std::FILE* out, std::FILE* err, const char* program,
                    const char* what, const WriteError& error);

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

// A file a program writes whole, a picture: standard output for the name
// "-", else a new file beside the name that takes the name only once
// everything is written, so that a failure leaves no half-written file
// under it (and any earlier file of the name as it was).
struct WholeFile {
  std::FILE* file = nullptr;
  const char* name = nullptr;  // as given
  bool standard_output = false;
  char temp[4352]{};  // the name of the new file beside it
};

// Opens f for the name: true, or false after one line on err "PROGRAM:
// cannot write 'NAME': REASON".
bool open_whole(WholeFile& f, const char* name, const char* program,
                std::FILE* err);

// Flushes and closes what f wrote and gives the file its name: true, or
// false after the line of open_whole on err, the file beside removed.
// Standard output is flushed, not closed.
bool close_whole(WholeFile& f, const char* program, std::FILE* err);

// Closes and removes the file beside, for a run that writes nothing into
// it after all.
void abandon_whole(WholeFile& f);

}  // namespace numdemo
