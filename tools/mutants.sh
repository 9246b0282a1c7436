#!/usr/bin/env bash
# Plants the faults listed in tools/mutants.txt one at a time and checks
# that the test suite catches each:
#   tools/mutants.sh [LIST]
# Works on a scratch copy of the tree in build/mutants: builds it once, then
# for each entry replaces the snippet, rebuilds incrementally, runs the tests
# (stopping at the first failure) and restores the file.
#
# Fails when a fault that is not marked as unable to change behaviour
# survives, when a snippet does not match its file exactly once, or when a
# fault does not compile, so that the list is kept with the code.
set -euo pipefail
cd "$(dirname "$0")/.."
list=${1:-tools/mutants.txt}
shopt -u patsub_replacement 2>/dev/null || true

work=$PWD/build/mutants
src=$work/src
bld=$work/build
jobs=$(nproc)
# A fault that stops the output makes a test wait for its patience; a fault
# that loops forever meets ctest's timeout.
export TEST_PATIENCE_MS=3000
timeout=60

rm -rf "$src"
mkdir -p "$src"
tar --exclude=./build --exclude=./.git -cf - . | tar -xf - -C "$src"
cmake -S "$src" -B "$bld" -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON \
  -DBUILD_STUDIES=ON -DWARNINGS_AS_ERRORS=OFF >"$work/configure.log"
cmake --build "$bld" -j "$jobs" >"$work/build.log" 2>&1 ||
  { tail -n 20 "$work/build.log" >&2; echo "mutants: the unchanged tree does not build" >&2; exit 1; }
ctest --test-dir "$bld" -j "$jobs" --timeout "$timeout" >"$work/baseline.log" 2>&1 ||
  { tail -n 20 "$work/baseline.log" >&2; echo "mutants: the tests fail without a fault" >&2; exit 1; }

killed=0
survived=0
equivalent=0
broken=0
start=$SECONDS

# try ENTRY FILE FIND REPLACE REASON: plants one fault and reports it.
try() {
  local entry=$1 file=$2 find=$3 replace=$4 reason=$5
  local path="$src/$file" content rest mutated verdict
  if [ ! -f "$path" ]; then
    echo "mutants: entry $entry: no file $file" >&2
    broken=$((broken + 1))
    return
  fi
  content=$(cat "$path"; printf x)
  content=${content%x}
  rest=${content#*"$find"}
  if [ "$rest" = "$content" ] || [[ $rest == *"$find"* ]]; then
    echo "mutants: entry $entry: the snippet does not match $file exactly once: $find" >&2
    broken=$((broken + 1))
    return
  fi
  mutated=${content/"$find"/"$replace"}
  cp -p "$path" "$work/original"
  printf '%s' "$mutated" >"$path"
  if ! cmake --build "$bld" -j "$jobs" >"$work/mutant.log" 2>&1; then
    verdict="does not compile"
    broken=$((broken + 1))
  elif ctest --test-dir "$bld" -j "$jobs" --timeout "$timeout" --stop-on-failure \
        >"$work/mutant.log" 2>&1; then
    if [ -n "$reason" ]; then
      verdict="survives, as marked: $reason"
      equivalent=$((equivalent + 1))
    else
      verdict="SURVIVES"
      survived=$((survived + 1))
    fi
  else
    verdict="killed by $(grep -m1 -oE '[0-9]+ - [^ ]+' "$work/mutant.log" | sed 's/^[0-9]* - //' || echo 'a failed test')"
    [ -z "$reason" ] || verdict="$verdict (marked as unable to change behaviour: check the reason)"
    killed=$((killed + 1))
  fi
  cp "$work/original" "$path"
  touch "$path"
  printf 'mutant %3d  %-28s %s\n' "$entry" "$file" "$verdict"
}

entry=0
file=""
find=""
replace=""
reason=""
have_find=0
have_replace=0
flush() {
  if ((have_find)); then
    ((have_replace)) || { echo "mutants: entry $entry has no + line" >&2; broken=$((broken + 1)); }
    ((have_replace)) && try "$entry" "$file" "$find" "$replace" "$reason"
  fi
  have_find=0
  have_replace=0
  reason=""
}
nl=$'\n'
while IFS= read -r line || [ -n "$line" ]; do
  case $line in
    '@ '*)
      flush
      entry=$((entry + 1))
      file=${line#@ }
      ;;
    '- '*)
      find=${line#- }
      find=${find//<NL>/$nl}
      have_find=1
      ;;
    '+'*)
      replace=${line#+}
      replace=${replace# }
      replace=${replace//<NL>/$nl}
      have_replace=1
      ;;
    '= '*) reason=${line#= } ;;
    '#'* | '') ;;
    *)
      echo "mutants: cannot read this line of $list: $line" >&2
      broken=$((broken + 1))
      ;;
  esac
done <"$list"
flush
# Leave the scratch build as the tree is.
cmake --build "$bld" -j "$jobs" >/dev/null 2>&1 || true

echo "mutants: $entry planted in $((SECONDS - start)) s: $killed killed, $equivalent marked as unable to change behaviour, $survived surviving, $broken entries broken"
[ "$survived" -eq 0 ] && [ "$broken" -eq 0 ]
