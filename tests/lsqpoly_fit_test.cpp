// The run of a fit as a whole, on streams of the test's own.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "fit.hpp"

namespace lsqpoly {

namespace {

#ifdef __GLIBC__

// A stream that takes the first budget bytes written to it and refuses
// every write beyond them, counting the writes it refused; what it took is
// kept when keep is set.
struct Refusing {
  std::size_t budget = 0;
  std::size_t taken = 0;
  int refused = 0;
  bool keep = false;
  std::string text;
};

ssize_t refuse(void* cookie, const char* data, const std::size_t size) {
  auto& r = *static_cast<Refusing*>(cookie);
  if (r.taken + size > r.budget) {
    r.refused++;
    errno = ENOSPC;
    return -1;
  }
  r.taken += size;
  if (r.keep) {
    r.text.append(data, size);
  }
  return static_cast<ssize_t>(size);
}

// The explanation of 3,000 points (about 250 KB) fitted with the given
// degree into a stream that refuses every write beyond budget bytes: the
// status and the messages the run gave, and the writes refused.
struct Refused {
  int status;
  int refused;
  std::string err;
  std::string text;  // what the stream took, when kept
};

constexpr int kExplainedPoints = 3000;

Refused explain_into(const std::size_t budget, const int degree,
                     const bool keep = false) {
  std::FILE* in = std::tmpfile();
  for (int k = 0; k < kExplainedPoints; k++) {
    std::fprintf(in, "%d.25,%d.5\n", k, 3 * k + 1);
  }
  std::rewind(in);
  Refusing refusing;
  refusing.budget = budget;
  refusing.keep = keep;
  cookie_io_functions_t io{};
  io.write = refuse;
  std::FILE* out = fopencookie(&refusing, "w", io);
  std::FILE* err = std::tmpfile();
  FitOptions options;
  options.explain = true;
  options.input.degree = degree;
  const auto storage = std::make_unique<FitStorage>();
  const std::unique_ptr<PointArrays> points(new PointArrays);
  storage->points = points.get();
  Refused r{run_fit(in, out, err, options, *storage), 0, "", ""};
  std::fclose(out);
  r.refused = refusing.refused;
  r.text = refusing.text;
  std::rewind(err);
  for (int c = std::getc(err); c != EOF; c = std::getc(err)) {
    r.err += static_cast<char>(c);
  }
  std::fclose(in);
  std::fclose(err);
  return r;
}

// The explanation stops formatting at its first failed write and the run
// says so, and only so, rather than going on to the end of the explanation
// and the coefficients: the stream is tried a few times, not once for every
// buffer of the text. The write fails in the list of the data, in the table
// of residuals at the end, and at degree 10 before the 60 KB of the normal
// equations and the inversion, of a fit that would be warned about.
TEST(RunFit, ExplanationStopsAtTheFirstFailedWrite) {
  if (kMaxPoints < kExplainedPoints || kMaxDegree < 10) {
    GTEST_SKIP() << "needs a build that takes 3,000 points and degree 10";
  }
  const Refused whole = explain_into(SIZE_MAX, 1, true);
  ASSERT_EQ(whole.status, 0);
  const std::size_t residuals = whole.text.find("The fit at each point:\n");
  ASSERT_NE(residuals, std::string::npos);
  ASSERT_GT(whole.text.size(), residuals + 100000);
  struct Case {
    std::size_t budget;
    int degree;
  };
  for (const Case c : {Case{0, 1}, Case{residuals + 50000, 1}, Case{0, 10}}) {
    const Refused r = explain_into(c.budget, c.degree);
    EXPECT_EQ(r.status, 1) << c.budget << ", degree " << c.degree;
    EXPECT_LE(r.refused, 3) << c.budget << ", degree " << c.degree;
    EXPECT_EQ(r.err,
              "lsqpoly: cannot write the result: No space left on device\n")
        << c.budget << ", degree " << c.degree;
  }
}

#endif

}  // namespace

}  // namespace lsqpoly
