#!/usr/bin/env bash
# Draws odestep.png, lsqpoly.png and lsqpoly-bound.png into DIR (default
# docs, where the README and docs/accuracy.md show them) from the programs'
# own output and the lsqpoly accuracy study.
#   studies/plots.sh [DIR]
# Needs gnuplot (Debian: apt-get install -y gnuplot-nox) and, for the study,
# GMP's C++ interface (libgmp-dev).
set -euo pipefail
cd "$(dirname "$0")/.."
pictures=${1:-docs}

cmake --workflow --preset full >/dev/null
work=build/plots
mkdir -p "$work" "$pictures"

# odestep: one data file per table.
build/full/odestep/odestep </dev/null |
  awk -v dir="$work" '
    /^--- / { name = $2; next }
    NF == 2 { print $1, $2 > (dir "/" name ".dat") }'

gnuplot <<GNUPLOT
set terminal pngcairo size 1400,560 font "DejaVu Sans,13" linewidth 1.5
set output "$pictures/odestep.png"
exact(x) = 9*exp(x-1) - x - 1
# The grid point of row i: the printed x is rounded to six decimals, which
# would show in the relative error of Runge_Kutta.
gx(i) = 1 + i*7.0/60
rel(i, y) = abs(y - exact(gx(i))) / exact(gx(i))
# Entry 0 is exact; "every ::1" skips it and numbers the rest from 0, so
# row i is point \$0 + 1.
set multiplot title "y' = x + y, y(1) = 7, solved in 60 steps of h = 7/60 by four one-step methods" font ",16"

set origin 0, 0
set size 0.5, 0.9
set title "Solutions"
set xlabel "x"
set ylabel "y"
set key top left box opaque
set grid
set xrange [1:7.883333]
set yrange [0:9500]
plot exact(x) title "exact  9e^{x-1} - x - 1" with lines lw 3 lc rgb "black", \
     "$work/Euler1.dat" title "Euler1 (explicit Euler)" with linespoints pt 7 ps 0.5 lc rgb "#d62728", \
     "$work/Euler2.dat" title "Euler2 (Heun)" with linespoints pt 7 ps 0.5 lc rgb "#1f77b4", \
     "$work/Euler3.dat" title "Euler3 (iterated Heun)" with linespoints pt 7 ps 0.5 lc rgb "#2ca02c", \
     "$work/Runge_Kutta.dat" title "Runge_Kutta (classical RK4)" noenhanced with linespoints pt 7 ps 0.5 lc rgb "#9467bd"

# Three methods stay within 1.5 % of the exact curve and hide under it at
# this scale; the last rows, magnified, tell them apart.
set origin 0.075, 0.11
set size 0.27, 0.44
set title "the last two rows, magnified" font ",14"
unset xlabel
unset ylabel
unset key
set xrange [7.74:7.91]
set yrange [7550:8900]
set xtics 0.05 font ",13"
set ytics 250 font ",13"
set object 1 rectangle from graph 0, graph 0 to graph 1, graph 1 behind fc rgb "white" fs solid 1.0
plot exact(x) with lines lw 2 lc rgb "black", \
     "$work/Euler2.dat" with linespoints lw 1.5 pt 7 ps 0.8 lc rgb "#1f77b4", \
     "$work/Euler3.dat" with linespoints lw 1.5 pt 7 ps 0.8 lc rgb "#2ca02c", \
     "$work/Runge_Kutta.dat" with linespoints lw 1.5 pt 6 ps 1.2 lc rgb "#9467bd"
unset object 1
set xtics autofreq font ",13"
set ytics autofreq font ",13"

