#include "table.hpp"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "format.hpp"

namespace odestep {

namespace {

// What a pause read.
struct Key {
  bool ended;  // the read met the end of input
  bool quit;   // the line starts with q, after blanks
};

// Reads what a pause takes: one character, or with input at a terminal
// (the pager prompts) the whole line.
Key read_key(const Pager& p) {
  int c = std::getc(p.in);
  if (p.prompt_out == nullptr) {
    return {c == EOF, false};
  }
  while (c == ' ' || c == '\t') {
    c = std::getc(p.in);
  }
  const bool quit = c == 'q' || c == 'Q';
  while (c != '\n' && c != EOF) {
    c = std::getc(p.in);
  }
  return {c == EOF, quit};
}

}  // namespace

Pager make_pager(std::FILE* out, std::FILE* in, std::FILE* prompt_out,
                 const bool input_is_terminal, const bool output_is_terminal,
                 const int rows) {
  const bool pages = input_is_terminal && output_is_terminal && rows > 1;
  return {out, in,   input_is_terminal ? prompt_out : nullptr, pages ? rows : 0,
          0,   false};
}

bool paging(const Pager& p) { return p.rows > 0; }

bool pause(Pager& p, const char* prompt) {
  if (p.quit) {
    return false;
  }
  std::fflush(p.out);
  // The pause's read must not hide why a write failed.
  const int write_errno = errno;
  if (p.prompt_out != nullptr) {
    std::fputs(prompt, p.prompt_out);
    std::fflush(p.prompt_out);
  }
  const Key key = read_key(p);
  p.quit = key.quit;
  if (p.prompt_out != nullptr && key.ended) {
    std::fputc('\n', p.prompt_out);
  }
  p.written = 0;
  errno = write_errno;
  return !p.quit;
}

bool next_line(Pager& p) {
  if (!paging(p) || p.quit) {
    return !p.quit;
  }
  p.written++;
  // The last line of the screen is the prompt's.
  if (p.written < p.rows - 1) {
    return true;
  }
  return pause(p, "Press Enter for more, or q and Enter to quit ");
}

namespace {

// Writes the length bytes of text to the pager, each line before it is
// counted, so that a pause shows it; false once q has ended the run.
bool say_lines(Pager& p, const char* text, const int length) {
  const char* rest = text;
  const char* end = text + length;
  while (rest < end) {
    const char* line_end = static_cast<const char*>(
        std::memchr(rest, '\n', static_cast<std::size_t>(end - rest)));
    const char* stop = line_end != nullptr ? line_end + 1 : end;
    std::fwrite(rest, 1, static_cast<std::size_t>(stop - rest), p.out);
    rest = stop;
    if (line_end != nullptr && !next_line(p)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool say(Pager& p, const char* format, ...) {  // NOLINT(cert-dcl50-cpp)
  if (p.quit) {
    return false;
  }
  char local[1024];
  char* text = local;
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(local, sizeof local, format, args);
  va_end(args);
  if (length >= static_cast<int>(sizeof local)) {
    const auto size = static_cast<std::size_t>(length) + 1;
    // The C library's allocator, as odestep links no C++ library beyond
    // what the compiler inlines.
    text = static_cast<char*>(std::malloc(size));  // NOLINT(*-no-malloc)
    if (text == nullptr) {
      // Without the memory to count its lines, the text still goes out.
      std::vfprintf(p.out, format, again);
      va_end(again);
      return true;
    }
    std::vsnprintf(text, size, format, again);
  }
  va_end(again);
  const bool shown = length < 0 || say_lines(p, text, length);
  if (text != local) {
    std::free(text);  // NOLINT(*-no-malloc)
  }
  return shown;
}

bool write_table(Pager& p, const int n, const double* x, const double* y,
                 const char* title, const char* prompt) {
  if (!say(p, "\n--- %s ---\n", title)) {
    return false;
  }
  for (int i = 0; i < n; i++) {
    if (std::isnan(x[i]) || std::isnan(y[i])) {
      numdemo::write_fixed(p.out, x[i]);
      std::fputc(' ', p.out);
      numdemo::write_fixed(p.out, y[i]);
      std::fputc('\n', p.out);
    } else {
      std::fprintf(p.out, "%f %f\n", x[i], y[i]);
    }
    if (!next_line(p)) {
      return false;
    }
  }
  return pause(p, prompt);
}

void printVec(const int n, const double* x, const double* y,
              const char* title) {
  Pager p = make_pager(stdout, stdin, nullptr, false, false, 0);
  write_table(p, n, x, y, title, "");
}

}  // namespace odestep
