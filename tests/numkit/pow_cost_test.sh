#!/usr/bin/env bash
# my_pow must cost the same for every base and grow exactly linearly with the exponent:
# one multiplication per step, no squaring and no shortcut for 0, 1 or -1. Counted in
# instructions inside my_pow by callgrind, so the result does not depend on machine load.
# Usage: pow_cost_test.sh VALGRIND DRIVER
set -euo pipefail
valgrind=$1 driver=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cost() { # BASE EXPONENT
  local out=$work/callgrind.$1.$2
  "$valgrind" --tool=callgrind --toggle-collect=my_pow --callgrind-out-file="$out" "$driver" "$1" "$2" \
    >/dev/null 2>"$work/log" || { cat "$work/log"; exit 1; }
  sed -n 's/^totals: *//p' "$out"
}

n=1000
status=0
step=
for base in 0 1 -1 2 3; do
  c1=$(cost "$base" $n) c2=$(cost "$base" $((2 * n))) c4=$(cost "$base" $((4 * n)))
  d1=$((c2 - c1)) d2=$((c4 - c2))
  echo "base $base: $c1, $c2, $c4 instructions at exponents $n, $((2 * n)), $((4 * n))"
  if ((d1 < n || d2 != 2 * d1)); then
    echo "FAIL: base $base does not grow by at least one instruction a step, linearly"
    status=1
  fi
  if [[ -n $step && $d1 != "$step" ]]; then
    echo "FAIL: base $base costs $d1 for $n more steps, other bases $step"
    status=1
  fi
  step=${step:-$d1}
done
exit $status
