#!/usr/bin/env bash
# Builds greeter on musl and on the system's C library, then runs the start-up
# benchmark (both greeters side by side) and the numkit benchmark.
# Usage: bench/run.sh [--quick] [PRESET [SYSTEM_LIBC_PRESET]]
#   --quick: a few runs only, to check that the benchmarks build and run; their times mean nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

startup_args=() numkit_args=()
if [[ ${1-} == --quick ]]; then
  startup_args=(--quick)
  numkit_args=(--benchmark_min_time=0.001 --benchmark_repetitions=2)
  shift
fi
preset=${1:-default} system_preset=${2:-system-libc}

phase() { printf '\n== %s\n' "$*"; }

phase "Building preset $preset (greeter on musl, the benchmarks)"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
phase "Building greeter with preset $system_preset (the system C library)"
cmake --preset "$system_preset" >/dev/null
cmake --build --preset "$system_preset" --target greeter

bench=build/$preset/bench
phase "Start-up: greeter on both C libraries against the system-call floor"
"$bench/greeter_startup_bench" "${startup_args[@]}" \
  --other-greeter "build/$system_preset/bin/greeter"
phase "numkit: my_pow against a multiply chain, the other functions against return_five"
if ((${#numkit_args[@]})); then
  echo "--quick: a few iterations only; the times and ratios below mean nothing"
fi
# Google Benchmark 1.8 and newer take the minimum time with its unit, and warn of one without
# it at every benchmark; 1.7 (Debian 12's) refuses the unit.
if ((${#numkit_args[@]})) && "$bench/numkit_bench" --benchmark_min_time=0.001s --benchmark_filter='^$' >/dev/null 2>&1; then
  numkit_args[0]=--benchmark_min_time=0.001s
fi
"$bench/numkit_bench" "${numkit_args[@]}"
