#!/usr/bin/env bash
# Installs what greeter and numkit need on Debian and Ubuntu, from tools/dependencies.txt: with
# `build`, what building them needs alone; else everything, for the tests, the benchmarks and
# CI too. Quick, and changes nothing, when it is all there. On Fedora and Arch (and systems
# like them) it checks that their packages are installed, exits 0 when they are, and names
# those missing otherwise; elsewhere it names what to install and exits 1.
# Usage: install-deps.sh [--list] [build]; --list prints the packages, by this system's names
# (Debian's elsewhere), one a line.
# INSTALL_DEPS_OS_RELEASE names the os-release file to read (default /etc/os-release).
set -euo pipefail
list=false
[[ ${1-} != --list ]] || { list=true; shift; }
only=${1-}
[[ -z $only || $only == build ]] || { echo "usage: install-deps.sh [--list] [build]" >&2; exit 2; }

os_release=${INSTALL_DEPS_OS_RELEASE:-/etc/os-release}
distribution=
if [[ -r $os_release ]]; then
  distribution=" $(. "$os_release" && echo "${ID-} ${ID_LIKE-}") "
fi
system=other column=2
if [[ $distribution =~ \ (debian|ubuntu)\  ]]; then
  system=debian column=2
elif [[ $distribution =~ \ arch\  ]]; then
  system=arch column=3
elif [[ $distribution =~ \ (fedora|rhel)\  ]]; then
  system=fedora column=4
fi

# The chosen rows' packages in this system's column (Debian's elsewhere), and the oldest CMake.
here=.
[[ $0 != */* ]] || here=${0%/*}
packages=()
while read -r -a row; do
  [[ ${#row[@]} -eq 0 || ${row[0]} == \#* ]] && continue
  [[ ${row[1]} != cmake ]] || cmake_version=${row[4]}
  [[ -z $only || ${row[0]} == "$only" ]] || continue
  if [[ ${row[column - 1]} != - ]]; then
    IFS=, read -r -a names <<<"${row[column - 1]}"
    packages+=("${names[@]}")
  fi
done <"$here/dependencies.txt"
what="the build, tests and benchmarks need"
[[ -z $only ]] || what="the build needs"

if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

# Older releases ship an older CMake than the build needs.
check_cmake() {
  local version
  version=$(cmake --version 2>/dev/null | sed -n 's/^cmake version \([0-9]*\.[0-9]*\).*/\1/p')
  if [[ -z $version ]] || ! printf '%s\n%s\n' "$cmake_version" "$version" | sort -V -C; then
    echo "CMake ${version:-(none)} is too old: $cmake_version or newer is needed" >&2
    exit 1
  fi
}

installed() { # PACKAGE: installed, in this system's package database
  case $system in
    # Installed, and working while another apt run has its triggers still to run.
    debian) [[ $(dpkg-query -W -f='${Status}' "$1" 2>/dev/null) =~ ^install\ ok\ (installed|triggers-pending|triggers-awaited)$ ]] ;;
    arch) pacman -Q "$1" >/dev/null 2>&1 ;;
    fedora) rpm -q "$1" >/dev/null 2>&1 ;;
  esac
}
if [[ $system == other ]]; then
  echo "This script knows Debian, Ubuntu, Fedora and Arch. Install what $what, by Debian's names: ${packages[*]}" >&2
  exit 1
fi
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  check_cmake
  echo "All ${#packages[@]} packages $what are installed."
  exit 0
fi
case $system in
  arch) echo "Missing: ${missing[*]} (install them with pacman -S --needed)" >&2; exit 1 ;;
  fedora) echo "Missing: ${missing[*]} (install them with dnf install)" >&2; exit 1 ;;
esac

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
