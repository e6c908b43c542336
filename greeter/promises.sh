#!/bin/sh
# Checks the greeter the build linked against what it promises, as the last step of linking
# it: an ELF64 x86-64 static PIE, with no interpreter and no library needed, full RELRO (bound
# at start, the GOT inside GNU_RELRO), a stack that is not executable, and on musl no packed
# relocations, which musl's start-up cannot apply; and, with --run, where this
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
# Each segment: TYPE VIRTADDR MEMSIZ FLAGS.
segments=$("$readelf" -lW "$greeter" | awk '$1 ~ /^[A-Z_]+$/ && $2 ~ /^0x/ {
  flags = ""; for (i = 7; i < NF; i++) flags = flags $i; print $1, $3, $6, flags }')
! printf '%s\n' "$segments" | grep -q '^INTERP ' || broken "starting with no loader" "it names an interpreter"
relro=$(printf '%s\n' "$segments" | awk '$1 == "GNU_RELRO" { print $2, $3 }')
[ -n "$relro" ] || broken "RELRO" "no GNU_RELRO segment"
stack=$(printf '%s\n' "$segments" | awk '$1 == "GNU_STACK" { print $4 }')
case $stack in
  RW) ;;
  "") broken "a stack that is not executable" "no GNU_STACK segment, so the kernel makes it executable" ;;
  *) broken "a stack that is not executable" "GNU_STACK $stack" ;;
esac
dynamic=$("$readelf" -dW "$greeter")
needed=$(printf '%s\n' "$dynamic" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
[ -z "$needed" ] || broken "needing no shared library" "it needs $needed"
printf '%s\n' "$dynamic" | grep -Eq '\(FLAGS\) .*BIND_NOW|\(FLAGS_1\) .* NOW( |$)' ||
  broken "full RELRO" "no BIND_NOW, so its GOT is bound lazily and stays writable"
# The GOT, which start-up fills, must lie wholly inside GNU_RELRO to be made read-only.
outside=$("$readelf" -SW "$greeter" | sed 's/^ *\[ *[0-9]*\]//' | awk -v relro="$relro" '
  function value(hex,  v, i) { v = 0; hex = tolower(hex); sub(/^0x/, "", hex)
    for (i = 1; i <= length(hex); i++) v = v * 16 + index("0123456789abcdef", substr(hex, i, 1)) - 1; return v }
  BEGIN { split(relro, r, " "); start = value(r[1]); end = start + value(r[2]) }
  ($1 == ".got" || $1 == ".got.plt") && value($6) > 0 && (value($3) < start || value($3) + value($6) > end) {
    printf "%s%s", sep, $1; sep = " and " }')
[ -z "$outside" ] || broken "full RELRO" "$outside outside GNU_RELRO, left writable"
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
  # A status above 128 is the shell's word for a signal, which is named.
  [ "$status" -le 128 ] || broken "writing hello world and exiting 0" "killed by SIG$(kill -l "$((status - 128))")"
  shown=nothing
  [ -z "$found" ] || shown=$(printf '%s ' $found | head -c 80)
  [ "$status" = 0 ] && [ "$found" = "$expected" ] ||
    broken "writing hello world and exiting 0" "status $status and output $shown"
fi
exit 0
