#!/usr/bin/env bash
# .ci/check-build says a build is what CI calls it only when it is: this build, as it is,
# passes for its own compiler, C library and configuration, and fails for any other compiler
# or C library and for a numkit.o that carries both compilers' marks. Of the four builds the
# flags may ask for (with or without debug information, optimised or not), it accepts the
# objects as exactly one, whatever the caller's environment says.
# Usage: OBJCOPY=objcopy check_build_test.sh SOURCE_DIR WORK_DIR CACHE GREETER NUMKIT_OBJECT gcc|clang musl|glibc CONFIG
set -euo pipefail
source_dir=$1 work=$2 cache=$3 greeter=$4 object=$5 compiler=$6 libc=$7 config=$8
rm -rf "$work" && mkdir -p "$work"
# A build folder holding this build's greeter and numkit.o, and a cache that gives FLAGS, or
# this build's own flags where none are given.
build_folder() { # NAME [FLAGS]
  mkdir -p "$work/$1/bin" "$work/$1/lib"
  cp "$greeter" "$work/$1/bin/" && cp "$object" "$work/$1/lib/"
  if (($# == 2)); then
    echo "CMAKE_CXX_FLAGS:STRING=$2" >"$work/$1/CMakeCache.txt"
  else
    grep '^CMAKE_CXX_FLAGS' "$cache" >"$work/$1/CMakeCache.txt"
  fi
}
build_folder build
build_folder mixed
printf 'GCC: (Debian 12.2.0) 12.2.0\0clang version 14.0.6\0' >"$work/both.comment"
"$OBJCOPY" --remove-section .comment --add-section .comment="$work/both.comment" "$object" "$work/mixed/lib/numkit.o"

status=0
check() { # EXPECTED(passes|fails) BUILD COMPILER LIBC CONFIG
  local got=passes
  CXXFLAGS="-O0 -g" "$source_dir/.ci/check-build" "$2" "$3" "$4" "$5" >"$work/check.log" 2>&1 || got=fails
  if [[ $got == "$1" ]]; then
    echo "${2##*/}: $3 $4 $5: $got"
  else
    echo "FAIL: check-build $3 $4 $5 in ${2##*/} $got, expected it $1:"
    cat "$work/check.log"
    status=1
  fi
}
other_compiler=$([[ $compiler == gcc ]] && echo clang || echo gcc)
other_libc=$([[ $libc == musl ]] && echo glibc || echo musl)
check passes "$work/build" "$compiler" "$libc" "$config"
check fails "$work/build" "$other_compiler" "$libc" "$config"
check fails "$work/build" "$compiler" "$other_libc" "$config"
check fails "$work/mixed" gcc "$libc" "$config"
check fails "$work/mixed" clang "$libc" "$config"

accepts() { # FLAGS: whether check-build takes these objects for what FLAGS ask
  local name=flags${1// /}
  build_folder "$name" "$1"
  CXXFLAGS= "$source_dir/.ci/check-build" "$work/$name" "$compiler" "$libc" None >/dev/null 2>&1
}
accepted=()
# -O0 itself, and as the last of two, asks for no optimisation, which none of these objects match
# where they also lack debug information, nor where they have it.
for flags in "" "-g" "-O2" "-O2 -g" "-O0" "-O2 -O0"; do
  accepts "$flags" && accepted+=("'$flags'")
done
# Debug information asked for in GDB's or a DWARF version's spelling is asked for all the same.
for spelling in -ggdb -ggdb3 -gdwarf-4 -gdwarf-5; do
  for optimised in "" "-O2 "; do
    accepts "$optimised-g" && as_g=yes || as_g=no
    accepts "$optimised$spelling" && got=yes || got=no
    [[ $got == "$as_g" ]] || { echo "FAIL: check-build reads '$optimised$spelling' unlike '$optimised-g'"; status=1; }
  done
done
if ((${#accepted[@]} == 1)); then
  echo "of the flags '', -g, -O2, '-O2 -g', -O0 and '-O2 -O0', only ${accepted[*]} describe these objects"
else
  echo "FAIL: check-build takes these objects for what each of these flags asks: ${accepted[*]:-none}"
  status=1
fi
exit $status
