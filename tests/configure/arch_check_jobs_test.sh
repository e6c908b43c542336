#!/usr/bin/env bash
# The PKGBUILD's check() runs the suite side by side: ctest gets the jobs of makepkg's MAKEFLAGS,
# else as many as there are cores, and none where CTEST_PARALLEL_LEVEL, which ctest reads
# itself, is set; and it fails where the suite fails. Its check() is run with cmake and ctest
# standing in, over a table of cases.
# Usage: arch_check_jobs_test.sh PKGBUILD
set -euo pipefail
pkgbuild=$1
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
exit $status
