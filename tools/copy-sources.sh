#!/usr/bin/env bash
# Copies the project's sources from SOURCE_DIR to DESTINATION, and nothing else: in a git
# work tree the files in its index, as the work tree has them; elsewhere, as in an unpacked source
# tarball, every file. Either way no .git and no build folder (any folder that holds a
# CMakeCache.txt), whatever it is called and wherever it lies.
# Usage: copy-sources.sh SOURCE_DIR DESTINATION
set -euo pipefail
source_dir=$1 destination=$2
mkdir -p "$destination"
destination=$(cd "$destination" && pwd -P)
cd "$source_dir"
source_dir=$(pwd -P)

# A build folder, one that holds a CMakeCache.txt, is never entered: its files may come and
# go while a build or test runs in it.
build_folder=(-type d -exec test -e '{}/CMakeCache.txt' ';')
candidates() {
  if git rev-parse --show-toplevel 2>/dev/null | grep -qxF "$(pwd -P)"; then
    git ls-files -z --cached
  else
    find . -mindepth 1 \( -name .git -o "${build_folder[@]}" \) -prune -o -type f -printf '%P\0'
  fi
}

build_folders=()
while IFS= read -r -d '' folder; do
  build_folders+=("$folder/")
done < <(find . -mindepth 1 -name .git -prune -o "${build_folder[@]}" -prune -printf '%P\0')

files=()
while IFS= read -r -d '' f; do
  [[ -f $f ]] || continue # deleted in the work tree
  for folder in "${build_folders[@]}"; do
    [[ $f == "$folder"* ]] && continue 2
  done
  [[ $source_dir/$f == "$destination/"* ]] && continue # a destination inside the sources
  files+=("$f")
done < <(candidates)
# The folders first, as the umask makes them, since cp --parents would give them the modes of
# a read-only tree's and then not write into them; and the files writable by their user.
((${#files[@]})) || exit 0
printf '%s\0' "${files[@]}" | xargs -0 dirname -z | sort -zu | (cd "$destination" && xargs -0 mkdir -p)
printf '%s\0' "${files[@]}" | xargs -0 cp --parents -t "$destination"
chmod -R u+w "$destination"
