#!/usr/bin/env bash
# Makes the release packages and uses them as users do: the tarball holds the install
# tree; each Debian package says what it is and needs nothing, the greeter it holds
# runs, and clients build against the numkit it holds, with pkg-config and find_package.
# Environment: as clients.sh, and BUILD_DIR CONFIG CPACK DPKG_DEB VERSION.
set -euo pipefail
source "$(dirname "$0")/clients.sh"

rm -rf "$WORK" && mkdir -p "$WORK"
"$CPACK" --config "$BUILD_DIR/CPackConfig.cmake" -C "$CONFIG" -G "TGZ;DEB" -B "$WORK/packages" >/dev/null

tarball=$WORK/packages/greeter-numkit-$VERSION-Linux-x86_64.tar.gz
mkdir "$WORK/tgz"
tar -C "$WORK/tgz" -xzf "$tarball"
top=$WORK/tgz/greeter-numkit-$VERSION-Linux-x86_64
while IFS= read -r f; do
  [[ -f $top/$f ]] || fail "tarball lacks $f"
done < <(install_tree_files)
[[ $("$top/$BINDIR/greeter") == "hello world" ]] || fail "greeter from the tarball"

# Debian package names: lower-case letters, digits, +, - and . only.
check_deb() { # FILE PACKAGE
  local deb=$WORK/packages/$1
  [[ -f $deb ]] || fail "no $1; made: $(ls "$WORK/packages")"
  [[ $("$DPKG_DEB" -f "$deb" Package) == "$2" ]] || fail "$1: Package is not $2"
  [[ $2 =~ ^[a-z0-9][a-z0-9+.-]+$ ]] || fail "$2 is not a Debian package name"
  [[ $("$DPKG_DEB" -f "$deb" Version) == "$VERSION" ]] || fail "$1: Version"
  [[ $("$DPKG_DEB" -f "$deb" Architecture) == amd64 ]] || fail "$1: Architecture"
  [[ -n $("$DPKG_DEB" -f "$deb" Maintainer) ]] || fail "$1: no Maintainer"
  [[ -n $("$DPKG_DEB" -f "$deb" Description) ]] || fail "$1: no Description"
  [[ -z $("$DPKG_DEB" -f "$deb" Depends Pre-Depends Recommends) ]] || fail "$1 depends on something"
  "$DPKG_DEB" -x "$deb" "$WORK/root-$2"
  "$DPKG_DEB" -I "$deb"
}

check_deb "greeter_${VERSION}_amd64.deb" greeter
greeter_root=$WORK/root-greeter/usr
[[ $(cd "$greeter_root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) == \
  "$(printf '%s\n' "$BINDIR/greeter" "$MANDIR/man1/greeter.1" | LC_ALL=C sort)" ]] ||
  fail "greeter package holds: $(cd "$greeter_root" && find . -type f)"
[[ $("$greeter_root/$BINDIR/greeter") == "hello world" ]] || fail "greeter from its package"

check_deb "numkit-dev_${VERSION}_amd64.deb" numkit-dev
numkit_root=$WORK/root-numkit-dev/usr
[[ ! -e $numkit_root/$BINDIR ]] || fail "numkit-dev holds programs"
cmake_client "$numkit_root" cmake-client
pkgconfig_client "$numkit_root" pkgconfig-client

echo "packages test passed"
