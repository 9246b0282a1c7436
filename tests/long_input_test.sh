#!/bin/sh
# lsqpoly counts lines beyond 2^31: a message about the word after
# 2,147,483,700 line ends names its line correctly.
#   tests/long_input_test.sh LSQPOLY
# Takes about ten seconds with an optimised build, so it runs there only.
got=$( (head -c 2147483700 /dev/zero | tr '\0' '\n'; echo x) | "$1" 2>&1 >/dev/null)
want="lsqpoly: line 2147483701: expected the point count, a whole number, but found \"x\"; try 'lsqpoly --help'"
[ "$got" = "$want" ] || { echo "expected: $want"; echo "got:      $got"; exit 1; }
