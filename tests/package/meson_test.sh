#!/usr/bin/env bash
# A Meson user's program built against an installed numkit, through pkg-config or through the
# CMake package (METHOD), which Meson's dependency() reads each its own way.
# Environment: CMAKE BUILD_DIR CONFIG VERSION MESON CC PKG_CONFIG CLIENT_SOURCE LIBDIR WORK METHOD
set -euo pipefail
source "$(dirname "$0")/../support/install-tree.sh" # fail

rm -rf "$WORK" && mkdir -p "$WORK"
# Installed under the test's TMPDIR, whose path is printable ASCII: Meson cannot read the escapes
# with which pkg-config writes other characters, as a build folder's path may hold.
prefix=$TMPDIR/prefix
"$CMAKE" --install "$BUILD_DIR" --config "$CONFIG" --prefix "$prefix" >/dev/null
printf '[binaries]\nc = %s\ncmake = %s\npkg-config = %s\n' "'$CC'" "'$CMAKE'" "'$PKG_CONFIG'" >"$WORK/native.ini"
# CMake looks in lib64 only on platforms that use it (Fedora, openSUSE), not on Debian: where
# the tree was installed that way, the package's own folder is named too.
search=$prefix
[[ $LIBDIR != lib64* ]] || search+=,$prefix/$LIBDIR/cmake
PKG_CONFIG_PATH=$prefix/$LIBDIR/pkgconfig PKG_CONFIG_LIBDIR='' "$MESON" setup --native-file "$WORK/native.ini" \
  -Dcmake_prefix_path="$search" -Dclient_source="$CLIENT_SOURCE" -Dnumkit_version="$VERSION" -Dmethods="$METHOD" "$WORK/build" \
  "$(dirname "$0")/meson-client" >"$WORK/build.log" 2>&1 && "$MESON" compile -C "$WORK/build" >>"$WORK/build.log" 2>&1 ||
  { cat "$WORK/build.log"; fail "the Meson client does not build"; }
"$WORK/build/client-$METHOD" || fail "the Meson client that found numkit through $METHOD"
echo "Meson client, numkit found through $METHOD: runs"
