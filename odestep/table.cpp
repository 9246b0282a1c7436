#include "table.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "format.hpp"
#include "terminal.hpp"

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
                 const numdemo::Console& console) {
  const bool pages = console.input_is_terminal && console.output_is_terminal &&
                     console.rows > 0;
  return {out,
          in,
          console.input_is_terminal ? prompt_out : nullptr,
          pages ? console.rows : 0,
          std::max(console.columns, 1),
          0,
          false,
          {}};
}

bool paging(const Pager& p) { return p.rows > 0; }

int screen_rows(const Pager& p, const int width) {
  return width <= 0 ? 1 : (width + p.columns - 1) / p.columns;
}

bool pause(Pager& p, const char* prompt) {
  if (p.quit) {
    return false;
  }
  std::fflush(p.out);
  // The pause's read must not hide why a write failed.
  numdemo::note_write_error(p.write_error, p.out);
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
  numdemo::TerminalSize size{p.rows, p.columns};
  if (paging(p) && numdemo::read_terminal_size(p.out, size)) {
    p.rows = size.rows;
    p.columns = size.columns;
  }
  return !p.quit;
}

namespace {

// The columns text of length bytes takes on a terminal: a character a
// column (the continuation bytes of UTF-8 take none), a tab up to the next
// multiple of 8. A line is counted at its line end, so text is said a
// whole line at a time.
int text_width(const char* text, const std::size_t length) {
  int width = 0;
  for (std::size_t i = 0; i < length; i++) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\t') {
      width = (width / 8 + 1) * 8;
    } else if ((c & 0xc0U) != 0x80U && c != '\n' && c != '\r') {
      width++;
    }
  }
  return width;
}

// Writes the length bytes of text to the pager a line at a time: a line
// that would not fit the screen beside the longest prompt comes after a
// pause, unless it is the first of its page. false once q has ended the
// run.
bool say_lines(Pager& p, const char* text, const int length) {
  const char* rest = text;
  const char* end = text + length;
  while (rest < end && !p.quit) {
    const char* line_end = static_cast<const char*>(
        std::memchr(rest, '\n', static_cast<std::size_t>(end - rest)));
    const char* stop = line_end != nullptr ? line_end + 1 : end;
    const auto size = static_cast<std::size_t>(stop - rest);
    if (line_end != nullptr && paging(p)) {
      const int width = text_width(rest, size);
      const int page = std::max(1, p.rows - screen_rows(p, kLongestPrompt));
      const int taken = screen_rows(p, width);
      if (p.written > 0 && p.written + taken > page &&
          !pause(p, "Press Enter for more, or q and Enter to quit ")) {
        return false;
      }
      p.written += taken;
    }
    std::fwrite(rest, 1, size, p.out);
    rest = stop;
  }
  return !p.quit;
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
  char row[2 * numdemo::kNumberChars + 2];
  for (int i = 0; i < n; i++) {
    const int length = numdemo::format_numbers(row, sizeof row, x[i], y[i]);
    if (!say_lines(p, row, length)) {
      return false;
    }
  }
  return pause(p, prompt);
}

}  // namespace odestep
