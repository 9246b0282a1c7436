#!/usr/bin/env bash
# Checks that the programs print the same bytes whatever builds them:
# g++ -O0 (test preset), g++ -O3 (release), clang++ -O2 (clang) and the
# Windows build cross-compiled with mingw-w64 (windows), run under Wine.
#   tools/compare-builds.sh [RANDOM]
# 1. Runs odestep < /dev/null (and, between the Linux builds, odestep
#    --explain, --steps 7 and --order) and lsqpoly on every input in examples/,
#    examples/nist/, fuzz/corpus/ and RANDOM random data sets of every kind
#    (default 0; written by lsqpoly_bounds --write) with each build and
#    compares standard output, standard error and exit status byte for byte;
#    the Windows build's CR LF line ends are read as LF.
# 2. Runs the g++ build's end-to-end tests, whose expectations are exact,
#    against the other two Linux builds' programs (tools/windows-tests.sh
#    runs them against the Windows build).
#
# One exception is allowed, for the Windows build only, because glibc's pow
# and the mingw-w64 runtime's differ in the last bit for many arguments: a
# fit may print other coefficients where, coefficient by coefficient, the
# two printed values lie within the sum of both builds' error bounds of
# each other (plus 1e-6 for the rounding of the sixth decimals), with the
# same exit status (the warnings follow each build's own bound); and runs
# for which neither build can vouch (each failed the inversion, or printed
# a fit without a bound or with a warning, one of them at least failing or
# without a bound) may differ. Each build's verdict and bounds come
# from its own lsqpoly_bounds.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib/wine.sh

builds=(test release clang)
# Built (incrementally) every time: a stale build would compare old code.
for b in "${builds[@]}"; do
  cmake --preset "$b" >/dev/null && cmake --build --preset "$b" >/dev/null
done
windows_build
wine_start build/windows/odestep/odestep.exe

