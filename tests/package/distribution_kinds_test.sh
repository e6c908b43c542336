#!/usr/bin/env bash
# packaging/build-packages.sh builds the kinds of package it is asked for, or each whose tools
# are found, and stops before building, naming what to install, where it cannot: over a table
# of cases, each with a PATH that holds stand-ins for some of the tools. A case that gets past
# the check stops at the tarball, which does not exist, in a folder whose path holds a letter other
# than ASCII, as a source or build folder's may, which cp quotes in the C locale.
# Usage: distribution_kinds_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
script=$1/packaging/build-packages.sh work=$2
rm -rf "$work" && mkdir -p "$work"
status=0
# TOOLS: those of dpkg-buildpackage, dh and rpmbuild on PATH; then the kinds asked for, the
# exit status, and a pattern that the output matches, or does not where it starts with "no ".
case_() { # NAME TOOLS STATUS PATTERN [KIND...]
  local bin=$work/$1 got=0 output tmp=${tmp:-/tmp}
  mkdir "$bin"
  for tool in basename bash cat cp mkdir mktemp rm tar; do ln -s "$(command -v "$tool")" "$bin/"; done
  for tool in $2; do printf '#!/bin/sh\nexit 0\n' >"$bin/$tool" && chmod +x "$bin/$tool"; done
  output=$(env -i PATH="$bin" TMPDIR="$tmp" bash "$script" "$work/café/none.tar.gz" "$work/out" "${@:5}" 2>&1) || got=$?
  local matched=yes wanted=${4#no }
  grep -Eq -- "$wanted" <<<"$output" || matched=no
  if [[ $got != "$3" || $matched != "$([[ $4 == no\ * ]] && echo no || echo yes)" ]]; then
    printf 'FAIL: %s: exit %s (expected %s), output:\n%s\n' "$1" "$got" "$3" "$output"
    status=1
  else
    echo "$1: as expected"
  fi
}
deb_needs='dpkg-buildpackage and dh \(Debian: dpkg-dev debhelper\)'
rpm_needs='rpmbuild \(Debian: rpm elfutils; Fedora: rpm-build\)'
case_ none_found '' 1 "^No packages can be made: they need $deb_needs, or $rpm_needs$"
case_ none_found_asked_for_both '' 1 "^The deb packages asked for cannot be made: they need $deb_needs$" deb rpm
case_ rpm_asked_for_without_rpmbuild 'dpkg-buildpackage dh' 1 "^The rpm packages asked for cannot be made: they need $rpm_needs$" rpm
case_ deb_asked_for_without_dh 'dpkg-buildpackage rpmbuild' 1 "^The deb packages asked for cannot be made" deb
case_ a_kind_unknown 'dpkg-buildpackage dh rpmbuild' 2 "^build-packages.sh: no kind of package 'tgz': deb, rpm or auto$" tgz
# Past the check, to the missing tarball: auto with one kind's tools, and a kind asked for with its own.
case_ auto_with_rpmbuild_alone 'rpmbuild' 1 "^no deb packages: they need $deb_needs$"
stopped_at_the_tarball="^cp: cannot stat '.*/none\.tar\.gz'"
case_ auto_with_both 'dpkg-buildpackage dh rpmbuild' 1 "$stopped_at_the_tarball"
case_ auto_with_both_says_nothing_missing 'dpkg-buildpackage dh rpmbuild' 1 "no (no deb|no rpm|cannot be made)"
case_ deb_asked_for_with_its_tools 'dpkg-buildpackage dh' 1 "$stopped_at_the_tarball" deb
# A TMPDIR that does not exist gives way to /tmp: the script gets as far.
tmp=$work/no-such-folder case_ tmpdir_missing 'dpkg-buildpackage dh' 1 "$stopped_at_the_tarball" deb
# What a run made, and only that, is named and listed, beside a package an earlier run left:
# with a dpkg-buildpackage that makes one package and its debug package.
bin=$work/made
mkdir -p "$bin" "$work/made-source/greeter-numkit-9/packaging/debian" "$work/made-out"
for tool in basename bash cat cp env find gzip mkdir mktemp rm sed sort tar; do ln -s "$(command -v "$tool")" "$bin/"; done
printf '#!/bin/sh\nexit 0\n' >"$bin/dh"
printf '#!/bin/sh\n: >../greeter_9-1_amd64.deb && : >../greeter-dbgsym_9-1_amd64.deb\n' >"$bin/dpkg-buildpackage"
chmod +x "$bin/dh" "$bin/dpkg-buildpackage"
tar -C "$work/made-source" -czf "$work/made-source/greeter-numkit-9.tar.gz" greeter-numkit-9
: >"$work/made-out/greeter_8-1_amd64.deb"
# So under a TMPDIR whose path holds a space or a letter other than ASCII, which the script
# leaves for /tmp, as rpmbuild and the Debian tools cannot work there.
mkdir -p "$work/tmp with space" "$work/tmpé"
for tmp in /tmp "$work/tmp with space" "$work/tmpé"; do
  output=$(env -i PATH="$bin" TMPDIR="$tmp" bash "$script" "$work/made-source/greeter-numkit-9.tar.gz" \
    "$work/made-out" deb 2>&1) || { printf 'FAIL: made under %s: exit %s, output:\n%s\n' "$tmp" "$?" "$output"; status=1; }
  if [[ $(cat "$work/made-out/distribution-packages" 2>/dev/null) != greeter_9-1_amd64.deb ||
    $output != *$'Made in '"$work/made-out:"$'\n  greeter_9-1_amd64.deb' ]]; then
    printf 'FAIL: made under %s: listed %s, said:\n%s\n' "$tmp" "$(cat "$work/made-out/distribution-packages" 2>/dev/null)" "$output"
    status=1
  else
    echo "made under $tmp: what the run made is named and listed, and an earlier run's package is not"
  fi
  # Nothing left in the folders of this test's own (others' runs may use /tmp).
  [[ $tmp == /tmp || -z $(find "$tmp" -mindepth 1 -maxdepth 1) ]] || { echo "FAIL: made under $tmp: left $(ls "$tmp")"; status=1; }
done
# A recipe's build that fails fails the run, named, whichever of the two it is, and nothing is
# listed as made.
for failing in dpkg-buildpackage rpmbuild; do
  printf '#!/bin/sh\necho "%s: the build failed" >&2\nexit 2\n' "$failing" >"$bin/$failing"
  [[ $failing == rpmbuild ]] || printf '#!/bin/sh\nexit 0\n' >"$bin/rpm"
  chmod +x "$bin/$failing" "$bin/rpm"
  kind=deb
  [[ $failing == dpkg-buildpackage ]] || kind=rpm
  rm -f "$work/made-out/distribution-packages"
  got=0
  output=$(env -i PATH="$bin" TMPDIR=/tmp bash "$script" "$work/made-source/greeter-numkit-9.tar.gz" \
    "$work/made-out" $kind 2>&1) || got=$?
  if ((got == 0)) || [[ $output != *"$failing: the build failed"*"$failing failed"* || -e $work/made-out/distribution-packages ]]; then
    printf 'FAIL: %s failing: exit %s, output:\n%s\n' "$failing" "$got" "$output"
    status=1
  else
    echo "$failing failing: the run fails, naming it"
  fi
done
exit $status
