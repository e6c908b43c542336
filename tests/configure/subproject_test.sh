#!/usr/bin/env bash
# Builds a parent project that takes in the source tree with add_subdirectory, without
# GoogleTest or Google Benchmark, runs its numkit client and the greeter it built, and
# installs it.
# Usage: CMAKE=cmake subproject_test.sh SOURCE_DIR WORK_DIR CLIENT_SOURCE [CMAKE_ARGUMENT...]
set -euo pipefail
source_dir=$1 work=$2 client_source=$3
shift 3

rm -rf "$work"
"$CMAKE" -S "$(dirname "$0")/subproject" -B "$work" "$@" -DGREETER_NUMKIT_SOURCE_DIR="$source_dir" \
  -DCLIENT_SOURCE="$client_source" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  >"$work.log" || { cat "$work.log"; exit 1; }
"$CMAKE" --build "$work" --config Release >>"$work.log" || { cat "$work.log"; exit 1; }
"$work/app"
# Release under a multi-config generator; under a single-config one, the parent's own empty build type.
greeter=$(cat "$work/greeter-Release.path" 2>/dev/null || cat "$work/greeter-.path")
[[ $("$greeter") == "hello world" ]] || { echo "FAIL: greeter built as a subproject"; exit 1; }
# The parent's install installs none of our files: they are the parent's to ship or not.
"$CMAKE" --install "$work" --config Release --prefix "$work/installed" >>"$work.log"
[[ -z $(find "$work/installed" -type f 2>/dev/null) ]] ||
  { echo "FAIL: the parent's install installs $(find "$work/installed" -type f)"; exit 1; }
echo "subproject test passed"
