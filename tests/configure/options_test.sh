#!/usr/bin/env bash
# Configure's options and errors, as the README promises them: each case configures the
# project and checks the outcome (configured, or stopped) and configure's message. The last
# cases configure a copy whose VERSION and CHANGELOG are changed. musl is
# hidden by configuration only (empty folders and an empty wrapper), never by touching the
# machine; native musl systems are simulated as by native_musl_toolchain.sh.
# Usage: options_test.sh SOURCE_DIR WORK_DIR MUSL_LIBRARY_DIR MUSL_INCLUDE_DIR [CMAKE_ARGUMENT...]
# Environment: CMAKE GCC GXX CLANG CLANGXX
set -euo pipefail
source_dir=$1 work=$2 musl_lib=$3 musl_include=$4 cmake_args=("${@:5}")

rm -rf "$work"
source "$(dirname "$0")/native_musl_toolchain.sh" "$work/native" "$musl_lib" "$musl_include"
mkdir -p "$work/empty" && : >"$work/no-musl-gcc"
no_musl=(-DMUSL_GCC_EXECUTABLE="$work/no-musl-gcc" -DMUSL_LIBRARY_DIR="$work/empty" -DMUSL_INCLUDE_DIR="$work/empty")
native=(-DCMAKE_C_COMPILER="$work/native/bin/$triple-gcc" -DCMAKE_CXX_COMPILER="$work/native/bin/$triple-g++"
  -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY)
# Clang cross-building for musl, with the simulated sysroot and with one that has no GCC runtime.
cross=(-DCMAKE_C_COMPILER="$CLANG" -DCMAKE_CXX_COMPILER="$CLANGXX" -DCMAKE_C_COMPILER_TARGET=x86_64-linux-musl
  -DCMAKE_CXX_COMPILER_TARGET=x86_64-linux-musl -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY)
bare_sysroot=$work/bare-sysroot
mkdir -p "$bare_sysroot/usr/lib" && cp -R "$sysroot/usr/include" "$bare_sysroot/usr/"
cp "$sysroot"/usr/lib/*.[oa] "$bare_sysroot/usr/lib/"
libgcc_warning='the compiler takes libgcc from .*, outside CMAKE_SYSROOT'

status=0
# One case: configures with ARGUMENTS, expects OUTCOME (configures or stops), and configure's
# output, its lines joined, to match PATTERN, or not to when PATTERN starts with "no ".
case_() { # NAME OUTCOME PATTERN ARGUMENT...
  local name=$1 outcome=$2 pattern=$3 got=configures
  shift 3
  "$CMAKE" -S "${case_source:-$source_dir}" -B "$work/$name" "${cmake_args[@]}" "$@" >"$work/$name.log" 2>&1 ||
    got=stops
  local found=yes wanted=${pattern#no }
  # A stop is CMake's error with the message, not a warning and a later failure.
  [[ $outcome == stops ]] && wanted="CMake Error at [^ ]+ \(message\): $wanted"
  grep -Eq -- "$wanted" <(tr -s ' \n' ' ' <"$work/$name.log") || found=no
  if [[ $got != "$outcome" || $found != "$([[ $pattern == no\ * ]] && echo no || echo yes)" ]]; then
    echo "FAIL: $name: expected it $outcome with ${pattern/#no /no }; it $got:"
    sed 's/^/    /' "$work/$name.log"
    status=1
  else
    echo "$name: $got, as expected"
  fi
}

case_ musl_missing stops 'GREETER_LIBC=musl, but no musl was found \(Debian: apt-get install musl-tools\)' \
  -DGREETER_LIBC=musl "${no_musl[@]}"
case_ auto_without_musl configures 'linking system C library statically \(GREETER_LIBC=auto\)' \
  -DGREETER_LIBC=auto "${no_musl[@]}"
case_ auto configures 'linking musl C library statically \(GREETER_LIBC=auto\)' -DGREETER_LIBC=auto
case_ musl configures 'linking musl C library statically \(GREETER_LIBC=musl\)' -DGREETER_LIBC=musl
case_ system configures 'linking system C library statically \(GREETER_LIBC=system\)' -DGREETER_LIBC=system
case_ value_systemd stops "GREETER_LIBC is 'systemd'; use auto, musl or system" -DGREETER_LIBC=systemd
case_ value_muslx stops "GREETER_LIBC is 'muslx'; use auto, musl or system" -DGREETER_LIBC=muslx
case_ value_empty stops "GREETER_LIBC is ''; use auto, musl or system" -DGREETER_LIBC=
# A native musl compiler's own C library is musl, whatever is asked.
for libc in auto musl system; do
  case_ native_$libc configures "linking musl C library statically \(GREETER_LIBC=$libc\)" -DGREETER_LIBC=$libc \
    "${native[@]}"
done
# A native musl compiler without musl's start files, as on Alpine without musl-dev.
no_start_files=$work/native-without-musl-dev
mkdir -p "$no_start_files"
printf '#!/bin/sh
for a; do [ "$a" = -print-file-name=rcrt1.o ] && exec echo rcrt1.o; done
exec "%s" "$@"
' \
  "$work/native/bin/$triple-g++" >"$no_start_files/g++"
chmod +x "$no_start_files/g++"
case_ native_without_start_files stops ".*/g\+\+ targets $triple but has no rcrt1\.o to start a static PIE \(Alpine: apk add musl-dev\)" \
  "${native[@]}" -DCMAKE_CXX_COMPILER="$no_start_files/g++"
