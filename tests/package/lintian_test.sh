#!/usr/bin/env bash
# Has lintian judge the Debian packages that distribution_packages made as Debian's archive
# would: any error or warning fails. Its own mistakes are overridden inside the package, not
# here, and without the override the package is refused.
# Usage: lintian_test.sh LINTIAN PACKAGES_DIR PACKAGE_VERSION WORK
set -euo pipefail
# lintian's words, and its tags matched as ASCII, whatever the caller's locale.
export LC_ALL=C
lintian=$1 packages=$2 version=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
# What distribution_packages made, as it names them: the build folder may hold older packages.
debs=()
while IFS= read -r deb; do debs+=("$packages/$deb"); done < <(grep '\.deb$' "$packages/distribution-packages")
accepts() { "$lintian" --fail-on error,warning --display-info "$@"; }

# And refuses greeter's package without the overrides of its own mistake about a static PIE,
# by one of the names that lintian's releases give it: only the checks that give those tags,
# side by side with the whole judgement.
dpkg-deb -R "$packages/greeter_${version}_amd64.deb" "$work/greeter"
overrides=$work/greeter/usr/share/lintian/overrides/greeter
tags=$(sed -n 's|^greeter: \([a-z0-9-]*\) \[usr/bin/greeter\]$|\1|p' "$overrides" | paste -sd '|')
[[ -n $tags ]] || { echo "FAIL: no override for usr/bin/greeter in $overrides"; exit 1; }
rm "$overrides"
dpkg-deb --root-owner-group -b "$work/greeter" "$work/without-override.deb" >/dev/null
accepts "${debs[@]}" >"$work/accepts.log" 2>&1 &
whole=$!
if accepts --tags "${tags//|/,}" "$work/without-override.deb" >"$work/without-override.log" 2>&1; then
  echo "FAIL: lintian accepts greeter's package without its override"
  exit 1
fi
grep -Eq " ($tags) \[usr/bin/greeter\]" "$work/without-override.log" || { cat "$work/without-override.log"; exit 1; }
echo "lintian refuses greeter's package without its override"
wait "$whole" || { cat "$work/accepts.log"; exit 1; }
cat "$work/accepts.log"
echo "lintian accepts ${debs[*]##*/}"
