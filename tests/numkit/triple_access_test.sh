#!/usr/bin/env bash
# triple reads the caller's integer once and writes it back once: no half-done value that
# another thread could see, no second write. Seen by valgrind's lackey, which lists every
# load and store the program makes; the driver touches the integer only through triple.
# Checked for the shipped numkit.o, and for numkit.cpp compiled with the shipped flags by
# GCC or by Clang at -O0, -O1, -O2 and -Os, since any of them is a user's build.
# Usage: triple_access_test.sh VALGRIND DRIVER TWICE_DRIVER, for the shipped object's DRIVER and
#        one whose triple reads twice, which the count must refuse, or
#        triple_access_test.sh VALGRIND gcc|clang
# Environment, for gcc and clang: NUMKIT_SOURCE DRIVER_SOURCE INCLUDE_DIR CC GXX CLANGXX, and
# GCC_OPTIONS and CLANG_OPTIONS, the shipped flags as each compiler takes them, and
# DRIVER_LINK_OPTIONS, those the build links its drivers with.
set -euo pipefail
valgrind=$1 driver=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
check() { # NAME DRIVER
  # A trace that cannot be made or written (TMPDIR full, valgrind refusing the driver) says so.
  if ! "$valgrind" --tool=lackey --trace-mem=yes --log-file="$work/trace" "$2" >"$work/address" 2>"$work/valgrind.log" ||
    [[ ! -s $work/trace ]]; then
    echo "FAIL: $1: valgrind could not trace the driver into $work: $(cat "$work/valgrind.log" 2>/dev/null)"
    status=1
    return
  fi
  local address loads stores
  address=$(sed 's/^0x0*//' "$work/address")
  [[ -n $address ]] || { echo "FAIL: $1: the driver printed no address"; status=1; return; }
  # Lines " L addr,size", " S addr,size", and " M addr,size" for an instruction that does both.
  read -r loads stores < <(awk -v at="$address" '
    $1 ~ /^[LSM]$/ { split($2, a, ","); sub(/^0+/, "", a[1])
                     if (a[1] == at) { if ($1 != "S") loads++; if ($1 != "L") stores++ } }
    END { print loads + 0, stores + 0 }' "$work/trace")
  if ((loads == 1 && stores == 1)); then
    printf '%-12s one load and one store of the caller'\''s integer\n' "$1:"
  else
    printf 'FAIL: %-12s %s load(s) and %s store(s); expected one of each\n' "$1:" "$loads" "$stores"
    status=1
  fi
}

case $driver in
  gcc) cxx=$GXX options=$GCC_OPTIONS ;;
  clang) cxx=$CLANGXX options=$CLANG_OPTIONS ;;
  *)
    check shipped "$driver"
    check_output=$(check "reading twice" "$3")
    [[ $check_output == *" 2 load(s) and 1 store(s)"* ]] ||
      { echo "FAIL: the count takes a triple that reads twice for one that reads once: $check_output"; status=1; }
    echo "a triple that reads twice is refused"
    exit $status
    ;;
esac
read -r -a options <<<"$options"
read -r -a link_options <<<"${DRIVER_LINK_OPTIONS-}"
for level in -O0 -O1 -O2 -Os; do
  name=$driver$level
  "$cxx" -std=c++20 "${options[@]}" "$level" -I"$INCLUDE_DIR" -c "$NUMKIT_SOURCE" -o "$work/$name.o" &&
    "$CC" "${link_options[@]}" -I"$INCLUDE_DIR" "$DRIVER_SOURCE" "$work/$name.o" -o "$work/$name" ||
    { echo "FAIL: $name: could not build"; status=1; continue; }
  check "$name" "$work/$name"
done
exit $status
