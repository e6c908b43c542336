#!/usr/bin/env bash
# tools/install-deps.sh on the machines it meets, over a table of cases: stand-ins for
# dpkg-query, rpm, pacman, cmake, apt-get, apt-cache, sudo and id, and an os-release file, with PATH holding only them
# and the few tools the script uses; the stand-in apt-get records how it was called. Then its
# one list of packages must name every package that configure or a test not run tells the
# user to install.
# Usage: install_deps_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1 work=$2
script=$source_dir/tools/install-deps.sh
rm -rf "$work" && mkdir -p "$work"

# The stand-ins read the case from files in the case's folder, named by STATE.
stand_ins=$work/bin
mkdir -p "$stand_ins"
for tool in awk bash cat env grep sed sort; do ln -s "$(command -v "$tool")" "$stand_ins/$tool"; done
cat >"$stand_ins/dpkg-query" <<'END'
#!/bin/bash
# dpkg-query -W -f='${Package} ${Status}\n' PACKAGE...: the status the case gives each package,
# else not installed.
[[ $1 == -W && $2 == '-f=${Package} ${Status}\n' ]] || { echo "dpkg-query stand-in: not for $*" >&2; exit 2; }
declare -A status=()
while read -r name rest; do status[$name]=$rest; done <"$STATE/status"
for package in "${@:3}"; do
  printf '%s %s\n' "$package" "${status[$package]:-unknown ok not-installed}"
done
END
# rpm -q PACKAGE and pacman -Q PACKAGE: installed where the case lists it.
for tool in rpm pacman; do
  printf '#!/bin/bash\ngrep -qx -- "${!#} install ok installed" "$STATE/status"\n' >"$stand_ins/$tool"
done
cat >"$stand_ins/cmake" <<'END'
#!/bin/bash
echo "cmake version $(cat "$STATE/cmake-version")"
END
cat >"$stand_ins/apt-get" <<'END'
#!/bin/bash
echo "apt-get $* (DEBIAN_FRONTEND=${DEBIAN_FRONTEND-}${SUDOED:+, by sudo})" >>"$STATE/calls"
END
# apt-cache policy PACKAGE: the release's version of it, 1.0 unless the case gives another; for
# a package the case says the release lacks, what apt shows for a pattern: other packages.
cat >"$stand_ins/apt-cache" <<'END'
#!/bin/bash
package=${!#}
version=$(sed -n "s/^$package //p" "$STATE/candidates")
if [[ $version == none ]]; then
  printf 'lib%s-pattern-dev:\n  Installed: (none)\n  Candidate: 2.0\n' "$package"
else
  printf '%s:\n  Installed: (none)\n  Candidate: %s\n' "$package" "${version:-1.0}"
fi
END
cat >"$stand_ins/sudo" <<'END'
#!/bin/bash
SUDOED=1 exec "$@"
END
cat >"$stand_ins/id" <<'END'
#!/bin/bash
cat "$STATE/uid"
END
# By name: the others are links to the machine's own tools, which chmod would follow.
chmod +x "$stand_ins"/{dpkg-query,rpm,pacman,cmake,apt-get,apt-cache,sudo,id}

# The packages of each system, by its names, and of the build alone.
list() { # OS_RELEASE [build | ci]
  printf '%b\n' "$1" >"$work/os-release"
  INSTALL_DEPS_OS_RELEASE=$work/os-release bash "$script" --list ${2-}
}
mapfile -t packages < <(list ID=debian)

status=0
# One case: an os-release, a CMake version, a user id, whether sudo exists, and the status of
# one package (all others installed); then the exit status, a pattern for the output, and
# the apt-get calls expected.
# The script is run with ARGUMENTS, where the case sets them (the build's packages alone), and
# apt-cache gives the versions CANDIDATES lists ("PACKAGE VERSION", or "PACKAGE none").
case_() { # NAME OS_RELEASE CMAKE_VERSION UID SUDO PACKAGE_STATUS EXIT OUTPUT_PATTERN [CALL...]
  local name=$1 state=$work/$1
  mkdir -p "$state/bin"
  printf '%b\n' "$2" >"$state/os-release"
  echo "$3" >"$state/cmake-version"
  echo "$4" >"$state/uid"
  printf '%s\n' "${candidates[@]}" >"$state/candidates"
  INSTALL_DEPS_OS_RELEASE=$state/os-release bash "$script" --list "${arguments[@]}" | sed 's/$/ install ok installed/' \
    >"$state/status"
  [[ -z $6 ]] || sed -i "s/^${6%% *} .*/$6/" "$state/status"
  local path=$stand_ins
  if [[ $5 == no-sudo ]]; then
    path=$state/bin
    for tool in "$stand_ins"/*; do [[ ${tool##*/} == sudo ]] || ln -s "$tool" "$state/bin/"; done
  fi
  local got=0
  env -i PATH="$path" STATE="$state" INSTALL_DEPS_OS_RELEASE="$state/os-release" bash "$script" "${arguments[@]}" \
    >"$state/output" 2>&1 || got=$?
  local calls=
  [[ ! -f $state/calls ]] || calls=$(cat "$state/calls")
  local expected_calls
  expected_calls=$(printf '%s\n' "${@:9}")
  if [[ $got != "$7" ]] || ! grep -Eq -- "$8" "$state/output" || [[ $calls != "$expected_calls" ]]; then
    printf 'FAIL: %s: exit %s (expected %s); output:\n%s\n  apt-get calls:\n%s\n  expected:\n%s\n' \
      "$name" "$got" "$7" "$(cat "$state/output")" "$calls" "$expected_calls"
    status=1
  else
    echo "$name: as expected"
  fi
}

