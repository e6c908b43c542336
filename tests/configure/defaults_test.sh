#!/usr/bin/env bash
# What a user gets who sets nothing: a plain `cmake -S . -B build && cmake --build build`, with
# no flags, no generator and no build type of their own, gives optimised deliverables where
# the README says, and no tests (and after greeter alone, an install that stops at once, and a
# `package` that builds what it packs); on a machine without dpkg-buildpackage and rpmbuild, a
# distribution_packages that stops, naming what to install; and with
# CMAKE_SKIP_INSTALL_RULES=ON, no install or package scripts and no warning.
# Usage: CMAKE=cmake OBJDUMP=objdump defaults_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
unset CFLAGS CXXFLAGS LDFLAGS

status=0
fail() { echo "FAIL: $*"; status=1; }
# A function's code, up to its first return.
code_of() { "$OBJDUMP" -d "$1" | sed -n "/<$2>:/,/\tret/p"; }
# -O0 gives every function a frame, and keeps meaning_of_life's 21 in it before doubling it.
unoptimised() { # FILE FUNCTION
  [[ $(code_of "$1" "$2") =~ push\ +%rbp.*mov\ +%rsp,%rbp || $(code_of "$1" "$2") == *'$0x15,'* ]]
}

build=$work/build
# After the README's run command, which builds greeter alone, an install stops before it installs
# anything, naming what to build.
"$CMAKE" -S "$source_dir" -B "$build" >"$build.log" 2>&1 && "$CMAKE" --build "$build" --target greeter >>"$build.log" 2>&1 ||
  { cat "$build.log"; echo "FAIL: the plain build of greeter"; exit 1; }
if "$CMAKE" --install "$build" --prefix "$work/installed" >"$work/install.log" 2>&1 || [[ -e $work/installed ]] ||
  ! tr -s ' \n' ' ' <"$work/install.log" | grep -q "numkit.o is not built: build the numkit target"; then
  cat "$work/install.log"
  fail "an install without numkit.o built did not stop before installing, naming it"
fi
# `package` there, in a folder that has built greeter alone, builds what the install tree holds.
"$CMAKE" --build "$build" --target package >"$work/package.log" 2>&1 || { cat "$work/package.log"; fail "package after greeter alone"; }
# The listing read whole: a search that stops at its match would kill tar by SIGPIPE.
packed=$(tar -tzf "$build"/greeter-numkit-*-Linux-x86_64.tar.gz)
[[ $packed == *"/lib/numkit.o"$'\n'* ]] || fail "package after greeter alone made no lib/numkit.o: $(echo $packed)"
"$CMAKE" --build "$build" >>"$build.log" 2>&1 || { cat "$build.log"; echo "FAIL: the plain build"; exit 1; }
[[ $(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt") == Release ]] ||
  fail "the build type is not Release: $(grep '^CMAKE_BUILD_TYPE' "$build/CMakeCache.txt")"
[[ $("$build/bin/greeter") == "hello world" ]] || fail "build/bin/greeter"
[[ -f $build/lib/numkit.o ]] || fail "no build/lib/numkit.o"
for f in return_five meaning_of_life; do
  ! unoptimised "$build/lib/numkit.o" $f || fail "numkit.o's $f is unoptimised: $(code_of "$build/lib/numkit.o" $f)"
done
! unoptimised "$build/bin/greeter" main || fail "greeter's main is unoptimised: $(code_of "$build/bin/greeter" main)"
[[ $("$OBJDUMP" -h "$build/lib/numkit.o") != *.debug_info* ]] || fail "numkit.o has debug information"
[[ ! -e $build/tests ]] || fail "the tests were configured"
# GREETER_LIBC=auto: musl where it is found, else the system's.
[[ $(sed -n 's/^GREETER_LIBC:STRING=//p' "$build/CMakeCache.txt") == auto ]] || fail "GREETER_LIBC's default is not auto"
expected_libc=system
! grep -q '^MUSL_LIBRARY_DIR:PATH=/' "$build/CMakeCache.txt" || expected_libc=musl
grep -q "greeter: linking $expected_libc C library statically (GREETER_LIBC=auto)" "$build.log" ||
  fail "a plain build does not link the $expected_libc C library: $(grep 'greeter: linking' "$build.log")"
echo "plain build: Release, optimised greeter and numkit.o, the $expected_libc C library, no tests"

# On a machine without dpkg-buildpackage and rpmbuild, distribution_packages stops, naming what
# to install, and has made the source tarball all the same.
tools=$work/no-package-tools
mkdir -p "$tools"
IFS=: read -r -a path <<<"$PATH"
declare -A linked=([dpkg-buildpackage]=1 [dh]=1 [rpmbuild]=1)
links=()
for folder in "${path[@]}"; do
  for tool in "$folder"/*; do
    [[ ! -e $tool || -n ${linked[${tool##*/}]-} ]] || { linked[${tool##*/}]=1; links+=("$tool"); }
  done
done
ln -s -t "$tools" "${links[@]}"
! PATH=$tools "$CMAKE" --build "$build" --target distribution_packages >"$build.log" 2>&1 ||
  { cat "$build.log"; echo "FAIL: distribution_packages without their tools succeeds"; exit 1; }
said="No packages can be made: they need dpkg-buildpackage and dh (Debian: dpkg-dev debhelper), or rpmbuild"
grep -qF -- "$said" "$build.log" || { cat "$build.log"; fail "without the packages' tools, nothing says: $said"; }
compgen -G "$build/greeter-numkit-*.tar.gz" >/dev/null || fail "without the packages' tools, no source tarball"

skip=$work/skip-install-rules
"$CMAKE" -S "$source_dir" -B "$skip" -DCMAKE_SKIP_INSTALL_RULES=ON >"$skip.log" 2>&1 ||
  { cat "$skip.log"; echo "FAIL: configure with CMAKE_SKIP_INSTALL_RULES=ON"; exit 1; }
! grep -q 'CMake Warning' "$skip.log" || { cat "$skip.log"; fail "CMAKE_SKIP_INSTALL_RULES=ON gives a warning"; }
written=$(find "$skip" -name cmake_install.cmake -o -name 'package*.cmake')
[[ -z $written ]] || fail "CMAKE_SKIP_INSTALL_RULES=ON still writes: $written"
((status)) || echo "CMAKE_SKIP_INSTALL_RULES=ON: no install or package scripts, no warning"
exit $status
