#!/usr/bin/env bash
# Checks the manual pages: mandoc finds nothing to report, man renders them,
# their header carries the project's version, and cmake --install puts them
# in share/man/man1.
#   tools/check-man.sh
# Needs mandoc and man-db (Debian: apt-get install -y mandoc man-db).
set -euo pipefail
cd "$(dirname "$0")/.."

pages=(lsqpoly/lsqpoly.1 odestep/odestep.1)
version=$(sed -n 's/^project(numdemo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
failed=0
for page in "${pages[@]}"; do
  report=$(mandoc -Tlint "$page" 2>&1) || true
  if [ -n "$report" ]; then
    echo "man: mandoc -Tlint reports on $page:" >&2
    echo "$report" >&2
    failed=1
  fi
  lines=$(MANWIDTH=80 man -P cat -l "$page" 2>/dev/null | wc -l)
  [ "$lines" -gt 20 ] || { echo "man: man -l does not render $page" >&2; failed=1; }
  grep -q "^\.TH .* \"numdemo $version\"" "$page" ||
    { echo "man: $page does not carry version $version in its .TH line" >&2; failed=1; }
  echo "man: $page: lint clean, $lines lines rendered"
done

cmake --workflow --preset release >/dev/null
prefix=build/install-check
rm -rf "$prefix"
cmake --install build/release --prefix "$prefix" >/dev/null
for page in "${pages[@]}"; do
  [ -f "$prefix/share/man/man1/$(basename "$page")" ] ||
    { echo "man: cmake --install does not put $(basename "$page") in share/man/man1" >&2; failed=1; }
done
[ $failed = 0 ] && echo "man: both pages install into share/man/man1"
exit $failed
