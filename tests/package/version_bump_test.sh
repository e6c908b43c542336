#!/usr/bin/env bash
# A release as HACKING.md describes it, in a copy: a CHANGELOG entry for the next minor version
# added on top, dated tomorrow, as a maintainer east of UTC would date
# it while a builder in UTC still has today, or the day after the newest entry where that is
# later (a record whose newest entry is dated tomorrow already). Then everything that depends on the version runs
# in that copy: configure, which reads the release record, the install tree and the version
# its consumers see, its source tarball, which builds where tar unpacks it with its files dated
# ahead of the clock, every package with its name and fields, the same bytes from two builders
# (whose files are older than the release day), the man pages, with a SOURCE_DATE_EPOCH exported
# that lies after the release day.
# The copy is made and built once (bump); then each check runs its tests there, side by side.
# Usage: CMAKE=cmake version_bump_test.sh bump SOURCE_DIR WORK_DIR [CMAKE_ARGUMENT...]
#        CTEST=ctest [TURKISH_LOCALE=FOLDER] version_bump_test.sh check WORK_DIR TEST_REGEX
set -euo pipefail
if [[ $1 == check ]]; then
  # The suite's Turkish locale (TURKISH_LOCALE), where it made one, is the copy's too, in place
  # of a second made alike.
  shared=()
  if [[ -n ${TURKISH_LOCALE-} && -d $TURKISH_LOCALE ]]; then
    rm -rf "$2/build/tests/locales/tr_TR.UTF-8" && mkdir -p "$2/build/tests/locales"
    cp -R "$TURKISH_LOCALE" "$2/build/tests/locales/tr_TR.UTF-8"
    shared=(-FS turkish_locale)
  fi
  # Side by side, as the suite runs them, with a SOURCE_DATE_EPOCH exported, as packagers and
  # reproducibility tools export one: the caller's, or a day after the release's date, which
  # must win for every artefact in every builder. Two builders are enough to see files older
  # than it, as every file made today is, keep the bytes.
  SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(cat "$2/source-date-epoch")} BUILDERS=2 "$CTEST" --test-dir "$2/build" -C Release --output-on-failure --no-tests=error -j "$(nproc)" "${shared[@]}" -R "$3"
  exit
fi
source_dir=$2 work=$3
shift 3
rm -rf "$work" && mkdir -p "$work"
source=$work/src build=$work/build
bash "$source_dir/tools/copy-sources.sh" "$source_dir" "$source"

version=$(sed -n '1s/ .*//p' "$source/CHANGELOG")
IFS=. read -r major minor _ <<<"$version"
next=$major.$((minor + 1)).0
day=$(date -u -d tomorrow +%F)
after=$(date -u -d "$(sed -n '1s/^[^ ]* //p' "$source/CHANGELOG") + 1 day" +%F)
[[ $after < "$day" ]] || day=$after
printf '%s %s\n  * The next release.\n\n%s\n' "$next" "$day" "$(cat "$source/CHANGELOG")" >"$source/CHANGELOG"
echo "bumped $version to $next, dated $day"
date -u -d "$day + 1 day" +%s >"$work/source-date-epoch"

# Only what the packages hold is built: cpack, which the package tests run side by side,
# then installs it as it is, rather than each building the test programs in one folder.
"$CMAKE" -S "$source" -B "$build" "$@" -DBUILD_TESTING=ON -DGREETER_NUMKIT_RELEASE_TESTS=ON -DBUILD_BENCHMARKS=OFF \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >"$build.log" 2>&1 ||
  { cat "$build.log"; echo "FAIL: configuring $next"; exit 1; }

# Its source tarball, dated the release's instant (whatever SOURCE_DATE_EPOCH the caller exports),
# which lies ahead of this machine's clock, builds at once where tar unpacks it with its files'
# times: as it does for a builder east of UTC before that instant. Side by side with the copy's build.
unpacked=$work/unpacked
(
  env -u SOURCE_DATE_EPOCH "$CMAKE" -DOUT_DIR="$work" -P "$build/package_source.cmake" &&
    mkdir "$unpacked" && tar -C "$unpacked" -xzf "$work/greeter-numkit-$next.tar.gz" &&
    (($(stat -c %Y "$unpacked/greeter-numkit-$next/CMakeLists.txt") > $(date +%s))) &&
    "$CMAKE" -S "$unpacked/greeter-numkit-$next" -B "$unpacked/build" "$@" -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF &&
    "$CMAKE" --build "$unpacked/build" --config Release --target greeter
) >"$unpacked.log" 2>&1 &
ahead=$!
"$CMAKE" --build "$build" --config Release --target greeter numkit >>"$build.log" 2>&1 ||
  { cat "$build.log"; echo "FAIL: building $next"; exit 1; }
wait $ahead || { cat "$unpacked.log"; echo "FAIL: $next's source tarball, dated ahead of the clock, does not build"; exit 1; }
