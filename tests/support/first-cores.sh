#!/usr/bin/env bash
# Prints the first COUNT CPUs this process may run on, as taskset takes them ("0,1"), from its
# own affinity, which need not hold CPU 0 or 1 (a container's cpuset, a caller's taskset).
# Usage: first-cores.sh COUNT
set -euo pipefail
count=$1
cpus=()
IFS=, read -r -a ranges < <(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
for range in "${ranges[@]}"; do
  for ((cpu = ${range%-*}; cpu <= ${range#*-}; cpu++)); do
    cpus+=("$cpu")
  done
done
((${#cpus[@]} >= count)) || { echo "first-cores.sh: this process may run on ${#cpus[@]} CPUs, not $count" >&2; exit 1; }
(IFS=,; echo "${cpus[*]:0:count}")
