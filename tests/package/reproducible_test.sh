#!/usr/bin/env bash
# Builds and packages the sources four times, from copies at different paths into build
# folders at different paths (outside the source tree and inside it at different depths),
# on clocks days apart, in other time zones and locales and under other umasks, and
# requires byte-identical installed files, with the same modes, and byte-identical packages.
# The locales are made for the test, and each is checked to take effect.
# (The installed folders keep the installer's umask, as any install does.)
# They are configured as a user with only a compiler and CMake would: no GoogleTest, no
# Google Benchmark.
# Usage: CMAKE=cmake CPACK=cpack FAKETIME_LIBRARY=libfaketime.so.1 LOCALEDEF=localedef reproducible_test.sh SOURCE_DIR WORK_DIR CONFIG [CMAKE_ARGUMENT...]
set -euo pipefail
source "$(dirname "$0")/../support/clients.sh" # files_in
source_dir=$1 work=$2 config=$3
shift 3
configure_args=("$@")
# Nothing set by the builder: the packages take their time from the sources.
unset SOURCE_DATE_EPOCH

rm -rf "$work"
# The locales the builds run in, made here, since a machine may have only C and C.UTF-8.
export LOCPATH=$work/locales
mkdir -p "$LOCPATH"
"$LOCALEDEF" -i fr_FR -f UTF-8 "$LOCPATH/fr_FR.UTF-8"
"$LOCALEDEF" -i de_DE -f ISO-8859-1 "$LOCPATH/de_DE"
one=$work/one/src two=$work/second-copy/deeper/src
bash "$source_dir/tools/copy-sources.sh" "$source_dir" "$one"
bash "$source_dir/tools/copy-sources.sh" "$source_dir" "$two"

build() { # SOURCE BUILD DAYS_AHEAD TIME_ZONE LOCALE UMASK JANUARY_IN_THAT_LOCALE
  local source=$1 build=$2
  (
    umask "$6"
    export TZ=$4 LC_ALL=$5 FAKETIME_DONT_FAKE_MONOTONIC=1
    [[ $(date -u -d @0 +%B) == "$7" ]] || { echo "FAIL: the locale $5 did not take effect"; exit 1; }
    clock=(env LD_PRELOAD="$FAKETIME_LIBRARY" FAKETIME="+$3d")
    "${clock[@]}" "$CMAKE" -S "$source" -B "$build" -DCMAKE_BUILD_TYPE="$config" "${configure_args[@]}" \
      -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
    "${clock[@]}" "$CMAKE" --build "$build" --config "$config" >/dev/null
    "${clock[@]}" "$CMAKE" --install "$build" --config "$config" --prefix "$build/staged" >/dev/null
    "${clock[@]}" "$CPACK" --config "$build/CPackConfig.cmake" -C "$config" -B "$build/packages" >/dev/null
    echo "built and packed at $("${clock[@]}" date)"
  )
}
builds=("$work/one/build" "$work/elsewhere/b" "$one/build/in-tree" "$two/b")
build "$one" "${builds[0]}" 0 UTC C 022 January
build "$two" "${builds[1]}" 9 Pacific/Kiritimati fr_FR.UTF-8 077 janvier
build "$one" "${builds[2]}" 23 America/St_Johns C.UTF-8 002 January
build "$two" "${builds[3]}" 41 Asia/Kathmandu de_DE 027 Januar

status=0
same() { # FILE, relative to each build folder
  local b
  for b in "${builds[@]:1}"; do
    cmp "${builds[0]}/$1" "$b/$1" || status=1
  done
  ((status)) || echo "$1: identical in all four builds"
}
modes() { (cd "$1" && find . -type f -printf '%m %p\n' | LC_ALL=C sort); }
while IFS= read -r f; do
  same "staged/$f"
done < <(files_in "${builds[0]}/staged")
for b in "${builds[@]:1}"; do
  diff <(modes "${builds[0]}/staged") <(modes "$b/staged") || { echo "FAIL: modes differ in $b"; status=1; }
done
while IFS= read -r -d '' f; do
  same "packages/$f"
done < <(cd "${builds[0]}/packages" && find . -maxdepth 1 -type f -print0 | LC_ALL=C sort -z)
exit $status
