#!/usr/bin/env bash
# Plants the faults listed in tools/mutants/ one at a time and checks that
# the test suite catches each:
#   tools/mutants.sh [--match] [--changed [BASE]] [-j N] [LIST]...
# Each source file's faults are listed beside its path under tools/mutants/
# (lsqpoly/input.cpp's in tools/mutants/lsqpoly/input.cpp.txt; the format
# is in tools/mutants/README.md). With no LIST, every list is run;
# --changed runs the lists of the source files that differ from BASE (by
# default the upstream branch, else HEAD) in the work tree, untracked
# files included; --match only checks that every snippet matches its file
# exactly once, in a second, and builds nothing. -j N sets the jobs of the
# builds and the snapshots tested at once (default: every core).
#
# Works on a scratch copy of the tree in build/mutants, kept from one run to
# the next: its build tree is configured once and rebuilt incrementally.
# For each entry it replaces the snippet, rebuilds only the targets the
# fault's program needs, copies them into a snapshot and restores the file;
# the snapshot's tests then run in the background while the next fault is
# built. Several snapshots are tested at once, for the tests mostly wait on
# the programs they start. Each snapshot runs the tests of the program the
# fault is in, the fastest first, and stops at the first failure; the
# study of the bound, last, is built only for a fault that reaches it.
#
# A fault marked as unable to change behaviour ("= reason") is only
# matched, not built or tested, unless MUTANTS_MARKED=test.
#
# Fails when a fault that is not marked as unable to change behaviour
# survives, when a snippet does not match its file exactly once, or when a
# fault does not compile, so that the lists are kept with the code.
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -u patsub_replacement 2>/dev/null || true

match_only=0
changed=0
base=""
jobs=$(nproc)
lists=()
while (($#)); do
  case $1 in
    --match) match_only=1 ;;
    --changed)
      changed=1
      if (($# > 1)) && [[ $2 != -* ]] && git rev-parse -q --verify "$2^{commit}" >/dev/null; then
        base=$2
        shift
      fi
      ;;
    -j) jobs=$2; shift ;;
    -j*) jobs=${1#-j} ;;
    -*) echo "mutants: unknown option $1" >&2; exit 2 ;;
    *) lists+=("$(realpath --relative-to=. "$1")") ;;
  esac
  shift
