#!/usr/bin/env bash
# Draws lsqpoly-bound.png, the study's picture, into DIR (default docs,
# where docs/accuracy.md shows it) from the lsqpoly accuracy study. The
# README's pictures are the programs' own (tools/docs-pictures.sh).
#   studies/plots.sh [DIR]
# Needs gnuplot (Debian: apt-get install -y gnuplot-nox) and, for the study,
# GMP's C++ interface (libgmp-dev).
set -euo pipefail
cd "$(dirname "$0")/.."
pictures=${1:-docs}

cmake --workflow --preset full >/dev/null
work=build/plots
mkdir -p "$work" "$pictures"

# lsqpoly's coefficient error against its verified bound over random data
# sets of every kind, with the threshold of trusted error and NIST's
# certified data sets, plain and refined.
sets=2000
build/full/studies/lsqpoly_accuracy --random "$sets" >"$work/bound.dat"
build/full/studies/lsqpoly_accuracy --nist-points examples/nist >"$work/nist-all.dat"
# A set whose bound is not below its largest coefficient (Filip's plain
# fit) has no place on the logarithmic axis of relative bounds.
awk '$4 == "plain" && $1 != "inf"' "$work/nist-all.dat" >"$work/nist.dat"
awk '$4 == "refined" && $1 != "inf"' "$work/nist-all.dat" >"$work/nist-refined.dat"
# One label for the plain sets at a point, placed where it covers neither
# the diagonal nor another label: to the left of the point, Wampler2's
# below it on the right.
awk '{ at = $1 " " $2; if (at in names) names[at] = names[at] ", " $3; else names[at] = $3 }
  END {
    for (at in names) {
      split(at, xy, " ")
      place = names[at] ~ /^Wampler2/ ? "left offset 1,-0.9" : "right offset -1.2,0.4"
      printf "set label \"%s\" at %s, %s %s font \",11\" front\n", names[at], xy[1], xy[2], place
    }
  }' "$work/nist.dat" >"$work/nist-labels.gp"
undetermined=$(grep -c 'Non-determination' "$work/bound.dat" || true)
kinds=$(awk '!/^#/ { k = ""; for (i = 5; i <= NF; i++) k = k " " $i; seen[k] = 1 }
  END { print length(seen) }' "$work/bound.dat")
unbounded=$(awk '$1 == "inf"' "$work/bound.dat" | wc -l)
threshold=$(build/full/studies/lsqpoly_accuracy examples | sed -n 's/^Warning when the error bound exceeds \([^ ]*\) .*/\1/p')

gnuplot <<GNUPLOT
set terminal pngcairo size 1000,760 font "DejaVu Sans,13" linewidth 1.5
set output "$pictures/lsqpoly-bound.png"
set title "lsqpoly: coefficient error against its proven bound\n$sets random data sets of $kinds kinds: $((sets - undetermined - unbounded)) fits with a bound, $unbounded without, $undetermined Non-determination"
set xlabel "error bound / largest coefficient"
set ylabel "exact error / largest exact coefficient"
set logscale xy
set format x "10^{%L}"
set format y "10^{%L}"
set xrange [1e-20:1e4]
set yrange [1e-20:1e4]
set grid
set key inside bottom right box opaque font ",12"
set arrow from $threshold, graph 0 to $threshold, graph 1 nohead lw 2 dt 2 lc rgb "#ff7f0e"
set label "threshold $threshold" at $threshold, graph 0.96 offset 0.8,0 tc rgb "#ff7f0e"
load "$work/nist-labels.gp"
plot x title "error = bound" with lines lw 2 dt 3 lc rgb "black", \
     "$work/bound.dat" using (strcol(3) eq "fit" && \$2 > 0 ? \$1 : 1/0):2 title "fit, no warning" with points pt 7 ps 0.7 lc rgb "#1f77b4", \
     "$work/bound.dat" using (strcol(3) eq "warning" && \$2 > 0 ? \$1 : 1/0):2 title "fit with a warning" with points pt 9 ps 0.8 lc rgb "#d62728", \
     "$work/nist.dat" using 1:2 title "NIST certified sets" with points pt 5 ps 1.6 lc rgb "#2ca02c", \
     "$work/nist-refined.dat" using 1:2 title "the same, --refine (where not exact)" with points pt 4 ps 1.6 lw 2 lc rgb "#2ca02c"
GNUPLOT

echo "plots: wrote $pictures/lsqpoly-bound.png"
