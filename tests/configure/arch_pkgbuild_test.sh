#!/usr/bin/env bash
# The PKGBUILD's own logic, run with makepkg's parts and the tools standing in. Its check() runs
# the suite side by side: ctest gets the jobs of makepkg's MAKEFLAGS, else as many as there are
# cores, and none where CTEST_PARALLEL_LEVEL, which ctest reads itself, is set; and it fails
# where the suite fails. Its packages are dated the release's instant unless the builder
# exported SOURCE_DATE_EPOCH (makepkg's REPRODUCIBLE); numkit.o is stripped of its debug
# information unless makepkg's options say !strip.
# Usage: arch_pkgbuild_test.sh PKGBUILD RELEASE_EPOCH
set -euo pipefail
pkgbuild=$1 release_epoch=$2
status=0
case_() { # MAKEFLAGS CTEST_PARALLEL_LEVEL EXPECTED_ARGUMENTS
  local got
  got=$(MAKEFLAGS=$1 CTEST_PARALLEL_LEVEL=$2 bash -c 'source "$0"; cmake() { :; }; ctest() { echo "$*"; }; check' "$pkgbuild")
  if [[ $got == "--test-dir build --output-on-failure$3" ]]; then
    echo "MAKEFLAGS='$1' CTEST_PARALLEL_LEVEL='$2': ctest $got"
  else
    echo "FAIL: MAKEFLAGS='$1' CTEST_PARALLEL_LEVEL='$2': ctest $got, expected the jobs '$3'"
    status=1
  fi
}
case_ '-j6' '' ' -j 6'
case_ '-j 3 -l4' '' ' -j 3'
case_ '--jobs=5' '' ' -j 5'
case_ '-k' '' " -j $(nproc)"
case_ '' '' " -j $(nproc)"
case_ '-j6' 4 ''
# And a failing suite fails check(), as makepkg must see it.
if MAKEFLAGS= bash -c 'source "$0"; cmake() { :; }; ctest() { return 8; }; check' "$pkgbuild"; then
  echo "FAIL: check() passes where ctest fails"
  status=1
else
  echo "a failing suite fails check()"
fi

dated() { # REPRODUCIBLE SOURCE_DATE_EPOCH EXPECTED
  local got
  got=$(bash -c 'REPRODUCIBLE=$1 SOURCE_DATE_EPOCH=$2; source "$0"; echo "$SOURCE_DATE_EPOCH"' "$pkgbuild" "$1" "$2")
  [[ $got == "$3" ]] || { echo "FAIL: REPRODUCIBLE='$1' SOURCE_DATE_EPOCH='$2': dated $got, not $3"; status=1; }
}
dated 0 1799999999 "$release_epoch"
dated '' '' "$release_epoch"
dated 1 1000000000 1000000000
stripped() { # STRIP_OPTION EXPECTED
  local got
  got=$(bash -c 'option=$1; source "$0"; pkgdir=/pkg srcdir=/src pkgname=numkit
    check_option() { [[ $1 == strip && $2 == "$option" ]]; }
    cmake() { :; }; install() { :; }; strip() { echo "strip $*"; }; package_numkit' "$pkgbuild" "$1")
  [[ $got == "$2" ]] || { echo "FAIL: with strip '$1': '$got', not '$2'"; status=1; }
}
stripped y 'strip --strip-debug /pkg/usr/lib/numkit.o'
stripped n ''
((status)) || echo "dated the release's instant unless the builder exports one; numkit.o stripped unless !strip"
exit $status