debian='ID=debian'
arguments=() candidates=()
all_there="All ${#packages[@]} packages the build, tests and benchmarks need are installed"
install() { printf 'apt-get install -y --no-install-recommends %s (DEBIAN_FRONTEND=noninteractive%s)' "$1" "${2-}"; }
update="apt-get update (DEBIAN_FRONTEND=)"
case_ all_present "$debian" 3.25.1 0 sudo '' 0 "$all_there"
case_ one_missing "$debian" 3.25.1 0 sudo 'faketime unknown ok not-installed' 0 'Installed faketime' \
  "$update" "$(install faketime)"
case_ one_half_installed "$debian" 3.25.1 0 sudo 'lintian install ok half-installed' 0 'Installed lintian' \
  "$update" "$(install lintian)"
case_ one_with_triggers_pending "$debian" 3.25.1 0 sudo 'lintian install ok triggers-pending' 0 "$all_there"
case_ one_with_triggers_awaited "$debian" 3.25.1 0 sudo 'lintian install ok triggers-awaited' 0 "$all_there"
case_ one_removed_with_its_configuration "$debian" 3.25.1 0 sudo 'valgrind deinstall ok config-files' 0 \
  'Installed valgrind' "$update" "$(install valgrind)"
case_ cmake_3.24 "$debian" 3.24.2 0 sudo '' 1 'CMake 3.24 is too old: 3.25 or newer is needed'
case_ cmake_3.25 "$debian" 3.25.0 0 sudo '' 0 "$all_there"
case_ cmake_3.31 "$debian" 3.31.6 0 sudo '' 0 "$all_there"
case_ cmake_4.0 "$debian" 4.0.0 0 sudo '' 0 "$all_there"
case_ ubuntu 'ID=ubuntu\nID_LIKE=debian' 3.28.3 0 sudo '' 0 "$all_there"
case_ derivative 'ID=pop\nID_LIKE="ubuntu debian"' 3.28.3 0 sudo '' 0 "$all_there"
case_ no_os_release '' 3.25.1 0 sudo '' 1 'This script knows Debian, Ubuntu, Fedora and Arch. Install .*: cmake gcc'
case_ alpine 'ID=alpine' 3.31.1 0 sudo '' 1 'This script knows Debian, Ubuntu, Fedora and Arch'
# Fedora and Arch, and systems like them: checked by their own names, never installed.
case_ fedora 'ID=fedora' 3.30.0 0 sudo '' 0 "All $(list ID=fedora | wc -l) packages"
case_ fedora_missing 'ID=fedora' 3.30.0 0 sudo 'rpm-build not-installed' 1 '^Missing: rpm-build \(install them with dnf'
case_ centos 'ID="centos"\nID_LIKE="rhel fedora"' 3.30.0 0 sudo 'gtest-devel not-installed' 1 '^Missing: gtest-devel '
case_ arch 'ID=arch' 4.0.0 0 sudo '' 0 "All $(list ID=arch | wc -l) packages"
case_ arch_missing 'ID=arch' 4.0.0 0 sudo 'musl not-installed' 1 '^Missing: musl \(install them with pacman'
case_ arch_old_cmake 'ID=arch' 3.24.0 0 sudo '' 1 'CMake 3.24 is too old'
# The build's needs alone: those of the README's run command, 6 on Debian.
arguments=(build)
build_there="All $(list ID=debian build | wc -l) packages the build needs are installed"
case_ build_present "$debian" 3.25.1 0 sudo '' 0 "$build_there"
case_ build_missing_musl "$debian" 3.25.1 0 sudo 'musl-tools unknown ok not-installed' 0 'Installed musl-tools' \
  "$update" "$(install musl-tools)"
