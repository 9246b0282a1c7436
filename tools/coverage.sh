#!/usr/bin/env bash
# Branch coverage of the two programs by the test suite:
#   tools/coverage.sh
# Builds and runs the tests of the coverage preset (gcc's --coverage), then
# has gcovr report, for lsqpoly/, odestep/ and common/, the lines and
# branches the tests run and, file by file, the lines whose branches some
# test never takes: what no planted fault can show. The report is also
# left in build/coverage.txt. Needs gcovr (Debian: apt-get install gcovr).
set -euo pipefail
cd "$(dirname "$0")/.."

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
# gcc writes the paths of the build into the coverage notes of each object,
# which a compiler cache would hand to another clone.
export CCACHE_DISABLE=1
# Counts of an earlier run would add to this one's. The tests run one at a
# time: programs that many tests start at once, or kill, could otherwise
# leave a count file half written.
# (CTEST_PARALLEL_LEVEL, as CI sets it, would outweigh the preset's one job.)
find build/coverage -name '*.gcda' -delete 2>/dev/null || true
CTEST_PARALLEL_LEVEL=1 cmake --workflow --preset coverage >build/coverage.log 2>&1 ||
  { tail -n 30 build/coverage.log >&2; echo "coverage: the tests fail" >&2; exit 1; }
# Branches the compiler adds for exceptions and for code it proves
# unreachable are no branches of the source. The counts are looked for in
# build/coverage alone (Wine's prefix under build/ links to /). A program
# that a test kills while it writes its counts leaves them inconsistent,
# which gcov shows as a negative count: such a line is left out of the
# report.
gcovr --root . --object-directory build/coverage --gcov-ignore-parse-errors \
  --exclude-directories 'build/coverage/CMakeFiles' \
  --filter 'lsqpoly/' --filter 'odestep/' --filter 'common/' \
  --exclude-throw-branches --exclude-unreachable-branches \
  --branches --txt build/coverage.txt --print-summary build/coverage
cat build/coverage.txt
