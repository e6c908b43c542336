#!/usr/bin/env bash
# greeter within its budgets, as tests/support/budgets.sh counts them, and budgets.sh saying no
# to a program over one: the do-nothing program padded with the size budget's bytes and one
# more, which it must refuse.
# Usage: OBJCOPY=objcopy budgets_test.sh GREETER BASELINE STRIP VALGRIND LIBC CONFIG
set -euo pipefail
greeter=$1 baseline=$2
budgets=$(dirname "$0")/../support/budgets.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash "$budgets" "$@" | tee "$work/greeter.log"
budget=$(sed -n 's/^stripped size.*, budget \([0-9]*\)$/\1/p' "$work/greeter.log")
[[ -n $budget ]] || { echo "FAIL: budgets.sh printed no size budget"; exit 1; }
head -c $((budget + 1)) /dev/zero >"$work/padding"
"$OBJCOPY" --add-section .padding="$work/padding" --set-section-flags .padding=alloc,readonly,contents "$baseline" \
  "$work/padded" 2>/dev/null
if bash "$budgets" "$work/padded" "${@:2}" >"$work/padded.log"; then
  cat "$work/padded.log"
  echo "FAIL: budgets.sh accepts a program $((budget + 1)) bytes larger than the do-nothing program"
  exit 1
fi
grep -q '^FAIL: stripped size.*over its budget' "$work/padded.log" || { cat "$work/padded.log"; exit 1; }
echo "budgets.sh refuses a program $((budget + 1)) bytes larger than the do-nothing program"
