#!/usr/bin/env bash
# Measures what a run of each program costs against an empty program built
# with the same flags, beside plain C programs doing the same work with
# scanf and printf and no checks (bench/plain_*.c):
#   bench/run.sh
# 1. Instructions counted by valgrind --tool=callgrind: the same count for
#    the same binary and input whatever else the machine is doing.
# 2. Wall time over many runs with hyperfine (Debian: apt-get install -y
#    hyperfine), as a ratio to the empty program.
# Every run gets the same minimal environment, since the C library's
# start-up reads the environment and its size changes the count.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --workflow --preset release >/dev/null
dir=$PWD/build/release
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