# A warning, CMake's own, and not a status line.
case_ cross_sysroot_with_libgcc configures "no $libgcc_warning" "${cross[@]}" -DCMAKE_SYSROOT="$sysroot"
case_ cross_sysroot_without_libgcc configures "CMake Warning at [^ ]+ \(message\): greeter: $libgcc_warning" \
  "${cross[@]}" -DCMAKE_SYSROOT="$bare_sysroot"
case_ tests_without_googletest stops 'The tests need GoogleTest \(Debian: libgtest-dev' -DBUILD_TESTING=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
case_ benchmarks_without_google_benchmark stops 'The benchmarks need Google Benchmark \(Debian: libbenchmark-dev' \
  -DBUILD_BENCHMARKS=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
# Builders' flags that greeter or numkit.o cannot take as they are: configure says in one line
# what it does instead, or stops, naming what works.
case_ instrumented_musl stops 'GREETER_LIBC=musl, but musl cannot link the runtime that --coverage needs: use GREETER_LIBC=system' \
  -DGREETER_LIBC=musl -DCMAKE_CXX_FLAGS=--coverage
case_ instrumented_auto configures 'linking system C library statically \(GREETER_LIBC=auto\), since musl cannot link the runtime that -pg needs' \
  -DGREETER_LIBC=auto -DCMAKE_CXX_FLAGS=-pg
case_ instrumented_native configures 'linking musl C library statically \(GREETER_LIBC=auto\)' -DGREETER_LIBC=auto \
  "${native[@]}" -DCMAKE_CXX_FLAGS=--coverage
case_ instrumented_by_clang stops 'greeter: Clang links -pg programs with a start file that cannot start a static PIE' \
  -DGREETER_LIBC=system -DCMAKE_C_COMPILER="$CLANG" -DCMAKE_CXX_COMPILER="$CLANGXX" -DCMAKE_CXX_FLAGS=-pg
case_ sanitized configures "greeter: built without the builder's sanitizers" -DGREETER_LIBC=musl \
  -DCMAKE_CXX_FLAGS=-fsanitize=address,undefined
case_ numkit_overrides configures "numkit: numkit.o is compiled without the builder's -fvisibility=hidden -ffunction-sections -fstack-protector-all," \
  -DGREETER_LIBC=musl "-DCMAKE_CXX_FLAGS=-O2 -fvisibility=hidden -ffunction-sections -fstack-protector-all"
case_ numkit_as_it_is configures "no numkit: numkit.o is compiled without" -DGREETER_LIBC=musl -DCMAKE_CXX_FLAGS=-O2
packed="greeter: linking without the builder's packed relocations, which musl's start-up cannot apply"
case_ packed_relocations configures "$packed" -DGREETER_LIBC=musl -DCMAKE_EXE_LINKER_FLAGS=-Wl,-z,pack-relative-relocs
case_ packed_relocations_by_lld configures "$packed" -DGREETER_LIBC=musl -DCMAKE_C_FLAGS=-O2 -DCMAKE_CXX_FLAGS=-O2 \
  "-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -Wl,--pack-dyn-relocs=relr"
