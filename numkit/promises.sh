#!/bin/sh
# Checks what the build made of numkit.o against what it promises, before the build places it:
# an ELF64 x86-64 relocatable; exactly its six global names, in order, with their types and
# default visibility, and nothing undefined; the data items in .data with their initial bytes
# and the functions in .text; a .note.GNU-stack that asks for no executable stack; the CET note,
# IBT and SHSTK, with endbr64 starting every function; my_pow one scalar multiplication a step. The first promise broken is said in one line, and the
# check fails, unless SAY is given, as for an instrumented build: then it says so and passes.
# POSIX sh and awk, with binutils' readelf and objdump, as any build machine has them. With
# --run, runs promises.c's program, which says itself what it found wrong, and says so of a
# program that crashed.
# Usage: promises.sh READELF OBJDUMP OBJECT [SAY]
#        promises.sh --run PROGRAM

# The tools' own words, whatever the builder's locale.
export LC_ALL=C
if [ "$1" = --run ]; then
  "$2" && exit 0
  status=$?
  ended="with status $status"
  # A status above 128 is the shell's word for a signal, which is named.
  [ "$status" -le 128 ] || ended="by SIG$(kill -l "$((status - 128))")"
  [ "$status" = 1 ] || echo "numkit.o breaks its promise of working from C: a C program that calls it ended $ended" >&2
  exit 1
fi
readelf=$1 objdump=$2 object=$3 say=${4-}

broken() { # PROMISE FOUND
  if [ -n "$say" ]; then
    echo "numkit: $say, so numkit.o does not keep its promise of $1: $2"
    exit 0
  fi
  echo "numkit.o breaks its promise of $1: $2" >&2
  exit 1
}

header=$("$readelf" -hW "$object") || broken "an ELF file" "readelf cannot read it"
kind=$(printf '%s\n' "$header" | awk -F': *' '$1 ~ /Class$/ { c = $2 } $1 ~ /Type$/ { t = $2 } $1 ~ /Machine$/ { m = $2 }
  END { print c ", " t ", " m }')
case $kind in
  "ELF64, REL (Relocatable file), Advanced Micro Devices X86-64") ;;
  *) broken "an ELF64 x86-64 relocatable" "$kind" ;;
esac

sections=$("$readelf" -SW "$object" | sed -n 's/^ *\[ *\([0-9]*\)\] \([^ ]*\) .*/\1 \2/p')
# Global and weak symbols, and undefined ones: NAME TYPE VISIBILITY SECTION VALUE SIZE.
symbols=$("$readelf" -sW "$object" | awk -v sections="$sections" '
  BEGIN { n = split(sections, s, "\n"); for (i = 1; i <= n; i++) { split(s[i], f, " "); name[f[1]] = f[2] } }
  $1 ~ /^[0-9]+:$/ && $8 != "" && ($5 != "LOCAL" || $7 == "UND") {
    print $8, $4, $6, ($7 in name ? name[$7] : $7), $2, $3 }')
undefined=$(printf '%s\n' "$symbols" | awk '$4 == "UND" { printf "%s%s", sep, $1; sep = ", " }')
[ -z "$undefined" ] || broken "needing no library" "it refers to $undefined"
found=$(printf '%s\n' "$symbols" | awk '{ printf "%s%s %s %s in %s", sep, $1, $2, $3, $4; sep = ", " }')
expected="return_five FUNC DEFAULT in .text, global_int OBJECT DEFAULT in .data, my_pow FUNC DEFAULT in .text, \
an_array OBJECT DEFAULT in .data, triple FUNC DEFAULT in .text, meaning_of_life FUNC DEFAULT in .text"
[ "$found" = "$expected" ] || broken "its six names ($expected)" "$found"

# The data items' bytes, from .data's hex dump: four groups of four bytes a line after the address.
data=$("$readelf" -x .data "$object" | awk '$1 ~ /^0x/ { h = substr($0, 14, 35); gsub(/ /, "", h); printf "%s", h }')
bytes_of() { # NAME
  printf '%s\n' "$symbols" | awk -v name="$1" -v data="$data" '$1 == name {
    v = 0; for (i = 1; i <= length($5); i++) v = v * 16 + index("0123456789abcdef", substr($5, i, 1)) - 1
    print substr(data, 2 * v + 1, 2 * $6) }'
}
[ "$(bytes_of global_int)" = 02000000 ] || broken "global_int initially 2" "bytes $(bytes_of global_int)"
[ "$(bytes_of an_array)" = 616263646500 ] || broken "an_array initially \"abcde\"" "bytes $(bytes_of an_array)"

# Each function's instructions, one a line, from its label to the next.
code=$("$objdump" -d --no-show-raw-insn -j .text "$object")
code_of() { # FUNCTION
  printf '%s\n' "$code" | awk -v label="<$1>:" '$2 == label { on = 1; next } /^[0-9a-f]+ </ { on = 0 }
    on && /:\t/ { sub(/^[^\t]*\t/, ""); print }'
}
# A program's stack is executable where any object it links asks so, or lacks the note.
stack=$("$readelf" -SW "$object" | sed 's/^ *\[ *[0-9]*\]//' | awk '$1 == ".note.GNU-stack" { print "flags", (NF == 10 ? $7 : "") }')
case $stack in
  "") broken "a stack that is not executable" "no .note.GNU-stack, so programs that link it get an executable stack" ;;
  *X*) broken "a stack that is not executable" ".note.GNU-stack asks for an executable one (${stack#flags })" ;;
esac
cet=$("$readelf" -nW "$object" | sed -n 's/.*x86 feature: *//p')
features=,$(printf '%s' "$cet" | tr -d ' '),
case $features in
  *,IBT,*) case $features in *,SHSTK,*) ;; *) broken "the CET marking IBT and SHSTK" "$cet" ;; esac ;;
  *) broken "the CET marking IBT and SHSTK" "${cet:-no x86 feature note}" ;;
esac
for function in return_five my_pow triple meaning_of_life; do
  first=$(code_of "$function" | sed -n '1{s/ .*//;p;}')
  [ "$first" = endbr64 ] || broken "IBT, as its note says" "$function starts with ${first:-nothing}"
done
# Vector arithmetic, not a register cleared by xoring it with itself, as a builder's
# -fzero-call-used-regs does on return.
multiplications=$(code_of my_pow | grep -c '^imul')
lanes=$(code_of my_pow | grep '%[xyz]mm' | grep -Evc '^v?(pxor|xorps|xorpd) +(%[xyz]mm[0-9]+),\2(,\2)?$')
[ "$multiplications" = 1 ] && [ "$lanes" = 0 ] ||
  broken "my_pow's one scalar multiplication a step" "$multiplications imul and $lanes vector instructions in its code"
