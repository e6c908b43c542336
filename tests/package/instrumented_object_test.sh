#!/usr/bin/env bash
# A numkit.o built with instrumenting flags refers to their runtime, which is fine inside a
# build that links it, but it is not the object the packages promise: the package target
# refuses to pack it into the install tree's tarball, with one message that names the symbols,
# and makes no tarball. (The Debian and RPM packages are the recipes' own builds, from the
# sources.)
# Usage: CMAKE=cmake [CLANG=clang CLANGXX=clang++] instrumented_object_test.sh SOURCE_DIR WORK_DIR [CMAKE_ARGUMENT...]
set -euo pipefail
source_dir=$1 work=$2
shift 2
rm -rf "$work" && mkdir -p "$work"

# --coverage, whose runtime greeter links on the system C library.
"$CMAKE" -S "$source_dir" -B "$work/build" "$@" -DGREETER_LIBC=system -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS=--coverage -DBUILD_TESTING=OFF >"$work/build.log" 2>&1 &&
  "$CMAKE" --build "$work/build" --config Release >>"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
first=$(nm --undefined-only --format=just-symbols "$(find "$work/build/lib" -name numkit.o)")
first=${first%%$'\n'*}
[[ -n $first ]] || { echo "FAIL: --coverage left numkit.o needing nothing"; exit 1; }
log=$work/package.log
if "$CMAKE" --build "$work/build" --config Release --target package >"$log" 2>&1; then
  cat "$log"
  echo "FAIL: package packed a numkit.o that needs a library"
  exit 1
fi
message=$(tr -s ' \n' ' ' <"$log")
if [[ $message != *"numkit.o refers to symbols outside itself, so it would need a library: $first"* ]] ||
  compgen -G "$work/build/*.tar.gz" >/dev/null; then
  cat "$log"
  echo "FAIL: package did not refuse with the symbols named, or made a tarball all the same"
  exit 1
fi
echo "package refuses to pack it, naming its undefined symbols ($first, ...)"

# Clang's -fprofile-generate needs nothing undefined, and adds names of its own: refused too,
# with the build's line.
if [[ -n ${CLANGXX-} ]]; then
  "$CMAKE" -S "$source_dir" -B "$work/clang" "$@" -DCMAKE_C_COMPILER="$CLANG" -DCMAKE_CXX_COMPILER="$CLANGXX" \
    -DGREETER_LIBC=system -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-fprofile-generate -DBUILD_TESTING=OFF \
    >"$work/clang.log" 2>&1 && "$CMAKE" --build "$work/clang" --config Release >>"$work/clang.log" 2>&1 ||
    { cat "$work/clang.log"; exit 1; }
  if "$CMAKE" --build "$work/clang" --config Release --target package >"$log" 2>&1 ||
    [[ $(tr -s ' \n' ' ' <"$log") != *"numkit.o breaks its promise of its six names"*"__llvm_profile"* ]]; then
    cat "$log"
    echo "FAIL: package did not refuse Clang's -fprofile-generate numkit.o with the build's line"
    exit 1
  fi
  echo "package refuses Clang's -fprofile-generate numkit.o, which adds names of its own"
fi
