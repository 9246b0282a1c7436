// Reading lsqpoly's input: what the readers of both layouts share, the
// reader of a stream with its position and messages, and the two readers.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdio>

#include "input.hpp"

namespace lsqpoly::reading {

// Longest number accepted, in characters. Anything longer is reported rather
// than silently cut.
inline constexpr int kMaxToken = 400;
// Longest line of the points-only layout: two numbers and room around them.
inline constexpr int kMaxLine = 2 * kMaxToken + 200;

inline constexpr const char* kLargerBuild =
    "; a build with a larger LSQPOLY_MAX_POINTS takes more";

// Input read a block at a time, for the layout that is read to its end
// anyway: far faster than a character at a time.
struct Block {
  char data[1 << 16];
  std::size_t at;
  std::size_t length;
};

// Reads one character ahead: c is the next character of the input (EOF at
// its end), taken from the stream but not yet used. Looking for a
// byte-order mark can take up to two more; they wait in ahead.
struct Reader {
  std::FILE* in;
  Block* block;  // null: read a character at a time, never beyond the need
  std::FILE* err;
  const char* file;  // the name messages give, null for standard input
  int c;
  long long line;      // line of c, from 1
  bool after_newline;  // the character before c ended a line
  int ahead[2];        // characters after c already taken, ahead[0] first
  int ahead_count;
  int read_errno;        // errno of a failed read, 0 while none failed
  int count;             // the point count, once it is read
  long long count_line;  // its line; 0 until it is read
  // The first line that held two points written with whole numbers only,
  // "1,5 2,5": decimal commas, most likely. 0 while there is none.
  long long comma_pair_line;
};

// One character of in, taken without the stream's lock (the program reads
// from one thread): where the C library inlines it, from the stream's
// buffer, which reads a file a block at a time and a pipe as far as it
// holds, so that it never waits for input it does not need.
inline int unlocked_char(std::FILE* in) {
#ifdef _WIN32
  return _getc_nolock(in);
#else
  return getc_unlocked(in);
#endif
}

// The next character of in, EOF at its end or after a read error, whose
// errno r.read_errno then keeps. Inline, as the readers call it for every
// character.
inline int next_char(Reader& r) {
  Block* b = r.block;
  int c = EOF;
  if (b == nullptr) {
    c = unlocked_char(r.in);
  } else if (b->at < b->length) {
    return static_cast<unsigned char>(b->data[b->at++]);
  } else {
    // At a terminal another read after the end would wait for a second
    // Ctrl-D.
    b->length =
        std::feof(r.in) != 0 ? 0 : std::fread(b->data, 1, sizeof b->data, r.in);
    b->at = 0;
    if (b->length > 0) {
      c = static_cast<unsigned char>(b->data[b->at++]);
    }
  }
  if (c == EOF && std::ferror(r.in) != 0 && r.read_errno == 0) {
    r.read_errno = errno != 0 ? errno : EIO;
  }
  return c;
}

// Moves r.c on to the next character: one taken ahead, or the next of in.
inline void advance(Reader& r) {
  if (r.ahead_count == 0) {
    r.c = next_char(r);
  } else {
    r.c = r.ahead[0];
    r.ahead[0] = r.ahead[1];
    r.ahead_count--;
  }
}

// The start of a message about the input as a whole: "lsqpoly: " or
// "lsqpoly: FILE: ".
void write_source(const Reader& r);

// The start of a message about a line: "lsqpoly: line L: " or
// "lsqpoly: FILE:L: ".
void write_where(const Reader& r, long long line);

// Takes the first character, skipping a UTF-8 byte-order mark (some editors
// start a text file with one). A UTF-16 byte-order mark is reported, since
// such a file holds its digits in two bytes each; returns false then.
bool start(Reader& r);

// The line the input ends on: a final line end belongs to the line it ends.
long long end_line(const Reader& r);

// Writes length bytes of text in double quotes, bytes that are not printable
// ASCII as \xNN, cut after 40 characters (or when cut) with "...", so that
// the message stays one short line.
void quote(std::FILE* err, const char* text, int length, bool cut);

// Whether text[0..length-1] holds c.
bool holds(const char* text, int length, char c);

// Reports a read error, if one has happened: true then.
bool report_read_error(const Reader& r);

// A plain decimal number, an optional minus sign and digits with at most
// one decimal point, of at most 19 significant digits and 22 decimals, as
// most data are written: its value in v, and true. Its digits make a whole
// number M below 10^19 and its decimals d a power 10^d, exact in double.
// For at most 15 digits M is exact too, and M / 10^d is the one correctly
// rounded division of exact operands, the value strtod gives (Clinger's
// fast path); for more, the quotient in double-double decides the
// rounding wherever it lies clear of a midpoint between doubles. false for
// any other form, and for those few quotients, which strtod then reads.
bool plain_decimal(const char* text, int length, double& v);

// Whether text[0..length-1] is all that strtod reads of it: a number, with
// its value in v.
bool is_number(const char* text, int length, double& v);

// The count, the points and the degree (read_input's first layout), at
// most capacity points; false after one message.
bool read_counted(Reader& r, int capacity, double* x, double* y, int& n,
                  int& m);

// Only the points, one a line, to the end of the input (read_input's second
// layout) as format lays them out, at most capacity, with sigma not null
// each with the standard deviation of its y; false after one message.
// layout, when not null, receives how they were read.
bool read_points_only(Reader& r, const InputFormat& format, int capacity,
                      double* x, double* y, double* sigma, int& n,
                      InputLayout* layout);

}  // namespace lsqpoly::reading
