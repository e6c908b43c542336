#!/usr/bin/env bash
# my_pow must cost the same for every base and grow exactly linearly with the exponent:
# one multiplication per step, no squaring and no shortcut for 0, 1 or -1. Counted in
# instructions inside my_pow by callgrind, so the result does not depend on machine load.
# The same count must refuse a my_pow that does more a step for one base (UNEVEN_DRIVER).
# Usage: pow_cost_test.sh VALGRIND DRIVER UNEVEN_DRIVER
set -euo pipefail
valgrind=$1 driver=$2 uneven_driver=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each call's count, one a line, in the order of the calls: one callgrind run for all of them,
# which dumps its count as each my_pow returns. A count that cannot be made (valgrind refuses
# the driver, TMPDIR is full) says why, and is never taken for a cost: the callers tell it
# apart by status 2.
costs() { # DRIVER BASE EXPONENT...
  local out=$work/callgrind.$((++runs)) part totals=()
  "$valgrind" --tool=callgrind --vgdb=no --toggle-collect=my_pow --dump-after=my_pow --callgrind-out-file="$out" "$@" \
    >/dev/null 2>"$work/log" || { cat "$work/log" >&2; return 2; }
  for ((part = 1; part <= (${#@} - 1) / 2; part++)); do
    totals+=("$(sed -n 's/^totals: *//p' "$out.$part" 2>/dev/null)")
    [[ ${totals[-1]} =~ ^[0-9]+$ ]] || {
      echo "callgrind wrote no count to $out.$part ($(df -h --output=avail "$work" | tail -n 1 | tr -d ' ') free there): $(tail -n 3 "$work/log")" >&2
      return 2
    }
  done
  printf '%s\n' "${totals[@]}"
}
runs=0

n=1000
bases=(0 1 -1 2 3)
linear() { # DRIVER: whether its my_pow costs alike for every base, linearly
  local base c1 c2 c4 d1 d2 step= status=0 calls=() counts
  for base in "${bases[@]}"; do
    calls+=("$base" $n "$base" $((2 * n)) "$base" $((4 * n)))
  done
  counts=$(costs "$1" "${calls[@]}") || return 2
  while read -r c1 && read -r c2 && read -r c4 && read -r base <&3; do
    d1=$((c2 - c1)) d2=$((c4 - c2))
    echo "base $base: $c1, $c2, $c4 instructions at exponents $n, $((2 * n)), $((4 * n))"
    if ((d1 < n || d2 != 2 * d1)); then
      echo "base $base does not grow by at least one instruction a step, linearly"
      status=1
    fi
    if [[ -n $step && $d1 != "$step" ]]; then
      echo "base $base costs $d1 for $n more steps, other bases $step"
      status=1
    fi
    step=${step:-$d1}
  done <<<"$counts" 3< <(printf '%s\n' "${bases[@]}")
  return $status
}

status=0
linear "$driver" || status=$?
((status != 2)) || { echo "FAIL: valgrind could not count my_pow's instructions"; exit 1; }
((status == 0)) || { echo "FAIL: my_pow's cost is not the same for every base and linear"; exit 1; }
status=0
linear "$uneven_driver" >"$work/uneven.log" || status=$?
((status != 2)) || { echo "FAIL: valgrind could not count the uneven my_pow's instructions"; exit 1; }
if ((status == 0)); then
  cat "$work/uneven.log"
  echo "FAIL: the count takes a my_pow that does more a step for base 2 for one that costs the same"
  exit 1
fi
echo "a my_pow that does more a step for base 2 is refused"
