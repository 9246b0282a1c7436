// Running a built program as a child process, for end-to-end tests: feed its
// standard input, collect standard output and standard error, and read its
// output while it is still running.
#pragma once

#include <string>
#include <vector>

// The stdin_path of a child whose standard input is closed.
inline const char* const kClosedInput = "<closed>";

// What a Child's terminal argument may put on a pseudo-terminal, as at a
// console: its standard input, its standard output, or both (the one
// terminal then). The terminal is raw: no echo, no line-end translation.
inline constexpr unsigned kTerminalInput = 1;
inline constexpr unsigned kTerminalOutput = 2;

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal number
};

class Child {
 public:
  // Starts path with args. When stdout_path is not empty, standard output
  // goes to that file (opened for writing) instead of a pipe. With
  // merge_stderr, standard error goes to the same pipe as standard output,
  // as at a console, so their order shows. When the environment variable
  // TEST_WRAPPER is set, its words are put before the command (for example
  // "valgrind -q --error-exitcode=1", or "wine" for a Windows build). When
  // TEST_CRLF is set to 1, the program is taken to write text-mode line ends
  // as Windows does: CR LF in both outputs reads as LF. When stdin_path is
  // not empty, standard input is that file (opened for reading, a folder
  // too) instead of a pipe, or closed when it is kClosedInput. With
  // max_file_bytes >= 0 the child may write no file beyond that size (its
  // writes then fail with EFBIG; SIGXFSZ is ignored). terminal puts
  // standard input, output or both on a pseudo-terminal in place of pipes
  // (send and read_out then use it). The terminal passes input on a line at
  // a time without echo, and writes output as it comes. When stderr_path is
  // not empty, standard error goes to that file instead of a pipe. With
  // terminal_rows > 0 the terminal says it has that many rows of
  // terminal_columns columns; otherwise it gives no size.
  Child(const std::string& path, const std::vector<std::string>& args,
        const std::string& stdout_path = "", bool merge_stderr = false,
        const std::string& stdin_path = "", long max_file_bytes = -1,
        unsigned terminal = 0, const std::string& stderr_path = "",
        int terminal_rows = 0, int terminal_columns = 80);
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  Child(Child&&) = delete;
  Child& operator=(Child&&) = delete;
  ~Child();

  // Gives the child's terminal a new size, as a window resized does.
  void resize(int rows, int columns) const;
  // Writes text to the child's standard input.
  void send(const std::string& text) const;
  // Closes the child's standard input (end of input); on a terminal, types
  // Ctrl-D, which ends the input once a line is complete.
  void close_input();
  // Closes the reading end of the child's standard output: its next write
  // fails with EPIPE (SIGPIPE is ignored in the child, as in the test).
  void close_output();
  // Reads standard output until it has grown by at least count bytes since
  // the last call, or timeout_ms passes; returns what arrived.
  std::string read_out(std::size_t count, int timeout_ms);
  // True when standard output has nothing to read within timeout_ms.
  bool out_quiet(int timeout_ms);
  // Reads standard error as read_out reads standard output, with a count
  // of its own.
  std::string read_err(std::size_t count, int timeout_ms);
  // Closes standard input, collects the rest of both outputs and waits.
  RunResult finish();

 private:
  void pump(int timeout_ms);
  // Reads what the exited child left on its terminal output, and closes it.
  void drain_terminal();
  // What arrived on standard output (is_out) or error since the last take
  // of it, waiting until it has grown by count bytes or timeout_ms passes.
  std::string take(bool is_out, std::size_t count, int timeout_ms);
  void append(bool is_out, const char* data, std::size_t size);

  bool crlf_ = false;
  bool out_cr_ = false;  // a CR ended the last piece of standard output
  bool err_cr_ = false;  // and of standard error
  int pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int err_ = -1;
  int pty_ = -1;          // the pseudo-terminal's master, kept until the end
  int pty_slave_ = -1;    // and its other end, which the child uses
  bool tty_in_ = false;   // standard input is the pseudo-terminal
  bool tty_out_ = false;  // standard output is
  std::string out_buf_;
  std::string err_buf_;
  std::size_t out_taken_ = 0;
  std::size_t err_taken_ = 0;
};

// How long a test waits for output that should come, in milliseconds: the
// environment variable TEST_PATIENCE_MS, else 15000 (generous, for a program
// under valgrind or Wine on a loaded machine). A run of planted faults sets
// it lower, so that a fault that stops output costs seconds, not minutes.
int patience_ms();

// How long a test watches for output that must not come (a pause that
// goes on before its key), in milliseconds: the environment variable
// TEST_QUIET_MS, else 300. A run of planted faults sets it lower: every
// passing test pays it in full.
int quiet_ms();

// The program to test: the path in the environment variable env_name when
// it is set (to test another build's program), else built.
std::string program_path(const char* env_name, const char* built);

// Runs path with args on the given standard input and waits for it.
RunResult run_program(const std::string& path,
                      const std::vector<std::string>& args,
                      const std::string& input,
                      const std::string& stdout_path = "",
                      const std::string& stderr_path = "");

// Runs path without arguments with standard input from stdin_path (or
// closed, for kClosedInput) and standard output to stdout_path, and waits.
RunResult run_redirected(const std::string& path, const std::string& stdin_path,
                         const std::string& stdout_path);

// Runs path without arguments on the given standard input with standard
// error going into the same pipe as standard output; RunResult::out holds
// both, in the order they were written.
RunResult run_merged(const std::string& path, const std::string& input,
                     const std::vector<std::string>& args = {});

// Runs path with args, standard input from stdin_path and standard output
// to /dev/null, and returns each write(2) the program made to standard
// error, one string a write: standard error is a socket that keeps the
// bounds of each write. Without TEST_WRAPPER, the program itself.
std::vector<std::string> stderr_writes(const std::string& path,
                                       const std::vector<std::string>& args,
                                       const std::string& stdin_path);