case_ build_fedora_missing 'ID=fedora' 3.30.0 0 sudo 'musl-libc-static not-installed' 1 '^Missing: musl-libc-static '
[[ $(list ID=debian build | tr '\n' ' ') == "cmake gcc g++ musl-tools make binutils " ]] ||
  { echo "FAIL: the build's packages are: $(list ID=debian build | tr '\n' ' ')"; status=1; }
arguments=()
case_ user_with_sudo "$debian" 3.25.1 1000 sudo 'git unknown ok not-installed' 0 'Installed git' \
  "apt-get update (DEBIAN_FRONTEND=, by sudo)" "$(install git ', by sudo')"
case_ user_without_sudo "$debian" 3.25.1 1000 no-sudo 'git unknown ok not-installed' 1 \
  'Not root and no sudo: have git installed as root \(apt-get install git\), then run this again'
# apt is handed exact names the release has, and an older release's CMake is named, before
# anything is installed.
candidates=("lld none")
case_ release_lacks_a_package "$debian" 3.25.1 0 sudo 'lld unknown ok not-installed' 1 \
  'This release \(unnamed\) has no package lld: .* Nothing installed' "$update"
# A candidate of "(none)" is no candidate.
candidates=("lld (none)")
case_ release_has_no_candidate "$debian" 3.25.1 0 sudo 'lld unknown ok not-installed' 1 \
  'This release \(unnamed\) has no package lld: .* Nothing installed' "$update"
# Versions are compared as versions: 3.9 is older than 3.25, 3.100 newer.
candidates=("cmake 3.9.6-1")
case_ cmake_candidate_3.9 "$debian" 3.9.6 0 sudo 'cmake unknown ok not-installed' 1 \
  'CMake 3.9, this release.s, is too old: 3.25 or newer is needed. Nothing installed' "$update"
candidates=()
case_ cmake_3.100 "$debian" 3.100.0 0 sudo '' 0 "$all_there"
# Without root or sudo, a missing musl lets only the build's own set go on: the tests need it.
case_ user_without_sudo_or_musl "$debian" 3.25.1 1000 no-sudo 'musl-tools unknown ok not-installed' 1 \
  'Not root and no sudo: have musl-tools installed as root \(apt-get install musl-tools\), then run this again'
candidates=("cmake 3.18.4-2+deb11u1")
case_ cmake_of_debian_11 'ID=debian\nVERSION_ID="11"' 3.18.4 0 sudo 'cmake unknown ok not-installed' 1 \
  'CMake 3.18, this release.s, is too old: 3.25 or newer is needed. Nothing installed' "$update"
candidates=()
# Some of CI's tools are Debian 12's alone.
[[ " $(list 'ID=debian\nVERSION_ID="12"' ci | tr '\n' ' ') " == *" clang-16 "* &&
  " $(list 'ID=debian\nVERSION_ID="13"' ci | tr '\n' ' ') " != *" clang-16 "* ]] ||
  { echo "FAIL: clang-16 is not listed for Debian 12 alone"; status=1; }
