#!/usr/bin/env bash
# Builds greeter and numkit.o with native musl compilers, as Alpine has them, simulated from
# this machine's GCC, Clang and Debian's musl, and with Clang cross-building for musl with a
# target and a sysroot; then runs the greeter checks on each greeter and the object checks
# on each numkit.o, built here as usual, since there is no musl GoogleTest to build them with.
# The simulated system is native_musl_toolchain.sh's.
#
# Usage: native_musl_test.sh SOURCE_DIR WORK_DIR MUSL_LIBRARY_DIR MUSL_INCLUDE_DIR [CMAKE_ARGUMENT...]
# Environment: CMAKE GCC GXX CLANG CLANGXX, and GREETER_TEST NUMKIT_OBJECT_TEST BUDGET_TEST
# STRIP OBJCOPY VALGRIND to check with.
set -euo pipefail
source_dir=$1 work=$2 musl_lib=$3 musl_include=$4
shift 4
generator_args=("$@")

rm -rf "$work" && mkdir -p "$work"
# The simulated compilers under TMPDIR, at a path without spaces: GCC's link-time optimisation
# runs its parts through a makefile that names the compiler unquoted.
toolchain=$(mktemp -d)
trap 'rm -rf "$toolchain"' EXIT
# The compilers reached through wrapper scripts, as ccache's masquerade links reach them.
mkdir "$toolchain/wrapped"
for compiler in GCC GXX; do
  printf '#!/bin/sh\nexec "%s" "$@"\n' "${!compiler}" >"$toolchain/wrapped/$compiler"
  chmod +x "$toolchain/wrapped/$compiler"
  declare "$compiler=$toolchain/wrapped/$compiler"
done
source "$(dirname "$0")/native_musl_toolchain.sh" "$toolchain" "$musl_lib" "$musl_include"
source "$(dirname "$0")/../support/flags-for.sh"

status=0
fail() { echo "FAIL: $*"; status=1; }

# Configures and builds greeter and numkit.o as NAME, with the builder's flags that COMPILER
# (GCC's or Clang's driver) accepts, then checks them as the tests do.
build_and_check() { # NAME COMPILER CMAKE_ARGUMENT...
  local name=$1 build=$work/$1
  local -x CFLAGS=${CFLAGS-} CXXFLAGS=${CXXFLAGS-} LDFLAGS=${LDFLAGS-}
  flags_for "$2"
  shift 2
  if ! "$CMAKE" -S "$source_dir" -B "$build" "${generator_args[@]}" -DCMAKE_BUILD_TYPE=Release -DGREETER_LIBC=auto \
    -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY "$@" >"$build.log" 2>&1; then
    cat "$build.log"; fail "$name: configure"; return 1
  fi
  grep -q "greeter: linking musl C library" "$build.log" || { fail "$name: musl not chosen"; return 1; }
  ! grep -q "^MUSL_LIBRARY_DIR:PATH=/" "$build/CMakeCache.txt" ||
    fail "$name: searched for musl folders although the compiler's own C library is musl"
  if ! "$CMAKE" --build "$build" --config Release --target greeter greeter_numkit_baseline numkit >>"$build.log" 2>&1; then
    cat "$build.log"; fail "$name: build"; return 1
  fi
  greeter=$(find "$build/bin" -name greeter -type f) object=$(find "$build/lib" -name numkit.o -type f)
  baseline=$(find "$build/greeter" -name greeter_numkit_baseline -type f)
  echo "== $name: $("$greeter")"
  GREETER_UNDER_TEST=$greeter GREETER_BASELINE_UNDER_TEST=$baseline GREETER_UNDER_TEST_LIBC=musl "$GREETER_TEST" \
    --gtest_brief=1 || fail "$name: greeter checks"
  NUMKIT_OBJECT_UNDER_TEST=$object "$NUMKIT_OBJECT_TEST" --gtest_brief=1 || fail "$name: numkit.o checks"
  bash "$BUDGET_TEST" "$greeter" "$baseline" "$STRIP" "$VALGRIND" musl Release || fail "$name: budgets"
}

build_and_check native-gcc "$GXX" -DCMAKE_C_COMPILER="$toolchain/bin/$triple-gcc" -DCMAKE_CXX_COMPILER="$toolchain/bin/$triple-g++"
native_gcc_object=$object
build_and_check native-clang "$CLANGXX" -DCMAKE_C_COMPILER="$toolchain/bin/$triple-clang" \
  -DCMAKE_CXX_COMPILER="$toolchain/bin/$triple-clang++"

# The same numkit.o as this machine's GCC makes for the Debian build.
(
  flags_for "$GXX"
  "$CMAKE" -S "$source_dir" -B "$work/debian-gcc" "${generator_args[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER="$GCC" -DCMAKE_CXX_COMPILER="$GXX" >"$work/debian-gcc.log" 2>&1 &&
    "$CMAKE" --build "$work/debian-gcc" --config Release --target numkit >>"$work/debian-gcc.log" 2>&1
) || { cat "$work/debian-gcc.log"; fail "the Debian build of numkit.o"; }
# Code, data and symbols, that is: debug sections, which the builder's flags may ask for,
# name each build's own header folders.
"$OBJCOPY" --strip-debug "$native_gcc_object" "$work/native-gcc.numkit.o"
"$OBJCOPY" --strip-debug "$(find "$work/debian-gcc/lib" -name numkit.o -type f)" "$work/debian-gcc.numkit.o"
cmp "$work/native-gcc.numkit.o" "$work/debian-gcc.numkit.o" ||
  fail "the native GCC's numkit.o differs from the Debian build's"

# Clang cross-building with a target and a sysroot: every file it links and every header it
# reads lies in the sysroot or the project, none among this machine's own musl or glibc.
cross=$work/clang-cross
build_and_check clang-cross "$CLANGXX" -DCMAKE_C_COMPILER="$CLANG" -DCMAKE_CXX_COMPILER="$CLANGXX" \
  -DCMAKE_C_COMPILER_TARGET=x86_64-linux-musl -DCMAKE_CXX_COMPILER_TARGET=x86_64-linux-musl \
  -DCMAKE_SYSROOT="$sysroot" -DCMAKE_CXX_FLAGS=-H "-DCMAKE_EXE_LINKER_FLAGS=-Wl,--dependency-file=\"$cross.link.d\""
# The linker lists one input a line, in make's syntax.
linked() { sed -n 's/^ *//; s/ *\\$//; s/:$//; /^\//p' "$cross.link.d"; }
outside=$( (linked; sed -n 's/^\.\.* //p' "$cross.log") |
  sort -u | grep -v -e "^$sysroot/" -e "^$source_dir/" -e "^$cross/" || true)
[[ -z $outside ]] || fail "clang-cross: used files outside the sysroot: $outside"
[[ -s $cross.link.d ]] || fail "clang-cross: the linker wrote no list of its inputs"

exit $status
