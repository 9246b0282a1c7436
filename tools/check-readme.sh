#!/usr/bin/env bash
# Checks that the commands README.md shows print what it shows:
#   tools/check-readme.sh [BUILD]
# In each indented code block, a line "$ command" is run with bash in a
# scratch folder that sees the examples (standard input /dev/null, standard
# error into standard output, the programs of BUILD, default build/release,
# on PATH), and the lines after it, up to the next "$ " or the end of the
# block, must be its output. A line "..." there stands for any lines. The
# blank that ends lsqpoly's terms is not shown, so blanks at the ends of
# lines are not compared.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/release}")
[ -x "$build/lsqpoly/lsqpoly" ] && [ -x "$build/odestep/odestep" ] ||
  { echo "readme: no programs in $build" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$PWD/examples" "$work/examples"

# Splits the README into numbered command files and expected outputs.
awk -v dir="$work" '
  function close_block() {
    if (n > 0) close(dir "/" n ".out")
    in_command = 0
  }
  /^    \$ / {
    n++
    printf "%s\n", substr($0, 7) > (dir "/" n ".cmd")
    close(dir "/" n ".cmd")
    printf "" > (dir "/" n ".out")
    in_command = 1
    next
  }
  in_command && /^    / { print substr($0, 5) >> (dir "/" n ".out"); next }
  in_command && /^$/ { print "" >> (dir "/" n ".out"); next }
  { close_block() }
  END { close_block(); print n > (dir "/count") }
' README.md

# Whether the lines of actual match those of expected, where a line "..."
# of expected matches any lines: awk prints "yes" or the first line that
# does not match.
match() {
  awk '
    FNR == NR { want[++w] = $0; next }
    { got[++g] = $0 }
    END {
      # Trailing empty lines of the expected output are the block'"'"'s end.
      while (w > 0 && want[w] == "") w--
      while (g > 0 && got[g] == "") g--
      i = 1; j = 1
      while (i <= w) {
        if (want[i] == "...") {
          i++
          if (i > w) { print "yes"; exit }
          while (j <= g && got[j] != want[i]) j++
          if (j > g) { print "missing: " want[i]; exit }
        } else if (j > g || got[j] != want[i]) {
          print "expected: " want[i] "\n     got: " (j > g ? "(the end)" : got[j]); exit
        }
        i++; j++
      }
      if (j <= g) { print "more than shown: " got[j]; exit }
      print "yes"
    }' "$1" "$2"
}

count=$(cat "$work/count")
failed=0
for ((i = 1; i <= count; i++)); do
  cmd=$(cat "$work/$i.cmd")
  (cd "$work" && PATH="$build/lsqpoly:$build/odestep:$PATH" \
    bash -c "$cmd" </dev/null 2>&1 | sed 's/ *$//') >"$work/$i.got" || true
  sed 's/ *$//' "$work/$i.out" >"$work/$i.want"
  verdict=$(match "$work/$i.want" "$work/$i.got")
  if [ "$verdict" != yes ]; then
    echo "readme: \$ $cmd" >&2
    echo "  $verdict" >&2
    failed=1
  fi
done
[ $failed = 0 ] && echo "readme: the $count commands shown print what README.md shows"
exit $failed
