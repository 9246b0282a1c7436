// The test helper that runs the programs: what it opens, it closes, also
// when it cannot start a child.

#include "process.hpp"

#include <dirent.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// The descriptors this process has open.
int open_descriptors() {
  int count = 0;
  DIR* d = opendir("/proc/self/fd");
  if (d == nullptr) {
    return -1;
  }
  while (readdir(d) != nullptr) {
    count++;
  }
  closedir(d);
  return count;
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
