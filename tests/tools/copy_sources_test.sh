#!/usr/bin/env bash
# tools/copy-sources.sh copies the sources and nothing else, from a git work tree and from an
# unpacked tarball alike: from git, the files in its index, as the work tree has them; never
# .git, never a build folder of any name at any depth (one git does not ignore included),
# never the destination itself when it lies inside; from a read-only tree, a copy its user may
# change and remove. And package_source, run again after
# files are deleted or renamed, packs the sources as they are then.
# Usage: CMAKE=cmake copy_sources_test.sh COPY_SOURCES_SCRIPT SOURCE_DIR WORK_DIR [CMAKE_ARGUMENT...]
set -euo pipefail
copy_sources=$1 source_dir=$2 work=$3
shift 3
rm -rf "$work" && mkdir -p "$work"

fixture() { # DIR: a source tree with build folders in it
  mkdir -p "$1/src" "$1/my build/CMakeFiles" "$1/out/x" "$1/ignored"
  echo 'project(p)' >"$1/CMakeLists.txt"
  echo 'int x;' >"$1/src/x.c"
  touch "$1/my build/CMakeCache.txt" "$1/my build/CMakeFiles/y.o" "$1/out/x/CMakeCache.txt" "$1/out/x/z.o"
  touch "$1/ignored/junk"
  printf '/ignored/\n' >"$1/.gitignore"
}
git_fixture() { # DIR: the fixture as a git work tree with one commit
  fixture "$1"
  echo 'gone' >"$1/src/gone.c"
  git -C "$1" init -q
  git -C "$1" add CMakeLists.txt src .gitignore
  git -C "$1" -c user.name=t -c user.email=t@t commit -qm t
}
source "$(dirname "$0")/../support/install-tree.sh" # files_in

# Each case arranges a tree in DIR and copies it to DIR-copy.
case_git_index() {
  git_fixture "$1"
  touch "$1/scratch.txt"                                # a builder's file, never added
  echo 'int y;' >"$1/src/y.c" && git -C "$1" add src/y.c # added, not yet committed
  rm "$1/src/gone.c"                                    # deleted, not yet committed
  echo 'int x = 1;' >"$1/src/x.c"                        # edited
  git -C "$1" add -f "my build/CMakeFiles/y.o"            # tracked, yet in a build folder
  bash "$copy_sources" "$1" "$1-copy"
  grep -qx 'int x = 1;' "$1-copy/src/x.c" || echo "the work tree's edit was not copied"
}
expect_git_index=(.gitignore CMakeLists.txt src/x.c src/y.c)

case_no_git() { # where git cannot run, the tree is copied as an unpacked tarball is, without .git
  git_fixture "$1"
  mkdir -p "$1.bin" && printf '#!/bin/sh\nexit 127\n' >"$1.bin/git" && chmod +x "$1.bin/git"
  PATH=$1.bin:$PATH bash "$copy_sources" "$1" "$1-copy"
}
expect_no_git=(.gitignore CMakeLists.txt ignored/junk src/gone.c src/x.c)

case_tarball() { # destinations inside the tree, one of them in a build folder, and a copy made twice
  fixture "$1"
  bash "$copy_sources" "$1" "$1/out/x/copy"
  bash "$copy_sources" "$1" "$1/inside"
  bash "$copy_sources" "$1" "$1/inside"
  mv "$1/inside" "$1-copy"
}
expect_tarball=(.gitignore CMakeLists.txt ignored/junk src/x.c)

case_read_only() { # a tree no one may write to, as some builders keep it: the copy is its user's to change
  fixture "$1"
  chmod -R a-w "$1"
  bash "$copy_sources" "$1" "$1-copy"
  chmod -R u+w "$1"
  local locked
  locked=$(find "$1-copy" ! -perm -u+w -printf '%P ')
  [[ -z $locked ]] || echo "not writable by its user: $locked"
}
expect_read_only=(.gitignore CMakeLists.txt ignored/junk src/x.c)

case_build_folder_prefix() { # a build folder b, whose name begins a source folder's, bench
  fixture "$1"
  mkdir -p "$1/b" "$1/bench" && touch "$1/b/CMakeCache.txt" && echo 'int z;' >"$1/bench/z.c"
  bash "$copy_sources" "$1" "$1-copy"
}
expect_build_folder_prefix=(.gitignore CMakeLists.txt bench/z.c ignored/junk src/x.c)