# The README's test command installs what the tests and benchmarks use, none of CI's own tools,
# which `ci` adds.
for p in debootstrap makepkg pacman-package-manager libarchive-tools zstd mold clang-16 libclang-rt-16-dev g++-11; do
  [[ " $(list 'ID=debian\nVERSION_ID="12"' | tr '\n' ' ') " != *" $p "* ]] ||
    { echo "FAIL: $p, CI's own, is installed for the tests"; status=1; }
  [[ " $(list 'ID=debian\nVERSION_ID="12"' ci | tr '\n' ' ') " == *" $p "* ]] || { echo "FAIL: ci does not list $p"; status=1; }
done
[[ " ${packages[*]} " == *" libbenchmark-dev "* ]] || { echo "FAIL: the benchmarks' library is not installed"; status=1; }
# Without musl greeter builds all the same, on the system's C library, as the message says.
arguments=(build)
case_ build_user_without_sudo_or_musl "$debian" 3.25.1 1000 no-sudo 'musl-tools unknown ok not-installed' 0 \
  "musl-tools stays missing: greeter will link the system's C library"
case_ build_user_without_sudo_or_cmake "$debian" 3.25.1 1000 no-sudo 'cmake unknown ok not-installed' 1 \
  'Not root and no sudo: have cmake installed as root'
[[ $(INSTALL_DEPS_OS_RELEASE=$work/os-release bash "$script" build --list) == $(list ID=debian build) ]] ||
  { echo "FAIL: build --list does not list"; status=1; }
arguments=()

# Every package that configure's messages or a test's not-run reason tells the user to install
# is in the list: each hint, in the build's own files and the tests', is "(Debian: PACKAGE...)".
hints() { # GREP_OPTION... PATTERN: searched in the build's and the tests' CMake files, and packaging's
  grep -r --include=CMakeLists.txt --include='*.cmake' "$@" "$source_dir/CMakeLists.txt" "$source_dir/cmake" \
    "$source_dir/greeter" "$source_dir/numkit" "$source_dir/tests" "$source_dir/bench" "$source_dir/packaging"
  grep -r --include='*.sh' "$@" "$source_dir/packaging"
}
named=$(hints -hoE '\(Debian( [0-9]+)?: [^);"]*' |
  sed -E 's/^\(Debian( [0-9]+)?: //' | tr ' ,' '\n\n' | grep -E '^[a-z0-9][a-z0-9+.-]+$' | LC_ALL=C sort -u)
[[ -n $named ]] || { echo "FAIL: no package named in configure's hints"; status=1; }
listed=" ${packages[*]} "
for p in $named; do
  [[ $listed == *" $p "* ]] || { echo "FAIL: $p is named by a hint but not installed"; status=1; }
done
echo "packages the hints name: $(echo $named)"
other=$(hints -nE 'apt(-get)? install' || true)
[[ -z $other ]] || { echo "FAIL: hints in another phrasing than (Debian: PACKAGE): $other"; status=1; }

# And every tool the README's two commands and the presets run: CMake, the presets'
# generators and compilers, and the compilers a preset that names none takes (cc and c++).
declare -A package_of=([cmake]=cmake [Ninja]=ninja-build ["Ninja Multi-Config"]=ninja-build ["Unix Makefiles"]=make
  [cc]=gcc [c++]=g++ [gcc]=gcc [g++]=g++ [clang]=clang [clang++]=clang)
tools=(cmake cc c++)
while IFS= read -r tool; do tools+=("$tool"); done < <(sed -nE \
  's/.*"(generator|CMAKE_C_COMPILER|CMAKE_CXX_COMPILER)": "([^"$]+)".*/\2/p' "$source_dir/CMakePresets.json")
grep -q '^    tools/install-deps.sh build && cmake ' "$source_dir/README.md" &&
  grep -q '^    tools/install-deps.sh && cmake ' "$source_dir/README.md" ||
  { echo "FAIL: the README's commands no longer start with install-deps and cmake"; status=1; }
for tool in "${tools[@]}"; do
  p=${package_of[$tool]-}
  if [[ -z $p ]]; then
    echo "FAIL: the presets use $tool, whose Debian package this test does not know"; status=1
  elif [[ $listed != *" $p "* ]]; then
    echo "FAIL: $tool ($p) is used by the presets or the README's commands but not installed"; status=1
  fi
done
echo "tools the presets and the README's commands use: $(printf '%s\n' "${tools[@]}" | LC_ALL=C sort -u | tr '\n' ' ')"
exit $status
