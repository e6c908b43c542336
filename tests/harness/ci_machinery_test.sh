#!/usr/bin/env bash
# CI's own machinery, refusing what it must: .ci/run names rows exactly ("arch-glibc linkers"
# is no row); the packages' readers (.ci/packages.sh) refuse a packaged greeter that prints its
# line but exits 3, or prints another, a package they cannot read wherever it comes among
# others, and two packages that hold one file; and a step that .ci/kept-roots.sh's `locked`
# runs stops at its first failure, so that a partial root is never marked as made; a second CI
# run on one machine says at once that another holds it.
# Usage: ci_machinery_test.sh SOURCE_DIR WORK_DIR; DPKG_DEB in the environment.
set -euo pipefail
source_dir=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
status=0
# NAME EXPECTED_EXIT PATTERN COMMAND...: run in a subshell, since the readers exit on failure.
case_() {
  local got=0
  (cd "$source_dir" && "${@:4}") >"$work/$1.out" 2>&1 || got=$?
  if [[ $got != "$2" ]] || { [[ -n $3 ]] && ! LC_ALL=C grep -Eq -- "$3" "$work/$1.out"; }; then
    printf 'FAIL: %s: exit %s (expected %s, and /%s/):\n%s\n' "$1" "$got" "$2" "$3" "$(cat "$work/$1.out")"
    status=1
  else
    echo "$1: $(tail -n 1 "$work/$1.out")"
  fi
}

for row in "arch-glibc linkers" linker "default "; do
  case_ "row_${row// /_}" 2 "^no row '$row'" bash .ci/run "$row"
done

# Packages of one file each, and one that is no package at all.
package() { # NAME FILE
  mkdir -p "$work/$1/DEBIAN" "$work/$1/usr/share/$2"
  printf 'Package: %s\nVersion: 1\nArchitecture: all\nMaintainer: m <m@example.org>\nDescription: d\n' "$1" \
    >"$work/$1/DEBIAN/control"
  touch "$work/$1/usr/share/$2/file"
  "$DPKG_DEB" --root-owner-group --build "$work/$1" "$work/$1.deb" >/dev/null
}
package one a && package two b && package three a
echo "not a package" >"$work/broken.deb"
readers() { work=$work; source .ci/packages.sh; "$@"; }
case_ distinct_files 0 '' readers no_shared_files "$work/one.deb" "$work/two.deb"
case_ shared_file 1 '^FAIL: files in more than one package: /usr/share/a/file$' \
  readers no_shared_files "$work/one.deb" "$work/two.deb" "$work/three.deb"
case_ unreadable_first 1 "^FAIL: cannot read the files of $work/broken.deb" \
  readers no_shared_files "$work/broken.deb" "$work/one.deb"
case_ unreadable_of_no_known_kind 1 "^FAIL: cannot read the files of $work/one.tar" \
  readers no_shared_files "$work/one.tar" "$work/one.deb"

# A packaged greeter that prints the line and fails, and one that prints another line.
mkdir -p "$work/exits-3/usr/bin" "$work/says-hello/usr/bin"
printf '#!/bin/sh\necho "hello world"\nexit 3\n' >"$work/exits-3/usr/bin/greeter"
printf '#!/bin/sh\necho hello\n' >"$work/says-hello/usr/bin/greeter"
chmod +x "$work"/*/usr/bin/greeter
case_ greeter_exits_3 1 '^FAIL: the packaged greeter: status 3 ' readers deliverables "$work/exits-3" lib
case_ greeter_says_hello 1 '^FAIL: the packaged greeter: status 0 ' readers deliverables "$work/says-hello" lib

# A step that fails before it marks what it made: the mark is never made, and the failure ends it.
locked_step() {
  GREETER_NUMKIT_CI_CACHE=$work/cache
  source .ci/kept-roots.sh
  make_root() { false; touch "$work/cache/.made"; }
  locked make_root
  echo "went on after the failed step"
}
case_ locked_stops_at_a_failure 1 '' bash -c "set -euo pipefail; $(declare -f locked_step); work='$work'; locked_step"
[[ ! -e $work/cache/.made ]] || { echo "FAIL: locked marked a partial root as made"; status=1; }
# Two runs on one machine: the second says at once that another holds it, and waits; .ci/run
# runs as root alone, and says so to anyone else. Each starts as CI starts it, in a bare
# environment (inside CI's own root, GREETER_NUMKIT_CLEAN_ROOT would have it run the rows), with
# the tools it needs up to that point and an apt-get that fails, so that a second run that went
# on regardless would stop at its first step, before it made anything.
mkdir -p "$work/bin" "$work/machine"
for tool in bash dirname id mkdir flock; do ln -s "$(command -v $tool)" "$work/bin/$tool"; done
printf '#!/bin/sh\nexit 1\n' >"$work/bin/apt-get" && chmod +x "$work/bin/apt-get"
second_run() {
  exec {held}>"$work/machine/.run" && flock "$held"
  env -i PATH="$work/bin" GREETER_NUMKIT_CI_CACHE="$work/machine" bash .ci/run default >"$work/second.out" 2>&1 &
  local run=$! waited
  for waited in $(seq 100); do
    ! LC_ALL=C grep -q . "$work/second.out" || break
    sleep 0.1
  done
  kill "$run" 2>/dev/null || true
  wait "$run" 2>/dev/null || true
  cat "$work/second.out"
}
if ((EUID == 0)); then
  case_ second_run_waits 0 '^Another CI run holds this machine; waiting for it to end$' second_run
else
  case_ not_root 1 '^\.ci/run runs as root' \
    env -i PATH="$work/bin" GREETER_NUMKIT_CI_CACHE="$work/machine" bash .ci/run default
fi
exit $status
