/*
 * Flushes the stream before testing it, so that buffered output that fails only now is reported
 * along with earlier write errors.
 */
#include "output.hpp"

#include <cerrno>
#include <cstring>

namespace lsqpoly {

bool output_written(std::FILE* out, std::FILE* err, const char* what) {
  if (std::fflush(out) == 0 && std::ferror(out) == 0) {
    return true;
  }
  const int e = errno;
  std::fprintf(err, "lsqpoly: cannot write %s: %s\n", what,
               e != 0 ? std::strerror(e) : "write error");
  return false;
}

}  // namespace lsqpoly
