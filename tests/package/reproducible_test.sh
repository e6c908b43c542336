#!/usr/bin/env bash
# Builds the sources four times, from copies at different paths into build folders at
# different paths, outside the source tree and inside it at different depths, and
# requires byte-identical installed trees.
# They are configured as a user with only a compiler and CMake would: no GoogleTest, no
# Google Benchmark.
# Usage: CMAKE=cmake reproducible_test.sh SOURCE_DIR WORK_DIR CONFIG [CMAKE_ARGUMENT...]
set -euo pipefail
source_dir=$1 work=$2 config=$3
shift 3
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
one=$work/one/src two=$work/second-copy/deeper/src
copy "$one"
copy "$two"

build() { # SOURCE BUILD
  "$CMAKE" -S "$1" -B "$2" -DCMAKE_BUILD_TYPE="$config" "${configure_args[@]}" \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
  "$CMAKE" --build "$2" --config "$config" >/dev/null
  "$CMAKE" --install "$2" --config "$config" --prefix "$2/staged" >/dev/null
}
builds=("$work/one/build" "$work/elsewhere/b" "$one/build/in-tree" "$two/b")
build "$one" "${builds[0]}"
build "$two" "${builds[1]}"
build "$one" "${builds[2]}"
build "$two" "${builds[3]}"

status=0
reference=${builds[0]}/staged
while IFS= read -r -d '' f; do
  for b in "${builds[@]:1}"; do
    cmp "$reference/$f" "$b/staged/$f" || status=1
  done
  ((status)) || echo "$f: identical in all four builds"
done < <(cd "$reference" && find . -type f -print0 | LC_ALL=C sort -z)
exit $status
