#!/usr/bin/env bash
# Sourced: flags_for COMPILER keeps, of the builder's CFLAGS, CXXFLAGS and LDFLAGS, those that
# COMPILER accepts, for a test that builds with another compiler than the build's: the builder
# chose its flags for the build's compiler, and another may refuse some (Clang 14 refuses GCC's
# -ftrivial-auto-var-init=zero). Says which it leaves out.
flags_for() { # COMPILER
  local variable flag flags alone kept dropped=()
  accepts() { "$compiler" "$@" -x c -c /dev/null -o /dev/null >/dev/null 2>&1; }
  local compiler=$1
  for variable in CFLAGS CXXFLAGS LDFLAGS; do
    [[ -n ${!variable-} ]] || continue
    read -r -a flags <<<"${!variable}"
    # A flag may take effect only beside another (-Werror=format-security beside -Wformat), so one
    # that fails alone is tried again with those that pass alone.
    alone=()
    for flag in "${flags[@]}"; do accepts "$flag" && alone+=("$flag"); done
    kept=()
    for flag in "${flags[@]}"; do
      if accepts "${alone[@]}" "$flag"; then kept+=("$flag"); else dropped+=("$flag"); fi
    done
    export "$variable=${kept[*]}"
  done
  ((${#dropped[@]} == 0)) || echo "the builder's flags that ${compiler##*/} refuses, left out: ${dropped[*]}"
}
