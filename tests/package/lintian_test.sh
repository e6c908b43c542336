#!/usr/bin/env bash
# Makes the Debian packages and has lintian judge them as Debian's archive would: any
# error or warning fails. Its own mistakes are overridden inside the package, not here, and
# without the override the package is refused.
# Usage: lintian_test.sh CPACK LINTIAN BUILD_DIR CONFIG WORK
set -euo pipefail
cpack=$1 lintian=$2 build_dir=$3 config=$4 work=$5
rm -rf "$work"
"$cpack" --config "$build_dir/CPackConfig.cmake" -C "$config" -G DEB -B "$work" >/dev/null
accepts() { "$lintian" --fail-on error,warning --display-info "$@"; }
accepts "$work"/*.deb
echo "lintian accepts $(cd "$work" && echo *.deb)"

# And refuses greeter's package without the override of its own mistake about a static PIE.
dpkg-deb -R "$work"/greeter_*.deb "$work/greeter"
rm "$work/greeter/usr/share/lintian/overrides/greeter"
dpkg-deb --root-owner-group -b "$work/greeter" "$work/without-override.deb" >/dev/null
if accepts "$work/without-override.deb" >"$work/without-override.log" 2>&1; then
  echo "FAIL: lintian accepts greeter's package without its override"
  exit 1
fi
grep -q 'shared-library-lacks-prerequisites' "$work/without-override.log" || { cat "$work/without-override.log"; exit 1; }
echo "lintian refuses greeter's package without its override"