done
if ((changed)); then
  base=${base:-$(git rev-parse -q --verify '@{upstream}' 2>/dev/null || git rev-parse HEAD)}
  while IFS= read -r f; do
    [ -f "tools/mutants/$f.txt" ] && lists+=("tools/mutants/$f.txt")
    # A changed list is run too.
    [[ $f == tools/mutants/*.txt ]] && [ -f "$f" ] && lists+=("$f")
  done < <({ git diff --name-only "$base"; git ls-files --others --exclude-standard; } | sort -u)
  if ((${#lists[@]} == 0)); then
    echo "mutants: no list of planted faults for the files changed since $(git rev-parse --short "$base")"
    exit 0
  fi
  mapfile -t lists < <(printf '%s\n' "${lists[@]}" | sort -u)
elif ((${#lists[@]} == 0)); then
  mapfile -t lists < <(find tools/mutants -name '*.txt' | sort)
fi

# The source file a list's faults are planted in.
list_source() {
  local f=${1#tools/mutants/}
  echo "${f%.txt}"
}

# --match: every snippet of every list, against its file.
if ((match_only)); then
  nl=$'\n'
  bad=0
  total=0
  for list in "${lists[@]}"; do
    file=$(list_source "$list")
    if [ ! -f "$file" ]; then
      echo "mutants: $list: no such file as $file" >&2
      bad=$((bad + 1))
      continue
    fi
    content=$(cat "$file"; printf x)
    content=${content%x}
    n=0
    while IFS= read -r line || [ -n "$line" ]; do
      n=$((n + 1))
      [[ $line == '- '* ]] || continue
      total=$((total + 1))
      find=${line#- }
      find=${find//<NL>/$nl}
      rest=${content#*"$find"}
      if [ "$rest" = "$content" ] || [[ $rest == *"$find"* ]]; then
        echo "mutants: $list:$n: the snippet does not match $file exactly once: ${line#- }" >&2
        bad=$((bad + 1))
      fi
    done <"$list"
  done
  echo "mutants: $total snippets in ${#lists[@]} lists, $bad not matching exactly once"
  exit $((bad > 0))
fi
work=$PWD/build/mutants
src=$work/src
bld=$work/build
runs=$work/runs
parallel=$((4 * jobs + 4))
((parallel <= 12)) || parallel=12
# A fault that stops the output makes a test wait for its patience, and
# each pause a test watches costs its quiet time; a fault that loops
# forever meets the timeout of its test program.
export TEST_PATIENCE_MS=3000
export TEST_QUIET_MS=60
timeout=60
start=$SECONDS
killed=0
survived=0
equivalent=0
broken=0
declare -A entry_file entry_find entry_replace entry_reason entry_state entry_where entry_key

entry=0
file=""
find=""
replace=""
reason=""
where=""
have_find=0
have_replace=0
flush() {
  if ((have_find)); then
    if ((have_replace)); then
      entry_where[$entry]=$where
      entry_file[$entry]=$file
      entry_find[$entry]=$find
      entry_replace[$entry]=$replace
      entry_reason[$entry]=$reason
    else
      echo "mutants: $where has no + line" >&2
      broken=$((broken + 1))
    fi
  fi
  have_find=0
  have_replace=0
  reason=""
}
nl=$'\n'
for list in "${lists[@]}"; do
  file=$(list_source "$list")
  n=0
  while IFS= read -r line || [ -n "$line" ]; do
    n=$((n + 1))
    case $line in
      '- '*)
        flush
        entry=$((entry + 1))
        where=$list:$n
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
        echo "mutants: cannot read $list:$n: $line" >&2
        broken=$((broken + 1))
        ;;
    esac
  done <"$list"
  flush
done

# A fault's verdict is remembered once it was killed, under the user's
# cache folder, by a digest of the fault and of every file of the tree
# that the builds and the tests read (all but the notes and the lists):
# the same fault in the same tree is killed by the same test, so a run of
# the tree as it was already tested here plants none of its faults again.
# A survivor, a broken entry and a marked one are never remembered.
remembered_dir=${XDG_CACHE_HOME:-$HOME/.cache}/numdemo/mutants
mkdir -p "$remembered_dir"
tree=$({ git ls-files --cached --others --exclude-standard; } | sort -u |
  grep -vE '(\.md$|^docs/|^tools/mutants/)' | while IFS= read -r f; do
    [ -f "$f" ] && printf '%s %s\n' "$(sha256sum <"$f" | cut -c1-64)" "$f"
  done | sha256sum | cut -c1-64)
remembered=0
to_test=0
for ((e = 1; e <= entry; e++)); do
  entry_key[$e]=$(printf '%s\0%s\0%s\0%s' "$tree" "${entry_file[$e]}" \
    "${entry_find[$e]}" "${entry_replace[$e]}" | sha256sum | cut -c1-64)
  if [ -z "${entry_reason[$e]}" ] && [ -f "$remembered_dir/${entry_key[$e]}" ]; then
    entry_state[$e]=remembered
    remembered=$((remembered + 1))
  elif [ -z "${entry_reason[$e]}" ] || [ "${MUTANTS_MARKED:-}" = test ]; then
    to_test=$((to_test + 1))
  fi
done
# Nothing to plant: the snippets are still matched, and the verdicts told.
if ((to_test == 0)); then
  tools/mutants.sh --match "${lists[@]}" >/dev/null || { tools/mutants.sh --match "${lists[@]}"; exit 1; }
  for ((e = 1; e <= entry; e++)); do
    if [ "${entry_state[$e]:-}" = remembered ]; then
      printf 'mutant %-40s %s (remembered)\n' "${entry_where[$e]}" "$(cat "$remembered_dir/${entry_key[$e]}")"
    else
      printf 'mutant %-40s not tested, as marked: %s\n' "${entry_where[$e]}" "${entry_reason[$e]}"
    fi
  done
  echo "mutants: $entry from ${#lists[@]} lists, each killed in this same tree before or marked: $remembered killed, $((entry - remembered)) marked as unable to change behaviour, 0 surviving, 0 entries broken"
  exit 0
fi

# The scratch copy takes the tree's files by their contents: a file that
# differs is copied with the time of the copy, so that the build sees it
# changed even when its own time is older than the objects (a checkout of
# an older version, a copy that kept its time); a file gone from the tree
# goes from the copy.
stage=$work/stage
rm -rf "$stage"
mkdir -p "$stage" "$src"
tar --exclude=./build --exclude=./.git -cf - . | tar -xf - -C "$stage"
(cd "$stage" && find . -type f) | while IFS= read -r f; do
  if ! cmp -s "$stage/$f" "$src/$f"; then
    mkdir -p "$(dirname "$src/$f")"
    cp "$stage/$f" "$src/$f"
  fi
done
(cd "$src" && find . -type f) | while IFS= read -r f; do
  [ -e "$stage/$f" ] || rm -f "$src/$f"
done
rm -rf "$stage"
# A run that stopped before its last build left objects built from faults,
# newer than the files the copy has just restored: those files are rebuilt.
if [ -f "$work/planted" ]; then
  sort -u "$work/planted" | while IFS= read -r f; do touch "$src/$f"; done
fi
# No optimisation and no debug information: the fastest builds, with the
# assertions of a debug build, and reads beyond an array that crash, where
# optimised code may not. Ninja, where installed, rebuilds a fault in a
# fraction of the time make takes to find what to rebuild.
generator="Unix Makefiles"
! command -v ninja >/dev/null || generator=Ninja
# GoogleTest's header, precompiled, halves the rebuilds of a fault in a
# header.
grep -qsx "CMAKE_GENERATOR:INTERNAL=$generator" "$bld/CMakeCache.txt" &&
  grep -qsx "CMAKE_CXX_FLAGS:STRING=" "$bld/CMakeCache.txt" &&
  grep -qsx "TEST_PRECOMPILED_HEADERS:BOOL=ON" "$bld/CMakeCache.txt" || rm -rf "$bld"
[ -f "$bld/CMakeCache.txt" ] ||
  cmake -S "$src" -B "$bld" -G "$generator" -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS= \
    -DBUILD_TESTING=ON -DBUILD_STUDIES=ON -DWARNINGS_AS_ERRORS=OFF \
    -DTEST_PRECOMPILED_HEADERS=ON >"$work/configure.log"
cmake --build "$bld" -j "$jobs" >"$work/build.log" 2>&1 ||
  { tail -n 20 "$work/build.log" >&2; echo "mutants: the unchanged tree does not build" >&2; exit 1; }

# The test programs of each part, the fastest first, and the targets a
# fault in that part rebuilds.
# The order is that of the faults each catches for the time it takes: the
# unit tests of the solve and the end-to-end cases catch most in
# milliseconds; the console tests wait seconds on the pauses they watch,
# and the study of the bound computes for seconds.
# The study comes last, and its program is built only for a fault that
# every test before it lets through (study_for).
lsqpoly_unit="tests/lsqpoly_verdict_tests tests/args_tests
  tests/lsqpoly_cli_tests tests/explain_tests tests/lsqpoly_tests
  tests/lsqpoly_files_tests tests/console_tests tests/plot_tests"
lsqpoly_tests="$lsqpoly_unit study-check"
odestep_tests="tests/odestep_tests tests/args_tests tests/explain_tests
  tests/odestep_cli_tests tests/odestep_steps_tests tests/odestep_problem_tests
  tests/console_tests tests/plot_tests"
all_tests="$lsqpoly_unit tests/odestep_tests tests/odestep_cli_tests
  tests/odestep_steps_tests tests/odestep_problem_tests tests/process_tests
  study-check"
lsqpoly_targets="lsqpoly lsqpoly_tests lsqpoly_verdict_tests"
odestep_targets="odestep odestep_tests"
# Where each target's program stands in the build tree.
declare -A built_as=([lsqpoly]=lsqpoly/lsqpoly [odestep]=odestep/odestep
  [lsqpoly_accuracy]=studies/lsqpoly_accuracy [lsqpoly_tests]=tests/lsqpoly_tests
  [lsqpoly_verdict_tests]=tests/lsqpoly_verdict_tests
  [odestep_tests]=tests/odestep_tests [draw_tests]=tests/draw_tests)
binaries="lsqpoly/lsqpoly odestep/odestep studies/lsqpoly_accuracy
  $(cd "$bld" && ls tests/*_tests)"

# The unchanged programs and tests, which every snapshot starts from.
rm -rf "$runs"
mkdir -p "$runs/base"
for b in $binaries; do
  mkdir -p "$runs/base/$(dirname "$b")"
  cp -p "$bld/$b" "$runs/base/$b"
done

# test_snapshot DIR TESTS: runs the test programs of the snapshot in DIR in
# turn, the programs under test taken from it too, each stopping at its
# first failing test; writes the verdict (that test, or "passed") to
# DIR/verdict. The study runs only where DIR/study-ready says that its
# program is the fault's; elsewhere the verdict is "needs-study".
test_snapshot() {
  local dir=$1 tests=$2 t log verdict=passed
  for t in $tests; do
    log=$dir/$(basename "$t").log
    if [ "$t" = study-check ]; then
      if [ ! -f "$dir/study-ready" ]; then
        verdict=needs-study
        break
      fi
      if ! timeout "$timeout" "$dir/studies/lsqpoly_accuracy" --check 3000 >"$log" 2>&1 ||
         ! timeout "$timeout" "$dir/studies/lsqpoly_accuracy" --check-weighted 3000 >>"$log" 2>&1 ||
         ! timeout "$timeout" "$dir/studies/lsqpoly_accuracy" "$src/examples" >>"$log" 2>&1; then
        verdict="killed by lsqpoly_accuracy_check"
        break
      fi
      continue
    fi
    # The shell's own note of a program killed by a signal goes to the log.
    if ! (cd "$dir" && LSQPOLY_BIN=$dir/lsqpoly/lsqpoly ODESTEP_BIN=$dir/odestep/odestep \
          timeout "$timeout" "./$t" --gtest_brief=1 --gtest_fail_fast) >"$log" 2>&1; then
      verdict=$(grep -m1 -oE '^\[  FAILED  \] [^ ,]+' "$log" | sed 's/^\[  FAILED  \] //' || true)
      verdict="killed by ${verdict:-a crash or timeout of $(basename "$t")}"
      break
    fi
  done
  echo "$verdict" >"$dir/verdict"
}

# Without a fault every test passes from the snapshots as well: a kill
# then means the fault. The check runs in a copy of the base while the
# first faults build; nothing is reported before it has passed.
cp -al "$runs/base" "$runs/baseline"
touch "$runs/baseline/study-ready"
test_snapshot "$runs/baseline" "$all_tests" 2>"$runs/baseline/shell.log" &
baseline_checked=0
# True once the baseline has passed; exits when it failed.
baseline_passed() {
  ((baseline_checked == 0)) || return 0
  [ -f "$runs/baseline/verdict" ] || return 1
  [ "$(cat "$runs/baseline/verdict")" = passed ] ||
    { echo "mutants: the tests fail without a fault: $(cat "$runs/baseline/verdict")" >&2; exit 1; }
  baseline_checked=1
  rm -rf "$runs/baseline"
}

count=0
running=0  # snapshots under test
# What each entry is, for the report once its tests have run.

# study_for ENTRY: plants the fault of ENTRY again, builds the study's
# program alone, restores the file and runs the study in the snapshot.
# Called between builds, so that the tree is the runner's.
study_for() {
  local entry=$1 dir=$runs/$1 path=$src/${entry_file[$1]} content
  content=$(cat "$path"; printf x)
  content=${content%x}
  cp -p "$path" "$work/original"
  printf '%s' "${content/"${entry_find[$entry]}"/"${entry_replace[$entry]}"}" >"$path"
  if CCACHE_DISABLE=1 cmake --build "$bld" -j "$jobs" --target lsqpoly_accuracy >"$work/mutant.log" 2>&1; then
    rm -f "$dir/studies/lsqpoly_accuracy"
    cp -p "$bld/studies/lsqpoly_accuracy" "$dir/studies/lsqpoly_accuracy"
    touch "$dir/study-ready"
    test_snapshot "$dir" study-check
  else
    echo "killed by the build of lsqpoly_accuracy" >"$dir/verdict"
  fi
  cp "$work/original" "$path"
  touch "$path"
}

# Reports entry and removes its snapshot, once its tests are done.
report() {
  local entry=$1 dir=$runs/$1 verdict reason=${entry_reason[$1]}
  verdict=$(cat "$dir/verdict")
  if [ "$verdict" = needs-study ]; then
    study_for "$entry"
    verdict=$(cat "$dir/verdict")
  fi
  if [ "$verdict" = passed ]; then
    if [ -n "$reason" ]; then
      verdict="survives, as marked: $reason"
      equivalent=$((equivalent + 1))
    else
      verdict="SURVIVES"
      survived=$((survived + 1))
    fi
  else
    if [ -n "$reason" ]; then
      verdict="$verdict (marked as unable to change behaviour: check the reason)"
    else
      echo "$verdict" >"$remembered_dir/${entry_key[$entry]}"
    fi
    killed=$((killed + 1))
  fi
  printf 'mutant %-40s %s\n' "${entry_where[$entry]}" "$verdict"
  entry_state[$entry]=reported
  rm -rf "$dir"
}

# Reports, in the order of the list, every entry whose tests are done.
next_report=1
report_done() {
  baseline_passed || return 0
  while ((next_report <= count)); do
    case ${entry_state[$next_report]:-} in
      broken | reported) ;;
      remembered)
        printf 'mutant %-40s %s (remembered)\n' "${entry_where[$next_report]}" \
          "$(cat "$remembered_dir/${entry_key[$next_report]}")"
        killed=$((killed + 1))
        entry_state[$next_report]=reported
        ;;
      marked)
        printf 'mutant %-40s not tested, as marked: %s\n' \
          "${entry_where[$next_report]}" "${entry_reason[$next_report]}"
        entry_state[$next_report]=reported
        ;;
      running) [ -f "$runs/$next_report/verdict" ] || return 0; report "$next_report" ;;
      *) return 0 ;;
    esac
    next_report=$((next_report + 1))
  done
}

# try ENTRY FILE FIND REPLACE REASON: plants one fault, builds it and sets
# its tests going.
try() {
  local entry=$1 file=$2 find=$3 replace=$4 reason=$5
  local path="$src/$file" content rest mutated targets tests dir b t
  count=$entry
  entry_file[$entry]=$file
  entry_find[$entry]=$find
  entry_replace[$entry]=$replace
  entry_reason[$entry]=$reason
  if [ ! -f "$path" ]; then
    printf 'mutant %-40s no such file as %s\n' "${entry_where[$entry]}" "$file" >&2
    entry_state[$entry]=broken
    broken=$((broken + 1))
    return
  fi
  content=$(cat "$path"; printf x)
  content=${content%x}
  rest=${content#*"$find"}
  if [ "$rest" = "$content" ] || [[ $rest == *"$find"* ]]; then
    echo "mutants: ${entry_where[$entry]}: the snippet does not match $file exactly once: $find" >&2
    entry_state[$entry]=broken
    broken=$((broken + 1))
    return
  fi
  # A fault marked as unable to change behaviour passes every test by its
  # mark; MUTANTS_MARKED=test plants it all the same, to check the mark.
  if [ -n "$reason" ] && [ "${MUTANTS_MARKED:-}" != test ]; then
    entry_state[$entry]=marked
    equivalent=$((equivalent + 1))
    return
  fi
  case $file in
    common/draw.*) targets="draw_tests lsqpoly odestep"
      tests="tests/draw_tests tests/plot_tests" ;;
    lsqpoly/*) targets=$lsqpoly_targets tests=$lsqpoly_tests ;;
    odestep/*) targets=$odestep_targets tests=$odestep_tests ;;
    *) targets="$lsqpoly_targets $odestep_targets" tests=$all_tests ;;
  esac
  mutated=${content/"$find"/"$replace"}
  cp -p "$path" "$work/original"
  echo "$file" >>"$work/planted"
  printf '%s' "$mutated" >"$path"
  # A fault's objects are of no later use: no compiler cache keeps them.
  # shellcheck disable=SC2086
  if ! CCACHE_DISABLE=1 cmake --build "$bld" -j "$jobs" --target $targets >"$work/mutant.log" 2>&1; then
    cp "$work/original" "$path"
    touch "$path"
    printf 'mutant %-40s does not compile\n' "${entry_where[$entry]}" >&2
    entry_state[$entry]=broken
    broken=$((broken + 1))
    return
  fi
  cp "$work/original" "$path"
  touch "$path"
  # The snapshot: the targets just built, copied; the rest linked to the
  # unchanged base (the build tree may still hold an earlier fault's
  # program of the other part).
  dir=$runs/$entry
  cp -al "$runs/base" "$dir"
  for t in $targets; do
    b=${built_as[$t]}
    rm -f "$dir/$b"
    cp -p "$bld/$b" "$dir/$b"
  done
  entry_state[$entry]=running
  while ((running >= parallel)); do
    wait -n || true
    running=$((running - 1))
    report_done
  done
  # The shell's notes of a test program killed by a signal stay with it.
  test_snapshot "$dir" "$tests" 2>"$dir/shell.log" &
  running=$((running + 1))
}

# Every entry not remembered nor marked: planted, built and tested.
for ((e = 1; e <= entry; e++)); do
  case ${entry_state[$e]:-} in
    remembered | broken) count=$e ;;
    *) try "$e" "${entry_file[$e]}" "${entry_find[$e]}" "${entry_replace[$e]}" "${entry_reason[$e]}" ;;
  esac
done
wait
baseline_passed || { echo "mutants: the check without a fault did not finish" >&2; exit 1; }
report_done
# Leave the scratch build as the tree is.
cmake --build "$bld" -j "$jobs" >/dev/null 2>&1 && rm -f "$work/planted"

echo "mutants: $entry planted from ${#lists[@]} lists in $((SECONDS - start)) s ($parallel tested at once; $remembered remembered): $killed killed, $equivalent marked as unable to change behaviour, $survived surviving, $broken entries broken"
[ "$survived" -eq 0 ] && [ "$broken" -eq 0 ]
