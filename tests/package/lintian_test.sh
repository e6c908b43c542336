#!/usr/bin/env bash
# Makes the Debian packages and has lintian judge them as Debian's archive would: any
# error or warning fails. Its own mistakes are overridden inside the package, not here.
# Usage: lintian_test.sh CPACK LINTIAN BUILD_DIR CONFIG WORK
set -euo pipefail
cpack=$1 lintian=$2 build_dir=$3 config=$4 work=$5
rm -rf "$work"
"$cpack" --config "$build_dir/CPackConfig.cmake" -C "$config" -G DEB -B "$work" >/dev/null
"$lintian" --fail-on error,warning --display-info "$work"/*.deb
echo "lintian accepts $(cd "$work" && echo *.deb)"
