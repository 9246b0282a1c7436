#!/usr/bin/env bash
# Measures what a run of each program costs against an empty program built
# with the same flags, beside plain C programs doing the same work with
# scanf and printf and no checks (bench/plain_*.c):
#   bench/run.sh [--count-only]
# 1. Instructions counted by valgrind --tool=callgrind: the same count for
#    the same binary, input and environment whatever else the machine is
#    doing. Each program may take at most 1.12 times the instructions of its
#    plain C version (lsqpoly's error bound alone costs 9 % of its run); more
#    fails the run.
# 2. Wall time over many runs with hyperfine (Debian: apt-get install -y
#    hyperfine), as a ratio to the empty program; not with --count-only.
# Every run gets the same minimal environment, since the C library's
# start-up reads the environment and its size changes the count.
set -euo pipefail
cd "$(dirname "$0")/.."
count_only=0
[ "${1:-}" = --count-only ] && count_only=1

cmake --workflow --preset full >/dev/null
dir=$PWD/build/full
out=$PWD/build/bench
mkdir -p "$out"
input=$PWD/examples/measurements-deg5.txt  # 11 points, degree 5

names=(empty lsqpoly plain_lsqpoly odestep plain_odestep)
programs=("$dir/bench/bench_empty" "$dir/lsqpoly/lsqpoly" "$dir/bench/plain_lsqpoly"
          "$dir/odestep/odestep" "$dir/bench/plain_odestep")
inputs=(/dev/null "$input" "$input" /dev/null /dev/null)
clean_env=(env -i PATH=/usr/bin:/bin)

echo "Instructions (valgrind --tool=callgrind):"
declare -A ir
for i in "${!names[@]}"; do
  "${clean_env[@]}" valgrind --tool=callgrind \
    --callgrind-out-file="$out/${names[$i]}.callgrind" --log-file="$out/${names[$i]}.log" \
    "${programs[$i]}" <"${inputs[$i]}" >/dev/null
  ir[${names[$i]}]=$(awk '/Collected :/ { print $4 }' "$out/${names[$i]}.log")
done
for n in "${names[@]}"; do
  awk -v n="$n" -v c="${ir[$n]}" -v e="${ir[empty]}" \
    'BEGIN { printf "  %-14s %10d  %5.2fx\n", n, c, c / e }'
done

# The programs' checks, messages and error bound against the plain C
# programs' bare work.
over=0
for p in lsqpoly odestep; do
  if ! awk -v c="${ir[$p]}" -v b="${ir[plain_$p]}" 'BEGIN { exit !(c <= 1.12 * b) }'; then
    echo "bench: $p takes ${ir[$p]} instructions, more than 1.12 times plain_$p's ${ir[plain_$p]}" >&2
    over=1
  fi
done
((over == 0)) || exit 1
((count_only == 0)) || exit 0

if command -v hyperfine >/dev/null; then
  echo "Wall time (hyperfine, 1000 runs each after 50 warm-up runs):"
  commands=()
  for i in "${!names[@]}"; do
    commands+=(-n "${names[$i]}" "${programs[$i]} <${inputs[$i]} >/dev/null")
  done
  "${clean_env[@]}" hyperfine --warmup 50 --runs 1000 --style none \
    --export-csv "$out/hyperfine.csv" "${commands[@]}" >"$out/hyperfine.log" 2>&1
  awk -F, 'NR == 2 { e = $2 }
           NR > 1  { printf "  %-14s %8.1f us  %5.2fx\n", $1, $2 * 1e6, $2 / e }' \
    "$out/hyperfine.csv"
else
  echo "Wall time: hyperfine is not installed (apt-get install -y hyperfine)"
fi
