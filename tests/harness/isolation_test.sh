#!/usr/bin/env bash
# tests/support/isolated.sh, which every test that runs tools or builds goes through: the
# caller's build-tool settings do not reach the command, its compiler flags do; the command
# gets a HOME and TMPDIR of its own; its exit status is the command's; and those folders are
# gone when it ends, also when it is killed as a time limit kills it, by SIGKILL, or with the
# next run where it was killed before its watcher started.
# Usage: isolation_test.sh WORK_DIR
set -euo pipefail
isolated=$(dirname "$0")/../support/isolated.sh
rm -rf "$1" && mkdir -p "$1"
# The caller's TMPDIR, or /tmp where its path holds a space or other than printable ASCII, as
# isolated.sh takes it.
parent=${TMPDIR:-/tmp}
[[ $(LC_ALL=C; [[ $parent =~ ^[!-~]+$ ]] && echo ascii) && -d $parent && -w $parent ]] || parent=/tmp
work=$(mktemp -d -p "$parent")
trap 'rm -rf "$work"' EXIT

status=0
fail() { echo "FAIL: $*"; status=1; }

seen=$(MAKEFLAGS=" -j4 --jobserver-auth=3,4" MAKELEVEL=1 CMAKE_GENERATOR=Ninja CMAKE_BUILD_PARALLEL_LEVEL=9 \
  DESTDIR=/elsewhere CFLAGS=-O1 LDFLAGS=-s TMPDIR=$work HOME=$work/home bash "$isolated" \
  bash -c 'env | LC_ALL=C sort; touch "$HOME/written" "$TMPDIR/written"; echo "home=$HOME tmp=$TMPDIR"')
for unset in MAKEFLAGS MAKELEVEL CMAKE_GENERATOR CMAKE_BUILD_PARALLEL_LEVEL DESTDIR; do
  ! grep -q "^$unset=" <<<"$seen" || fail "$unset reached the command"
done
grep -qx 'CFLAGS=-O1' <<<"$seen" && grep -qx 'LDFLAGS=-s' <<<"$seen" || fail "the compiler flags did not reach the command"
[[ $seen =~ home=$work/greeter-numkit-test\.[^/]+/home\ tmp=$work/greeter-numkit-test\.[^/]+/tmp ]] ||
  fail "no HOME and TMPDIR of its own: $(grep '^home=' <<<"$seen")"
[[ -z $(find "$work" -mindepth 1) ]] || fail "left behind after it ended: $(find "$work" -mindepth 1)"

# Its command's exit status is its own, failure included.
for code in 0 1 3; do
  got=0
  TMPDIR=$work bash "$isolated" bash -c "exit $code" || got=$?
  ((got == code)) || fail "a command that exits $code exits $got through isolated.sh"
done

# What a run killed before its watcher started left behind, a minute or more ago, goes with the
# next run; a folder whose lock a run holds, or one just made, stays.
mkdir "$work/greeter-numkit-test.left" "$work/greeter-numkit-test.held" "$work/greeter-numkit-test.new"
touch "$work/greeter-numkit-test.left/.lock" "$work/greeter-numkit-test.held/.lock"
touch -d '-2 minutes' "$work/greeter-numkit-test.left" "$work/greeter-numkit-test.held"
exec {held}>"$work/greeter-numkit-test.held/.lock"
flock "$held"
TMPDIR=$work bash "$isolated" true {held}>&-
[[ ! -e $work/greeter-numkit-test.left ]] || fail "a folder left by a killed run is still there"
[[ -e $work/greeter-numkit-test.held && -e $work/greeter-numkit-test.new ]] || fail "a folder in use was removed"
exec {held}>&-
rm -rf "$work/greeter-numkit-test.held" "$work/greeter-numkit-test.new"

# In a temporary folder that other users share (sticky), another user's old, unlocked folder is
# theirs: it stays, and the run goes on, whether the run may remove it (root) or not; the
# other user's run likewise, beside a folder held by a run still going.
if ((EUID == 0)); then
  shared=$work/shared
  mkdir -m 1777 "$shared" && chmod 711 "$work"
  as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  if "${as_nobody[@]}" test -w "$shared"; then
    "${as_nobody[@]}" mkdir "$shared/greeter-numkit-test.theirs"
    "${as_nobody[@]}" touch "$shared/greeter-numkit-test.theirs/.lock"
    mkdir "$shared/greeter-numkit-test.roots" && touch "$shared/greeter-numkit-test.roots/.lock"
    mkdir "$shared/greeter-numkit-test.going" && touch "$shared/greeter-numkit-test.going/.lock"
    touch -d '-2 minutes' "$shared"/greeter-numkit-test.*
    exec {held}>"$shared/greeter-numkit-test.going/.lock"
    flock "$held"
    TMPDIR=$shared bash "$isolated" true {held}>&- || fail "a run beside another user's folder failed"
    [[ -e $shared/greeter-numkit-test.theirs ]] || fail "another user's folder was removed"
    # The root's folder is restored as old, as the first run took it for its own leftover.
    mkdir -p "$shared/greeter-numkit-test.roots" && touch -d '-2 minutes' "$shared/greeter-numkit-test.roots"
    # Its copy of isolated.sh, which nobody can read wherever the sources lie.
    mkdir -p "$work/copy/tests/support" "$work/copy/tools"
    cp "$isolated" "$work/copy/tests/support/" && cp "$(dirname "$0")/../../tools/private-folder.sh" "$work/copy/tools/"
    chmod -R a+rX "$work/copy"
    TMPDIR=$shared "${as_nobody[@]}" env HOME=/nonexistent bash "$work/copy/tests/support/isolated.sh" true {held}>&- ||
      fail "another user's run beside root's folder failed"
    [[ -e $shared/greeter-numkit-test.roots && -e $shared/greeter-numkit-test.going ]] ||
      fail "another user's run removed root's folders"
    exec {held}>&-
    rm -rf "$shared" "$work/copy"
    chmod 700 "$work"
  else
    echo "other users' folders: not checked, since $shared is out of reach of nobody"
  fi
fi

# A command that says it has started, then ends with the wrapper, as ctest's kill would end it.
TMPDIR=$work bash "$isolated" bash -c 'touch "$TMPDIR/started"; while kill -0 $PPID 2>/dev/null; do sleep 0.1; done' &
test_pid=$!
for _ in {1..300}; do ! compgen -G "$work/*/tmp/started" >/dev/null || break; sleep 0.1; done
kill -KILL $test_pid
wait $test_pid 2>/dev/null || true
# A loaded machine may give the watcher its turn late.
for _ in {1..300}; do [[ -n $(find "$work" -mindepth 1 -maxdepth 1) ]] || break; sleep 0.1; done
[[ -z $(find "$work" -mindepth 1 -maxdepth 1) ]] || fail "left behind after SIGKILL: $(find "$work" -mindepth 1 -maxdepth 1)"
# A TMPDIR whose path holds a space, or a letter other than ASCII, gives way to /tmp.
for other in "with space" "tmpü"; do
  mkdir "$1/$other"
  moved=$(TMPDIR="$1/$other" bash "$isolated" bash -c 'echo "$TMPDIR"')
  [[ $moved == /tmp/greeter-numkit-test.*/tmp ]] || fail "under the TMPDIR $1/$other, the test's TMPDIR is $moved"
done
((status)) || echo "isolated: build-tool settings removed, flags kept, HOME and TMPDIR its own and gone, also after SIGKILL"
exit $status
