// Unit tests of reading the data set where the end-to-end tests cannot
// reach: a read that fails after part of the input has arrived.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "capture.hpp"
#include "input.hpp"

namespace lsqpoly {

#ifdef __GLIBC__

namespace {

// A stream that yields text and then fails with EIO.
struct Failing {
  std::string text;
  std::size_t at = 0;
};

ssize_t failing_read(void* cookie, char* buf, std::size_t size) {
  auto* f = static_cast<Failing*>(cookie);
  if (f->at == f->text.size()) {
    errno = EIO;
    return -1;
  }
  const std::size_t n = std::min(size, f->text.size() - f->at);
  std::copy_n(f->text.data() + f->at, n, buf);
  f->at += n;
  return static_cast<ssize_t>(n);
}

// What read_input reports on text followed by a read error.
std::string report(const std::string& text, bool& ok) {
  Failing f{text};
  cookie_io_functions_t io{};
  io.read = failing_read;
  std::FILE* in = fopencookie(&f, "r", io);
  double x[4] = {};
  double y[4] = {};
  int n = 0;
  int m = 0;
  std::string err = captured(
      [&](std::FILE* e) { ok = read_input(in, e, {}, 4, x, y, n, m); });
  std::fclose(in);
  return err;
}

// Wherever the input breaks off, the read error is named: before a number,
// between x and its comma, and right after the degree, which may have been
// cut short.
TEST(ReadInput, ReadErrorIsNotTheEndOfInput) {
  for (const char* text : {"", "2\n", "2\n0,1\n1", "1\n0,1\n0"}) {
    bool ok = true;
    EXPECT_EQ(report(text, ok),
              "lsqpoly: cannot read the input: Input/output error\n")
        << "after \"" << text << "\"";
    EXPECT_FALSE(ok) << "after \"" << text << "\"";
  }
}

// A degree followed by white space is whole: what fails after it is never
// read.
TEST(ReadInput, ErrorAfterTheDegreeIsNotRead) {
  bool ok = false;
  EXPECT_EQ(report("1\n0,1\n0\n", ok), "");
  EXPECT_TRUE(ok);
}

}  // namespace

#endif

}  // namespace lsqpoly
