# Sourced by the package tests: a user's program built and run against an installed numkit,
# the two ways users take it, and what an install tree holds (install-tree.sh). Needs CMAKE,
# GENERATOR, MAKE_PROGRAM, CC, PKG_CONFIG, CLIENT_SOURCE, LIBDIR and WORK in the environment.
source "$(dirname "${BASH_SOURCE[0]}")/../support/install-tree.sh"
# A command that fails where no check of the test's says why ends the test under set -e with
# no word: it says itself what failed, and where.
set -E
trap 'echo "FAIL: ${BASH_SOURCE[0]##*/}:$LINENO: $BASH_COMMAND exited $?" >&2' ERR

configure_cmake_client() { # PREFIX NAME [CMAKE_ARGUMENT...]
  "$CMAKE" -S "$(dirname "${BASH_SOURCE[0]}")/cmake-client" -B "$WORK/$2" -G "$GENERATOR" \
    -DCMAKE_MAKE_PROGRAM="$MAKE_PROGRAM" -DCMAKE_C_COMPILER="$CC" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$1" -DNUMKIT_LIBDIR="$LIBDIR" -DCLIENT_SOURCE="$CLIENT_SOURCE" "${@:3}"
}

cmake_client() { # PREFIX NAME
  configure_cmake_client "$1" "$2" >/dev/null
  "$CMAKE" --build "$WORK/$2" --config Release >/dev/null
  "$WORK/$2/client" || fail "find_package client against $1"
}

# Through the tree's pkg-config file alone, which must name nothing outside the tree.
pkgconfig_client() { # PREFIX NAME
  local flags flag
  flags=$(PKG_CONFIG_LIBDIR="$1/$LIBDIR/pkgconfig" PKG_CONFIG_PATH='' "$PKG_CONFIG" --cflags --libs numkit)
  # pkg-config escapes spaces in paths with a backslash, for a shell to read: eval does.
  eval "flags=($flags)"
  for flag in "${flags[@]}"; do
    [[ ${flag#-I} == "$1"/* ]] || fail "pkg-config names $flag, outside $1"
  done
  "$CC" -std=c99 "$CLIENT_SOURCE" "${flags[@]}" -o "$WORK/$2"
  "$WORK/$2" || fail "pkg-config client against $1"
}

# A distribution's package, unpacked below ROOT: its pkg-config file names its fixed prefix,
# /usr, so that pkg-config leaves out the system's include folder; read with ROOT as the
# sysroot, it names what the package holds, which a client builds with.
packaged_pkgconfig_client() { # ROOT NAME
  local pc_dir=$1/usr/$LIBDIR/pkgconfig
  [[ $(PKG_CONFIG_LIBDIR=$pc_dir PKG_CONFIG_PATH='' "$PKG_CONFIG" --variable=prefix numkit) == /usr ]] ||
    fail "the packaged numkit.pc names another prefix than /usr: $(grep '^prefix=' "$pc_dir/numkit.pc")"
  [[ -z $(PKG_CONFIG_LIBDIR=$pc_dir PKG_CONFIG_PATH='' "$PKG_CONFIG" --cflags numkit) ]] ||
    fail "pkg-config names an include folder for the packaged numkit.pc: $(PKG_CONFIG_LIBDIR=$pc_dir "$PKG_CONFIG" --cflags numkit)"
  # pkg-config writes the sysroot as it is, a space unescaped: one whose path holds a space is
  # reached through a link from TMPDIR, whose path holds none.
  local sysroot=$1
  if [[ $sysroot == *" "* ]]; then
    sysroot=$(mktemp -d)/root
    ln -s "$1" "$sysroot"
  fi
  PKG_CONFIG_SYSROOT_DIR=$sysroot pkgconfig_client "$sysroot/usr" "$2"
}
