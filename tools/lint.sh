#!/usr/bin/env bash
# Static checks: clang-format, clang-tidy and cppcheck over every source.
#   tools/lint.sh
# Needs the compile commands of the test and fuzz presets (configured here
# when missing).
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(git ls-files '*.cpp' '*.hpp')
mapfile -t programs < <(printf '%s\n' "${sources[@]}" | grep -E '^(common|lsqpoly|odestep|tests|studies|bench)/.*\.cpp$')
failed=0

echo "== clang-format"
clang-format --dry-run --Werror "${sources[@]}" || failed=1

echo "== clang-tidy"
[ -f build/test/compile_commands.json ] || cmake --preset test >/dev/null
[ -f build/fuzz/compile_commands.json ] || cmake --preset fuzz >/dev/null
jobs=$(nproc)
run-clang-tidy -quiet -j "$jobs" -p build/test "${programs[@]/#/$PWD/}" >build/tidy.log 2>&1 || failed=1
run-clang-tidy -quiet -j "$jobs" -p build/fuzz "$PWD/fuzz/" >>build/tidy.log 2>&1 || failed=1
grep -E '(warning|error):' build/tidy.log || echo "clang-tidy: clean"

echo "== cppcheck"
# unusedStructMember: the tests' case tables are read through GoogleTest's
# GetParam(), which cppcheck does not follow.
cppcheck --enable=warning,style,performance,portability --std=c++20 \
  --language=c++ --library=googletest --library=posix --inline-suppr \
  --error-exitcode=1 --quiet --suppress=missingIncludeSystem \
  --suppress='unusedStructMember:tests/*' \
  -I lsqpoly -I odestep -I common -I tests -I studies lsqpoly odestep common tests fuzz studies bench &&
  echo "cppcheck: clean" || failed=1

exit $failed
