#!/usr/bin/env bash
# Installs what building, testing and benchmarking greeter and numkit need, on Debian and
# Ubuntu; quick, and changes nothing, when it is all there. Elsewhere it says what to
# install and exits 1.
set -euo pipefail

packages=(cmake ninja-build g++ clang libgtest-dev libbenchmark-dev musl-tools pkgconf clang-format groff-base
  man-db git valgrind dpkg lintian faketime)

distribution=
if [[ -r /etc/os-release ]]; then
  distribution=$(. /etc/os-release && echo "${ID-} ${ID_LIKE-}")
fi
if [[ ! " $distribution " =~ \ (debian|ubuntu)\  ]] || ! command -v dpkg-query >/dev/null; then
  cat >&2 <<'END'
This script knows Debian and Ubuntu. Elsewhere, install with your package manager:
  CMake 3.25 or newer, Ninja, GCC with g++ (and Clang for the Clang presets),
  musl with its static libc.a and headers (Fedora: musl-devel musl-gcc; Arch: musl),
  GoogleTest, Google Benchmark, pkg-config, clang-format 14, groff, man, valgrind, git
  and dpkg-deb.
END
  exit 1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0

as_root=()
if ((EUID != 0)); then
  command -v sudo >/dev/null || { echo "Not root and no sudo: install ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
echo "Installing ${missing[*]}"
"${as_root[@]}" apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
