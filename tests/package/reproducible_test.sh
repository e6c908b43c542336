#!/usr/bin/env bash
# Any builder gets the same bytes: a table of builders builds, installs and packs the sources,
# the Debian and RPM packages included,
# each from a copy at another path or into a build folder inside the sources at another depth,
# on a clock days apart, in another time zone, locale and umask, and one as an unprivileged
# user (nobody, 65534) from a copy whose files were created in shuffled order, so that no file
# system lists them in name order. The installed files, with their modes, and the packages
# must be byte-identical, and the first builder's packages are built as artefact_structure.py
# checks, with the maintainer given at configure time. The first builder's Debian and RPM
# packages are those the build that runs this made (PACKAGES_DIR), configured with the same
# maintainer and home, which are all the recipes take from a configure: not made again here. (The installed folders keep the
# installer's umask, as any install does.) The locales are made for the suite (the Turkish one,
# TURKISH_LOCALE, which the suite's text-matching tests run in) or here, and each is
# checked to take effect. Run by a user other than root, every build is theirs. The builds
# are configured as by a user with only a compiler and CMake: no GoogleTest, no Google Benchmark.
# The builders build first (build), side by side with the build that makes PACKAGES_DIR's
# packages, and leave what they made in WORK_DIR/made; then it is compared (compare).
# Usage: reproducible_test.sh build SOURCE_DIR WORK_DIR CONFIG [CMAKE_ARGUMENT...]
#        reproducible_test.sh compare SOURCE_DIR WORK_DIR
# Environment: CMAKE FAKETIME_LIBRARY LOCALEDEF TURKISH_LOCALE PYTHON READELF VERSION PACKAGE_VERSION MAINTAINER
# PACKAGES_DIR, and BUILDERS, how many of the builders build.
set -euo pipefail
source "$(dirname "$0")/../support/install-tree.sh" # files_in
step=$1 source_dir=$2 work=$3
# Where two RPM packages differ, what differs: their files, their provides, and every header tag.
rpm_fields() { # PACKAGE
  LC_ALL=C rpm -qp --dump "$1" 2>&1
  LC_ALL=C rpm -qp --provides "$1" 2>&1
  LC_ALL=C rpm -qp --qf "$(rpm --querytags | sed 's/.*/&: [%{&} ]/')" "$1" 2>&1
}
same() { # FILE, relative to each build folder
  local b differ=0
  for b in "${builds[@]:1}"; do
    if ! cmp "${builds[0]}/$1" "$b/$1"; then
      differ=1
      [[ $1 != *.rpm ]] || diff <(rpm_fields "${builds[0]}/$1") <(rpm_fields "$b/$1")
    fi
  done
  ((differ)) && status=1 || echo "$1: identical in all ${#builds[@]} builds"
}
modes() { (cd "$1" && find . -type f -printf '%m %p\n' | LC_ALL=C sort); }
structure() { "$PYTHON" "$(dirname "$0")/artefact_structure.py" "$1" "$VERSION" "$PACKAGE_VERSION" "$MAINTAINER" "$source_dir/LICENSE" "$READELF"; }
compare() {
  local builds status
  # The first builder's Debian and RPM packages are the fixture's, those it names.
  while IFS= read -r package; do
    cp "$PACKAGES_DIR/$package" "$work/made/0/packages/"
  done <"$PACKAGES_DIR/distribution-packages"
  builds=("$work"/made/*)
  status=0
  while IFS= read -r f; do
    same "staged/$f"
  done < <(files_in "${builds[0]}/staged")
  for b in "${builds[@]:1}"; do
    diff <(modes "${builds[0]}/staged") <(modes "$b/staged") || { echo "FAIL: modes differ in $b"; status=1; }
  done
  packages=$(cd "${builds[0]}/packages" && find . -maxdepth 1 -type f -printf '%P\n' | LC_ALL=C sort)
  [[ $packages == *.tar.gz*.deb* ]] || { echo "FAIL: the packages made are: $packages"; exit 1; }
  while IFS= read -r p; do
    same "packages/$p"
  done <<<"$packages"

  structure "${builds[0]}/packages" || status=1
  # The same check says no to a tarball one of whose files has another mode than a umask of 022 gives.
  doctored=$work/doctored top=greeter-numkit-$VERSION-Linux-x86_64
  rm -rf "$doctored" "$work/unpacked"
  cp -a "${builds[0]}/packages" "$doctored"
  mkdir "$work/unpacked"
  tar -C "$work/unpacked" -xzf "$doctored/$top.tar.gz"
  chmod 600 "$work/unpacked/$top/share/doc/greeter_numkit/LICENSE"
  tar -C "$work/unpacked" --sort=name --owner=0 --group=0 --numeric-owner -czf "$doctored/$top.tar.gz" "$top"
  if structure "$doctored" >"$work/doctored.log"; then
    echo "FAIL: artefact_structure.py accepts a file of mode 0600"
    status=1
  fi
  return $status
}

case $step in
  compare) compare; exit ;;
  build) config=$4; shift 4 ;;
  *) echo "usage: reproducible_test.sh build|compare SOURCE_DIR WORK_DIR ..."; exit 2 ;;
esac
configure_args=("$@" -DCMAKE_BUILD_TYPE="$config" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DGREETER_NUMKIT_MAINTAINER="$MAINTAINER")
# The builder's SOURCE_DATE_EPOCH, where it exports one, is every builder's, as it is the
# fixture's packages': it wins for every artefact. Unset, they take their time from the sources.

rm -rf "$work" && mkdir -p "$work"
# The unprivileged builder's folder, with its own HOME and TMPDIR, which it can reach and write.
user_work=$(mktemp -d)
trap 'rm -rf "$user_work"' EXIT
chmod 755 "$user_work"
mkdir "$user_work/home" "$user_work/tmp"
as_user=()
if ((EUID == 0)); then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi

# The locales the builds run in, since a machine may have only C and C.UTF-8, where the
# unprivileged builder can read them: the suite's Turkish one, whose i upper-cases to İ, and
# German in Latin-1, made here.
export LOCPATH=$user_work/locales
mkdir -p "$LOCPATH"
cp -R "$TURKISH_LOCALE" "$LOCPATH/tr_TR.UTF-8"
"$LOCALEDEF" -i de_DE -f ISO-8859-1 "$LOCPATH/de_DE"

# libfaketime keeps a semaphore and a shared memory segment for each process it starts in, and
# removes them as the process ends, which a killed run's processes never did: those of
# processes that are gone go now, this user's, and as root the unprivileged builder's too.
for segment in /dev/shm/faketime_shm_* /dev/shm/sem.faketime_sem_*; do
  [[ (-O $segment || $EUID -eq 0) && -e $segment && ! -d /proc/${segment##*_} ]] || continue
  rm -f "$segment"
done

one=$work/one/src two=$work/second-copy/deeper/src shuffled=$user_work/src
bash "$source_dir/tools/copy-sources.sh" "$source_dir" "$one"
bash "$source_dir/tools/copy-sources.sh" "$source_dir" "$two"
mkdir "$shuffled"
(cd "$one" && find . -type f -printf '%P\0' | shuf -z --random-source=<(yes) | xargs -0 cp -p --parents -t "$shuffled")
((EUID != 0)) || chown -R 65534:65534 "$user_work"

build() { # SOURCE BUILD DAYS_AHEAD TIME_ZONE LOCALE UMASK JANUARY_IN_THAT_LOCALE [COMMAND_PREFIX...]
  local source=$1 build=$2 days=$3 zone=$4 locale=$5 mask=$6 january=$7
  shift 7
  local run=("$@" env TZ="$zone" LC_ALL="$locale" FAKETIME_DONT_FAKE_MONOTONIC=1 LD_PRELOAD="$FAKETIME_LIBRARY"
    FAKETIME="+${days}d")
  [[ $("${run[@]}" date -u -d @0 +%B) == "$january" ]] || { echo "FAIL: the locale $locale did not take effect"; exit 1; }
  local log=$work/builder-${#builds[@]}.log
  (
    # From a folder every builder may enter: under umask 077 the caller's is root's alone.
    cd /
    umask "$mask"
    "${run[@]}" "$CMAKE" -S "$source" -B "$build" "${configure_args[@]}" || exit
    # The Debian and RPM packages, beside the build: what the distribution_packages target runs,
    # which needs the configure alone.
    local packages=
    if ((${#builds[@]})); then
      "${run[@]}" sh "$build/distribution_packages.sh" >"$log.packages" 2>&1 &
      packages=$!
    fi
    "${run[@]}" "$CMAKE" --build "$build" --config "$config" &&
      "${run[@]}" "$CMAKE" --install "$build" --config "$config" --prefix "$build/staged" &&
      "${run[@]}" "$CMAKE" -DCONFIG="$config" -DOUT_DIR="$build/packages" -P "$build/package.cmake" || exit
    if [[ -n $packages ]]; then
      wait "$packages" || { cat "$log.packages"; exit 1; }
      while IFS= read -r package; do
        cp "$build/$package" "$build/packages/"
      done <"$build/distribution-packages"
    fi
  ) >"$log" 2>&1 || { cat "$log"; echo "FAIL: the build in $build"; exit 1; }
  echo "built and packed in $build as $("${run[@]}" id -un), at $("${run[@]}" date)"
}
# The builders: SOURCE BUILD DAYS_AHEAD TIME_ZONE LOCALE UMASK JANUARY [COMMAND_PREFIX...], the
# first BUILDERS of them (all by default; a version bump, which needs only two, asks for two).
# The unprivileged one has a HOME and TMPDIR of its own, and not the caller's compiler cache
# (CCACHE_DIR), which it may not write.
# Each varies all it can at once, since every builder after the first makes a set of packages
# whose tools take most of the test's time: the unprivileged one builds inside its sources, the
# other one level below another copy; a zone east of UTC and one west of it, where the release
# day's midnight UTC is the day before; a UTF-8 locale and one that is not; a umask that takes
# away more than 022 and one that adds.
builders=(
  "$one|$work/one/build|0|UTC|C|022|January"
  "$shuffled|$shuffled/build/in-tree|9|Pacific/Kiritimati|tr_TR.UTF-8|077|Ocak|${as_user[*]} env -u CCACHE_DIR HOME=$user_work/home TMPDIR=$user_work/tmp"
  "$two|$two/b|41|America/St_Johns|de_DE|002|Januar"
)
# All at once, as they would be on as many machines.
builds=() jobs=()
for row in "${builders[@]:0:${BUILDERS:-${#builders[@]}}}"; do
  IFS='|' read -r -a fields <<<"$row"
  read -r -a prefix <<<"${fields[7]-}"
  build "${fields[@]:0:7}" "${prefix[@]}" &
  jobs+=($!)
  builds+=("${fields[1]}")
done
for job in "${jobs[@]}"; do
  wait "$job" || exit 1
done
# What each made, kept in WORK_DIR for the comparison, in the builders' order.
for i in "${!builds[@]}"; do
  mkdir -p "$work/made/$i"
  cp -a "${builds[i]}/staged" "${builds[i]}/packages" "$work/made/$i/"
done