status=0
for name in git_index no_git tarball read_only build_folder_prefix; do
  problems=$("case_$name" "$work/$name" 2>&1) || problems+=" (the copy failed)"
  declare -n expected="expect_$name"
  got=$(files_in "$work/$name-copy" 2>/dev/null)
  if [[ -n $problems || $got != "$(printf '%s\n' "${expected[@]}")" ]]; then
    printf 'FAIL: %s: %s\n  expected: %s\n  got: %s\n' "$name" "$problems" "${expected[*]}" "$(echo $got)"
    status=1
  else
    echo "$name: passed"
  fi
done

# package_source twice, with a file deleted and one renamed in between.
tree=$work/package/src build=$work/package/build
bash "$copy_sources" "$source_dir" "$tree"
"$CMAKE" -S "$tree" -B "$build" "$@" -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF >"$build.log" 2>&1 &&
  "$CMAKE" --build "$build" --target package_source >>"$build.log" 2>&1 || { cat "$build.log"; exit 1; }
# From that tarball, unpacked, package_source fills in the recipes anew, for another maintainer,
# in place of those the tarball holds, which are as new as the build's or newer.
unpacked=$work/unpacked
# With this machine's time, as the record may date its newest release ahead of the clock.
mkdir -p "$unpacked" && tar -C "$unpacked" -xmzf "$build"/greeter-numkit-*[0-9].tar.gz
another="Another Maintainer <another@example.org>"
"$CMAKE" -S "$unpacked"/greeter-numkit-* -B "$unpacked/build" "$@" -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF \
  -DGREETER_NUMKIT_MAINTAINER="$another" >"$unpacked.log" 2>&1 &&
  "$CMAKE" --build "$unpacked/build" --target package_source >>"$unpacked.log" 2>&1 || { cat "$unpacked.log"; exit 1; }
if ! tar -xzOf "$unpacked/build"/greeter-numkit-*[0-9].tar.gz --wildcards '*/packaging/debian/control' |
  grep -qxF "Maintainer: $another"; then
  echo "FAIL: package_source from an unpacked tarball kept the recipes the tarball held"
  status=1
else
  echo "package_source from an unpacked tarball: passed"
fi
mv "$tree/LICENSE" "$tree/LICENCE"
rm "$tree/bench/run.sh"
"$CMAKE" --build "$build" --target package_source >>"$build.log" 2>&1 || { cat "$build.log"; exit 1; }
packed=$(tar -tzf "$build"/greeter-numkit-*[0-9].tar.gz | sed 's|^[^/]*/||')
# Beside it, the PKGBUILD for Arch, with its checksum; inside it, the copy without.
sum=$(sha256sum "$build"/greeter-numkit-*[0-9].tar.gz | cut -d' ' -f1)
if ! grep -qx "sha256sums=('$sum')" "$build/PKGBUILD" || ! grep -qx "sha256sums=('SKIP')" <(tar -xzOf \
  "$build"/greeter-numkit-*[0-9].tar.gz --wildcards '*/packaging/arch/PKGBUILD'); then
  echo "FAIL: the PKGBUILD beside the tarball does not name its checksum, or the one inside it does"
  status=1
fi
# The recipes, filled in, beside their templates.
for recipe in packaging/arch/PKGBUILD packaging/fedora/greeter-numkit.spec packaging/debian/control \
  packaging/debian/changelog packaging/debian/copyright packaging/debian/source/lintian-overrides; do
  # Read whole, then searched: a search that stops at its match would kill tar by SIGPIPE.
  if ! grep -qx "$recipe" <<<"$packed" ||
    LC_ALL=C grep -q '@[A-Za-z_]*@' <<<"$(tar -xzOf "$build"/greeter-numkit-*[0-9].tar.gz --wildcards "*/$recipe")"; then
    echo "FAIL: the tarball does not hold $recipe filled in"
    status=1
  fi
done
if ! grep -qx LICENCE <<<"$packed" || grep -qx -e LICENSE -e bench/run.sh <<<"$packed"; then
  echo "FAIL: package_source run again kept files since deleted or renamed, or lost the renamed one"
  status=1
else
  echo "package_source twice: passed"
fi
exit $status
