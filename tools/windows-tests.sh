#!/usr/bin/env bash
# Cross-builds both programs and the unit tests for Windows with mingw-w64
# (the windows preset) and runs them under Wine:
#   tools/windows-tests.sh
# 1. Checks that the .exe files need no DLL but the system's.
# 2. Runs the unit tests, cross-built, through Wine (ctest --preset windows).
# 3. Runs the Linux build's end-to-end tests against the .exe files through
#    Wine, comparing standard output and standard error after CR LF -> LF,
#    the line ends that Windows text mode writes.
# Needs g++-mingw-w64-x86-64, wine and googletest (GoogleTest's sources).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib/wine.sh

# The Linux build's end-to-end tests, which run the .exe files below.
cmake --preset test >/dev/null
cmake --build --preset test >/dev/null
cmake --preset windows >/dev/null
cmake --build --preset windows >/dev/null
exe=("$PWD/build/windows/lsqpoly/lsqpoly.exe" "$PWD/build/windows/odestep/odestep.exe")

system_dlls='^(KERNEL32|msvcrt)\.dll$'
for f in "${exe[@]}"; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$f" | sed -n 's/^[[:space:]]*DLL Name: //p')
  if grep -qvE "$system_dlls" <<<"$dlls"; then
    echo "windows: $(basename "$f") needs more than system DLLs:" $dlls >&2
    exit 1
  fi
  echo "windows: $(basename "$f") needs only" $dlls
done

start=$SECONDS
wine_start "${exe[1]}"
echo "windows: Wine ready in $((SECONDS - start)) s"

# Wine itself now and then loses a run's output on a loaded machine (a
# program that never fails without a message exits 1 in silence, a unit
# test fails in 0.00 s with nothing printed): a test that fails is run once
# more, and a fault fails it both times.
ctest --preset windows --repeat until-pass:2 --output-on-failure >build/windows/unit.log 2>&1 || {
  tail -n 40 build/windows/unit.log >&2
  echo "windows: the unit tests fail under Wine" >&2
  exit 1
}
echo "windows: unit tests through Wine: $(grep -E 'tests passed' build/windows/unit.log)"
LSQPOLY_BIN=${exe[0]} ODESTEP_BIN=${exe[1]} TEST_WRAPPER=wine TEST_CRLF=1 \
  ctest --test-dir build/test -L e2e -j "$(nproc)" --repeat until-pass:2 --output-on-failure \
  >build/windows/e2e.log 2>&1 || {
    tail -n 40 build/windows/e2e.log >&2
    echo "windows: the end-to-end tests fail against the .exe files" >&2
    exit 1
  }
echo "windows: end-to-end tests through Wine: $(grep -E 'tests passed' build/windows/e2e.log)"
