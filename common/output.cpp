/*
 * Turns stream failures, which stdio may reveal late, into one message and an exit status.
 */
#include "output.hpp"

#include <cerrno>
#include <cstring>

namespace numdemo {

bool output_written(std::FILE* out, std::FILE* err, const char* program,
                    const char* what) {
  // Both tests are needed: a flush with nothing left to write can succeed although an earlier
  // write failed.
  if (std::fflush(out) == 0 && std::ferror(out) == 0) {
    return true;
  }
  // Copied before fprintf, which may change errno itself.
  const int e = errno;
  std::fprintf(err, "%s: cannot write %s: %s\n", program, what,
               e != 0 ? std::strerror(e) : "write error");
  return false;
}

void write_whole_lines(std::FILE* f) {
#ifdef _WIN32
  static_cast<void>(f);
#else
  // Room for a line of a message quoting the longest of file names.
  static char buffer[1 << 16];
  // The buffer is static because the stream goes on using it after this function returns.
  std::setvbuf(f, buffer, _IOLBF, sizeof buffer);
#endif
}

void note_write_error(WriteError& error, std::FILE* out) {
  if (error.first == 0 && std::ferror(out) != 0) {
    error.first = errno != 0 ? errno : EIO;
  }
}

bool output_written(std::FILE* out, std::FILE* err, const char* program,
                    const char* what, const WriteError& error) {
  if (error.first != 0) {
    errno = error.first;
  }
  return output_written(out, err, program, what);
}

int exit_status(std::FILE* err, const int status) {
  const bool lost = std::fflush(err) != 0 || std::ferror(err) != 0;
  return lost && status == 0 ? 1 : status;
}

}  // namespace numdemo