random=${1:-0}
out=build/compare
rm -rf "$out"
inputs=(examples/*.txt examples/nist/*.txt fuzz/corpus/*)
if ((random > 0)); then
  mkdir -p "$out/random"
  "build/${builds[0]}/studies/lsqpoly_bounds" --write "$random" "$out/random"
  inputs+=("$out"/random/*.txt)
fi
declare -A input_of
# run BUILD PROGRAM...: the runs of one build into build/compare/BUILD.
run() {
  local b=$1 lsqpoly=$2 odestep=$3 f name status
  shift 3
  mkdir -p "$out/$b"
  "$@" "$odestep" </dev/null >"$out/$b/odestep.out" 2>&1
  # The experiments too (compared between the Linux builds: their exact
  # solution takes exp, which the Windows C library rounds otherwise).
  "$@" "$odestep" --explain </dev/null >"$out/$b/odestep-explain.txt" 2>&1
  "$@" "$odestep" --steps 7 </dev/null >"$out/$b/odestep-steps.txt" 2>&1
  "$@" "$odestep" --order </dev/null >"$out/$b/odestep-order.txt" 2>&1
  for f in "${inputs[@]}"; do
    name="$(basename "$(dirname "$f")")-$(basename "$f")"
    input_of[$name]=$f
    # lsqpoly never fails without a message; a silent failure under Wine is
    # Wine's own (seen once in a thousand starts on a loaded machine), and
    # the run is tried again, at most twice.
    for try in 1 2 3; do
      status=0
      "$@" "$lsqpoly" <"$f" >"$out/$b/$name.out" 2>"$out/$b/$name.err" || status=$?
      [ "$status" -ne 0 ] && [ ! -s "$out/$b/$name.err" ] && [ "$1" = wine ] || break
      echo "compare: $b: $name failed silently under Wine (try $try); trying again" >&2
    done
    echo "$status" >"$out/$b/$name.status"
  done
}
# The Windows build's runs, each a start of Wine, go on beside the Linux
# builds' runs.
run windows build/windows/lsqpoly/lsqpoly.exe build/windows/odestep/odestep.exe wine &
windows_runs=$!
for b in "${builds[@]}"; do
  run "$b" "build/$b/lsqpoly/lsqpoly" "build/$b/odestep/odestep" env
done
wait "$windows_runs"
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

# The Windows build, run by run, with fits that differ within their bounds
# allowed.
# within_bounds NAME: whether the two builds' results for run NAME agree
# within what each can vouch for. Status 0: both are fits whose
# coefficients lie within both builds' bounds of each other (a bound that
# could not be established is no limit; the warnings, which follow each
# build's own bound, may differ); 2: neither build can vouch for a result
# (each failed the inversion or printed a fit without a bound or with a
# warning, and one of them failed or has no bound); 1: otherwise.
# bounds_of NAME: both builds' verdicts and bounds for run NAME, into
# NAME.linux-bounds and NAME.windows-bounds, or NAME.no-bounds when one of
# them fails.
bounds_of() {
  local name=$1 f=${input_of[$1]} lin=$out/$1.linux-bounds win=$out/$1.windows-bounds
  "build/${builds[0]}/studies/lsqpoly_bounds" <"$f" >"$lin" 2>/dev/null || { touch "$out/$name.no-bounds"; return; }
  # Wine on a loaded machine now and then starts a program that writes
  # nothing; the verdict always has a line, so an empty one is tried again.
  local tries=0
  while :; do
    wine build/windows/studies/lsqpoly_bounds.exe <"$f" 2>/dev/null | tr -d '\r' >"$win" ||
      { touch "$out/$name.no-bounds"; return; }
    [ ! -s "$win" ] && ((++tries < 3)) || break
  done
}
within_bounds() {
  local name=$1 lin=$out/$1.linux-bounds win=$out/$1.windows-bounds
  [ ! -f "$out/$name.no-bounds" ] || return 1
  cmp -s "$out/${builds[0]}/$name.status" "$out/windows/$name.status" || return 1
  case "$(head -n 1 "$lin") $(head -n 1 "$win")" in
    inversion-failed\ inversion-failed | inversion-failed\ unverified | \
    unverified\ inversion-failed | unverified\ unverified | \
    inversion-failed\ inaccurate | inaccurate\ inversion-failed | \
    unverified\ inaccurate | inaccurate\ unverified) return 2 ;;
  esac
  # Both must be fits; their warnings follow their own bounds.
  case "$(head -n 1 "$lin")" in fit | inaccurate | unverified) ;; *) return 1 ;; esac
  case "$(head -n 1 "$win")" in fit | inaccurate | unverified) ;; *) return 1 ;; esac
  awk -v lo="$(cat "$out/${builds[0]}/$name.out")" -v wo="$(cat "$out/windows/$name.out")" '
    function terms(s, t,   n, i) {
      n = split(s, t, / \+ x\^[0-9]+\*/)
      for (i = 1; i <= n; i++) sub(/ $/, "", t[i])
      return n
    }
    FNR == 1 { next }
    NR == FNR { lb[FNR - 1] = $2; next }
    { wb[FNR - 1] = $2; count = FNR - 1 }
    END {
      if (terms(lo, l) != count || terms(wo, w) != count) exit 1
      for (i = 1; i <= count; i++) {
        if (l[i] == w[i] || lb[i] == "inf" || wb[i] == "inf") continue
        d = l[i] - w[i]; if (d < 0) d = -d
        if (!(d <= lb[i] + wb[i] + 1e-6)) exit 1
      }
    }' "$lin" "$win"
}
within=0
unvouched=0
windows_failed=0
# The runs whose outputs differ, and their bounds, worked out several at a
# time: each is two starts of a program, one of them under Wine.
differing=()
for f in "$out/${builds[0]}"/*.status; do
  run_name=$(basename "${f%.*}")
  for part in out err status; do
    if ! cmp -s "$out/${builds[0]}/$run_name.$part" "$out/windows/$run_name.$part"; then
      differing+=("$run_name")
      break
    fi
  done
done
running=0
for run_name in "${differing[@]}"; do
  bounds_of "$run_name" &
  if ((++running >= 2 * $(nproc))); then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
for f in "$out/${builds[0]}"/*.status "$out/${builds[0]}/odestep.out"; do
  run_name=$(basename "${f%.*}")
  same=yes
  for part in out err status; do
    [ -f "$out/${builds[0]}/$run_name.$part" ] || continue
    cmp -s "$out/${builds[0]}/$run_name.$part" "$out/windows/$run_name.$part" || same=no
  done
  [ $same = yes ] && continue
  verdict=1
  [ "$run_name" = odestep ] || { within_bounds "$run_name" && verdict=0 || verdict=$?; }
  case $verdict in
    0) within=$((within + 1)) ;;
    2) unvouched=$((unvouched + 1)) ;;
    *)
      echo "compare: ${builds[0]} and windows differ on $run_name:" >&2
      diff "$out/${builds[0]}/$run_name.out" "$out/windows/$run_name.out" >&2 || true
      diff "$out/${builds[0]}/$run_name.err" "$out/windows/$run_name.err" >&2 || true
      windows_failed=1
      ;;
  esac
done
runs=$((${#inputs[@]} + 1))
echo "compare: windows after CR LF -> LF: $runs runs; identical: $((runs - within - unvouched));" \
  "different within both builds' bounds: $within; different where neither build can vouch" \
  "for a result: $unvouched; beyond: $([ $windows_failed = 0 ] && echo none || echo some)"
[ $windows_failed = 0 ] || failed=1

for b in "${builds[@]:1}"; do
  LSQPOLY_BIN="$PWD/build/$b/lsqpoly/lsqpoly" ODESTEP_BIN="$PWD/build/$b/odestep/odestep" \
    ctest --test-dir build/test -L e2e -j "$(nproc)" --output-on-failure >"$out/$b.ctest" 2>&1 || {
      echo "compare: the end-to-end tests fail against the $b build:" >&2
      tail -n 30 "$out/$b.ctest" >&2
      failed=1
    }
  echo "compare: end-to-end tests against the $b build: $(grep -E 'tests passed' "$out/$b.ctest")"
done
exit $failed
