#!/usr/bin/env bash
# Builds the sources twice, from copies at different paths into build folders
# at different paths, and requires byte-identical deliverables.
# Usage: reproducible_test.sh SOURCE_DIR WORK_DIR [CMAKE_ARGUMENT...]
set -euo pipefail
source_dir=$1 work=$2
shift 2
configure_args=("$@")

rm -rf "$work"
copy() { # DESTINATION
  mkdir -p "$1"
  if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # The working tree's files that git would commit, edits included.
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' f; do [[ -e $f ]] && printf '%s\0' "$f"; done |
      xargs -0 cp --parents -t "$1")
  else
    (cd "$source_dir" && tar --exclude='./build*' -cf - .) | tar -C "$1" -xf -
  fi
}
copy "$work/one/src"
copy "$work/second-copy/deeper/src"

build() { # SOURCE BUILD
  cmake -S "$1" -B "$2" -DBUILD_TESTING=OFF "${configure_args[@]}" >/dev/null
  cmake --build "$2" >/dev/null
}
build "$work/one/src" "$work/one/build"
build "$work/second-copy/deeper/src" "$work/elsewhere/b"

status=0
for f in bin/greeter lib/numkit.o; do
  if cmp "$work/one/build/$f" "$work/elsewhere/b/$f"; then
    echo "$f: identical"
  else
    status=1
  fi
done
exit $status
