#!/usr/bin/env bash
# numkit.h compiles, with warnings as errors, under the strictest warnings users turn on for a
# header they include, in C and C++, with GCC and Clang as installed now: a newer compiler's
# new warning fails this test, never the project's build.
# Usage: strict_header_test.sh INCLUDE_DIR GCC GXX CLANG CLANGXX
set -euo pipefail
include_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#include <numkit.h>\nint32_t use(void);\nint32_t use(void) { return my_pow(global_int, an_array[0]) + meaning_of_life(); }\n' \
  >"$work/user.c"
cp "$work/user.c" "$work/user.cpp"

strict=(-Wall -Wextra -Wpedantic -Wundef -Wredundant-decls -Werror -fsyntax-only -I"$include_dir")
c=(-std=c99 -Wstrict-prototypes -Wmissing-prototypes -Wold-style-definition -Wcast-qual -Wshadow)
cxx=(-std=c++11 -Wold-style-cast -Wzero-as-null-pointer-constant -Wextra-semi -Wuseless-cast -Wcast-qual -Wshadow)
status=0
for compiler in "$2:c" "$3:cxx" "$4:c" "$5:cxx"; do
  language=${compiler##*:} compiler=${compiler%:*}
  declare -n flags=$language
  extra=()
  [[ $("$compiler" --version) != *clang* ]] || extra=(-Wno-unknown-warning-option)
  if "$compiler" "${strict[@]}" "${flags[@]}" "${extra[@]}" "$work/user.${language/cxx/cpp}" 2>"$work/log"; then
    echo "$compiler ${flags[*]}: no warning"
  else
    echo "FAIL: $compiler ${flags[*]}:"
    cat "$work/log"
    status=1
  fi
done
exit $status
