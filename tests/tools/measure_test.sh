#!/usr/bin/env bash
# tools/measure.sh gives the same size and instruction count whatever the caller's
# environment holds and wherever its TMPDIR lies: a large variable, which the program would
# copy at start, and a deep TMPDIR, whose path a C library's start-up would read; and, killed,
# it leaves nothing behind.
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

# Killed while valgrind runs, as a time limit kills a test's process group, it leaves nothing
# in /tmp: neither its folder nor valgrind's gdbserver pipes.
# Under a name of its own, so that another suite's measure.sh, running at the same time, is
# never taken for this one.
sleeper=sleep-$$-$RANDOM
setsid bash "$measure" --as "$sleeper" /bin/sleep 60 >/dev/null 2>&1 &
group=$!
folder=
for _ in {1..300}; do
  if pgrep -g "$group" -f callgrind >/dev/null; then
    folder=$(compgen -G "/tmp/greeter-numkit-measure.*/$sleeper" | head -n 1 || true)
    [[ -z $folder ]] || break
  fi
  sleep 0.1
done
[[ -n $folder ]] || { echo "FAIL: measure.sh did not start valgrind"; kill -KILL -- -"$group"; exit 1; }
folder=$(dirname "$folder")
processes=$(pgrep -g "$group")
kill -KILL -- -"$group"
wait "$group" 2>/dev/null || true
for _ in {1..300}; do [[ -e $folder ]] || break; sleep 0.1; done
[[ ! -e $folder ]] || { echo "FAIL: killed, measure.sh left $folder"; exit 1; }
for pid in $processes; do
  ! compgen -G "/tmp/vgdb-pipe-*-$pid-*" >/dev/null || { echo "FAIL: killed, valgrind left its pipes in /tmp"; exit 1; }
done
echo "killed, measure.sh left nothing behind"
# Called without a program, it says how to call it, and fails.
got=0
said=$(bash "$measure" 2>&1) || got=$?
[[ $got == 2 && $said == "usage: measure.sh "* ]] || { echo "FAIL: without a program: exit $got, said: $said"; exit 1; }
echo "without a program: its usage, and status 2"
