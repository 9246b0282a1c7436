// The test helper that runs the programs: what it opens, it closes, also
// when it cannot start a child.

#include "process.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

// The descriptors this process has open.
int open_descriptors() {
  std::error_code error;
  std::filesystem::directory_iterator d("/proc/self/fd", error);
  if (error) {
    return -1;
  }
  return static_cast<int>(
      std::distance(d, std::filesystem::directory_iterator()));
}

TEST(Child, ClosesWhatItOpenedWhenItThrows) {
  const int before = open_descriptors();
  ASSERT_GT(before, 0);
  for (const char* missing : {"/nonexistent/in", "/nonexistent/out"}) {
    const bool input = std::string(missing).find("in") != std::string::npos;
    EXPECT_THROW(Child("/bin/true", {}, input ? "" : missing, false,
                       input ? missing : "", -1, kTerminalOutput),
                 std::runtime_error);
  }
  EXPECT_EQ(open_descriptors(), before);
}

}  // namespace
