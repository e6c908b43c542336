#!/bin/sh
# Checks the greeter the build linked against what it promises, as the last step of linking
# it: an ELF64 x86-64 static PIE, with no interpreter and no library needed, RELRO, and on musl
# no packed relocations, which musl's start-up cannot apply; and, with --run, where this
# machine runs it, its 12 bytes on standard output and status 0. The first promise broken is
# said in one line, and greeter removed, so that no later build takes it for done.
# POSIX sh, with binutils' readelf.
# Usage: promises.sh READELF GREETER LIBC [--run]

# The tools' own words, whatever the builder's locale.
export LC_ALL=C
readelf=$1 greeter=$2 libc=$3 run=${4-}

broken() { # PROMISE FOUND
  rm -f "$greeter"
  echo "greeter breaks its promise of $1: $2" >&2
  exit 1
}

kind=$("$readelf" -hW "$greeter" | awk -F': *' '$1 ~ /Class$/ { c = $2 } $1 ~ /Type$/ { t = $2 } $1 ~ /Machine$/ { m = $2 }
  END { print c ", " t ", " m }')
case $kind in
  "ELF64, DYN "*", Advanced Micro Devices X86-64") ;;
  *) broken "an ELF64 x86-64 static PIE" "$kind" ;;
esac
segments=$("$readelf" -lW "$greeter" | awk '$1 ~ /^[A-Z_]+$/ && $2 ~ /^0x/ { print $1 }')
! printf '%s\n' "$segments" | grep -qx INTERP || broken "starting with no loader" "it names an interpreter"
printf '%s\n' "$segments" | grep -qx GNU_RELRO || broken "RELRO" "no GNU_RELRO segment"
dynamic=$("$readelf" -dW "$greeter")
needed=$(printf '%s\n' "$dynamic" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
[ -z "$needed" ] || broken "needing no shared library" "it needs $needed"
if [ "$libc" = musl ] && printf '%s\n' "$dynamic" | grep -q '(RELR)'; then
  broken "relocations musl's start-up applies" "packed relocations (DT_RELR), which the builder's linker kept"
fi

if [ -n "$run" ]; then
  out=$greeter.out
  "$greeter" </dev/null >"$out" 2>&1
  status=$?
  expected=$(printf 'hello world\n' | od -An -c)
  found=$(od -An -c "$out")
  rm -f "$out"
  shown=nothing
  [ -z "$found" ] || shown=$(printf '%s ' $found | head -c 80)
  [ "$status" = 0 ] && [ "$found" = "$expected" ] ||
    broken "writing hello world and exiting 0" "status $status and output $shown"
fi
exit 0
