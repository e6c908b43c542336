#!/usr/bin/env bash
# Installs a built tree and uses it as users do: the installed greeter, a
# find_package client, a pkg-config client, the tree moved elsewhere, DESTDIR
# and --strip.
# Usage: install_test.sh SOURCE_DIR BUILD_DIR WORK_DIR CLIENT_SOURCE C_COMPILER
set -euo pipefail
source_dir=$1 build=$2 work=$3 client_source=$4 cc=$5

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work" && mkdir -p "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

expected="bin/greeter
include/numkit.h
lib/cmake/numkit/numkitConfig.cmake
lib/cmake/numkit/numkitConfigVersion.cmake
lib/numkit.o
lib/pkgconfig/numkit.pc
share/man/man1/greeter.1"
[[ $(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) == "$expected" ]] ||
  fail "installed files differ: $(cd "$prefix" && find . -type f)"

[[ $("$prefix/bin/greeter") == "hello world" ]] || fail "installed greeter"

# Nothing installed may name the machine it was built on.
for path in "$source_dir" "$build" "$(cd "$build" && pwd -P)"; do
  ! grep -rqF "$path" "$prefix" || fail "installed files mention $path: $(grep -rlF "$path" "$prefix")"
done

cmake_client() { # PREFIX NAME
  cmake -S "$(dirname "$0")/cmake-client" -B "$work/$2" -DCMAKE_PREFIX_PATH="$1" \
    -DCLIENT_SOURCE="$client_source" -DCMAKE_C_COMPILER="$cc" >/dev/null
  cmake --build "$work/$2" >/dev/null
  "$work/$2/client" || fail "find_package client against $1"
}

pkgconfig_client() { # PREFIX NAME
  local flags
  flags=$(PKG_CONFIG_PATH="$1/lib/pkgconfig" PKG_CONFIG_LIBDIR= pkg-config --cflags --libs numkit)
  # shellcheck disable=SC2086 # the flags are words
  "$cc" -std=c99 "$client_source" $flags -o "$work/$2"
  "$work/$2" || fail "pkg-config client against $1"
}

cmake_client "$prefix" cmake-client
pkgconfig_client "$prefix" pkgconfig-client

# A moved tree still works: both files find their prefix from where they lie.
mv "$prefix" "$work/moved"
cmake_client "$work/moved" cmake-client-moved
pkgconfig_client "$work/moved" pkgconfig-client-moved

configured_prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
DESTDIR=$work/stage cmake --install "$build" >/dev/null
for f in bin/greeter lib/numkit.o include/numkit.h lib/pkgconfig/numkit.pc share/man/man1/greeter.1; do
  [[ -f $work/stage$configured_prefix/$f ]] || fail "DESTDIR install lacks $configured_prefix/$f"
done

# --strip strips the program, never the object: its symbol table is what users link against.
cmake --install "$build" --prefix "$work/stripped" --strip >/dev/null
! readelf -S "$work/stripped/bin/greeter" | grep -q '\.symtab' || fail "--strip left greeter's symbol table"
[[ $("$work/stripped/bin/greeter") == "hello world" ]] || fail "stripped greeter"
cmp -s "$work/stripped/lib/numkit.o" "$build/lib/numkit.o" || fail "--strip changed numkit.o"

echo "install test passed"
