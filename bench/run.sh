#!/usr/bin/env bash
# Measures what a run of each program costs against an empty program built
# with the same flags, beside plain C programs doing the same work with
# scanf and printf and no checks (bench/plain_*.c), and lsqpoly on large
# data files beside numpy:
#   bench/run.sh [--count-only]
# 1. Instructions counted by valgrind --tool=callgrind: the same count for
#    the same binary, input and environment whatever else the machine is
#    doing. Each program may take at most 1.12 times the instructions of its
#    plain C version on the small inputs, and lsqpoly on 100,000 points at
#    degree 10 at most 20 times what it takes on 10,000 (its cost grows
#    with the points, not faster); more fails the run. odestep's tables of
#    100,000 steps of y' = x + y from the expression --f 'x + y' may take at
#    most twice the instructions of the built-in right-hand side (the steps
#    of 1,000,000 cost ten times as much either way); beside it, the cost of
#    the methods alone (--compare, which prints 21 rows) is shown.
# 2. Wall time over many runs with hyperfine (Debian: apt-get install -y
#    hyperfine), not with --count-only: the small runs as a ratio to the
#    empty program; the large fits from a file at degree 10, a sorted one of
#    short decimals and a shuffled one of 17-digit numbers at 100,000 and
#    1,000,000 points, beside the floor of the method (bench/floor.cpp: the
#    points read and the double-double power sums formed) and numpy's
#    loadtxt and polyfit on the same file when python3-numpy is installed.
#    lsqpoly may take at most half numpy's time and 1.3 times the floor on
#    each file; more fails the run.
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
small=10000
large=100000
for n in $small $large; do
  "$dir/bench/points" "$n" >"$out/points-$n.csv"
done

names=(empty lsqpoly plain_lsqpoly odestep plain_odestep)
programs=("$dir/bench/bench_empty" "$dir/lsqpoly/lsqpoly" "$dir/bench/plain_lsqpoly"
          "$dir/odestep/odestep" "$dir/bench/plain_odestep")
inputs=(/dev/null "$input" "$input" /dev/null /dev/null)
clean_env=(env -i PATH=/usr/bin:/bin)

# count NAME INPUT PROGRAM ARG...: the instructions of one run into ir[NAME].
declare -A ir
count() {
  local name=$1 in=$2
  shift 2
  "${clean_env[@]}" valgrind --tool=callgrind \
    --callgrind-out-file="$out/$name.callgrind" --log-file="$out/$name.log" \
    "$@" <"$in" >/dev/null 2>&1
  ir[$name]=$(awk '/Collected :/ { print $4 }' "$out/$name.log")
}

echo "Instructions (valgrind --tool=callgrind):"
for i in "${!names[@]}"; do
  count "${names[$i]}" "${inputs[$i]}" "${programs[$i]}"
done
for n in $small $large; do
  count "lsqpoly_$n" /dev/null "$dir/lsqpoly/lsqpoly" --degree 10 "$out/points-$n.csv"
done
steps=100000
count odestep_steps /dev/null "$dir/odestep/odestep" --steps $steps
count odestep_steps_f /dev/null "$dir/odestep/odestep" --steps $steps --f 'x + y'
count odestep_methods /dev/null "$dir/odestep/odestep" --compare --steps $steps
count odestep_methods_f /dev/null "$dir/odestep/odestep" --compare --steps $steps --f 'x + y'
for n in "${names[@]}"; do
  awk -v n="$n" -v c="${ir[$n]}" -v e="${ir[empty]}" \
    'BEGIN { printf "  %-14s %12d  %5.2fx empty\n", n, c, c / e }'
done
for n in $small $large; do
  awk -v n="$n" -v c="${ir[lsqpoly_$n]}" \
    'BEGIN { printf "  lsqpoly, %d points, degree 10: %d (%.0f a point)\n", n, c, c / n }'
done

awk -v b="${ir[odestep_steps]}" -v f="${ir[odestep_steps_f]}" \
    -v mb="${ir[odestep_methods]}" -v mf="${ir[odestep_methods_f]}" -v n=$steps \
  'BEGIN { printf "  odestep, %d steps: %d built in, %d from --f (%.2fx); the methods alone %.2fx\n", n, b, f, f / b, mf / mb }'

