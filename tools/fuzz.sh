#!/usr/bin/env bash
# Fuzzes lsqpoly's input for the given number of seconds (default 60):
#   tools/fuzz.sh [SECONDS]
# Builds the fuzz preset, starts from the seed corpus in fuzz/corpus and
# keeps what it learns in build/fuzz/corpus. A finding is saved as
# build/fuzz/crash-* (or leak-*, timeout-*) and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake --workflow --preset fuzz >/dev/null
mkdir -p build/fuzz/corpus
build/fuzz/fuzz/lsqpoly_fuzz \
  -max_total_time="$seconds" -max_len=2048 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix=build/fuzz/ \
  build/fuzz/corpus fuzz/corpus 2>build/fuzz/fuzz.log || {
    tail -n 40 build/fuzz/fuzz.log >&2
    echo "fuzz: finding saved under build/fuzz/" >&2
    exit 1
  }
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' build/fuzz/fuzz.log
