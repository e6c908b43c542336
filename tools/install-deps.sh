#!/usr/bin/env bash
# Installs what building, testing and benchmarking greeter and numkit need, and what CI builds
# the distributions' recipes with, on Debian and Ubuntu; quick, and changes nothing, when it
# is all there. Elsewhere it says what to install and exits 1. --list prints the packages,
# one a line. INSTALL_DEPS_OS_RELEASE names the os-release file to read (default /etc/os-release).
set -euo pipefail

# The Debian column of tools/dependencies.txt, every row, and the oldest CMake that works.
here=.
[[ $0 != */* ]] || here=${0%/*}
packages=()
while read -r who debian _ _ version; do
  [[ -z $who || $who == \#* ]] && continue
  [[ $debian != cmake ]] || cmake_version=$version
  if [[ $debian != - ]]; then
    IFS=, read -r -a names <<<"$debian"
    packages+=("${names[@]}")
  fi
done <"$here/dependencies.txt"

if [[ ${1-} == --list ]]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

os_release=${INSTALL_DEPS_OS_RELEASE:-/etc/os-release}
distribution=
if [[ -r $os_release ]]; then
  distribution=$(. "$os_release" && echo "${ID-} ${ID_LIKE-}")
fi
if [[ ! " $distribution " =~ \ (debian|ubuntu)\  ]] || ! command -v dpkg-query >/dev/null; then
  cat >&2 <<'END'
This script knows Debian and Ubuntu. Elsewhere, install with your package manager:
  CMake 3.25 or newer, Ninja, GCC with g++ (and Clang for the Clang presets), lld,
  musl with its static libc.a and headers (Fedora: musl-devel musl-gcc; Arch: musl),
  GoogleTest, Google Benchmark, pkg-config, clang-format 14, groff, man, valgrind, git,
  dpkg-deb, lintian, faketime, the glibc locale sources with localedef, python3-debian,
  rpmbuild and rpmlint.
END
  exit 1
fi

missing=()
for p in "${packages[@]}"; do
  # Installed, and working while another apt run has its triggers still to run.
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ $status =~ ^install\ ok\ (installed|triggers-pending|triggers-awaited)$ ]] || missing+=("$p")
done

# Older Debian and Ubuntu releases ship an older CMake than the build needs.
check_cmake() {
  local version
  version=$(cmake --version 2>/dev/null | sed -n 's/^cmake version \([0-9]*\.[0-9]*\).*/\1/p')
  if [[ -z $version ]] || ! printf '%s\n%s\n' "$cmake_version" "$version" | sort -V -C; then
    echo "CMake ${version:-(none)} is too old: $cmake_version or newer is needed (Debian: bookworm or its backports)" >&2
    exit 1
  fi
}

if ((${#missing[@]} == 0)); then
  check_cmake
  echo "All ${#packages[@]} packages the build, tests and benchmarks need are installed."
  exit 0
fi

as_root=()
if (($(id -u) != 0)); then
  command -v sudo >/dev/null || { echo "Not root and no sudo: install ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
echo "Installing ${missing[*]}"
"${as_root[@]}" apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
check_cmake
echo "Installed ${missing[*]}."
