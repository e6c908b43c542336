#!/usr/bin/env bash
# The cores the tests may use, as configure counts them: no more than the process's CPU
# affinity allows, and no more than any cgroup above it gives time for, under cgroup v2 and
# v1 alike, over a table of stand-in cgroup trees.
# And first-cores.sh, which picks the CPUs from the affinity.
# Usage: usable_cores_test.sh CMAKE WORK_DIR
set -euo pipefail
cmake=$1 work=$2
script=$(dirname "$0")/../support/usable-cores.cmake
# One and two of the CPUs this test may run on, whichever they are.
one=$(bash "$(dirname "$0")/../support/first-cores.sh" 1) two=$(bash "$(dirname "$0")/../support/first-cores.sh" 2)
rm -rf "$work" && mkdir -p "$work"

status=0
expect() { # NAME EXPECTED COMMAND...
  local got
  got=$("${@:3}" 2>&1) || true
  if [[ $got == "$2" ]]; then echo "$1: $got"; else echo "FAIL: $1: $got cores, expected $2"; status=1; fi
}
count() { # CGROUP_FILE_LINE [FILE CONTENT]...: the count with a stand-in tree holding those files
  local tree=$work/tree$((++trees))
  mkdir -p "$tree"
  echo "$1" >"$tree/self"
  shift
  while (($#)); do
    mkdir -p "$(dirname "$tree/$1")" && echo "$2" >"$tree/$1"
    shift 2
  done
  taskset -c "$two" "$cmake" -DCGROUP_ROOT="$tree" -DPROC_CGROUP="$tree/self" -P "$script"
}
trees=0

expect affinity_of_one 1 taskset -c "$one" "$cmake" -DPROC_CGROUP=/nonexistent -P "$script"
# On two cores, which every machine of ours has.
expect v2_no_limit 2 count 0::/a/b a/b/cpu.max "max 100000"
expect v2_own_quota_rounded_up 1 count 0::/a/b a/b/cpu.max "50000 100000" a/cpu.max "max 100000"
expect v2_quota_above 1 count 0::/a/b a/b/cpu.max "max 100000" a/cpu.max "90000 100000"
expect v2_quota_above_affinity 2 count 0::/a a/cpu.max "800000 100000"
expect v1_quota 1 count "4:cpu,cpuacct:/c" cpu/c/cpu.cfs_quota_us 100000 cpu/c/cpu.cfs_period_us 100000
expect v1_unlimited 2 count "4:cpu,cpuacct:/c" cpu/c/cpu.cfs_quota_us -1 cpu/c/cpu.cfs_period_us 100000
# first-cores.sh itself, within two CPUs: the first of them, both, and no more than there are.
first_cores=$(dirname "$0")/../support/first-cores.sh
expect first_of_two "${two%,*}" taskset -c "$two" bash "$first_cores" 1
expect both_of_two "$two" taskset -c "$two" bash "$first_cores" 2
expect three_of_two "first-cores.sh: this process may run on 2 CPUs, not 3" taskset -c "$two" bash "$first_cores" 3
exit $status
