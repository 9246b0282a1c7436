/*
 * Reports failed writes on C streams and writes a file whole by way of a temporary one beside it.
 * A WholeFile goes through open_whole, the caller's writes to its file, then close_whole or
 * abandon_whole, both of which leave the file pointer null. The reason for a failure travels in
 * errno, so it is copied before later library calls can change it.
 */
#include "output.hpp"

#include <cerrno>
#include <cstring>

#include "args.hpp"
#include "wide.hpp"

namespace numdemo {

bool output_written(std::FILE* out, std::FILE* err, const char* program,
                    const char* what) {
  if (std::fflush(out) == 0 && std::ferror(out) == 0) {
    return true;
  }
  // Copied first, since fprintf may itself change errno.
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
  // The stream's error flag stays set, so without the test of first a later call would replace the
  // reason with an unrelated errno.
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

namespace {

// The line "PROGRAM: cannot write 'NAME': REASON" on err, REASON from e.
void cannot_write(std::FILE* err, const char* program, const char* name,
                  const int e) {
  std::fprintf(err, "%s: cannot write ", program);
  if (std::strcmp(name, "-") == 0) {
    std::fputs("the picture to standard output", err);
  } else {
    write_quoted(err, name);
  }
  std::fprintf(err, ": %s\n", std::strerror(e != 0 ? e : EIO));
}

}  // namespace

bool open_whole(WholeFile& f, const char* name, const char* program,
                std::FILE* err) {
  f.name = name;
  f.standard_output = std::strcmp(name, "-") == 0;
  if (f.standard_output) {
    f.file = stdout;
    return true;
  }
  errno = 0;
  f.file =
      name[0] != '\0' ? create_beside(name, f.temp, sizeof f.temp) : nullptr;
  // An empty name never reaches create_beside, so its reason is set here.
  errno = name[0] != '\0' ? errno : ENOENT;
  if (f.file == nullptr) {
    cannot_write(err, program, name, errno);
    return false;
  }
  return true;
}

bool close_whole(WholeFile& f, const char* program, std::FILE* err) {
  if (f.file == nullptr) {
    return false;
  }
  std::FILE* file = f.file;
  // Cleared before the stream is closed, so a second close_whole or an abandon_whole cannot close
  // it again.
  f.file = nullptr;
  const bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0;
  int e = errno;
  if (f.standard_output) {
    if (!flushed) {
      cannot_write(err, program, "-", e);
    }
    return flushed;
  }
  // The first failure names the reason: the flush's, the close's, or the
  // renaming's.
  const bool closed = std::fclose(file) == 0;
  // After a failed flush neither branch runs: e keeps the flush's reason, and the incomplete file
  // is never renamed over the old one.
  if (flushed && !closed) {
    e = errno;
  } else if (flushed) {
    // Renamed only after the close, as Windows does not rename a file that is still open this way.
    if (replace_file(f.temp, f.name) == 0) {
      return true;
    }
    e = errno;
  }
  remove_file(f.temp);
  cannot_write(err, program, f.name, e);
  return false;
}

void abandon_whole(WholeFile& f) {
  if (f.file != nullptr && !f.standard_output) {
    std::fclose(f.file);
    remove_file(f.temp);
  }
  f.file = nullptr;
}

}  // namespace numdemo
