#!/usr/bin/env bash
# tools/measure.sh gives the same size and instruction count whatever the caller's
# environment holds and wherever its TMPDIR lies: a large variable, which the program would
# copy at start, and a deep TMPDIR, whose path a C library's start-up would read.
# Usage: measure_test.sh PROGRAM STRIP VALGRIND
set -euo pipefail
program=$1
export STRIP=$2 VALGRIND=$3
measure=$(dirname "$0")/../../tools/measure.sh
deep=${TMPDIR:-/tmp}/a/folder/whose/path/is/much/longer/than/the/one/the/figures/were/taken/in
mkdir -p "$deep"

plain=$(env -i PATH=/usr/bin:/bin STRIP="$STRIP" VALGRIND="$VALGRIND" bash "$measure" "$program")
crowded=$(BIG=$(head -c 20000 /dev/zero | tr '\0' x) TMPDIR=$deep bash "$measure" "$program")
if [[ $plain != "$crowded" ]]; then
  echo "FAIL: measured $plain alone, $crowded with a 20 kB variable and a deep TMPDIR"
  exit 1
fi
echo "measured $plain either way"
