#!/usr/bin/env bash
# The dependencies the recipes name, as configure wrote them from tools/dependencies.txt, are
# the lists written out here: the RPM spec's BuildRequires (the tests' under its check
# condition), the PKGBUILD's makedepends and checkdepends, and debian/control's Build-Depends
# (the tests' marked <!nocheck>, never what build-essential holds), the RPM spec's C library
# for greeter by its musl condition, and each recipe's
# architecture, x86-64's. The release's, the benchmarks' and CI's tools are in none of them.
# Fedora's and Arch's names are those that packaging/distribution-names.txt confirms. Then the list with a column added before
# Arch's and one at the end: each reader finds its columns by the header line's names, so that
# a configure of a copy writes the same recipes, and install-deps.sh lists the same packages.
# Usage: recipe_dependencies_test.sh SOURCE_DIR BUILD_DIR WORK_DIR [CMAKE_ARGUMENT...]
set -euo pipefail
source_dir=$1 build=$2 work=$3
shift 3
rm -rf "$work" && mkdir -p "$work"
status=0
same() { # WHAT EXPECTED FOUND
  [[ $2 == "$3" ]] || { printf 'FAIL: %s:\n%s\nexpected:\n%s\n' "$1" "$3" "$2"; status=1; }
}
fedora() { sed -n '/^BuildRequires:/,/^%description/p' "$1/fedora/greeter-numkit.spec" | sed '/^$/,$d'; }
arch() { sed -n "s/^$2=(\(.*\))$/\1/p" "$1/arch/PKGBUILD"; }
debian() { sed -n '/^Build-Depends:/,/^[A-Z]/p' "$1/debian/control" | sed '$d'; }

same "the RPM spec's BuildRequires" "BuildRequires:  cmake >= 3.25
BuildRequires:  gcc
BuildRequires:  gcc-c++
BuildRequires:  make
BuildRequires:  binutils
%if %{with musl}
BuildRequires:  musl-gcc
BuildRequires:  musl-libc-static
%else
BuildRequires:  glibc-static
%endif
%if %{with check}
BuildRequires:  ninja-build
BuildRequires:  gtest-devel
BuildRequires:  clang
BuildRequires:  compiler-rt
BuildRequires:  lld
BuildRequires:  valgrind
BuildRequires:  pkgconf-pkg-config
BuildRequires:  python3
BuildRequires:  groff-base
BuildRequires:  man-db
BuildRequires:  clang-tools-extra
BuildRequires:  git-core
BuildRequires:  meson
%endif" "$(fedora "$build")"
same "the PKGBUILD's makedepends" "'cmake>=3.25' musl" "$(arch "$build" makedepends)"
same "the PKGBUILD's checkdepends" "ninja gtest clang compiler-rt lld valgrind pkgconf python groff man-db git meson" \
  "$(arch "$build" checkdepends)"
same "debian/control's Build-Depends" "Build-Depends: debhelper-compat (= 13),
 cmake (>= 3.25),
 musl-tools,
 ninja-build <!nocheck>,
 libgtest-dev <!nocheck>,
 clang <!nocheck>,
 libclang-rt-dev <!nocheck>,
 lld <!nocheck>,
 valgrind <!nocheck>,
 pkgconf <!nocheck>,
 python3 <!nocheck>,
 groff-base <!nocheck>,
 man-db <!nocheck>,
 clang-format <!nocheck>,
 git <!nocheck>,
 meson <!nocheck>" "$(debian "$build")"
# And the one architecture they are for, in each recipe's words.
same "debian/control's Architecture fields" "Architecture: amd64
Architecture: amd64" "$(grep '^Architecture:' "$build/debian/control")"
same "the RPM spec's architecture" "ExclusiveArch:  x86_64" "$(grep -E '^(ExclusiveArch|BuildArch):' "$build/fedora/greeter-numkit.spec")"
same "the PKGBUILD's architecture" "arch=(x86_64)" "$(grep '^arch=' "$build/arch/PKGBUILD")"
((status)) || echo "the RPM spec, the PKGBUILD and debian/control name the packages written here, for x86-64 alone"

# Fedora's and Arch's names, by the columns that the header line names, are those of the file
# that lists them with the release where each was confirmed: a misspelt name, or one that the
# list no longer uses, is found there.
used() { # TABLE
  awk '!/^#/ && NF { if (!header++) { for (i = 1; i <= NF; i++) column[$i] = i; next }
         for (d in distributions) { n = split($column[distributions[d]], names, ",")
           for (i = 1; i <= n; i++) if (names[i] != "-") print distributions[d], names[i] } }
       BEGIN { distributions[1] = "fedora"; distributions[2] = "arch" }' "$1" | LC_ALL=C sort -u
}
listed() { awk '!/^#/ && NF && !header++ { next } !/^#/ && NF { print $1, $2 }' "$1" | LC_ALL=C sort -u; }
same "Fedora's and Arch's names, as packaging/distribution-names.txt lists them" \
  "$(listed "$source_dir/packaging/distribution-names.txt")" "$(used "$source_dir/tools/dependencies.txt")"
sed 's/ gtest-devel / gtst-devel /' "$source_dir/tools/dependencies.txt" >"$work/misspelt.txt"
[[ $(used "$work/misspelt.txt") != "$(listed "$source_dir/packaging/distribution-names.txt")" ]] ||
  { echo "FAIL: a misspelt Fedora name goes unseen"; status=1; }

# A column added before Arch's and one at the end, in a copy of the sources.
copy=$work/src
bash "$source_dir/tools/copy-sources.sh" "$source_dir" "$copy"
awk '/^#/ || NF == 0 { print; next } { $2 = $2 " " (seen++ ? "-" : "ubuntu"); print $0, (seen > 1 ? "-" : "notes") }' \
  "$source_dir/tools/dependencies.txt" >"$copy/tools/dependencies.txt"
grep -q '^who debian ubuntu arch fedora version releases notes$' "$copy/tools/dependencies.txt" ||
  { echo "FAIL: the copy's header line: $(grep '^who' "$copy/tools/dependencies.txt")"; exit 1; }
"$CMAKE" -S "$copy" -B "$work/build" "$@" -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF >"$work/build.log" 2>&1 ||
  { cat "$work/build.log"; echo "FAIL: configure with a column added"; exit 1; }
same "the RPM spec's BuildRequires with a column added" "$(fedora "$build")" "$(fedora "$work/build")"
same "the PKGBUILD's makedepends with a column added" "$(arch "$build" makedepends)" "$(arch "$work/build" makedepends)"
same "the PKGBUILD's checkdepends with a column added" "$(arch "$build" checkdepends)" "$(arch "$work/build" checkdepends)"
same "debian/control's Build-Depends with a column added" "$(debian "$build")" "$(debian "$work/build")"
for system in 'ID=debian\nVERSION_ID="12"' 'ID=debian\nVERSION_ID="13"' ID=arch ID=fedora; do
  printf '%b\n' "$system" >"$work/os-release"
  for set in build '' ci; do
    same "install-deps.sh --list $set on $system with a column added" \
      "$(INSTALL_DEPS_OS_RELEASE=$work/os-release bash "$source_dir/tools/install-deps.sh" --list $set)" \
      "$(INSTALL_DEPS_OS_RELEASE=$work/os-release bash "$copy/tools/install-deps.sh" --list $set)"
  done
done
((status)) || echo "with a column added, the recipes and install-deps.sh's lists are the same"
exit $status
