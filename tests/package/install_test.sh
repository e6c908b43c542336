#!/usr/bin/env bash
# Installs a built tree and uses it as users do: the installed greeter, a find_package
# client and the consumers the package accepts and refuses, a pkg-config client and the
# version it gives, the tree moved elsewhere,
# DESTDIR, --strip, and under a multi-config generator each configuration's own object.
# Environment: as clients.sh, and SOURCE_DIR BUILD_DIR CONFIG NUMKIT_OBJECT READELF
# INSTALL_PREFIX (as configured), CONFIGURATION_TYPES, RELATIVE_PATHS and RELOCATABLE (1 or 0,
# as configured: without RELOCATABLE, numkit.pc names the prefix the install is given instead).
set -euo pipefail
source "$(dirname "$0")/clients.sh"

rm -rf "$WORK" && mkdir -p "$WORK"
install_tree() { "$CMAKE" --install "$BUILD_DIR" --config "$CONFIG" "$@" >/dev/null; }
prefix=$WORK/prefix
install_tree --prefix "$prefix"

expected=$(install_tree_files)
[[ $(files_in "$prefix") == "$expected" ]] || fail "installed files differ: $(files_in "$prefix")"

for component in greeter numkit; do
  install_tree --component $component --prefix "$WORK/component-$component"
  [[ $(files_in "$WORK/component-$component") == "$(install_tree_files $component)" ]] ||
    fail "--component $component installs: $(files_in "$WORK/component-$component")"
done

[[ $("$prefix/$BINDIR/greeter") == "hello world" ]] || fail "installed greeter"
cmp -s "$prefix/$LIBDIR/numkit.o" "$NUMKIT_OBJECT" || fail "installed numkit.o is not the $CONFIG build's"

# Nothing installed may name the machine it was built on, unless the build records its paths
# for a distribution's debug packages.
# A path whole, not inside another one: musl's own ./src/internal is no source folder /src.
# (A numkit.pc that names its install's prefix names this one, which lies in the build folder.)
if ((RELATIVE_PATHS)); then
  exclude=()
  ((RELOCATABLE)) || exclude=(--exclude=numkit.pc)
  for path in "$SOURCE_DIR" "$BUILD_DIR" "$(cd "$BUILD_DIR" && pwd -P)"; do
    whole="(?<![\w.+/-])\Q$path\E(?![\w.+-])"
    ! grep -rqaP "${exclude[@]}" "$whole" "$prefix" ||
      fail "installed files mention $path: $(grep -rlaP "${exclude[@]}" "$whole" "$prefix")"
  done
fi

cmake_client "$prefix" cmake-client
pkgconfig_client "$prefix" pkgconfig-client

# The CMake package as consumers meet it: found, with its version, or refused, for its reason.
consumer() { # NAME found|refused PATTERN CMAKE_ARGUMENT...
  local got=found
  configure_cmake_client "$prefix" "consumer-$1" "${@:4}" >"$WORK/consumer-$1.log" 2>&1 || got=refused
  [[ $got == "$2" ]] && grep -Eq -- "$3" <(tr -s ' \n' ' ' <"$WORK/consumer-$1.log") ||
    { cat "$WORK/consumer-$1.log"; fail "consumer $1: numkit $got, expected $2 with: $3"; }
  echo "consumer $1: numkit $got"
}
found="Found numkit ${VERSION//./\\.} " other_version='not accepted: .*numkitConfig\.cmake, version: '
consumer same_major found "$found" -DNUMKIT_REQUEST="${VERSION%%.*}.0"
consumer this_version found "$found" -DNUMKIT_REQUEST="$VERSION"
consumer older_major refused "$other_version" -DNUMKIT_REQUEST="$((${VERSION%%.*} - 1)).9"
consumer newer_major refused "$other_version" -DNUMKIT_REQUEST="$((${VERSION%%.*} + 1)).0"
# Version ranges: within this major version, up to the next one or to a later minor one.
IFS=. read -r major minor _ <<<"$VERSION"
consumer range_to_next_major found "$found" -DNUMKIT_REQUEST="$major.0...<$((major + 1)).0"
consumer range_to_later_minor found "$found" -DNUMKIT_REQUEST="$major.0...$major.$((minor + 1))"
consumer range_above_this_version refused "$other_version" -DNUMKIT_REQUEST="$major.$((minor + 1))...<$((major + 1)).0"
consumer asked_twice found "$found" -DFIND_TWICE=ON
consumer unknown_component refused 'numkitConfig.cmake but it set numkit_FOUND to FALSE' -DNUMKIT_COMPONENTS=nonsense
# Pointed at the package, since a 32-bit search would not look in lib64 at all.
consumer for_32_bit_programs refused "$other_version"'[0-9.]+ \(64bit\)' -DCONSUMER_POINTER_SIZE=4 \
  -Dnumkit_DIR="$prefix/$LIBDIR/cmake/numkit"

