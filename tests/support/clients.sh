# Sourced by the package tests: what an install tree holds, and a user's program built and
# run against an installed numkit, the two ways users take it. Needs CMAKE, GENERATOR,
# MAKE_PROGRAM, CC, PKG_CONFIG, CLIENT_SOURCE, BINDIR, LIBDIR, INCLUDEDIR, MANDIR, DOCDIR and WORK
# in the environment.

fail() { echo "FAIL: $*" >&2; exit 1; }

files_in() { # DIR: the files under it, one a line, sorted, relative to it
  find "$1" -type f -printf '%P\n' | LC_ALL=C sort
}

# One a line, sorted, relative to the prefix: the install tree's files, or one component's,
# each with the licence.
install_tree_files() { # [greeter|numkit]
  {
    [[ ${1-numkit} != numkit ]] || printf '%s\n' "$INCLUDEDIR/numkit.h" "$LIBDIR/cmake/numkit/numkitConfig.cmake" \
      "$LIBDIR/cmake/numkit/numkitConfigVersion.cmake" "$LIBDIR/numkit.o" "$LIBDIR/pkgconfig/numkit.pc" \
      "$MANDIR/man3/numkit.3"
    [[ ${1-greeter} != greeter ]] || printf '%s\n' "$BINDIR/greeter" "$MANDIR/man1/greeter.1"
    echo "$DOCDIR/LICENSE"
  } | LC_ALL=C sort
}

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