# The programs' checks, messages and error bound against the plain C
# programs' bare work, and the cost of many points.
over=0
for p in lsqpoly odestep; do
  if ! awk -v c="${ir[$p]}" -v b="${ir[plain_$p]}" 'BEGIN { exit !(c <= 1.12 * b) }'; then
    echo "bench: $p takes ${ir[$p]} instructions, more than 1.12 times plain_$p's ${ir[plain_$p]}" >&2
    over=1
  fi
done
if ! awk -v b="${ir[lsqpoly_$large]}" -v s="${ir[lsqpoly_$small]}" 'BEGIN { exit !(b <= 20 * s) }'; then
  echo "bench: $large points take ${ir[lsqpoly_$large]} instructions, more than 20 times the ${ir[lsqpoly_$small]} of $small" >&2
  over=1
fi
if ! awk -v b="${ir[odestep_steps]}" -v f="${ir[odestep_steps_f]}" 'BEGIN { exit !(f <= 2 * b) }'; then
  echo "bench: odestep --f 'x + y' takes ${ir[odestep_steps_f]} instructions, more than twice the ${ir[odestep_steps]} of its built-in f" >&2
  over=1
fi
((over == 0)) || exit 1
((count_only == 0)) || exit 0

if ! command -v hyperfine >/dev/null; then
  echo "Wall time: hyperfine is not installed (apt-get install -y hyperfine)"
  exit 0
fi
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

# The large fits: each of the sorted file of short decimals and the
# shuffled one of 17-digit numbers, at 100,000 and 1,000,000 points and
# degree 10, beside the floor of the method (the points read and the
# double-double power sums formed) and numpy's loadtxt and polyfit end to
# end, numpy without the machine's OpenBLAS settings.
python=
for p in python3 /usr/bin/python3; do
  if command -v "$p" >/dev/null && "$p" -c 'import numpy' 2>/dev/null; then
    python=$p
    break
  fi
done
echo "Large fits from a file at degree 10 (hyperfine, median of 10 runs):"
for n in 100000 1000000; do
  [ -s "$out/sorted-$n.csv" ] || "$dir/bench/points" $n >"$out/sorted-$n.csv"
  [ -s "$out/shuffled-$n.csv" ] || "$dir/bench/points" $n shuffled >"$out/shuffled-$n.csv"
done
failed=0
for f in sorted-100000 shuffled-100000 sorted-1000000 shuffled-1000000; do
  file=$out/$f.csv
  commands=(-n lsqpoly "$dir/lsqpoly/lsqpoly --degree 10 $file"
            -n floor "$dir/bench/floor $file")
  if [ -n "$python" ]; then
    commands+=(-n numpy "env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE $python bench/polyfit.py $file 10")
  fi
  hyperfine -N --warmup 2 --runs 10 --style none --export-csv "$out/$f.times.csv" \
    "${commands[@]}" >"$out/$f.times.log" 2>&1
  awk -F, -v f="$f" -v numpy="$python" '
    NR > 1 { t[$1] = $4 }
    END {
      printf "  %-17s lsqpoly %7.1f ms, %.2f of the floor (%.1f ms)", f,
             t["lsqpoly"] * 1e3, t["lsqpoly"] / t["floor"], t["floor"] * 1e3
      if (numpy != "")
        printf ", %.2f of numpy (%.1f ms)", t["lsqpoly"] / t["numpy"], t["numpy"] * 1e3
      printf "\n"
      bad = t["lsqpoly"] > 1.3 * t["floor"] || (numpy != "" && t["lsqpoly"] > 0.5 * t["numpy"])
      exit bad
    }' "$out/$f.times.csv" || failed=1
done
[ -n "$python" ] || echo "  numpy: not installed (apt-get install -y python3-numpy)"
if ((failed)); then
  echo "bench: lsqpoly takes more than half numpy's time, or more than 1.3 times the floor" >&2
  exit 1
fi
