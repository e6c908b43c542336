#!/usr/bin/env bash
# A release's Debian and RPM packages, built from its source tarball by the recipes it holds,
# with the distributions' own tools: dpkg-buildpackage, and rpmbuild. Their tests are the
# build's own to run (nocheck). KINDS says which: deb, rpm, or both; auto, each whose tool is
# found, saying so of the other. Where the tools of a kind asked for are missing, or none are
# found for auto, it stops before building, naming what to install. On a machine other than Fedora, rpmbuild takes fedora/macros.non-fedora for Fedora's macros
# and does not look for Fedora's packages. The debug packages stay behind: the release is the
# packages users install, which have the same bytes from any folder, user, day, time zone,
# locale and umask, dated SOURCE_DATE_EPOCH, or else the release's instant, which each tool
# reads from its recipe's changelog as a packager's build does: the RPM packages are those of
# `rpmbuild -tb` on the tarball with the macros below (-ta's name the source package too, whose
# identity holds the build folder's paths). What this run made, and only
# that, is named in OUT_DIR/distribution-packages, one a line, and said at its end: OUT_DIR may
# hold packages of earlier runs.
# Usage: build-packages.sh TARBALL OUT_DIR [KIND...]
# Environment: PACKAGER (the RPM packages' packager)
set -euo pipefail
tarball=$1 out=$2 kinds=("${@:3}")
((${#kinds[@]})) || kinds=(auto)

deb_tools() { command -v dpkg-buildpackage >/dev/null && command -v dh >/dev/null; }
rpm_tools() { command -v rpmbuild >/dev/null; }
declare -A needs=([deb]="dpkg-buildpackage and dh (Debian: dpkg-dev debhelper)"
  [rpm]="rpmbuild (Debian: rpm elfutils; Fedora: rpm-build)")
wanted=()
for kind in "${kinds[@]}"; do
  case $kind in
    auto)
      for kind in deb rpm; do
        if "${kind}_tools"; then wanted+=("$kind"); else echo "no $kind packages: they need ${needs[$kind]}"; fi
      done
      ((${#wanted[@]})) || { echo "No packages can be made: they need ${needs[deb]}, or ${needs[rpm]}" >&2; exit 1; }
      ;;
    deb | rpm)
      "${kind}_tools" || { echo "The $kind packages asked for cannot be made: they need ${needs[$kind]}" >&2; exit 1; }
      wanted+=("$kind")
      ;;
    *) echo "build-packages.sh: no kind of package '$kind': deb, rpm or auto" >&2; exit 2 ;;
  esac
done
release=$(basename "$tarball" .tar.gz)
# rpmbuild cannot work below a path that holds a space, nor the Debian tools below one with
# other than ASCII characters in the C locale.
parent=${TMPDIR:-/tmp}
[[ $(LC_ALL=C; [[ $parent =~ ^[!-~]+$ ]] && echo ascii) && -d $parent ]] || parent=/tmp
work=$(mktemp -d "$parent/greeter-numkit-packages.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$out" "$work/source"
rm -f "$out/distribution-packages"
cp "$tarball" "$work/"
tarball=$work/${tarball##*/}
tar -C "$work/source" -xzf "$tarball"
source=$work/source/$release
# The build that calls this may itself be a package build's check, whose settings are not these.
unset DH_INTERNAL_OPTIONS DH_INTERNAL_OVERRIDE DH_INTERNAL_BUILDFLAGS DEB_BUILD_PROFILES MAKEFLAGS MFLAGS

# Each package build in a job of its own, side by side; its log is shown where it fails.
debian_packages() {
  cp -R "$source" "$work/deb"
  # The recipe in place of any debian/ the sources hold (those of an unpacked Debian source).
  rm -rf "$work/deb/debian"
  cp -R "$work/deb/packaging/debian" "$work/deb/debian"
  # Unpacked afresh, with nothing to clean first (--no-pre-clean).
  (cd "$work/deb" && DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" DEB_BUILD_PROFILES=nocheck \
    dpkg-buildpackage -b -us -uc --no-pre-clean)
  keep "$work" -maxdepth 1 -name '*.deb' ! -name '*-dbgsym_*'
}
# The packages that FIND_ARGUMENT... finds, copied to OUT_DIR and named in a list of this job's.
keep() { # FIND_ARGUMENT...
  local package
  while IFS= read -r -d '' package; do
    cp "$package" "$out/"
    echo "${package##*/}" >>"$work/made.$BASHPID"
  done < <(find "$@" -print0)
}
rpm_packages() {
  local fedora=()
  if [[ -z $(rpm --eval '%{?cmake_build:yes}') ]]; then
    # greeter on musl, as in the Debian packages: Debian's musl is among their build dependencies.
    fedora=(--load="$source/packaging/fedora/macros.non-fedora" --nodeps --with musl)
  fi
  # No links from /usr/lib/.build-id, which serve the debug packages left behind, and which rpm
  # makes as it packs, dated that day.
  mkdir -p "$work/rpm/tmp"
  # With Fedora's own compiler, GCC, whatever CC the caller names: Clang would record Fedora's
  # -grecord-gcc-switches as its whole command line, this random folder's paths among it. rpm's
  # OpenMP threads wait without spinning: the same packages, less than two thirds of the CPU.
  env -u CC -u CXX OMP_WAIT_POLICY=PASSIVE rpmbuild -tb --without check "${fedora[@]}" --define "_topdir $work/rpm" --define "_tmppath $work/rpm/tmp" \
    --define "packager ${PACKAGER:-}" \
    --define "_build_id_links none" \
    --define "_buildhost greeter-numkit" --define "source_date_epoch_from_changelog 1" \
    --define "use_source_date_epoch_as_buildtime 1" --define "clamp_mtime_to_source_date_epoch 1" "$tarball"
  keep "$work/rpm/RPMS/x86_64" -name '*.rpm' ! -name '*-debuginfo-*' ! -name '*-debugsource-*'
}
jobs=()
if [[ " ${wanted[*]} " == *" deb "* ]]; then
  debian_packages >"$work/dpkg-buildpackage.log" 2>&1 &
  jobs+=("$!:dpkg-buildpackage")
fi
if [[ " ${wanted[*]} " == *" rpm "* ]]; then
  rpm_packages >"$work/rpmbuild.log" 2>&1 &
  jobs+=("$!:rpmbuild")
fi
status=0
for job in "${jobs[@]}"; do
  wait "${job%%:*}" || { cat "$work/${job#*:}.log"; echo "${job#*:} failed" >&2; status=1; }
done
((status == 0)) || exit $status
cat "$work"/made.* 2>/dev/null | LC_ALL=C sort >"$out/distribution-packages"
echo "Made in $out:"
sed 's/^/  /' "$out/distribution-packages"
