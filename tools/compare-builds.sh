#!/usr/bin/env bash
# Checks that the programs print the same bytes whatever builds them:
# g++ -O0 (test preset), g++ -O3 (release) and clang++ -O2 (clang).
#   tools/compare-builds.sh
# 1. Runs odestep < /dev/null and lsqpoly on every input in examples/ and
#    fuzz/corpus/ with each build and compares standard output, standard
#    error and exit status byte for byte.
# 2. Runs the g++ build's end-to-end tests, whose expectations are exact,
#    against the other two builds' programs.
set -euo pipefail
cd "$(dirname "$0")/.."

builds=(test release clang)
for b in "${builds[@]}"; do
  [ -x "build/$b/lsqpoly/lsqpoly" ] && [ -x "build/$b/odestep/odestep" ] || {
    cmake --preset "$b" >/dev/null && cmake --build --preset "$b" >/dev/null
  }
done

out=build/compare
rm -rf "$out"
inputs=(examples/*.txt fuzz/corpus/*)
for b in "${builds[@]}"; do
  mkdir -p "$out/$b"
  "build/$b/odestep/odestep" </dev/null >"$out/$b/odestep.out" 2>&1
  for f in "${inputs[@]}"; do
    name="$(basename "$(dirname "$f")")-$(basename "$f")"
    status=0
    "build/$b/lsqpoly/lsqpoly" <"$f" >"$out/$b/$name.out" 2>"$out/$b/$name.err" || status=$?
    echo "$status" >"$out/$b/$name.status"
  done
done

failed=0
for b in "${builds[@]:1}"; do
  if ! diff -r "$out/${builds[0]}" "$out/$b" >"$out/$b.diff"; then
    echo "compare: ${builds[0]} and $b differ:" >&2
    head -n 20 "$out/$b.diff" >&2
    failed=1
  fi
done
count=$(find "$out/${builds[0]}" -type f | wc -l)
echo "compare: ${#builds[@]} builds, $((${#inputs[@]} + 1)) runs each ($count files), identical: $([ $failed = 0 ] && echo yes || echo no)"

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
