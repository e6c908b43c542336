#!/usr/bin/env bash
# Makes the install tree's tarball as the package target does, reads the Debian packages that
# distribution_packages made into the build folder, and uses them as users do: the tarball
# holds the install tree and the licence; each Debian package says what it is, needs
# nothing, and holds what the recipe lays out (greeter with its man page compressed,
# numkit-dev in the multiarch folder, both with copyright and changelog); the greeter it holds
# runs, and clients build against the numkit it holds, with pkg-config and find_package. The
# packages' structure, the builder's maintainer and the stripped greeter among it, is
# artefact_structure.py's to check.
# Environment: as clients.sh, and SOURCE_DIR BUILD_DIR CONFIG DPKG_DEB VERSION PACKAGE_VERSION RELEASE_EPOCH
# GREETER_MAN_PAGE NUMKIT_MAN_PAGE
# MAINTAINER DESCRIPTIONS (the folder of each package's .description)
set -euo pipefail
# Fields and names are matched as ASCII, whatever the caller's locale.
export LC_ALL=C
source "$(dirname "$0")/clients.sh"

rm -rf "$WORK" && mkdir -p "$WORK"
"$CMAKE" -DCONFIG="$CONFIG" -DOUT_DIR="$WORK/packages" -P "$BUILD_DIR/package.cmake" >/dev/null
made=$(cd "$WORK/packages" && find . -maxdepth 1 -type f | sed 's|^\./||' | LC_ALL=C sort)
[[ $made == "greeter-numkit-$VERSION-Linux-x86_64.tar.gz" ]] || fail "the packages made are: $made"
# What distribution_packages made, as it names them: the build folder may hold older packages.
debs=$(grep '\.deb$' "$BUILD_DIR/distribution-packages" || true)
[[ $debs == "$(printf '%s\n' "greeter_${PACKAGE_VERSION}_amd64.deb" "numkit-dev_${PACKAGE_VERSION}_amd64.deb")" ]] || fail "the Debian packages made are: $debs"

tarball=$WORK/packages/greeter-numkit-$VERSION-Linux-x86_64.tar.gz
mkdir "$WORK/tgz"
# Unpacked with this machine's time, as the packages are read here before the release day
# when it is dated tomorrow: files from the future would make the clients' builds rerun
# CMake for ever. What the packages record is checked from their listings.
tar -C "$WORK/tgz" -xmzf "$tarball"
top=$WORK/tgz/greeter-numkit-$VERSION-Linux-x86_64
[[ $(files_in "$top") == "$(install_tree_files)" ]] || fail "tarball holds: $(files_in "$top")"
[[ $("$top/$BINDIR/greeter") == "hello world" ]] || fail "greeter from the tarball"
[[ $INSTALL_LICENSE == 0 ]] || cmp -s "$top/$DOCDIR/LICENSE" "$SOURCE_DIR/LICENSE" || fail "tarball's LICENSE"

# Dated the release day unless the builder's SOURCE_DATE_EPOCH says otherwise, before that day,
# on it or after it, as distributions' tools set it.
dates() { TZ=UTC tar -tvzf "$1" --full-time | awk '{print $4, $5}' | sort -u; }
release_instant() { date -u -d "@${SOURCE_DATE_EPOCH:-$RELEASE_EPOCH}" '+%F %T'; }
[[ $(dates "$tarball") == "$(release_instant)" ]] ||
  fail "tarball dated $(dates "$tarball")"
