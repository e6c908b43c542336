#!/usr/bin/env bash
# Builds a parent project that takes in the source tree with add_subdirectory and with
# FetchContent, without GoogleTest or Google Benchmark, runs its numkit client and the
# greeter it built, relinks the client when numkit.o changes, and installs it: nothing of
# ours when it sets nothing, or with GREETER_NUMKIT_INSTALL=ON the install tree's files; and
# never package scripts of ours.
# Usage: CMAKE=cmake subproject_test.sh SOURCE_DIR WORK_DIR CLIENT_SOURCE [CMAKE_ARGUMENT...]
# Environment: BINDIR LIBDIR INCLUDEDIR MANDIR DOCDIR, the install folders to use.
set -euo pipefail
source_dir=$1 work=$2 client_source=$3
shift 3

source "$(dirname "$0")/../support/install-tree.sh" # install_tree_files, files_in
install_dirs=(-DCMAKE_INSTALL_BINDIR="$BINDIR" -DCMAKE_INSTALL_LIBDIR="$LIBDIR" -DCMAKE_INSTALL_INCLUDEDIR="$INCLUDEDIR"
  -DCMAKE_INSTALL_MANDIR="$MANDIR" -DCMAKE_INSTALL_DOCDIR="$DOCDIR")

rm -rf "$work"
# How the parent takes us in, and whether it asks to install our files with its own.
for parent in add_subdirectory FetchContent add_subdirectory:install; do
  # A parent that does not ask sets nothing at all: the default must install nothing of ours.
  how=${parent%:*} install=OFF ask=()
  [[ $parent == *:install ]] && install=ON ask=(-DGREETER_NUMKIT_INSTALL=ON)
  build=$work/${parent/:/-}
  log() { cat "$build.log"; echo "FAIL: $parent: $*"; exit 1; }
  mkdir -p "$build"
  "$CMAKE" -S "$(dirname "$0")/subproject" -B "$build" "$@" -DTAKE_IN_WITH=$how "${ask[@]}" "${install_dirs[@]}" \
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

  # The parent's install installs none of our files unless it asks: then the install tree's.
  "$CMAKE" --install "$build" --config Release --prefix "$build/installed" >>"$build.log" 2>&1 || log install
  installed=
  [[ ! -d $build/installed ]] || installed=$(files_in "$build/installed")
  expected=
  [[ $install == ON ]] && expected=$(install_tree_files)
  [[ $installed == "$expected" ]] || log "the parent's install installs: ${installed:-nothing}"
  # The packages are the top-level project's to make, never ours inside a parent.
  package_files=$(find "$build" -name 'package*.cmake' -o -name 'CPack*Config.cmake')
  [[ -z $package_files ]] || log "the parent's build folder holds package scripts of ours: $package_files"
  echo "$parent: passed"
done
