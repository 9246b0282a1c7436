// The run of a fit as a whole, on streams of the test's own.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "fit.hpp"

namespace lsqpoly {

namespace {

#ifdef __GLIBC__

// A stream every write to which fails, counting the writes tried.
struct Refusing {
  int writes = 0;
};

ssize_t refuse(void* cookie, const char* /*data*/, std::size_t /*size*/) {
  static_cast<Refusing*>(cookie)->writes++;
  errno = ENOSPC;
  return -1;
}

// The explanation of 200,000 points (some megabytes) into a stream that
// refuses its first write: the run stops formatting at the failure and
// says so, rather than going on to the end of the explanation, so that the
// stream is tried a few times, not once for every buffer of the text.
TEST(RunFit, ExplanationStopsAtTheFirstFailedWrite) {
  constexpr int kPoints = 200000;
  std::FILE* in = std::tmpfile();
  ASSERT_NE(in, nullptr);
  for (int k = 0; k < kPoints; k++) {
    std::fprintf(in, "%d.25,%d.5\n", k, 3 * k + 1);
  }
  std::rewind(in);
  Refusing refusing;
  cookie_io_functions_t io{};
  io.write = refuse;
  std::FILE* out = fopencookie(&refusing, "w", io);
  ASSERT_NE(out, nullptr);
  std::FILE* err = std::tmpfile();
  ASSERT_NE(err, nullptr);
  FitOptions options;
  options.explain = true;
  options.input.degree = 1;
  const auto storage = std::make_unique<FitStorage>();
  EXPECT_EQ(run_fit(in, out, err, options, *storage), 1);
  EXPECT_LE(refusing.writes, 3);
  std::rewind(err);
  char line[200] = "";
  ASSERT_NE(std::fgets(line, sizeof line, err), nullptr);
  EXPECT_EQ(std::string(line),
            "lsqpoly: cannot write the result: No space left on device\n");
  EXPECT_EQ(std::fgets(line, sizeof line, err), nullptr) << line;
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
}

#endif

}  // namespace

}  // namespace lsqpoly