for epoch in 86400 $((RELEASE_EPOCH - 1)) "$RELEASE_EPOCH" $((RELEASE_EPOCH + 86400 * 40)); do
  SOURCE_DATE_EPOCH=$epoch "$CMAKE" -DCONFIG="$CONFIG" -DOUT_DIR="$WORK/epoch-$epoch" -P "$BUILD_DIR/package.cmake" >/dev/null
  [[ $(dates "$WORK/epoch-$epoch/${tarball##*/}") == "$(date -u -d "@$epoch" '+%F %T')" ]] ||
    fail "SOURCE_DATE_EPOCH=$epoch not honoured: $(dates "$WORK/epoch-$epoch/${tarball##*/}")"
done

# Debian package names: lower-case letters, digits, +, - and . only. The description is the
# summary, then the description's lines, each indented by one space.
check_deb() { # FILE PACKAGE DESCRIPTION_FILE MULTI_ARCH SECTION
  local deb=$BUILD_DIR/$1
  [[ $("$DPKG_DEB" -f "$deb" Package) == "$2" ]] || fail "$1: Package is not $2"
  [[ $2 =~ ^[a-z0-9][a-z0-9+.-]+$ ]] || fail "$2 is not a Debian package name"
  [[ $("$DPKG_DEB" -f "$deb" Version) == "$PACKAGE_VERSION" ]] || fail "$1: Version"
  [[ $("$DPKG_DEB" -f "$deb" Architecture) == amd64 ]] || fail "$1: Architecture"
  [[ $("$DPKG_DEB" -f "$deb" Multi-Arch) == "$4" ]] || fail "$1: Multi-Arch is not $4"
  [[ $("$DPKG_DEB" -f "$deb" Section Source) == "Section: $5"$'\n'"Source: greeter-numkit" ]] ||
    fail "$1: Section and Source are $("$DPKG_DEB" -f "$deb" Section Source)"
  [[ $("$DPKG_DEB" -f "$deb" Description) == "$(sed '2,$s/^/ /' "$3")" ]] ||
    fail "$1: Description is '$("$DPKG_DEB" -f "$deb" Description)', not what $3 says"
  [[ -z $("$DPKG_DEB" -f "$deb" Depends Pre-Depends Recommends) ]] || fail "$1 depends on something"
  mkdir "$WORK/root-$2"
  # From a file: a reader done at the archive's end would leave its writer to die of SIGPIPE.
  "$DPKG_DEB" --fsys-tarfile "$deb" >"$WORK/$2.tar"
  tar -C "$WORK/root-$2" -xmf "$WORK/$2.tar"
  # Every file dated as the tarballs are.
  [[ $(TZ=UTC tar -tvf "$WORK/$2.tar" --full-time | awk '{print $4, $5}' | sort -u) == "$(release_instant)" ]] ||
    fail "$1: files dated $(TZ=UTC tar -tvf "$WORK/$2.tar" --full-time | awk '{print $4, $5}' | sort -u | paste -sd ' ')"
  "$DPKG_DEB" -I "$deb"
  local doc=$WORK/root-$2/usr/share/doc/$2
  grep -q "^License: Expat$" "$doc/copyright" && grep -qF "Permission is hereby granted" "$doc/copyright" ||
    fail "$2: no copyright file with the licence"
  # Debian's changelog: the source, version, distribution and urgency, and a trailer line
  # with the maintainer and the release day.
  local changelog
  changelog=$(zcat "$doc/changelog.Debian.gz")
  [[ ${changelog%%$'\n'*} == "greeter-numkit ($PACKAGE_VERSION) unstable; urgency=medium" ]] ||
    fail "$2: changelog's first line: ${changelog%%$'\n'*}"
  [[ $changelog == *$'\n'" -- $MAINTAINER  $(LC_ALL=C date -u -d "@$RELEASE_EPOCH" '+%a, %d %b %Y %T +0000')"* ]] ||
    fail "$2: changelog's trailer line"
}

check_deb "greeter_${PACKAGE_VERSION}_amd64.deb" greeter "$DESCRIPTIONS/greeter.description" foreign utils
# The source packages of the static libraries greeter holds: its C library's and GCC's.
built_using=$("$DPKG_DEB" -f "$BUILD_DIR/greeter_${PACKAGE_VERSION}_amd64.deb" Static-Built-Using)
[[ $built_using =~ (^|, )(glibc|musl)\ \(=\ [^\)]+\) && $built_using =~ (^|, )gcc-[0-9]+\ \(=\ [^\)]+\) ]] ||
  fail "greeter's Static-Built-Using is '$built_using'"
greeter_root=$WORK/root-greeter/usr
[[ $(files_in "$greeter_root") == "$(printf '%s\n' bin/greeter share/doc/greeter/changelog.Debian.gz \
  share/doc/greeter/changelog.gz share/doc/greeter/copyright share/lintian/overrides/greeter share/man/man1/greeter.1.gz)" ]] ||
  fail "greeter package holds: $(files_in "$greeter_root")"
[[ $("$greeter_root/bin/greeter") == "hello world" ]] || fail "greeter from its package"
zcat "$greeter_root/share/man/man1/greeter.1.gz" | cmp -s - "$GREETER_MAN_PAGE" || fail "greeter's man page"

check_deb "numkit-dev_${PACKAGE_VERSION}_amd64.deb" numkit-dev "$DESCRIPTIONS/numkit.description" same libdevel
numkit_root=$WORK/root-numkit-dev/usr
multiarch=lib/x86_64-linux-gnu
[[ $(files_in "$numkit_root") == "$(printf '%s\n' include/numkit.h "$multiarch/cmake/numkit/numkitConfig.cmake" \
  "$multiarch/cmake/numkit/numkitConfigVersion.cmake" "$multiarch/numkit.o" "$multiarch/pkgconfig/numkit.pc" \
  share/doc/numkit-dev/changelog.Debian.gz share/doc/numkit-dev/changelog.gz share/doc/numkit-dev/copyright \
  share/lintian/overrides/numkit-dev share/man/man3/numkit.3.gz)" ]] ||
  fail "numkit-dev package holds: $(files_in "$numkit_root")"
zcat "$numkit_root/share/man/man3/numkit.3.gz" | cmp -s - "$NUMKIT_MAN_PAGE" || fail "numkit's man page"
# Stripped of debug information as Debian ships static code; its six names, its interface, kept.
sections=$("$READELF" -SW "$numkit_root/$multiarch/numkit.o")
[[ $sections != *" .debug_"* ]] || fail "numkit-dev's numkit.o holds debug information"
[[ $("$READELF" -sW "$numkit_root/$multiarch/numkit.o" | grep -c ' GLOBAL ') == 6 ]] || fail "numkit-dev's numkit.o lost its names"
LIBDIR=$multiarch cmake_client "$numkit_root" cmake-client
LIBDIR=$multiarch packaged_pkgconfig_client "${numkit_root%/usr}" pkgconfig-client

echo "packages test passed"
