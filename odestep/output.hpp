// Checking that what the program wrote reached its destination.
#pragma once

#include <cstdio>

namespace odestep {

// Flushes out and checks its error flag. A failed write is reported as one
// line "odestep: cannot write WHAT: REASON" on err, REASON from errno
// (which the caller clears before its first write, since a C library may
// fail at the first write rather than at the flush). Returns true when
// everything written reached out.
bool output_written(std::FILE* out, std::FILE* err, const char* what);

}  // namespace odestep