case_ packed_relocations_per_configuration configures "$packed" -DGREETER_LIBC=musl -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_EXE_LINKER_FLAGS= -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-Wl,-z,pack-relative-relocs
case_ unpacked_relocations configures "no $packed" -DGREETER_LIBC=musl -DCMAKE_EXE_LINKER_FLAGS=-Wl,-z,nopack-relative-relocs
# The release record: a new VERSION needs its CHANGELOG entry, and an entry needs its VERSION;
# the entry then dates the man page, the packages and both changelogs, on any day of the
# calendar. The versions are this release's and the next minor one.
version=$(sed -n 's/^  VERSION \([0-9.]*\)$/\1/p' "$source_dir/CMakeLists.txt")
IFS=. read -r major minor _ <<<"$version"
next=$major.$((minor + 1)).0
release=$work/release-source
bash "$source_dir/tools/copy-sources.sh" "$source_dir" "$release"
record=$(cat "$release/CHANGELOG")
with_entry() { # DATE: CHANGELOG with an entry for the next version on top
  printf '%s %s\n  * A later release,\n    in two lines.\n\n%s\n' "$next" "$1" "$record" >"$release/CHANGELOG"
}
with_entry 2027-01-15
case_source=$release case_ entry_newer_than_version stops \
  ".*CHANGELOG: the newest entry is ${next//./\\.}, but VERSION is ${version//./\\.}" -DGREETER_LIBC=auto
echo "$record" >"$release/CHANGELOG"
sed -i "s/^  VERSION [0-9.]*\$/  VERSION $next/" "$release/CMakeLists.txt"
case_source=$release case_ version_without_its_entry stops \
  ".*CHANGELOG: the newest entry is ${version//./\\.}, but VERSION is ${next//./\\.}" -DGREETER_LIBC=auto

# Each changelog, as its format lays entries out, newest first, from the record's entries.
maintainer="A Maintainer <maintainer@example.org>"
entry_text() { awk -v v="$1" '$1 == v { on = 1; next } on && /^$/ { exit } on' "$release/CHANGELOG"; }
day() { LC_ALL=C date -u -d "$1" "$2"; }
expected_changelogs() { # debian/changelog, then rpm/changelog, from every entry of the record
  local v d
  while read -r v d; do
    [[ $v == "$next" ]] || echo
    printf 'greeter-numkit (%s) unstable; urgency=medium\n\n%s\n\n -- %s  %s\n' "$v" "$(entry_text "$v")" \
      "$maintainer" "$(day "$d" '+%a, %d %b %Y %T +0000')"
  done < <(grep -E '^[0-9]' "$release/CHANGELOG")
  while read -r v d; do
    [[ $v == "$next" ]] || echo
    printf '* %s %s - %s-1\n' "$(day "$d" '+%a %b %d %Y')" "$maintainer" "$v"
    entry_text "$v" | sed 's/^  \* /- /; s/^    /  /'
  done < <(grep -E '^[0-9]' "$release/CHANGELOG")
}
# A date in February, and around the end of a leap year's February and a century's that is not.
for date in 2027-01-15 2027-02-14 2028-02-28 2028-02-29 2028-03-01 2100-03-01; do
  with_entry "$date"
  name=version_with_its_entry_$date
  case_source=$release case_ "$name" configures 'linking' -DGREETER_LIBC=auto \
    -DGREETER_NUMKIT_MAINTAINER="$maintainer"
  built=$work/$name
  grep -qx "\\.TH GREETER 1 $date \"greeter ${next//./\\.}\" \"User Commands\"" "$built/man/greeter.1" ||
    { echo "FAIL: $name: the man page is not dated and versioned from CHANGELOG: $(head -n 1 "$built/man/greeter.1")"; status=1; }
  grep -q "CPACK_GREETER_NUMKIT_RELEASE_EPOCH \"$(date -u -d "$date" +%s)\"" "$built/CPackConfig.cmake" ||
    { echo "FAIL: $name: the packages are not dated from CHANGELOG"; status=1; }
  diff <(expected_changelogs) <(cat "$built/debian/changelog" "$built/rpm/changelog") ||
    { echo "FAIL: $name: the Debian and RPM changelogs, above as expected and below as made"; status=1; }
done
printf '%s 2027-01-15\n  * A later release, with no blank line after it.\n%s\n' "$next" "$record" >"$release/CHANGELOG"
case_source=$release case_ changelog_entries_run_together stops \
  ".*CHANGELOG:3: a blank line goes before each release's line, as before \"${version//./\\.} " -DGREETER_LIBC=auto
with_entry 2027-01-15
echo 'not a release line' >>"$release/CHANGELOG"
case_source=$release case_ changelog_malformed stops \
  ".*CHANGELOG:$(wc -l <"$release/CHANGELOG"): a release starts with a line \"VERSION YYYY-MM-DD\"" -DGREETER_LIBC=auto
exit $status
