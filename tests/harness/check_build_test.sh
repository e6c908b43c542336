#!/usr/bin/env bash
# .ci/check-build says a build is what CI calls it only when it is: this build, as it is,
# passes for its own compiler, C library and configuration, and fails for any other, and for
# a numkit.o that carries both compilers' marks.
# Usage: OBJCOPY=objcopy check_build_test.sh SOURCE_DIR WORK_DIR GREETER NUMKIT_OBJECT gcc|clang musl|glibc CONFIG
set -euo pipefail
source_dir=$1 work=$2 greeter=$3 object=$4 compiler=$5 libc=$6 config=$7
rm -rf "$work" && mkdir -p "$work/build/bin" "$work/build/lib" "$work/mixed/bin" "$work/mixed/lib"
cp "$greeter" "$work/build/bin/" && cp "$greeter" "$work/mixed/bin/"
cp "$object" "$work/build/lib/"
printf 'GCC: (Debian 12.2.0) 12.2.0\0clang version 14.0.6\0' >"$work/both.comment"
"$OBJCOPY" --remove-section .comment --add-section .comment="$work/both.comment" "$object" "$work/mixed/lib/numkit.o"

status=0
check() { # EXPECTED(passes|fails) BUILD COMPILER LIBC CONFIG
  local got=passes
  "$source_dir/.ci/check-build" "$2" "$3" "$4" "$5" >"$work/check.log" 2>&1 || got=fails
  if [[ $got == "$1" ]]; then
    echo "$3 $4 $5: $got"
  else
    echo "FAIL: check-build $3 $4 $5 $got, expected it $1:"
    cat "$work/check.log"
    status=1
  fi
}
other_compiler=$([[ $compiler == gcc ]] && echo clang || echo gcc)
other_libc=$([[ $libc == musl ]] && echo glibc || echo musl)
other_config=$([[ $config == Debug ]] && echo Release || echo Debug)
check passes "$work/build" "$compiler" "$libc" "$config"
check fails "$work/build" "$other_compiler" "$libc" "$config"
check fails "$work/build" "$compiler" "$other_libc" "$config"
check fails "$work/build" "$compiler" "$libc" "$other_config"
check fails "$work/mixed" gcc "$libc" "$config"
check fails "$work/mixed" clang "$libc" "$config"
exit $status
