#!/usr/bin/env bash
# numkit/promises.sh, the build's check of numkit.o, over a table of objects: the shipped one
# passes, and numkit.cpp compiled as the build compiles it, then with a flag after numkit's
# options that breaks one promise each, or from a copy whose data differ, is refused in one
# line that names that promise (GCC 14 adds a -fcf-protection to the one before it, so a case
# that asks for less says none first). Then the instrumented build's line that lets it pass, and the
# C program's run: a wrong result and a crash, named by its signal, both fail.
# Usage: promises_test.sh PROMISES SHIPPED_OBJECT
# Environment: NUMKIT_SOURCE INCLUDE_DIR GXX OPTIONS (numkit's options for GCC) READELF OBJDUMP, and
# CC, PROMISES_C, the C program the build calls the object from, and PROMISES_C_OPTIONS, how it builds it
set -euo pipefail
promises=$1 shipped=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
read -r -a options <<<"$OPTIONS"
read -r -a promises_c_options <<<"$PROMISES_C_OPTIONS"
status=0

# numkit.cpp, or a copy of it, compiled as the build compiles it, with FLAGS after its options.
compiled() { # SOURCE FLAGS: prints the object's path
  local object=$work/$((++objects)).o
  "$GXX" -std=c++20 -c "${options[@]}" $2 -I"$INCLUDE_DIR" "$1" -o "$object"
  echo "$object"
}
objects=0
# What COMMAND says and its exit status, against STATUS and PATTERN, and one line where LINES is one.
judge() { # NAME STATUS PATTERN LINES COMMAND...
  local got=0 said
  said=$("${@:5}" 2>&1) || got=$?
  if [[ $got != "$2" || ($4 == one && $(wc -l <<<"$said") != 1) || ! $said =~ $3 ]]; then
    printf 'FAIL: %s: exit %s (expected %s), said:\n%s\n' "$1" "$got" "$2" "$said"
    status=1
  else
    echo "$1: ${said:-passed}"
  fi
}
# One case: an object, the exit status, a pattern for the one line said, and SAY where given.
case_() { judge "$1" "$3" "$4" one sh "$promises" "$READELF" "$OBJDUMP" "$2" ${5:+"$5"}; }
sed 's/int32_t global_int = 2;/int32_t global_int = 3;/' "$NUMKIT_SOURCE" >"$work/other_data.cpp"
sed 's/char an_array\[6\] = "abcde";/char an_array[6] = "abcdf";/' "$NUMKIT_SOURCE" >"$work/other_array.cpp"
{ cat "$NUMKIT_SOURCE"; echo 'extern "C" __attribute__((weak)) int32_t numkit_extra(void) { return 0; }'; } >"$work/extra_name.cpp"
sed 's/int32_t half = 21;/int32_t half = 20;/' "$NUMKIT_SOURCE" >"$work/wrong_result.cpp"
# A triple that writes through a null pointer: the C program that calls it crashes.
sed 's/\*value = static_cast<int32_t>(v + 2 \* v);/*static_cast<int32_t* volatile>(nullptr) = static_cast<int32_t>(v);/' \
  "$NUMKIT_SOURCE" >"$work/crashing.cpp"
"$GXX" -shared -o "$work/shared.o" "$shipped"
promise="^numkit.o breaks its promise of"
case_ shipped "$shipped" 0 '^$'
case_ as_built "$(compiled "$NUMKIT_SOURCE" -O2)" 0 '^$'
case_ manual_endbr "$(compiled "$NUMKIT_SOURCE" "-O2 -mmanual-endbr")" 1 "$promise IBT, as its note says: return_five starts with "
case_ no_cet "$(compiled "$NUMKIT_SOURCE" "-O2 -fcf-protection=none")" 1 "$promise the CET marking IBT and SHSTK: no x86 feature note$"
case_ ibt_alone "$(compiled "$NUMKIT_SOURCE" "-O2 -fcf-protection=none -fcf-protection=branch")" 1 "$promise the CET marking IBT and SHSTK: IBT$"
case_ execstack "$(compiled "$NUMKIT_SOURCE" "-O2 -Wa,--execstack")" 1 "$promise a stack that is not executable: .note.GNU-stack asks for an executable one \\(X\\)$"
case_ unrolled "$(compiled "$NUMKIT_SOURCE" "-O2 -funroll-loops")" 1 "$promise my_pow's one scalar multiplication a step: ([2-9]|[1-9][0-9]+) imul"
case_ vectorised "$(compiled "$NUMKIT_SOURCE" "-O2 -ftree-loop-vectorize -fvect-cost-model=unlimited")" 1 \
  "$promise my_pow's one scalar multiplication a step: 1 imul and [1-9][0-9]* vector"
case_ large_model "$(compiled "$NUMKIT_SOURCE" "-O0 -mcmodel=large")" 1 "$promise needing no library: it refers to _GLOBAL_OFFSET_TABLE_$"
case_ sections "$(compiled "$NUMKIT_SOURCE" "-O2 -ffunction-sections")" 1 "$promise its six names .*: return_five FUNC DEFAULT in .text.return_five"
case_ other_data "$(compiled "$work/other_data.cpp" -O2)" 1 "$promise global_int initially 2: bytes 03000000$"
case_ other_array "$(compiled "$work/other_array.cpp" -O2)" 1 "$promise an_array initially \"abcde\": bytes 616263646600$"
case_ extra_name "$(compiled "$work/extra_name.cpp" -O2)" 1 "$promise its six names .*, numkit_extra FUNC DEFAULT in .text$"
case_ shared_library "$work/shared.o" 1 "$promise an ELF64 x86-64 relocatable: ELF64, DYN"
case_ instrumented "$(compiled "$NUMKIT_SOURCE" "-O2 --coverage")" 0 \
  "^numkit: the builder's --coverage instrument it, so numkit.o does not keep its promise of needing no library: it refers to __gcov" \
  "the builder's --coverage instrument it"

# The C program's run, promises.c built as the build builds it against each object: the shipped
# one passes, a wrong value it names itself, a crash is named for it.
run() { # NAME OBJECT STATUS PATTERN
  "$CC" "${promises_c_options[@]}" -I"$INCLUDE_DIR" \
    "$PROMISES_C" "$2" -o "$work/$1"
  judge "$1" "$3" "$4" any sh "$promises" --run "$work/$1"
}
run passes "$shipped" 0 '^$'
run wrong_data "$(compiled "$work/other_data.cpp" -O2)" 1 \
  "^numkit.o breaks its promise of global_int 2 and an_array \"abcde\", called from C$"
run wrong_array "$(compiled "$work/other_array.cpp" -O2)" 1 \
  "^numkit.o breaks its promise of global_int 2 and an_array \"abcde\", called from C$"
run wrong_result "$(compiled "$work/wrong_result.cpp" -O2)" 1 \
  "^numkit.o breaks its promise of meaning_of_life\\(\\) == 42, called from C$"
run crash "$(compiled "$work/crashing.cpp" -O2)" 1 \
  "numkit.o breaks its promise of working from C: a C program that calls it ended by SIGSEGV$"
exit $status
