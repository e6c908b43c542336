#!/usr/bin/env bash
# Installs what greeter and numkit need on Debian and Ubuntu, from tools/dependencies.txt: with
# `build`, what building them needs alone; with no argument, what the tests and benchmarks use
# too; with `ci`, CI's own tools besides. Quick, and changes nothing, when it is all there. On Fedora and Arch (and systems
# like them) it checks that their packages are installed, exits 0 when they are, and names
# those missing otherwise; elsewhere it names what to install and exits 1.
# Usage: install-deps.sh [--list] [build | ci]; --list prints the packages, by this system's names
# (Debian's elsewhere), one a line.
# INSTALL_DEPS_OS_RELEASE names the os-release file to read (default /etc/os-release).
set -euo pipefail
usage() { echo "usage: install-deps.sh [--list] [build | ci]" >&2; exit 2; }
list=false only= ci=false
for argument; do
  case $argument in
    --list) list=true ;;
    build) only=build ;;
    ci) ci=true ;;
    *) usage ;;
  esac
done
[[ -z $only ]] || ! $ci || usage

os_release=${INSTALL_DEPS_OS_RELEASE:-/etc/os-release}
distribution= release=
if [[ -r $os_release ]]; then
  distribution=" $(. "$os_release" && echo "${ID-} ${ID_LIKE-}") "
  release=$(. "$os_release" && echo "${VERSION_ID-}")
fi
system=other
if [[ $distribution =~ \ (debian|ubuntu)\  ]]; then
  system=debian
elif [[ $distribution =~ \ arch\  ]]; then
  system=arch
elif [[ $distribution =~ \ (fedora|rhel)\  ]]; then
  system=fedora
fi
names_column=$system
[[ $system != other ]] || names_column=debian

# The chosen rows' packages in this system's column (Debian's elsewhere), those of rows for
# some Debian releases alone only on those, and the oldest CMake; each column found by the name
# the header line gives it.
here=.
[[ $0 != */* ]] || here=${0%/*}
packages=()
declare -A column=()
while read -r -a row; do
  [[ ${#row[@]} -eq 0 || ${row[0]} == \#* ]] && continue
  if ((${#column[@]} == 0)); then
    for i in "${!row[@]}"; do column[${row[i]}]=$i; done
    for name in who debian arch fedora version releases; do
      [[ -n ${column[$name]-} ]] || { echo "$here/dependencies.txt names no column '$name' in its header line" >&2; exit 1; }
    done
    continue
  fi
  who=${row[column[who]]} names=${row[column[$names_column]]} releases=${row[column[releases]]}
  [[ ${row[column[debian]]} != cmake ]] || cmake_version=${row[column[version]]}
  [[ -z $only || $who == build || $who == musl ]] || continue
  [[ $who != ci ]] || $ci || continue
  [[ $releases == - || ($system == debian && ,$releases, == *,"$release",*) ]] || continue
  if [[ $names != - ]]; then
    IFS=, read -r -a names <<<"$names"
    packages+=("${names[@]}")
  fi
done <"$here/dependencies.txt"
what="the build, tests and benchmarks need"
[[ -z $only ]] || what="the build needs"
! $ci || what="the build, tests, benchmarks and CI need"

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
    debian) [[ -n ${debian_installed[$1]-} ]] ;;
    arch) pacman -Q "$1" >/dev/null 2>&1 ;;
    fedora) rpm -q "$1" >/dev/null 2>&1 ;;
  esac
}
if [[ $system == other ]]; then
  echo "This script knows Debian, Ubuntu, Fedora and Arch. Install what $what, by Debian's names: ${packages[*]}" >&2
  exit 1
fi
# Debian's, read in one query: installed, and working while another apt run has its triggers
# still to run. A package dpkg does not know is left out of the answer.
declare -A debian_installed=()
if [[ $system == debian ]]; then
  while read -r name want ok state; do
    [[ "$want $ok" == "install ok" && $state =~ ^(installed|triggers-pending|triggers-awaited)$ ]] &&
      debian_installed[$name]=1
  done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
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

# The version apt would install of PACKAGE, by that exact name, or nothing where this release
# has none: apt takes a name it does not know for a pattern, which may match other packages.
candidate() { # PACKAGE
  apt-cache policy "$1" 2>/dev/null |
    awk -v name="$1:" '/^[^ ]/ { here = $0 == name } here && $1 == "Candidate:" && $2 != "(none)" { print $2; exit }'
}

as_root=()
if (($(id -u) != 0)); then
  if ! command -v sudo >/dev/null; then
    # Without musl, configure links greeter with the system's C library.
    if [[ $only == build && ${missing[*]} == musl-tools ]]; then
      echo "Not root and no sudo, so musl-tools stays missing: greeter will link the system's C library." \
        "For the musl greeter, have musl-tools installed as root (apt-get install musl-tools)." >&2
      check_cmake
      exit 0
    fi
    echo "Not root and no sudo: have ${missing[*]} installed as root (apt-get install ${missing[*]}), then run this again." >&2
    exit 1
  fi
  as_root=(sudo)
  # Said before sudo asks for a password, so that the prompt comes explained.
  echo "Missing: ${missing[*]}; sudo updates apt's lists and installs them"
fi
"${as_root[@]}" apt-get update
unknown=()
for p in "${missing[@]}"; do
  [[ -n $(candidate "$p") ]] || unknown+=("$p")
done
if ((${#unknown[@]})); then
  echo "This release (${release:-unnamed}) has no package ${unknown[*]}: tools/dependencies.txt names it for the wrong releases. Nothing installed." >&2
  exit 1
fi
# An older release's CMake, said before anything is installed.
if [[ " ${missing[*]} " == *" cmake "* ]]; then
  version=$(candidate cmake | sed -E 's/^([0-9]+:)?([0-9]+\.[0-9]+).*/\2/')
  if ! printf '%s\n%s\n' "$cmake_version" "$version" | sort -V -C; then
    echo "CMake $version, this release's, is too old: $cmake_version or newer is needed. Nothing installed." >&2
    exit 1
  fi
fi
echo "Installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
check_cmake
echo "Installed ${missing[*]}."
