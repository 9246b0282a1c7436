#include "table.hpp"

#include <cerrno>
#include <cmath>

#include "format.hpp"

namespace odestep {

void write_table(std::FILE* out, std::FILE* in, const int n, const double* x,
                 const double* y, const char* title, std::FILE* prompt_out,
                 const char* prompt) {
  std::fprintf(out, "\n--- %s ---\n", title);
  for (int i = 0; i < n; i++) {
    if (std::isnan(x[i]) || std::isnan(y[i])) {
      numdemo::write_fixed(out, x[i]);
      std::fputc(' ', out);
      numdemo::write_fixed(out, y[i]);
      std::fputc('\n', out);
    } else {
      std::fprintf(out, "%f %f\n", x[i], y[i]);
    }
  }
  std::fflush(out);
  pause(in, prompt_out, prompt);
}

void pause(std::FILE* in, std::FILE* prompt_out, const char* prompt) {
  // The pause's read must not hide why a write failed.
  const int write_errno = errno;
  if (prompt != nullptr) {
    std::fputs(prompt, prompt_out);
    std::fflush(prompt_out);
  }
  if (std::getc(in) == EOF && prompt != nullptr) {
    std::fputc('\n', prompt_out);
  }
  errno = write_errno;
}

void printVec(const int n, const double* x, const double* y,
              const char* title) {
  write_table(stdout, stdin, n, x, y, title);
}

}  // namespace odestep
