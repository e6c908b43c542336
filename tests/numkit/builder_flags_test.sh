#!/usr/bin/env bash
# numkit.o keeps its whole contract whatever flags a builder adds: numkit.cpp compiled as the
# build compiles it, the builder's flags first and numkit's own options after them, under each
# flag set of a table, alone and all at once, then checked by the object tests, with a shared
# library made from it, and by the build's own check (PROMISES), which runs a C program
# (PROMISES_C) that calls it.
# Usage: builder_flags_test.sh OBJECT_TEST gcc|clang
# Environment: NUMKIT_SOURCE INCLUDE_DIR CXX (the compiler) OPTIONS (numkit's options for it)
# CC (which makes the shared library and the C program), PROMISES PROMISES_C PROMISES_C_OPTIONS READELF OBJDUMP.
set -euo pipefail
object_test=$1 compiler=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Flags that would change what numkit.o exports, where it puts it, or what it needs.
flag_sets=(
  "-fvisibility=hidden"
  "-fvisibility=protected"
  "-ffunction-sections -fdata-sections"
  "-fstack-protector-all"
  "-fsplit-stack"
  "-fsanitize=address,undefined"
  "-flto=auto -ffat-lto-objects"
  "-fcf-protection=none"
  "-fno-pic"
  "-g -gsplit-dwarf"
  "-ftrapv"
)
# Registers cleared on return: every choice the compiler takes, none of them vector arithmetic.
for choice in skip used-gpr-arg used-arg all-gpr-arg all-arg used-gpr all-gpr used all leafy-gpr-arg leafy-arg leafy-gpr leafy; do
  if "$CXX" -fzero-call-used-regs=$choice -x c++ -c /dev/null -o /dev/null 2>/dev/null; then
    flag_sets+=("-fzero-call-used-regs=$choice")
  else
    echo "$compiler takes no -fzero-call-used-regs=$choice"
  fi
done
case $compiler in
  gcc) flag_sets+=("-Wa,--execstack" "-fwhole-program" "-mabi=ms" "-mindirect-branch=thunk -mfunction-return=thunk" "-ftoplevel-reorder" "-fsanitize-coverage=trace-pc,trace-cmp"
    "-ftree-loop-vectorize -ftree-slp-vectorize -fvect-cost-model=unlimited -funroll-loops") ;;
  clang) flag_sets+=("-mretpoline" "-fsanitize-coverage=trace-pc-guard,trace-cmp" "-fvectorize -fslp-vectorize -funroll-loops") ;;
esac
flag_sets+=("${flag_sets[*]}")

read -r -a options <<<"$OPTIONS"
read -r -a promises_c_options <<<"$PROMISES_C_OPTIONS"
status=0
row=0
for flags in "${flag_sets[@]}"; do
  read -r -a builder <<<"$flags"
  object=$work/$((++row)).o
  if ! "$CXX" -std=c++20 -O2 "${builder[@]}" "${options[@]}" -I"$INCLUDE_DIR" -c "$NUMKIT_SOURCE" -o "$object" \
    >"$work/log" 2>&1 || ! "$CC" -shared "$object" -o "$work/$row.so" >>"$work/log" 2>&1; then
    echo "FAIL: $compiler $flags: could not build"
    cat "$work/log"
    status=1
  elif NUMKIT_OBJECT_UNDER_TEST=$object NUMKIT_SHARED_LIBRARY_UNDER_TEST=$work/$row.so "$object_test" \
    --gtest_brief=1 >"$work/log" 2>&1 && sh "$PROMISES" "$READELF" "$OBJDUMP" "$object" >>"$work/log" 2>&1 &&
    "$CC" "${promises_c_options[@]}" -I"$INCLUDE_DIR" \
      "$PROMISES_C" "$object" -o "$work/$row" >>"$work/log" 2>&1 && sh "$PROMISES" --run "$work/$row" >>"$work/log" 2>&1; then
    echo "$compiler $flags: numkit.o keeps its contract"
  else
    echo "FAIL: $compiler $flags:"
    cat "$work/log"
    status=1
  fi
done
# The object tests must say no to numkit.cpp compiled under such flags without numkit's own
# options, each item in a section of its own.
bare=(-ffunction-sections -fdata-sections -fPIC)
"$CXX" -std=c++20 -O2 "${bare[@]}" -I"$INCLUDE_DIR" -c "$NUMKIT_SOURCE" -o "$work/bare.o"
"$CC" -shared "$work/bare.o" -o "$work/bare.so"
if NUMKIT_OBJECT_UNDER_TEST=$work/bare.o NUMKIT_SHARED_LIBRARY_UNDER_TEST=$work/bare.so "$object_test" \
  --gtest_brief=1 >"$work/log" 2>&1; then
  echo "FAIL: the object tests take numkit.cpp built with ${bare[*]} alone"
  status=1
else
  echo "$compiler ${bare[*]}, without numkit's options: refused"
fi
exit $status
