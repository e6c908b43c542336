#!/usr/bin/env bash
# greeter's stripped size and its user-space instruction count for one run stay within their
# budgets, a little above the figures the README gives. The count is callgrind's, taken as
# the start-up benchmark takes it: argv[0] the bare name, the environment PATH alone.
# Raising a budget is a decision for a commit, with the reason in its message.
# Usage: budget_test.sh GREETER STRIP VALGRIND LIBC CONFIG
set -euo pipefail
greeter=$1 strip=$2 valgrind=$3 libc=$4 config=$5

# Today: musl 14,016 bytes, 1,810 instructions (1,829 with Clang, 1,930 at -O0);
# glibc 2.36 727,992 bytes, 36,580 instructions (36,648 at -O0).
case $libc in
  musl) size_budget=14700 instruction_budget=1900 debug_instruction_budget=2030 ;;
  system) size_budget=764000 instruction_budget=38500 debug_instruction_budget=38500 ;;
  *) echo "FAIL: no budget for C library '$libc'"; exit 1 ;;
esac
[[ $config == Debug ]] && instruction_budget=$debug_instruction_budget

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$strip" -o "$work/greeter" "$greeter"
size=$(stat -c %s "$work/greeter")
instructions=$(cd "$work" && env -i "PATH=$work:/usr/bin:/bin" "$valgrind" --tool=callgrind \
  --callgrind-out-file=/dev/null greeter 2>&1 >/dev/null | sed -n 's/.*Collected : //p')

status=0
report() { # WHAT FIGURE BUDGET
  if [[ -z $2 ]] || (($2 > $3)); then
    printf 'FAIL: %-32s %8s, over its budget of %s\n' "$1" "${2:-(none)}" "$3"
    status=1
  else
    printf '%-38s %8s, budget %s\n' "$1" "$2" "$3"
  fi
}
report "stripped size, bytes ($libc)" "$size" "$size_budget"
report "instructions, one run ($libc, $config)" "$instructions" "$instruction_budget"
exit $status
