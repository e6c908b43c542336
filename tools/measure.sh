#!/usr/bin/env bash
# Prints a program's stripped size in bytes and callgrind's count of its user-space
# instructions for one run, on one line, in that order, the way every figure of ours is taken: a stripped copy run
# under its bare name from a folder of its own, with PATH alone in the environment and
# standard input and output on /dev/null. "-" stands for a count without valgrind.
# --as NAME runs it under that name instead of its own, so that two programs compared
# start with the same argument vector.
# Usage: measure.sh [--as NAME] PROGRAM [ARGUMENT...]
# Environment: STRIP and VALGRIND, if not strip and valgrind on PATH.
set -euo pipefail
usage() { echo "usage: measure.sh [--as NAME] PROGRAM [ARGUMENT...]: prints the stripped size in bytes, then the instructions" >&2; exit 2; }
name=
(($#)) || usage
if [[ $1 == --as ]]; then
  (($# >= 3)) || usage
  name=$2
  shift 2
fi
program=$1
shift
name=${name:-${program##*/}}
strip=${STRIP:-strip} valgrind=${VALGRIND:-valgrind}

# Under /tmp whatever TMPDIR says, at a path of one length: glibc's start-up reads the
# program's own path, and a longer one moves its count. Removed however this script ends.
source "$(dirname "$0")/private-folder.sh"
private_folder /tmp greeter-numkit-measure
work=$private
trap 'rm -rf "$work"' EXIT
"$strip" -o "$work/$name" "$program"
size=$(stat -c %s "$work/$name")
instructions=-
if command -v "$valgrind" >/dev/null; then
  # The program is found through PATH's "." from its own folder: no path of the caller's, such
  # as TMPDIR's, reaches its environment or argument vector, where it would move the count.
  # No gdbserver, whose pipes in /tmp a killed valgrind would leave behind.
  instructions=$(cd "$work" && env -i "PATH=.:/usr/bin:/bin" "$valgrind" --tool=callgrind --vgdb=no \
    --callgrind-out-file=/dev/null "$name" "$@" 2>&1 >/dev/null </dev/null {private_lock}>&- |
    sed -n 's/.*Collected : //p')
fi
echo "$size ${instructions:--}"
