#!/usr/bin/env bash
# Any builder gets the same packages, built as they should be: a build as root from a copy of
# the sources, and one by an unprivileged user (nobody, 65534) from a copy whose files were
# created in shuffled order, so that no file system lists them in name order, make
# byte-identical packages, with the structure artefact_structure.py checks and the
# maintainer given at configure time. Run by a user other than root, both builds are theirs.
# Usage: CMAKE=cmake CPACK=cpack PYTHON=python3 READELF=readelf VERSION=x.y.z builders_test.sh SOURCE_DIR WORK_DIR [CMAKE_ARGUMENT...]
set -euo pipefail
source_dir=$1 work=$2
shift 2
maintainer="A Packager <packager@example.org>"

rm -rf "$work" && mkdir -p "$work"
# The unprivileged build's folder, which nobody must reach: /tmp, not the tester's own folders.
user_work=$(mktemp -d)
trap 'rm -rf "$user_work"' EXIT
chmod 755 "$user_work"

bash "$source_dir/tools/copy-sources.sh" "$source_dir" "$work/src"
(cd "$work/src" && find . -type f -printf '%P\n' | shuf --random-source=<(yes) |
  while IFS= read -r f; do
    mkdir -p "$user_work/src/$(dirname "$f")" && cp -p "$f" "$user_work/src/$f"
  done)

as_user=()
if ((EUID == 0)); then
  chown -R 65534:65534 "$user_work"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$user_work")
fi

build() { # SOURCE BUILD [COMMAND_PREFIX...]
  local source=$1 build=$2
  shift 2
  "$@" "$CMAKE" -S "$source" -B "$build" "${configure_args[@]}" >"$build.log" 2>&1 &&
    "$@" "$CMAKE" --build "$build" --config Release >>"$build.log" 2>&1 &&
    "$@" "$CPACK" --config "$build/CPackConfig.cmake" -C Release -B "$build/packages" >>"$build.log" 2>&1 ||
    { cat "$build.log"; echo "FAIL: the build in $build"; exit 1; }
}
configure_args=("$@" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF
  -DGREETER_NUMKIT_MAINTAINER="$maintainer")
build "$work/src" "$work/build"
build "$user_work/src" "$user_work/build" "${as_user[@]}"
echo "built as $(id -un) and as $("${as_user[@]}" id -un)"

# Where two RPM packages differ, what differs: their files, their provides, and every header tag.
rpm_fields() { # PACKAGE
  LC_ALL=C rpm -qp --dump "$1" 2>&1
  LC_ALL=C rpm -qp --provides "$1" 2>&1
  LC_ALL=C rpm -qp --qf "$(rpm --querytags | sed 's/.*/&: [%{&} ]/')" "$1" 2>&1
}

status=0
packages=$(cd "$work/build/packages" && find . -maxdepth 1 -type f -printf '%P\n' | LC_ALL=C sort)
[[ -n $packages ]] || { echo "FAIL: no packages made"; exit 1; }
while IFS= read -r p; do
  if ! cmp "$work/build/packages/$p" "$user_work/build/packages/$p"; then
    status=1
    [[ $p != *.rpm ]] || diff <(rpm_fields "$work/build/packages/$p") <(rpm_fields "$user_work/build/packages/$p")
  fi
done <<<"$packages"
((status)) || echo "the packages are identical"

"$PYTHON" "$(dirname "$0")/artefact_structure.py" "$work/build/packages" "$VERSION" "$maintainer" \
  "$source_dir/LICENSE" "$READELF" || status=1
exit $status
