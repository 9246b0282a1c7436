#!/usr/bin/env bash
# Static checks: clang-format, clang-tidy and cppcheck.
#   tools/lint.sh [-j N] [FILE]...
# With no FILE, over every source, those git does not know yet included;
# with FILEs, over those (clang-tidy over the .cpp among them, and over the
# .cpp beside a header among them). -j N sets the jobs of clang-tidy
# (default: every core). Needs the compile commands of the test and fuzz
# presets (configured here when missing).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
files=()
while (($#)); do
  case $1 in
    -j) jobs=$2; shift ;;
    -j*) jobs=${1#-j} ;;
    *) files+=("$1") ;;
  esac
  shift
done
if ((${#files[@]} == 0)); then
  mapfile -t sources < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.hpp' | sort -u)
else
  mapfile -t sources < <(printf '%s\n' "${files[@]}" | grep -E '\.(cpp|hpp)$' | while read -r f; do
    [ -f "$f" ] && echo "$f"; done | sort -u)
fi
if ((${#sources[@]} == 0)); then
  echo "lint: no C++ sources to check"
  exit 0
fi
# What clang-tidy reads: the programs' .cpp, and for a header the .cpp of
# the same name beside it, which includes it.
mapfile -t programs < <(for f in "${sources[@]}"; do
    case $f in *.hpp) [ -f "${f%.hpp}.cpp" ] && echo "${f%.hpp}.cpp" ;; *) echo "$f" ;; esac
  done | grep -E '^(common|lsqpoly|odestep|tests|studies|bench)/.*\.cpp$' | sort -u || true)
fuzz=0
printf '%s\n' "${sources[@]}" | grep -q '^fuzz/' && fuzz=1
((${#files[@]})) || fuzz=1
failed=0

echo "== clang-format"
clang-format --dry-run --Werror "${sources[@]}" || failed=1

echo "== clang-tidy"
mkdir -p build
: >build/tidy.log
# A file found clean is remembered by a digest of all it reads
# (tools/lib/tidy.py), and not checked again until that changes.
if ((${#programs[@]})); then
  [ -f build/test/compile_commands.json ] || cmake --preset test >/dev/null
  python3 tools/lib/tidy.py -p build/test -j "$jobs" "${programs[@]/#/$PWD/}" || failed=1
fi
if ((fuzz)); then
  [ -f build/fuzz/compile_commands.json ] || cmake --preset fuzz >/dev/null
  mapfile -t fuzzers < <(ls fuzz/*.cpp)
  python3 tools/lib/tidy.py -p build/fuzz -j "$jobs" "${fuzzers[@]/#/$PWD/}" || failed=1
fi
grep -E '(warning|error):' build/tidy.log || true

echo "== cppcheck"
# unusedStructMember: the tests' case tables are read through GoogleTest's
# GetParam(), which cppcheck does not follow.
# A header alone would show its structs' members as unused: a subset is
# checked through the .cpp files that include them.
if ((${#files[@]} == 0)); then
  targets=(lsqpoly odestep common tests fuzz studies bench)
else
  mapfile -t targets < <(for f in "${sources[@]}"; do
      case $f in *.hpp) [ -f "${f%.hpp}.cpp" ] && echo "${f%.hpp}.cpp" ;; *) echo "$f" ;; esac
    done | sort -u)
fi
if ((${#targets[@]} == 0)); then
  echo "cppcheck: no .cpp to check"
else
  cppcheck --enable=warning,style,performance,portability --std=c++20 \
    --language=c++ --library=googletest --library=posix --inline-suppr \
    --error-exitcode=1 --quiet --suppress=missingIncludeSystem \
    --suppress='unusedStructMember:tests/*' -j "$jobs" \
    -I lsqpoly -I odestep -I common -I tests -I studies "${targets[@]}" &&
    echo "cppcheck: clean" || failed=1
fi

exit $failed
