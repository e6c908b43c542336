#!/usr/bin/env bash
# tools/copy-sources.sh copies the sources and nothing else, from a git work tree and from an
# unpacked tarball alike: never .git, never a build folder of any name at any depth (one
# git does not ignore included), never the destination itself when it lies inside.
# Usage: copy_sources_test.sh COPY_SOURCES_SCRIPT WORK_DIR
set -euo pipefail
copy_sources=$1 work=$2
rm -rf "$work" && mkdir -p "$work"

fixture() { # DIR: a source tree with build folders in it
  mkdir -p "$1/src" "$1/my build/CMakeFiles" "$1/out/x" "$1/ignored"
  echo 'project(p)' >"$1/CMakeLists.txt"
  echo 'int x;' >"$1/src/x.c"
  touch "$1/my build/CMakeCache.txt" "$1/my build/CMakeFiles/y.o" "$1/out/x/CMakeCache.txt" "$1/out/x/z.o"
  touch "$1/ignored/junk"
  printf '/ignored/\n' >"$1/.gitignore"
}
listing() { (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }
status=0
expect() { # DESTINATION EXPECTED_LISTING
  if [[ $(listing "$1") != "$2" ]]; then
    echo "FAIL: $1 holds:"; listing "$1"; status=1
  fi
}

fixture "$work/git"
git -C "$work/git" init -q
git -C "$work/git" add CMakeLists.txt src .gitignore
touch "$work/git/new-file" # not yet added: git would commit it
bash "$copy_sources" "$work/git" "$work/git-copy"
expect "$work/git-copy" "$(printf '%s\n' .gitignore CMakeLists.txt new-file src/x.c)"

fixture "$work/tarball"
bash "$copy_sources" "$work/tarball" "$work/tarball/out/x/copy"
bash "$copy_sources" "$work/tarball" "$work/tarball/inside"
bash "$copy_sources" "$work/tarball" "$work/tarball/inside" # again, over the first copy
expect "$work/tarball/inside" "$(printf '%s\n' .gitignore CMakeLists.txt ignored/junk src/x.c)"

((status)) || echo "copy-sources test passed"
exit $status
