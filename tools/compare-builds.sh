#!/usr/bin/env bash
# Checks that the programs print the same bytes whatever builds them:
# g++ -O0 (test preset), g++ -O3 (release), clang++ -O2 (clang) and the
# Windows build cross-compiled with mingw-w64 (windows), run under Wine.
#   tools/compare-builds.sh
# 1. Runs odestep < /dev/null and lsqpoly on every input in examples/ and
#    fuzz/corpus/ with each build and compares standard output, standard
#    error and exit status byte for byte; the Windows build's CR LF line ends
#    are read as LF.
# 2. Runs the g++ build's end-to-end tests, whose expectations are exact,
#    against the other two Linux builds' programs (tools/windows-tests.sh
#    runs them against the Windows build).
#
# One exception is allowed, for the Windows build only: fits that the Linux
# build itself flags as badly conditioned (a warning, or Non-determination
# although the x values would determine the polynomial). glibc's pow and
# the mingw-w64 runtime's differ in the last bit for many arguments, and
# only such a system magnifies that into printed digits.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/wine.sh

builds=(test release clang)
for b in "${builds[@]}"; do
  [ -x "build/$b/lsqpoly/lsqpoly" ] && [ -x "build/$b/odestep/odestep" ] || {
    cmake --preset "$b" >/dev/null && cmake --build --preset "$b" >/dev/null
  }
done
windows_build
wine_start build/windows/odestep/odestep.exe

out=build/compare
rm -rf "$out"
inputs=(examples/*.txt fuzz/corpus/*)
# run BUILD PROGRAM...: the runs of one build into build/compare/BUILD.
run() {
  local b=$1 lsqpoly=$2 odestep=$3 f name status
  shift 3
  mkdir -p "$out/$b"
  "$@" "$odestep" </dev/null >"$out/$b/odestep.out" 2>&1
  for f in "${inputs[@]}"; do
    name="$(basename "$(dirname "$f")")-$(basename "$f")"
    status=0
    "$@" "$lsqpoly" <"$f" >"$out/$b/$name.out" 2>"$out/$b/$name.err" || status=$?
    echo "$status" >"$out/$b/$name.status"
  done
}
for b in "${builds[@]}"; do
  run "$b" "build/$b/lsqpoly/lsqpoly" "build/$b/odestep/odestep" env
done
run windows build/windows/lsqpoly/lsqpoly.exe build/windows/odestep/odestep.exe wine
find "$out/windows" -type f -exec perl -pi -e 's/\r\n/\n/g' {} +

failed=0
for b in "${builds[@]:1}"; do
  if ! diff -r "$out/${builds[0]}" "$out/$b" >"$out/$b.diff"; then
    echo "compare: ${builds[0]} and $b differ:" >&2
    head -n 20 "$out/$b.diff" >&2
    failed=1
  fi
done
count=$(find "$out/${builds[0]}" -type f | wc -l)
echo "compare: ${#builds[@]} Linux builds, $((${#inputs[@]} + 1)) runs each ($count files), identical: $([ $failed = 0 ] && echo yes || echo no)"

# The Windows build, run by run, with the flagged fits exempted.
exempt=0
exempt_differ=0
windows_failed=0
for f in "$out/${builds[0]}"/*.status "$out/${builds[0]}/odestep.out"; do
  run_name=$(basename "${f%.*}")
  same=yes
  for part in out err status; do
    [ -f "$out/${builds[0]}/$run_name.$part" ] || continue
    cmp -s "$out/${builds[0]}/$run_name.$part" "$out/windows/$run_name.$part" || same=no
  done
  err="$out/${builds[0]}/$run_name.err"
  if [ -f "$err" ] && grep -qE '^lsqpoly: (warning: |the [0-9]+ distinct x values would determine)' "$err"; then
    exempt=$((exempt + 1))
    [ $same = yes ] || exempt_differ=$((exempt_differ + 1))
  elif [ $same = no ]; then
    echo "compare: ${builds[0]} and windows differ on $run_name:" >&2
    diff "$out/${builds[0]}/$run_name.out" "$out/windows/$run_name.out" >&2 || true
    diff "$out/${builds[0]}/$run_name.err" "$out/windows/$run_name.err" >&2 || true
    windows_failed=1
  fi
done
echo "compare: windows after CR LF -> LF: $((${#inputs[@]} + 1)) runs, identical: $([ $windows_failed = 0 ] && echo yes || echo no)," \
  "$exempt exempted as badly conditioned fits (pow's last bit differs between the C libraries), of which $exempt_differ differ"
[ $windows_failed = 0 ] || failed=1

for b in "${builds[@]:1}"; do
  LSQPOLY_BIN="$PWD/build/$b/lsqpoly/lsqpoly" ODESTEP_BIN="$PWD/build/$b/odestep/odestep" \
    ctest --test-dir build/test -L e2e -j4 --output-on-failure >"$out/$b.ctest" 2>&1 || {
      echo "compare: the end-to-end tests fail against the $b build:" >&2
      tail -n 30 "$out/$b.ctest" >&2
      failed=1
    }
  echo "compare: end-to-end tests against the $b build: $(grep -E 'tests passed' "$out/$b.ctest")"
done
exit $failed
