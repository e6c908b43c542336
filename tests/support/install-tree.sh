# Sourced: what an install tree holds, for the tests that install one. Needs BINDIR, LIBDIR,
# INCLUDEDIR, MANDIR and DOCDIR in the environment for install_tree_files.

fail() { echo "FAIL: $*" >&2; exit 1; }

files_in() { # DIR: the files under it, one a line, sorted, relative to it
  find "$1" -type f -printf '%P\n' | LC_ALL=C sort
}

# One a line, sorted, relative to the prefix: the install tree's files, or one component's,
# each with the licence unless INSTALL_LICENSE is 0.
install_tree_files() { # [greeter|numkit]
  {
    [[ ${1-numkit} != numkit ]] || printf '%s\n' "$INCLUDEDIR/numkit.h" "$LIBDIR/cmake/numkit/numkitConfig.cmake" \
      "$LIBDIR/cmake/numkit/numkitConfigVersion.cmake" "$LIBDIR/numkit.o" "$LIBDIR/pkgconfig/numkit.pc" \
      "$MANDIR/man3/numkit.3"
    [[ ${1-greeter} != greeter ]] || printf '%s\n' "$BINDIR/greeter" "$MANDIR/man1/greeter.1"
    [[ ${INSTALL_LICENSE-1} == 0 ]] || echo "$DOCDIR/LICENSE"
  } | LC_ALL=C sort
}
