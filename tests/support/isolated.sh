#!/usr/bin/env bash
# Runs a test's command apart from whoever started the tests: without their build tools'
# settings (a make jobserver's descriptors, parallel levels, a generator, an install root),
# which would reach the builds the test makes, and with a HOME and TMPDIR of its own, so that
# what its tools write there (rpm's database, spell checkers' caches, scratch folders) lands
# nowhere else. Those are removed when the test ends, however it ends (private-folder.sh).
# The compiler and linker flags (CFLAGS, CXXFLAGS, LDFLAGS) are the builder's, and stay.
# Usage: isolated.sh COMMAND [ARGUMENT...]
set -euo pipefail
unset MAKEFLAGS MFLAGS GNUMAKEFLAGS MAKELEVEL MAKEOVERRIDES CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL \
  CMAKE_GENERATOR CMAKE_GENERATOR_PLATFORM CMAKE_GENERATOR_TOOLSET CMAKE_GENERATOR_INSTANCE CMAKE_BUILD_TYPE \
  CMAKE_CONFIGURATION_TYPES CMAKE_TOOLCHAIN_FILE CMAKE_EXPORT_COMPILE_COMMANDS CMAKE_INSTALL_MODE DESTDIR \
  XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_RUNTIME_DIR

# Some tools cannot work below a path that holds a space (rpmbuild) or other than printable
# ASCII (lintian, in the C locale).
parent=${TMPDIR:-/tmp}
[[ $(LC_ALL=C; [[ $parent =~ ^[!-~]+$ ]] && echo ascii) && -d $parent && -w $parent ]] || parent=/tmp
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/private-folder.sh"
private_folder "$parent" greeter-numkit-test
# Reachable, not listable, by the unprivileged user a test may build as.
chmod 711 "$private"
mkdir -m 711 "$private/home" "$private/tmp"

status=0
HOME=$private/home TMPDIR=$private/tmp "$@" {private_lock}>&- || status=$?
rm -rf "$private"
exit $status
