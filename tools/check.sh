#!/usr/bin/env bash
# The fast gates, to run before submitting a change:
#   tools/check.sh [-j N] [--base REV]
# Needs no root and installs nothing (the packages are those of
# docs/development.md). For the files that differ from REV (by default the
# upstream branch, else HEAD) in the work tree, files git does not know yet
# included, it runs: clang-format, clang-tidy and cppcheck on them; every
# planted fault's snippet matched against its file; the test preset built
# and run; the README's commands and the manual pages; and the planted
# faults of the changed files. -j N sets the jobs of every step (default:
# every core). Stops at the first gate that fails.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
base=""
while (($#)); do
  case $1 in
    -j) jobs=$2; shift ;;
    -j*) jobs=${1#-j} ;;
    --base) base=$2; shift ;;
    *) echo "check: unknown argument $1 (tools/check.sh [-j N] [--base REV])" >&2; exit 2 ;;
  esac
  shift
done
base=${base:-$(git rev-parse -q --verify '@{upstream}' 2>/dev/null || git rev-parse HEAD)}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs CTEST_PARALLEL_LEVEL=$jobs
command -v ninja >/dev/null && export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
mapfile -t changed < <({ git diff --name-only "$base"; git ls-files --others --exclude-standard; } |
  sort -u | while read -r f; do [ -f "$f" ] && echo "$f"; done)
echo "check: ${#changed[@]} files changed since $(git rev-parse --short "$base"), $jobs jobs"

start=$SECONDS
gate() {
  echo "== $* ($((SECONDS - start)) s)"
}

gate "static checks of the changed files"
if ((${#changed[@]})); then
  tools/lint.sh -j "$jobs" "${changed[@]}"
else
  echo "lint: nothing changed"
fi
gate "planted faults' snippets"
tools/mutants.sh --match
gate "tests (g++ -O0)"
cmake --workflow --preset test
gate "the README's commands"
tools/check-readme.sh build/test
gate "manual pages"
tools/check-man.sh
gate "planted faults of the changed files"
tools/mutants.sh --changed "$base" -j "$jobs"
echo "check: passed in $((SECONDS - start)) s"
