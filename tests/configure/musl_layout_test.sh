#!/usr/bin/env bash
# Lays this machine's musl out as other distributions do, each in a tree of its own used as
# the sysroot for finding it, and configures greeter with GREETER_LIBC=auto against each: it
# must find musl there, choose it, and build a greeter that runs.
# Usage: CMAKE=cmake musl_layout_test.sh SOURCE_DIR WORK_DIR MUSL_LIBRARY_DIR MUSL_INCLUDE_DIR [CMAKE_ARGUMENT...]
set -euo pipefail
source_dir=$1 work=$2 musl_lib=$3 musl_include=$4
shift 4

rm -rf "$work"
status=0
layout() { # NAME LIBRARY_DIR INCLUDE_DIR, both as the distribution has them
  local tree=$work/$1 build=$work/$1-build
  mkdir -p "$tree$2" "$tree$3"
  cp "$musl_lib"/{libc.a,rcrt1.o,crti.o,crtn.o} "$tree$2"
  cp -R "$musl_include/." "$tree$3"
  if ! "$CMAKE" -S "$source_dir" -B "$build" "$@" -DGREETER_LIBC=auto -DCMAKE_FIND_ROOT_PATH="$tree" \
    -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY >"$build.log" 2>&1; then
    echo "FAIL: $1: configure failed"; cat "$build.log"; status=1; return
  fi
  local found
  found=$(sed -n 's/^MUSL_LIBRARY_DIR:PATH=//p' "$build/CMakeCache.txt")
  if [[ $found != "$tree$2" ]] || ! grep -q "greeter: linking musl C library" "$build.log"; then
    echo "FAIL: $1: musl in $2 not found or not chosen (found '$found')"; grep "greeter:" "$build.log"; status=1; return
  fi
  if ! "$CMAKE" --build "$build" --config Release --target greeter >>"$build.log" 2>&1; then
    echo "FAIL: $1: greeter does not build"; cat "$build.log"; status=1; return
  fi
  local greeter
  greeter=$(find "$build/bin" -name greeter -type f | head -n 1)
  if [[ $("$greeter") != "hello world" ]]; then
    echo "FAIL: $1: greeter does not run"; status=1; return
  fi
  echo "$1: musl found in $2 and $3"
}

layout debian /usr/lib/x86_64-linux-musl /usr/include/x86_64-linux-musl
layout fedora /usr/x86_64-linux-musl/lib64 /usr/x86_64-linux-musl/include
layout arch /usr/lib/musl/lib /usr/lib/musl/include
layout from-source /usr/local/musl/lib /usr/local/musl/include

# Anywhere else, found through the -specs file the musl-gcc wrapper passes.
odd=$work/odd-specs-layout
mkdir -p "$odd/usr/bin" "$odd/opt/odd/lib"
printf '#!/bin/sh\nexec gcc "$@" -specs "/opt/odd/lib/musl-gcc.specs"\n' >"$odd/usr/bin/musl-gcc"
chmod +x "$odd/usr/bin/musl-gcc"
printf '*cc1:\n-nostdinc -isystem /opt/odd/include\n\n*link_libgcc:\n-L/opt/odd/lib -L .%%s\n' \
  >"$odd/opt/odd/lib/musl-gcc.specs"
layout odd-specs-layout /opt/odd/lib /opt/odd/include

exit $status