set origin 0.5, 0
set size 0.5, 0.9
set title "Relative error |y - exact| / exact" font ",13"
set xlabel "x"
set ylabel "relative error"
set xrange [1:7.883333]
set logscale y
set format y "10^{%L}"
set yrange [1e-8:1]
set key bottom right box opaque
plot "$work/Euler1.dat" every ::1 using (gx(\$0+1)):(rel(\$0+1, \$2)) title "Euler1" with lines lw 2 lc rgb "#d62728", \
     "$work/Euler2.dat" every ::1 using (gx(\$0+1)):(rel(\$0+1, \$2)) title "Euler2" with lines lw 2 lc rgb "#1f77b4", \
     "$work/Euler3.dat" every ::1 using (gx(\$0+1)):(rel(\$0+1, \$2)) title "Euler3" with lines lw 2 lc rgb "#2ca02c", \
     "$work/Runge_Kutta.dat" every ::1 using (gx(\$0+1)):(rel(\$0+1, \$2)) title "Runge_Kutta" noenhanced with lines lw 2 lc rgb "#9467bd"
unset multiplot
GNUPLOT

# lsqpoly: the points of examples/cooling.txt and their fits of degree 1, 2
# (the example's own degree) and 5. The printed polynomial
# "c0 + x^1*c1 + ..." becomes a gnuplot expression.
fit() {
  sed "\$s/.*/$1/" examples/cooling.txt | build/full/lsqpoly/lsqpoly
}
expr() { sed -e 's/x^\([0-9]\)\*/x**\1*/g' -e 's/ *$//'; }
# The legend's form of a printed polynomial: four significant digits, the
# sign as an operator, powers as superscripts ("52.63 - 2.862 x + 0.1286 x²").
legend() {
  awk '{
    split("¹ ² ³ ⁴ ⁵", sup, " ")
    out = ""; power = 0
    for (i = 1; i <= NF; i++) {
      t = $i
      if (t == "+") continue
      if (t ~ /^x\^/) { power = substr(t, 3, index(t, "*") - 3) + 0; t = substr(t, index(t, "*") + 1) }
      c = t + 0
      term = sprintf("%.4g", c < 0 ? -c : c) (power == 0 ? "" : power == 1 ? " x" : " x" sup[power])
      if (out == "") out = (c < 0 ? "-" : "") term
      else out = out (c < 0 ? " - " : " + ") term
    }
    print out
  }'
}
f1=$(fit 1)
f2=$(fit 2)
f5=$(fit 5)
sed -n '2,12p' examples/cooling.txt | tr ',' ' ' >"$work/points.dat"

gnuplot <<GNUPLOT
set terminal pngcairo size 1100,760 font "DejaVu Sans,13" linewidth 1.5
set output "$pictures/lsqpoly.png"
set title "lsqpoly: least-squares polynomials fitted to 11 measured points (examples/cooling.txt)"
set xlabel "time x (minutes)"
set ylabel "temperature y (°C)"
set key outside bottom center vertical Left reverse box font ",11"
set bmargin 8
set grid
set xrange [-0.5:10.5]
set yrange [10:90]
set samples 441
# Each fit is drawn over the measured times only: outside them the degree-5
# polynomial runs off the plot, and no fit says anything there.
inside(x) = x >= 0 && x <= 10
p1(x) = inside(x) ? $(expr <<<"$f1") : 1/0
p2(x) = inside(x) ? $(expr <<<"$f2") : 1/0
p5(x) = inside(x) ? $(expr <<<"$f5") : 1/0
plot "$work/points.dat" title "measured points" with points pt 7 ps 1.6 lc rgb "black", \
     p1(x) title "degree 1: y = $(legend <<<"$f1")" noenhanced with lines lw 2.5 lc rgb "#7f7f7f", \
     p2(x) title "degree 2: y = $(legend <<<"$f2")" noenhanced with lines lw 2.5 lc rgb "#1f77b4", \
     p5(x) title "degree 5: y = $(legend <<<"$f5")" noenhanced with lines lw 2.5 dt 2 lc rgb "#d62728"
GNUPLOT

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

echo "plots: wrote $pictures/odestep.png, $pictures/lsqpoly.png and $pictures/lsqpoly-bound.png"