# pkg-config gives the whole version, which version checks compare.
pc() { PKG_CONFIG_PATH="$prefix/$LIBDIR/pkgconfig" PKG_CONFIG_LIBDIR='' "$PKG_CONFIG" "$@" numkit; }
[[ $(pc --modversion) == "$VERSION" ]] || fail "pkg-config --modversion says $(pc --modversion), not $VERSION"
pc --atleast-version="$VERSION" || fail "pkg-config --atleast-version=$VERSION refuses numkit"
later=$major.$minor.$((${VERSION##*.} + 1))
! pc --atleast-version="$later" || fail "pkg-config --atleast-version=$later accepts numkit $VERSION"
# And says what numkit is, as its packages do.
described=$(sed -n 's/^Description: //p' "$prefix/$LIBDIR/pkgconfig/numkit.pc")
[[ $described == "$(head -n 1 "$DESCRIPTIONS/numkit.description")" ]] ||
  fail "numkit.pc's Description is '$described', not the packages' summary"

# A moved tree still works: both files find their prefix from where they lie; or numkit.pc
# names the prefix it was installed at, which pkg-config is then given as the moved tree's
# sysroot.
if ((!RELOCATABLE)); then
  [[ $(PKG_CONFIG_LIBDIR="$prefix/$LIBDIR/pkgconfig" "$PKG_CONFIG" --variable=prefix numkit) == "$prefix" ]] ||
    fail "numkit.pc names another prefix than the install's: $(grep '^prefix=' "$prefix/$LIBDIR/pkgconfig/numkit.pc")"
fi
mv "$prefix" "$WORK/moved"
cmake_client "$WORK/moved" cmake-client-moved
if ((RELOCATABLE)); then
  pkgconfig_client "$WORK/moved" pkgconfig-client-moved
else
  mkdir -p "$WORK/sysroot$(dirname "$prefix")" && mv "$WORK/moved" "$WORK/sysroot$prefix"
  PKG_CONFIG_SYSROOT_DIR=$WORK/sysroot pkgconfig_client "$WORK/sysroot$prefix" pkgconfig-client-moved
  mv "$WORK/sysroot$prefix" "$WORK/moved"
fi

# The pkg-config client refuses a tree whose pkg-config file names a folder outside it, one
# that would serve it all the same.
cp -a "$WORK/moved" "$WORK/leaky"
cp -a "$WORK/moved/$INCLUDEDIR" "$WORK/outside"
sed -i "s|^includedir=.*|includedir=$WORK/outside|" "$WORK/leaky/$LIBDIR/pkgconfig/numkit.pc"
! (pkgconfig_client "$WORK/leaky" pkgconfig-client-leaky) 2>/dev/null ||
  fail "the pkg-config client takes flags that point outside the tree"

DESTDIR=$WORK/stage install_tree
while IFS= read -r f; do
  [[ -f $WORK/stage$INSTALL_PREFIX/$f ]] || fail "DESTDIR install lacks $INSTALL_PREFIX/$f"
done <<<"$expected"

# --strip strips the program, never the object: its symbol table is what users link against.
install_tree --prefix "$WORK/stripped" --strip
! grep -q '\.symtab' <<<"$("$READELF" -S "$WORK/stripped/$BINDIR/greeter")" || fail "--strip left greeter's symbol table"
[[ $("$WORK/stripped/$BINDIR/greeter") == "hello world" ]] || fail "stripped greeter"
cmp -s "$WORK/stripped/$LIBDIR/numkit.o" "$NUMKIT_OBJECT" || fail "--strip changed numkit.o"

# Under a multi-config generator, each configuration that was built installs the object
# compiled for it, whichever was built last.
IFS=';' read -r -a types <<<"${CONFIGURATION_TYPES-}"
for type in "${types[@]}"; do
  shipped=$BUILD_DIR/lib/$type/numkit.o
  [[ -f $shipped ]] || continue
  "$CMAKE" --install "$BUILD_DIR" --config "$type" --prefix "$WORK/config-$type" >/dev/null
  cmp -s "$WORK/config-$type/$LIBDIR/numkit.o" "$shipped" || fail "--config $type installed another numkit.o"
  echo "--config $type installs its own numkit.o"
done

echo "install test passed"
