// Reading a command line of options and operands, and writing the help
// and version, the same way in both programs.
#pragma once

#include <cstdio>

namespace numdemo {

// One option a program takes, as its table of options declares it: the
// table is what the command line is read against and what the help lists.
struct OptionRow {
  int id;             // the program's own name for the option
  const char* name;   // with its two dashes: "--degree"
  char letter;        // the short form's letter, or 0 for none
  const char* value;  // the value's form in the help ("M"); null: no value
  const char* help;   // its lines in the help, '\n' between them; null:
                      // not listed (the usage lines name it)
};

// A program's table of options.
struct OptionTable {
  const OptionRow* rows;
  int count;
};

template <int N>
constexpr OptionTable table_of(const OptionRow (&rows)[N]) {
  return {rows, N};
}

// One argument as read: an option of the table with its value, or an
// operand.
struct Argument {
  int option;         // the row's id, or -1 for an operand
  const char* value;  // the option's value (null for none), or the operand
};

// The usage of a program, for messages about its command line.
struct Usage {
  const char* program;  // "lsqpoly"
  const char* line;     // "Usage: lsqpoly [OPTION]... [FILE]"
};

// Where the reading of a command line stands: the next entry of argv, and
// whether a "--" has made every later argument an operand.
struct ArgCursor {
  int next = 1;
  bool operands_only = false;
};

// Reads the next argument of argv[1 .. argc-1] against the table into arg:
// "--name", "--name=VALUE", "--name VALUE", "-l", "-lVALUE", "-l VALUE";
// "-" is an operand, and "--" makes every argument after it an operand.
// Takes any number of arguments. Returns 1 for an argument read, 0 at the
// end, or -1 after writing to err one line naming the fault ("PROGRAM:
// unknown option '-x'", "PROGRAM: option '--degree' needs a value",
// "PROGRAM: option '--help' takes no value") followed by the usage line
// and where to read more.
int next_argument(int argc, char* const* argv, const OptionTable& options,
                  ArgCursor& at, Argument& arg, const Usage& usage,
                  std::FILE* err);

// Reads every argument with next_argument and gives each to take, a
// callable taking the Argument, which returns false after reporting why the
// program cannot use it: true when every argument was read and taken.
template <typename Take>
bool read_arguments(const int argc, char* const* argv,
                    const OptionTable& options, const Usage& usage,
                    std::FILE* err, Take take) {
  ArgCursor at;
  Argument arg{};
  for (;;) {
    const int read = next_argument(argc, argv, options, at, arg, usage, err);
    if (read == 0) {
      return true;
    }
    if (read < 0 || !take(arg)) {
      return false;
    }
  }
}

// Writes the option list of the help to out: a line for each listed row,
// "  -l, --name VALUE  help" (the letter column only when a listed row has
// a letter), the help in one column after the longest name, its further
// lines aligned under its first.
void write_option_list(std::FILE* out, const OptionTable& options);

// Writes head, the option list and tail to standard output, the whole help
// of a program: 0, or 1 after reporting a failed write on standard error.
int print_help(const Usage& usage, const char* head, const OptionTable& options,
               const char* tail);

// Writes text to standard output (a version line): 0, or 1 after
// reporting a failed write on standard error.
int print_text(const Usage& usage, const char* text);

// Writes to err the line "PROGRAM: MESSAGE", then the usage line and where
// to read more, for a command line that next_argument read but the program
// cannot use.
void usage_error(std::FILE* err, const Usage& usage, const char* message);

// Reads text, the value of option, as a whole number from lowest to
// highest (what names what it counts: "degree"). false after a usage_error
// to err naming the option and its range ("OPTION takes a whole number,
// not 'x'", "WHAT 99 is out of range: the WHAT is a whole number from L to
// H").
bool read_whole(std::FILE* err, const Usage& usage, const char* option,
                const char* what, const char* text, int lowest, int highest,
                int& value);

// Whether messages may show UTF-8 as it is: the locale that the
// environment names (LC_ALL, else LC_CTYPE, else LANG, the first set and
// not empty) is a UTF-8 one, its name holding "UTF-8" or "utf8" in any
// case. Never on Windows, whose console takes its own code page. Read once.
bool utf8_messages();

// The length of the UTF-8 sequence of one printable character at the start
// of text[0..length-1], 2 to 4 bytes, when messages show UTF-8
// (utf8_messages); 0 for a byte that is ASCII, not UTF-8, part of an
// over-long or cut-off sequence, a surrogate, beyond U+10FFFF or a C1
// control (U+0080 ... U+009F), all of which messages show as \xNN.
int utf8_shown(const char* text, std::size_t length);

// Text quoted for a message: in single quotes, bytes that are not printable
// ASCII as \xNN (but printable UTF-8 as it is, utf8_shown), cut after 60
// bytes with "...".
struct Quoted {
  char text[256];
};
Quoted quoted(const char* text);

// Writes text to err as quoted quotes it.
void write_quoted(std::FILE* err, const char* text);

// Writes text to err whole and without quotes, bytes that are not printable
// ASCII as \xNN (but printable UTF-8 as it is, utf8_shown), so that a
// message stays one line of text.
void write_escaped(std::FILE* err, const char* text);

}  // namespace numdemo
