// Reading a command line of options and operands, the same way in both
// programs.
#pragma once

#include <cstdio>

namespace numdemo {

// An option a program takes: "--name", and "-l" when letter is not 0.
struct OptionSpec {
  const char* name;  // with its two dashes: "--degree"
  char letter;       // the short form's letter, or 0 for none
  bool takes_value;  // "--name VALUE", "--name=VALUE", "-l VALUE", "-lVALUE"
};

// One argument as read: an option of the table with its value, or an
// operand.
struct Argument {
  int option;         // index into the table, or -1 for an operand
  const char* value;  // the option's value (null for none), or the operand
};

// The usage of a program, for messages about its command line.
struct Usage {
  const char* program;  // "lsqpoly"
  const char* line;     // "Usage: lsqpoly [OPTION]... [FILE]"
};

// Reads argv[1 .. argc-1] into args (room for capacity entries) against the
// options of the table: "-" is an operand, and "--" makes every argument
// after it an operand. Returns the number of arguments read, or -1 after
// writing to err one line naming the fault ("PROGRAM: unknown option '-x'",
// "PROGRAM: option '--degree' needs a value", "PROGRAM: option '--help'
// takes no value", "PROGRAM: too many arguments") followed by the usage
// line and where to read more.
int parse_args(int argc, char* const* argv, const OptionSpec* options,
               int option_count, Argument* args, int capacity,
               const Usage& usage, std::FILE* err);

// Writes to err the line "PROGRAM: MESSAGE", then the usage line and where
// to read more, for a command line that parse_args read but the program
// cannot use.
void usage_error(std::FILE* err, const Usage& usage, const char* message);

// Reads text, the value of option, as a whole number from lowest to
// highest (what names what it counts: "degree"). false after a usage_error
// to err
// naming the option and its range ("OPTION takes a whole number, not 'x'",
// "WHAT 99 is out of range: the WHAT is a whole number from L to H").
bool read_whole(std::FILE* err, const Usage& usage, const char* option,
                const char* what, const char* text, int lowest, int highest,
                int& value);

// Text quoted for a message: in single quotes, bytes that are not printable
// ASCII as \xNN, cut after 60 characters with "...".
struct Quoted {
  char text[256];
};
Quoted quoted(const char* text);

// Writes text to err as quoted quotes it.
void write_quoted(std::FILE* err, const char* text);

// Writes text to err whole and without quotes, bytes that are not printable
// ASCII as \xNN, so that a message stays one line of text.
void write_escaped(std::FILE* err, const char* text);

}  // namespace numdemo
