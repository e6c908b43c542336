#!/usr/bin/env bash
# Builds a parent project that takes in the source tree with add_subdirectory and with
# FetchContent, without GoogleTest or Google Benchmark, runs its numkit client and the
# greeter it built, relinks the client when numkit.o changes, and installs it.
# Usage: CMAKE=cmake subproject_test.sh SOURCE_DIR WORK_DIR CLIENT_SOURCE [CMAKE_ARGUMENT...]
set -euo pipefail
source_dir=$1 work=$2 client_source=$3
shift 3

rm -rf "$work"
for how in add_subdirectory FetchContent; do
  build=$work/$how
  log() { cat "$build.log"; echo "FAIL: $how: $*"; exit 1; }
  mkdir -p "$build"
  "$CMAKE" -S "$(dirname "$0")/subproject" -B "$build" "$@" -DTAKE_IN_WITH=$how \
    -DGREETER_NUMKIT_SOURCE_DIR="$source_dir" -DCLIENT_SOURCE="$client_source" \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$build.log" 2>&1 ||
    log configure
  "$CMAKE" --build "$build" --config Release >>"$build.log" 2>&1 || log build
  "$build/app" || log "the numkit client"
  # Release under a multi-config generator; under a single-config one, the parent's own empty build type.
  greeter=$(cat "$build/greeter-Release.path" 2>/dev/null || cat "$build/greeter-.path")
  [[ $("$greeter") == "hello world" ]] || log "greeter built as a subproject"

  # A changed numkit.o relinks the parent's program.
  linked=$(stat -c %y "$build/app")
  find "$build" -name numkit.o -path '*/lib/*' -exec touch {} +
  "$CMAKE" --build "$build" --config Release >>"$build.log" 2>&1 || log rebuild
  [[ $(stat -c %y "$build/app") != "$linked" ]] || log "the client was not relinked when numkit.o changed"

  # The parent's install installs none of our files: they are the parent's to ship or not.
  "$CMAKE" --install "$build" --config Release --prefix "$build/installed" >>"$build.log" 2>&1 || log install
  [[ -z $(find "$build/installed" -type f 2>/dev/null) ]] ||
    log "the parent's install installs $(find "$build/installed" -type f)"
  echo "$how: passed"
done
