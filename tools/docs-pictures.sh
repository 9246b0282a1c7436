#!/usr/bin/env bash
# Draws the README's pictures, docs/*.svg, with the programs' own --plot:
#   tools/docs-pictures.sh [BUILD] [--check]
# BUILD holds the programs (default build/release). With --check the
# pictures are drawn into a scratch folder and compared, byte for byte,
# with those in docs/, so that a change in the drawing shows in review:
# draw them again without --check, and look at them at the README's width
# (rsvg-convert -w 800) before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
check=0
for arg in "$@"; do
  if [ "$arg" = --check ]; then check=1; else build=$arg; fi
done
lsqpoly=$build/lsqpoly/lsqpoly
odestep=$build/odestep/odestep
[ -x "$lsqpoly" ] && [ -x "$odestep" ] ||
  { echo "docs-pictures: no programs in $build" >&2; exit 1; }
out=docs
if ((check)); then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi

# The pictures, one a line: its name and how it is drawn ("$1" the file).
draw() {
  case $1 in
    lsqpoly.svg) "$lsqpoly" --plot "$2" examples/cooling.txt ;;
    lsqpoly-degrees.svg)
      sed '1d;$d' examples/cooling.txt | "$lsqpoly" --degrees 1-5 --plot "$2" ;;
    odestep.svg) "$odestep" --plot "$2" </dev/null ;;
    odestep-order.svg) "$odestep" --order --plot "$2" ;;
  esac
}
pictures=(lsqpoly.svg lsqpoly-degrees.svg odestep.svg odestep-order.svg)

for p in "${pictures[@]}"; do
  draw "$p" "$out/$p" >/dev/null
  if ((check)); then
    cmp -s "$out/$p" "docs/$p" ||
      { echo "docs/$p is not what the programs draw now: run tools/docs-pictures.sh and look at it" >&2; exit 1; }
  fi
done
if ((check)); then
  echo "docs-pictures: docs/ holds the pictures the programs draw"
else
  echo "docs-pictures: drew ${pictures[*]} into docs/"
fi
