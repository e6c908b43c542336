#!/usr/bin/env bash
# triple reads the caller's integer once and writes it back once: no half-done value that
# another thread could see, no second write. Seen by valgrind's lackey, which lists every
# load and store the program makes; the driver touches the integer only through triple.
# Usage: triple_access_test.sh VALGRIND DRIVER
set -euo pipefail
valgrind=$1 driver=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$valgrind" --tool=lackey --trace-mem=yes --log-file="$work/trace" "$driver" >"$work/address"
address=$(sed 's/^0x0*//' "$work/address")
[[ -n $address ]] || { echo "FAIL: the driver printed no address"; exit 1; }

# Lines " L addr,size", " S addr,size", and " M addr,size" for an instruction that does both.
read -r loads stores < <(awk -v at="$address" '
  $1 ~ /^[LSM]$/ { split($2, a, ","); sub(/^0+/, "", a[1])
                   if (a[1] == at) { if ($1 != "S") loads++; if ($1 != "L") stores++ } }
  END { print loads + 0, stores + 0 }' "$work/trace")
echo "triple: $loads load(s) and $stores store(s) of the caller's integer at 0x$address"
((loads == 1 && stores == 1)) || { echo "FAIL: expected one load and one store"; exit 1; }
