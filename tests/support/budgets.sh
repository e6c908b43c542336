#!/usr/bin/env bash
# What greeter adds to its C library's start-up stays within its budgets: its stripped size
# and its user-space instruction count for one run, each less those of a do-nothing program
# compiled and linked the same way, so that another release of the C library moves both and
# the budgets still hold. Both are measured by tools/measure.sh, as the start-up benchmark
# measures. Raising a budget is a decision for a commit, with the reason in its message.
# Usage: budgets.sh GREETER BASELINE STRIP VALGRIND LIBC CONFIG
set -euo pipefail
greeter=$1 baseline=$2 strip=$3 valgrind=$4 libc=$5 config=$6

# The budgets sit a little above what greeter adds today, which this test prints; printf in
# place of puts exceeds them on both C libraries.
case $libc in
  musl) size_budget=9000 instruction_budget=640 unoptimised_instruction_budget=740 ;;
  system) size_budget=8192 instruction_budget=1150 unoptimised_instruction_budget=1150 ;;
  *) echo "FAIL: no budget for C library '$libc'"; exit 1 ;;
esac
# Debug, and a parent project's empty build type, compile without optimisation.
[[ $config =~ ^(Release|RelWithDebInfo|MinSizeRel)$ ]] || instruction_budget=$unoptimised_instruction_budget

measure=$(dirname "$0")/../../tools/measure.sh
read -r size instructions < <(STRIP=$strip VALGRIND=$valgrind bash "$measure" "$greeter")
read -r baseline_size baseline_instructions < <(STRIP=$strip VALGRIND=$valgrind bash "$measure" --as greeter "$baseline")

status=0
report() { # WHAT FIGURE BASELINE_FIGURE BUDGET
  if [[ -z $2 || -z $3 ]] || (($2 - $3 > $4)); then
    printf 'FAIL: %-40s %8s less %8s, over its budget of %s\n' "$1" "${2:-(none)}" "${3:-(none)}" "$4"
    status=1
  else
    printf '%-46s %8s less %8s = %6s, budget %s\n' "$1" "$2" "$3" "$(($2 - $3))" "$4"
  fi
}
report "stripped size, bytes ($libc)" "$size" "$baseline_size" "$size_budget"
report "instructions, one run ($libc, ${config:-no build type})" "$instructions" "$baseline_instructions" \
  "$instruction_budget"
exit $status
