#!/usr/bin/env bash
# Fuzzes lsqpoly's input for the given number of seconds (default 60), then
# odestep's expressions for a third of that:
#   tools/fuzz.sh [SECONDS]
# Builds the fuzz preset, starts from the seed corpora in fuzz/corpus and
# fuzz/expressions and keeps what it learns in build/fuzz/corpus and
# build/fuzz/expressions. A finding is saved as build/fuzz/crash-* (or
# leak-*, timeout-*) and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake --workflow --preset fuzz >/dev/null
mkdir -p build/fuzz/corpus build/fuzz/expressions
# fuzz TARGET SECONDS MAX_LEN CORPUS SEEDS
fuzz() {
  build/fuzz/fuzz/"$1" \
    -max_total_time="$2" -max_len="$3" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix=build/fuzz/ \
    "$4" "$5" 2>build/fuzz/"$1".log || {
      tail -n 40 build/fuzz/"$1".log >&2
      echo "fuzz: $1: finding saved under build/fuzz/" >&2
      exit 1
    }
  echo "$1:"
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' build/fuzz/"$1".log
}
fuzz lsqpoly_fuzz "$seconds" 2048 build/fuzz/corpus fuzz/corpus
fuzz odestep_expression_fuzz $(((seconds + 2) / 3)) 1200 build/fuzz/expressions fuzz/expressions
