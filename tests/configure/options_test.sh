#!/usr/bin/env bash
# Configure's options and errors, as the README promises them, one case a run: each case
# configures the project and checks the outcome (configured, or stopped) and configure's
# message. The release record's cases configure a copy whose CHANGELOG is changed. musl is hidden by configuration only (empty folders and an empty wrapper), never by
# touching the machine; native musl systems are native_musl_toolchain.sh's.
# Usage: options_test.sh --list, the cases, one a line, or
#        options_test.sh CASE SOURCE_DIR WORK_DIR MUSL_LIBRARY_DIR MUSL_INCLUDE_DIR [CMAKE_ARGUMENT...],
#        where CASE seeds, run before the others, empties CONFIGURE_SEEDS and seeds it
# Environment: CMAKE GCC GXX CLANG CLANGXX, CONFIGURE_SEEDS (seeded-configure.sh), and GTEST_DIR, where this build found GoogleTest's
# CMake package, for a simulated native compiler's build with tests; LLD, the newest ld.lld here (ld.lld-N first),
# found as ld.lld in a folder of its own (-B), as GCC and Clang both take it
set -euo pipefail
here=$(dirname "$0")
source "$here/../support/flags-for.sh"
source "$here/../support/seeded-configure.sh"
calendar=(2027-01-15 2027-02-14 2028-02-28 2028-02-29 2028-03-01 2100-03-01)

# One case: configures with ARGUMENTS, expects OUTCOME (configures or stops), and configure's
# output, its lines joined, to match PATTERN, or not to when PATTERN starts with "no ".
expect() { # OUTCOME PATTERN ARGUMENT...
  local outcome=$1 pattern=$2 got=configures
  shift 2
  seeded_configure "$CONFIGURE_SEEDS" "$build" -S "$source" "${cmake_args[@]}" "$@" >"$build.log" 2>&1 || got=stops
  local found=yes wanted=${pattern#no }
  # A stop is CMake's error with the message, not a warning and a later failure.
  [[ $outcome == stops ]] && wanted="CMake Error at [^ ]+ \(message\): $wanted"
  LC_ALL=C grep -Eq -- "$wanted" <(tr -s ' \n' ' ' <"$build.log") || found=no
  if [[ $got != "$outcome" || $found != "$([[ $pattern == no\ * ]] && echo no || echo yes)" ]]; then
    sed 's/^/    /' "$build.log"
    # Where the compiler's scratch files could not be written, the space left is the cause.
    echo "    free: $(df -h --output=avail "${TMPDIR:-/tmp}" | tail -n 1 | tr -d ' ') in TMPDIR, $(df -h --output=avail "$work" | tail -n 1 | tr -d ' ') in $work"
    fail "expected it $outcome with ${pattern/#no /no }; it $got"
  fi
  echo "$name: $got, as expected"
}
fail() { echo "FAIL: $name: $*"; exit 1; }

# What the cases configure with: musl hidden; the simulated native musl compilers; Clang
# cross-building for musl with the simulated sysroot, and with one that has no GCC runtime.
hide_musl() {
  mkdir -p "$work/empty" && : >"$work/no-musl-gcc"
  no_musl=(-DMUSL_GCC_EXECUTABLE="$work/no-musl-gcc" -DMUSL_LIBRARY_DIR="$work/empty" -DMUSL_INCLUDE_DIR="$work/empty")
}
simulate_native() {
  source "$here/native_musl_toolchain.sh" "$work/native" "$musl_lib" "$musl_include"
  native=(-DCMAKE_C_COMPILER="$work/native/bin/$triple-gcc" -DCMAKE_CXX_COMPILER="$work/native/bin/$triple-g++"
    -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY)
  cross=(-DCMAKE_C_COMPILER="$CLANG" -DCMAKE_CXX_COMPILER="$CLANGXX" -DCMAKE_C_COMPILER_TARGET=x86_64-linux-musl
    -DCMAKE_CXX_COMPILER_TARGET=x86_64-linux-musl -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY)
}
libgcc_warning='the compiler takes libgcc from .*, outside CMAKE_SYSROOT'
packed="greeter: linking without the builder's packed relocations, which musl's start-up cannot apply"

without_musl() { # OUTCOME PATTERN GREETER_LIBC
  hide_musl
  expect "$1" "$2" -DGREETER_LIBC="$3" "${no_musl[@]}"
}
case_musl_missing() { without_musl stops 'GREETER_LIBC=musl, but .*\(Debian: musl-tools\)' musl; }
# Nothing of musl anywhere: no wrapper, and no folder that holds its files.
case_musl_found_nowhere() {
  hide_musl
  expect stops "GREETER_LIBC=musl, but no musl was found \(Debian: musl-tools\); set MUSL_LIBRARY_DIR and MUSL_INCLUDE_DIR" \
    -DGREETER_LIBC=musl -DMUSL_GCC_EXECUTABLE="$work/no-musl-gcc" -DCMAKE_FIND_ROOT_PATH="$work/empty" \
    -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY
}
case_musl_folders_wrong() {
  expect stops "GREETER_LIBC=musl, but MUSL_LIBRARY_DIR \(/nonexistent\) holds no libc.a, .*MUSL_INCLUDE_DIR \(/nonexistent\) holds no stdio.h: set MUSL_LIBRARY_DIR" \
    -DGREETER_LIBC=musl -DMUSL_LIBRARY_DIR=/nonexistent -DMUSL_INCLUDE_DIR=/nonexistent
}
case_auto_without_musl() { without_musl configures 'linking system C library statically \(GREETER_LIBC=auto\)' auto; }
case_auto() { expect configures 'linking musl C library statically \(GREETER_LIBC=auto\)' -DGREETER_LIBC=auto; }
case_musl() { expect configures 'linking musl C library statically \(GREETER_LIBC=musl\)' -DGREETER_LIBC=musl; }
case_system() { expect configures 'linking system C library statically \(GREETER_LIBC=system\)' -DGREETER_LIBC=system; }
case_value_systemd() { expect stops "GREETER_LIBC is 'systemd'; use auto, musl or system" -DGREETER_LIBC=systemd; }
case_value_muslx() { expect stops "GREETER_LIBC is 'muslx'; use auto, musl or system" -DGREETER_LIBC=muslx; }
case_value_empty() { expect stops "GREETER_LIBC is ''; use auto, musl or system" -DGREETER_LIBC=; }
# A native musl compiler's own C library is musl, whatever is asked; nothing is searched for,
# and the tests say why they need no musl folders.
native_takes_musl() { # GREETER_LIBC [CMAKE_ARGUMENT...]
  simulate_native && flags_for "$GXX"
  expect configures "linking musl C library statically \(GREETER_LIBC=$1\)" -DGREETER_LIBC="$1" "${native[@]}" "${@:2}"
}
case_native_auto() {
  native_takes_musl auto -DBUILD_TESTING=ON -DGTest_DIR="$GTEST_DIR"
  ! grep -q "^MUSL_LIBRARY_DIR:" "$build/CMakeCache.txt" || fail "searched for musl's folders"
  grep -q "configure.musl_layouts will not run: needs musl's folders, which a compiler whose own C library is musl" \
    "$build.log" || fail "the tests give another reason: $(grep 'will not run' "$build.log")"
}
case_native_musl() { native_takes_musl musl; }
case_native_system() { native_takes_musl system; }
# A native musl compiler without musl's start files, as on Alpine without musl-dev.
case_native_without_start_files() {
  simulate_native && flags_for "$GXX"
  expect stops ".*/$triple-g\+\+-without-musl-dev targets $triple but has no rcrt1\.o to start a static PIE \(Alpine: apk add musl-dev\)" \
    "${native[@]}" -DCMAKE_CXX_COMPILER="$work/native/bin/$triple-g++-without-musl-dev"
}
# A warning, CMake's own, and not a status line.
case_cross_sysroot_with_libgcc() {
  simulate_native && flags_for "$CLANGXX"
  expect configures "no $libgcc_warning" "${cross[@]}" -DCMAKE_SYSROOT="$sysroot"
}
case_cross_sysroot_without_libgcc() {
  simulate_native && flags_for "$CLANGXX"
  local bare=$work/bare-sysroot
  mkdir -p "$bare/usr/lib" && cp -R "$sysroot/usr/include" "$bare/usr/" && cp "$sysroot"/usr/lib/*.[oa] "$bare/usr/lib/"
  expect configures "CMake Warning at [^ ]+ \(message\): greeter: $libgcc_warning" "${cross[@]}" -DCMAKE_SYSROOT="$bare"
}
case_tests_without_googletest() {
  expect stops 'The tests need GoogleTest \(Debian: libgtest-dev' -DBUILD_TESTING=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
}
# As where it is not installed: packages looked for below an empty folder alone.
case_benchmarks_without_google_benchmark() {
  mkdir -p "$work/empty"
  expect stops 'The benchmarks need Google Benchmark \(Debian: libbenchmark-dev' -DBUILD_BENCHMARKS=ON \
    -DCMAKE_FIND_ROOT_PATH="$work/empty" -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY
  ! grep -q 'CMake Warning' "$build.log" || { cat "$build.log"; fail "CMake's own warning before the line"; }
}
# A Clang whose UBSan runtime is missing: its resource folder without the runtimes, under
# TMPDIR, whose path holds no space, as a flag's path may not.
case_tests_without_ubsan_runtime() {
  local resources
  resources=$(mktemp -d)
  mkdir -p "$resources/lib"
  ln -s "$("$CLANG" -print-resource-dir)/include" "$resources/include"
  expect configures "numkit.ubsan will not run: needs Clang [0-9]+'s UBSan runtime \(Debian: libclang-rt-[0-9]+-dev\)" \
    -DBUILD_TESTING=ON -DCMAKE_C_COMPILER="$CLANG" -DCMAKE_CXX_COMPILER="$CLANGXX" \
    -DCMAKE_C_FLAGS="-resource-dir=$resources" -DCMAKE_CXX_FLAGS="-resource-dir=$resources"
}
# Builders' flags that greeter or numkit.o cannot take as they are: configure says in one line
# what it does instead, or stops, naming what works.
case_instrumented_musl() {
  expect stops 'GREETER_LIBC=musl, but musl cannot link the runtime that --coverage needs: use GREETER_LIBC=system' \
    -DGREETER_LIBC=musl -DCMAKE_CXX_FLAGS=--coverage
}
# GCC's way with -pg, whatever the build's compiler; Clang's is the case after the next.
case_instrumented_auto() {
  flags_for "$GXX"
  expect configures 'linking system C library statically \(GREETER_LIBC=auto\), since musl cannot link the runtime that -pg needs' \
    -DGREETER_LIBC=auto -DCMAKE_C_COMPILER="$GCC" -DCMAKE_CXX_COMPILER="$GXX" -DCMAKE_CXX_FLAGS=-pg
}
case_instrumented_native() {
  simulate_native && flags_for "$GXX"
  expect configures 'linking musl C library statically \(GREETER_LIBC=auto\)' -DGREETER_LIBC=auto "${native[@]}" \
    -DCMAKE_CXX_FLAGS=--coverage
}
case_instrumented_by_clang() {
  flags_for "$CLANGXX"
  expect stops 'greeter: Clang links -pg programs with a start file that cannot start a static PIE' -DGREETER_LIBC=system \
    -DCMAKE_C_COMPILER="$CLANG" -DCMAKE_CXX_COMPILER="$CLANGXX" -DCMAKE_CXX_FLAGS=-pg
}
case_sanitized() {
  expect configures "greeter: built without the builder's sanitizers and coverage hooks" -DGREETER_LIBC=musl \
    -DCMAKE_CXX_FLAGS=-fsanitize=address,undefined
}
case_sanitized_at_link_alone() {
  expect configures "greeter: built without the builder's sanitizers and coverage hooks" -DGREETER_LIBC=musl \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address
}
# And greeter builds so and writes its line: sanitizers and coverage hooks, compiled and linked.
# Clang's, as a fuzzing build asks for them, where the sanitizer's runtime holds the hooks.
# Nor with the builder's split stack, whose libgcc runtime a musl greeter cannot link.
case_split_stack_greeter_runs() {
  expect configures "greeter: built without the builder's -fsplit-stack" -DGREETER_LIBC=musl -DCMAKE_CXX_FLAGS=-fsplit-stack
  "$CMAKE" --build "$build" --config Release --target greeter >"$build.log" 2>&1 ||
    { cat "$build.log"; fail "greeter did not build"; }
  [[ $("$(find "$build/bin" -name greeter -type f)") == "hello world" ]] || fail "greeter does not write its line"
}
case_sanitized_greeter_runs() {
  local flags="-fsanitize=address,undefined -fsanitize-coverage=trace-pc-guard"
  flags_for "$CLANGXX"
  expect configures "greeter: built without the builder's sanitizers and coverage hooks" -DGREETER_LIBC=musl \
    "-DCMAKE_C_COMPILER=$CLANG" "-DCMAKE_CXX_COMPILER=$CLANGXX" "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=$flags"
  "$CMAKE" --build "$build" --config Release --target greeter >"$build.log" 2>&1 ||
    { cat "$build.log"; fail "greeter did not build"; }
  [[ $("$(find "$build/bin" -name greeter -type f)") == "hello world" ]] || fail "greeter does not write its line"
}
# _FORTIFY_SOURCE=2 for greeter on glibc in the configurations that optimise, and only there:
# never on musl, nor where the builder's flags name a level of their own.
case_fortify() {
  # A builder's flags may name a level of their own (Arch's do), which the last row is about.
  unset CFLAGS CXXFLAGS LDFLAGS
  local config flags expected
  for config in Release:yes RelWithDebInfo:yes MinSizeRel:yes Debug:no musl:no builders:no; do
    flags=() expected=${config#*:} config=${config%:*}
    case $config in
      musl) flags=(-DGREETER_LIBC=musl -DCMAKE_BUILD_TYPE=Release) ;;
      builders) flags=(-DGREETER_LIBC=system -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS=-O2 -D_FORTIFY_SOURCE=3") ;;
      *) flags=(-DGREETER_LIBC=system -DCMAKE_BUILD_TYPE="$config") ;;
    esac
    rm -rf "$build"
    # The one configuration, under a generator that builds several too.
    expect configures 'linking' "${flags[@]}" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
      -DCMAKE_CONFIGURATION_TYPES="$(sed -n 's/^-DCMAKE_BUILD_TYPE=//p' <(printf '%s\n' "${flags[@]}"))"
    local command
    command=$(grep '"command": .*greeter/greeter\.cpp' "$build/compile_commands.json")
    [[ $command == *-D_FORTIFY_SOURCE=2* ]] && got=yes || got=no
    [[ $got == "$expected" ]] || fail "$config: greeter fortified: $got, expected $expected: $command"
  done
}
case_numkit_overrides() {
  expect configures "numkit: numkit.o is compiled without the builder's -fvisibility=hidden -ffunction-sections -fstack-protector-all," \
    -DGREETER_LIBC=musl "-DCMAKE_CXX_FLAGS=-O2 -fvisibility=hidden -ffunction-sections -fstack-protector-all"
}
# GCC's, whose -ftoplevel-reorder Clang lacks and whose -pg Clang cannot link into greeter.
# Past Clang's driver no option takes a flag off: configure says so, and names nothing it keeps.
case_numkit_flags_past_the_driver() {
  expect stops "numkit: the builder's -Xclang -ffunction-sections -Xclang -fdata-sections reach Clang's compiler past its driver" \
    -DCMAKE_C_COMPILER="$CLANG" -DCMAKE_CXX_COMPILER="$CLANGXX" \
    "-DCMAKE_CXX_FLAGS=-Xclang -ffunction-sections -Xclang -fdata-sections"
}
case_numkit_overrides_every_kind() {
  flags_for "$GXX"
  expect configures "numkit: numkit.o is compiled without the builder's -fcf-protection=none -fno-pic -ftree-vectorize \
-funroll-loops -fexceptions -ftoplevel-reorder -ftrapv -gsplit-dwarf -fwhole-program -Wa,--execstack, so that it keeps \
its promises: its six names as they are, no library needed, no executable stack; the builder's -pg instrument numkit.o, which then needs their runtime and which .package. refuses" -DGREETER_LIBC=system \
    -DCMAKE_C_COMPILER="$GCC" -DCMAKE_CXX_COMPILER="$GXX" \
    "-DCMAKE_CXX_FLAGS=-fcf-protection=none -fno-pic -ftree-vectorize -funroll-loops -fexceptions -ftoplevel-reorder \
-ftrapv -gsplit-dwarf -fwhole-program -Wa,--execstack -pg"
}
case_numkit_measured() {
  expect configures "numkit: the builder's --coverage instrument numkit.o, which then needs their runtime and which .package. refuses" \
    -DGREETER_LIBC=system -DCMAKE_CXX_FLAGS=--coverage
}
case_numkit_as_it_is() { expect configures "no numkit: numkit.o is compiled without" -DGREETER_LIBC=musl -DCMAKE_CXX_FLAGS=-O2; }
# Targets other than x86-64 Linux with 64-bit pointers stop configure, named, before anything is
# built; compiled for only, as a cross compiler cannot link while configuring.
target_case() { # FOUND ARGUMENT...
  expect stops "greeter and numkit are for Linux on x86-64 with 64-bit pointers, but .* with this build's [A-Za-z]+ flags targets $1" \
    -DGREETER_LIBC=system -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY "${@:2}"
}
case_target_i386() { target_case i386 -DCMAKE_C_FLAGS=-m32 -DCMAKE_CXX_FLAGS=-m32; }
# Where CMake's own compiler check links, as by default, and the target's libraries are missing,
# it fails first: the line that names the target stands before its output.
case_target_i386_before_the_compiler_check() {
  local got=0
  "$CMAKE" -S "$source" -B "$build" "${cmake_args[@]}" -DCMAKE_C_FLAGS=-m32 -DCMAKE_CXX_FLAGS=-m32 >"$build.log" 2>&1 || got=$?
  ((got)) || { cat "$build.log"; fail "configured for -m32"; }
  grep -q "^-- greeter and numkit are for Linux on x86-64 with 64-bit pointers, but the builder's flags select i386 (-m32)$" \
    "$build.log" || { cat "$build.log"; fail "no line names the target"; }
  echo "$name: stops, the target named"
}
# The flags of the configuration built, that of a plain build's default too, and of each of a
# multi-config generator's.
# The builder's flags from the environment, as packagers give them, before CMake's own check.
case_target_i386_in_cxxflags_before_the_compiler_check() {
  local got=0
  CFLAGS=-m32 CXXFLAGS=-m32 "$CMAKE" -S "$source" -B "$build" "${cmake_args[@]}" >"$build.log" 2>&1 || got=$?
  ((got)) || { cat "$build.log"; fail "configured for -m32"; }
  grep -q "^-- greeter and numkit are for Linux on x86-64 with 64-bit pointers, but the builder's flags select i386 (-m32)$" \
    "$build.log" || { cat "$build.log"; fail "no line names the target"; }
  echo "$name: stops, the target named"
}
# The last of -m32 and -m64 is the target: x86-64, with no line against it.
case_target_m32_then_m64() {
  expect configures "no the builder's flags select" "-DCMAKE_C_FLAGS=-m32 -m64" "-DCMAKE_CXX_FLAGS=-m32 -m64"
}
case_distribution_kind_unknown() {
  expect stops "GREETER_NUMKIT_DISTRIBUTION_PACKAGES is 'tgz'; use deb, rpm, deb;rpm or auto" \
    -DGREETER_NUMKIT_DISTRIBUTION_PACKAGES=tgz
}
case_target_per_configuration() { target_case i386 -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-m32; }
case_target_default_configuration() { target_case "i386" -DCMAKE_CXX_FLAGS_RELEASE=-m32; }
case_target_multi_config() {
  target_case "i386" -G "Ninja Multi-Config" -DCMAKE_MAKE_PROGRAM="$(command -v ninja)" -DCMAKE_CXX_FLAGS_DEBUG=-m32
}
# Each configuration of a multi-config build is probed, MinSizeRel among them, and one alone.
case_target_multi_config_min_size() {
  target_case "i386" -G "Ninja Multi-Config" -DCMAKE_MAKE_PROGRAM="$(command -v ninja)" \
    "-DCMAKE_CONFIGURATION_TYPES=Release;MinSizeRel" -DCMAKE_CXX_FLAGS_MINSIZEREL=-m32
}
case_target_multi_config_min_size_alone() {
  expect configures "no for Linux on x86-64 with 64-bit pointers, but" -G "Ninja Multi-Config" \
    -DCMAKE_MAKE_PROGRAM="$(command -v ninja)" -DCMAKE_CONFIGURATION_TYPES=MinSizeRel
}
# A compile that fails for another reason is said so, in the compiler's words.
case_target_unknown_flag() { target_case "nothing it compiles for, it says: .*-fno-such-flag" -DCMAKE_CXX_FLAGS_RELEASE=-fno-such-flag; }
case_target_x32() { target_case "x32, x86-64 with 32-bit pointers" -DCMAKE_C_FLAGS=-mx32 -DCMAKE_CXX_FLAGS=-mx32; }
# The builder's flags are for x86-64 (-fcf-protection, say), which another target may refuse.
case_target_aarch64() {
  unset CFLAGS CXXFLAGS LDFLAGS
  target_case aarch64 -DCMAKE_C_COMPILER="$CLANG" -DCMAKE_CXX_COMPILER="$CLANGXX" \
    -DCMAKE_C_COMPILER_TARGET=aarch64-linux-gnu -DCMAKE_CXX_COMPILER_TARGET=aarch64-linux-gnu
}
# A Unix on x86-64 that is not Linux.
case_target_freebsd() {
  unset CFLAGS CXXFLAGS LDFLAGS
  target_case "not Linux" -DCMAKE_C_COMPILER="$CLANG" -DCMAKE_CXX_COMPILER="$CLANGXX" \
    -DCMAKE_C_COMPILER_TARGET=x86_64-unknown-freebsd13 -DCMAKE_CXX_COMPILER_TARGET=x86_64-unknown-freebsd13
}
# Linkers and link flags that cannot make greeter's static PIE stop configure, saying what can.
# gold as the compiler driver finds it, simulated by GNU ld under gold's name, since Debian 13
# ships gold apart: the refusal reads the linker's own word, and CMake's checks link.
# Under TMPDIR, whose path holds no space, as a flag's path may not.
# Named in the linker's flags, or in the compiler's, with which CMake links too, or in a
# configuration's.
linker_gold() { # VARIABLE
  local gold
  gold=$(mktemp -d)
  printf '#!/bin/sh\nfor a; do [ "$a" = --version ] && exec echo "GNU gold (GNU Binutils) 1.16"; done\nexec ld.bfd "$@"\n' \
    >"$gold/ld.gold"
  chmod +x "$gold/ld.gold"
  expect stops "greeter: gold cannot link a static PIE \(it has no --no-dynamic-linker\): link with GNU ld, lld or mold" \
    -DGREETER_LIBC=musl -DCMAKE_BUILD_TYPE=Release "-D$1=-B$gold -fuse-ld=gold"
  rm -rf "$gold"
}
case_linker_gold() { linker_gold CMAKE_EXE_LINKER_FLAGS; }
case_linker_gold_in_compile_flags() { linker_gold CMAKE_CXX_FLAGS; }
case_linker_gold_in_configuration_flags() { linker_gold CMAKE_EXE_LINKER_FLAGS_RELEASE; }
case_no_pie_by_clang() {
  flags_for "$CLANGXX"
  expect stops "greeter: Clang cannot link the static PIE that greeter is with the builder's -no-pie" -DGREETER_LIBC=musl \
    -DCMAKE_C_COMPILER="$CLANG" -DCMAKE_CXX_COMPILER="$CLANGXX" "-DCMAKE_CXX_FLAGS=-fno-pic -fno-PIE" \
    -DCMAKE_EXE_LINKER_FLAGS=-no-pie
}
case_safe_stack_at_link_alone() {
  flags_for "$CLANGXX"
  expect stops "greeter: -fsanitize=safe-stack links a runtime that a static program cannot link" -DGREETER_LIBC=musl \
    -DCMAKE_C_COMPILER="$CLANG" -DCMAKE_CXX_COMPILER="$CLANGXX" -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=safe-stack
}
case_safe_stack() {
  flags_for "$CLANGXX"
  expect stops "greeter: -fsanitize=safe-stack links a runtime that a static program cannot link" -DGREETER_LIBC=musl \
    -DCMAKE_C_COMPILER="$CLANG" -DCMAKE_CXX_COMPILER="$CLANGXX" -DCMAKE_CXX_FLAGS=-fsanitize=safe-stack
}
# Flags that come after greeter's own link options, where none of its own can take them back.
late="greeter: the builder's -Wl,-z,(lazy|execstack) comes after greeter's own link options"
case_late_in_standard_libraries() { expect stops "$late" -DCMAKE_CXX_STANDARD_LIBRARIES=-Wl,-z,lazy; }
case_late_in_the_link_rule() {
  expect stops "$late" "-DCMAKE_CXX_LINK_EXECUTABLE=<CMAKE_CXX_COMPILER> <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> \
<OBJECTS> -o <TARGET> <LINK_LIBRARIES> -Wl,-z,execstack"
}
case_late_in_a_parents_link_libraries() {
  echo 'link_libraries("-Wl,-z,lazy")' >"$work/parent.cmake"
  expect stops "$late" -DCMAKE_PROJECT_INCLUDE="$work/parent.cmake"
}
# What greeter cannot be built with stops configure, naming the flag.
case_no_pie_at_link() {
  expect stops "greeter: the builder's -Wl,--no-pie makes the linker build a program that is not PIE" \
    -DGREETER_LIBC=musl -DCMAKE_EXE_LINKER_FLAGS=-Wl,--no-pie
}
# Without the builder's own flags: with an -flto among them, CMake's own compiler check, which
# links by lld, fails first, in lld's words.
case_gcc_lto_by_lld() {
  local -x CFLAGS= CXXFLAGS= LDFLAGS=
  expect stops "greeter: lld cannot link GCC's link-time optimisation" -DCMAKE_C_COMPILER="$GCC" -DCMAKE_CXX_COMPILER="$GXX" \
    -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld
}
case_global_stack_guard_on_glibc() {
  expect stops "greeter: -mstack-protector-guard=global needs a global __stack_chk_guard, which the system C library does not define" \
    -DGREETER_LIBC=system -DCMAKE_CXX_FLAGS=-mstack-protector-guard=global
}
case_no_start_files_on_glibc() {
  expect stops "greeter: -nostartfiles leaves out the start files with which the system C library starts greeter" \
    -DGREETER_LIBC=system -DCMAKE_EXE_LINKER_FLAGS=-nostartfiles
}
# The compiler's own arguments count as the builder's flags do.
case_safe_stack_in_the_compiler() {
  flags_for "$CLANGXX"
  expect stops "greeter: -fsanitize=safe-stack links a runtime that a static program cannot link" -DGREETER_LIBC=musl \
    -DCMAKE_C_COMPILER="$CLANG" "-DCMAKE_CXX_COMPILER=$CLANGXX;-fsanitize=safe-stack"
}
case_numkit_flags_past_the_driver_in_the_compiler() {
  flags_for "$CLANGXX"
  expect stops "numkit: the builder's -Xclang -fcf-protection=none reach Clang's compiler past its driver" \
    -DCMAKE_C_COMPILER="$CLANG" "-DCMAKE_CXX_COMPILER=$CLANGXX;-Xclang;-fcf-protection=none"
}
# And what both are served with: built, checked by the build, and greeter run.
case_served_compiler_arguments_and_whole_program() {
  flags_for "$GXX"
  expect configures "greeter: built without the builder's -fwhole-program.*greeter: built without the builder's -mabi=ms.*\
numkit.o is compiled without the builder's -Wa,--execstack -fwhole-program -mabi=ms" -DGREETER_LIBC=musl \
    -DCMAKE_C_COMPILER="$GCC" "-DCMAKE_CXX_COMPILER=$GXX;-Wa,--execstack" "-DCMAKE_CXX_FLAGS=-fwhole-program -mabi=ms"
  "$CMAKE" --build "$build" --config Release --target greeter numkit >"$build.log" 2>&1 ||
    { cat "$build.log"; fail "greeter and numkit.o did not build"; }
  [[ $("$(find "$build/bin" -name greeter -type f)") == "hello world" ]] || fail "greeter does not write its line"
}
# A compiler whose defaults are another distribution's, as Ubuntu's and Fedora's GCC have them:
# its own stack protector, _FORTIFY_SOURCE, stack clash protection and CET before every flag.
# numkit.o, and the C program that the build calls it from, and greeter still build and run.
case_distribution_compiler_defaults() {
  local tool
  for tool in gcc g++; do
    printf '#!/bin/sh\nexec "%s" -fstack-protector-strong -D_FORTIFY_SOURCE=3 -fstack-clash-protection -fcf-protection "$@"\n' \
      "$([[ $tool == gcc ]] && echo "$GCC" || echo "$GXX")" >"$work/ubuntu-$tool"
    chmod +x "$work/ubuntu-$tool"
  done
  flags_for "$GXX"
  expect configures "linking musl C library statically" -DGREETER_LIBC=musl -DCMAKE_C_COMPILER="$work/ubuntu-gcc" \
    -DCMAKE_CXX_COMPILER="$work/ubuntu-g++"
  "$CMAKE" --build "$build" --config Release --target greeter numkit >"$build.log" 2>&1 ||
    { cat "$build.log"; fail "greeter and numkit.o did not build"; }
  [[ $("$(find "$build/bin" -name greeter -type f)") == "hello world" ]] || fail "greeter does not write its line"
}
case_packed_relocations() {
  expect configures "$packed" -DGREETER_LIBC=musl -DCMAKE_EXE_LINKER_FLAGS=-Wl,-z,pack-relative-relocs
}
case_packed_relocations_by_lld() {
  expect configures "$packed" -DGREETER_LIBC=musl -DCMAKE_C_FLAGS=-O2 -DCMAKE_CXX_FLAGS=-O2 \
    "-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -Wl,--pack-dyn-relocs=relr"
}
# In GNU ld's spelling, which lld 15 and newer take too, and which --pack-dyn-relocs=none leaves
# on there: greeter is built by the newest lld here (LLD, lld 15 on CI's Debian 12), found
# as ld.lld in a folder of its own (in TMPDIR, whose path holds no space, as the flags need), and
# the build's check of it passes. Without a builder's GCC LTO, which lld cannot link.
case_packed_relocations_by_lld_in_ld_spelling() {
  local lld
  lld=$(mktemp -d) && ln -s "$LLD" "$lld/ld.lld"
  expect configures "$packed" -DGREETER_LIBC=musl -DCMAKE_C_FLAGS=-O2 -DCMAKE_CXX_FLAGS=-O2 \
    "-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -B$lld/ -Wl,-z,pack-relative-relocs"
  "$CMAKE" --build "$build" --config Release --target greeter >"$build.log" 2>&1 || { cat "$build.log"; fail "greeter"; }
  local version comment
  version=$("$LLD" --version)
  [[ $version =~ LLD\ ([0-9.]+) ]] || fail "$LLD --version: $version"
  comment=$(LC_ALL=C readelf -p .comment "$(find "$build/bin" -name greeter -type f)")
  [[ $comment == *"LLD ${BASH_REMATCH[1]}"* ]] || fail "greeter was not linked by $version: $comment"
  echo "linked by $version"
  rm -rf "$lld"
}
# In one configuration's flags, under a generator that builds several, whatever this build's is.
case_packed_relocations_per_configuration() {
  expect configures "$packed" -G "Ninja Multi-Config" -DCMAKE_MAKE_PROGRAM="$(command -v ninja)" -DGREETER_LIBC=musl \
    -DCMAKE_EXE_LINKER_FLAGS= -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-Wl,-z,pack-relative-relocs
}
case_unpacked_relocations() {
  expect configures "no $packed" -DGREETER_LIBC=musl -DCMAKE_EXE_LINKER_FLAGS=-Wl,-z,nopack-relative-relocs
}

# The release record, in a copy of the sources: its newest entry is the project's version and
# dates the man page, the packages and both changelogs, on any day of the calendar; the
# changelogs lay the record out as release-record/ has them. The versions are this release's
# and the next minor one.
release_copy() {
  source=$work/source
  bash "$source_dir/tools/copy-sources.sh" "$source_dir" "$source"
  version=$(sed -n '1s/ .*//p' "$source/CHANGELOG")
  IFS=. read -r major minor _ <<<"$version"
  next=$major.$((minor + 1)).0
  record=$(cat "$source/CHANGELOG")
}
with_entry() { # DATE: CHANGELOG with an entry for the next version on top
  printf '%s %s\n  * A later release,\n    in two lines.\n\n%s\n' "$next" "$1" "$record" >"$source/CHANGELOG"
}
case_changelog_without_a_release() {
  release_copy && : >"$source/CHANGELOG"
  expect stops ".*CHANGELOG: no release" -DGREETER_LIBC=auto
}
case_changelog_entries_run_together() {
  release_copy
  printf '%s 2027-01-15\n  * A later release, with no blank line after it.\n%s\n' "$next" "$record" >"$source/CHANGELOG"
  expect stops ".*CHANGELOG:3: a blank line goes before each release's line, as before \"${version//./\\.} " \
    -DGREETER_LIBC=auto
}
# A release line is the version and the date alone, and text belongs to a release.
case_changelog_release_line_with_more() {
  release_copy
  printf '%s 2027-01-15 and more\n  * A later release.\n\n%s\n' "$next" "$record" >"$source/CHANGELOG"
  expect stops ".*CHANGELOG:1: a release starts with a line \"VERSION YYYY-MM-DD\"" -DGREETER_LIBC=auto
}
case_changelog_text_before_a_release() {
  release_copy
  printf '  * Text of no release.\n\n%s\n' "$record" >"$source/CHANGELOG"
  expect stops ".*CHANGELOG:1: a release starts with a line \"VERSION YYYY-MM-DD\"" -DGREETER_LIBC=auto
}
case_changelog_malformed() {
  release_copy && with_entry 2027-01-15 && echo 'not a release line' >>"$source/CHANGELOG"
  expect stops ".*CHANGELOG:$(wc -l <"$source/CHANGELOG"): a release starts with a line \"VERSION YYYY-MM-DD\"" \
    -DGREETER_LIBC=auto
}
# The project's home, where set, in every field that names it; unset, in none, with the
# overrides that say why.
homepage=https://greeter-numkit.example/releases/
case_homepage() {
  expect configures 'linking' -DGREETER_LIBC=auto -DGREETER_NUMKIT_HOMEPAGE="$homepage"
  local base=${homepage%/}
  grep -qx "Homepage: $homepage" "$build/debian/control" || fail "no Homepage in debian/control"
  grep -qx "$base/ greeter-numkit-@ANY_VERSION@@ARCHIVE_EXT@" "$build/debian/watch" || fail "debian/watch"
  grep -qx "Documentation: $homepage" "$build/debian/upstream/metadata" || fail "debian/upstream/metadata"
  ! grep -q 'no-homepage-field' "$build/debian/source/lintian-overrides" || fail "a missing home overridden"
  grep -qx "URL: *$homepage" "$build/fedora/greeter-numkit.spec" || fail "no URL in the spec"
  grep -qx "Source0: *$base/%{name}-%{version}.tar.gz" "$build/fedora/greeter-numkit.spec" || fail "the spec's Source0"
  grep -qx "url='$homepage'" "$build/arch/PKGBUILD" || fail "no url in the PKGBUILD"
  grep -qxF "source=(\"$base/\$pkgbase-\$pkgver.tar.gz\")" "$build/arch/PKGBUILD" || fail "the PKGBUILD's source"
}
# Unset, also after a configure that set it: neither the build folder nor the source tarball
# names the old home.
case_homepage_unset() {
  expect configures 'linking' -DGREETER_LIBC=auto -DGREETER_NUMKIT_HOMEPAGE="$homepage"
  expect configures 'linking' -DGREETER_LIBC=auto -DGREETER_NUMKIT_HOMEPAGE=
  "$CMAKE" --build "$build" --target package_source >"$build.log" 2>&1 || { cat "$build.log"; fail "package_source"; }
  ! tar -tzf "$build"/greeter-numkit-*[0-9].tar.gz | grep -E 'packaging/debian/(watch|upstream)' ||
    fail "the source tarball holds a watch file or upstream metadata"
  ! grep -q 'Homepage' "$build/debian/control" || fail "a Homepage in debian/control"
  [[ ! -e $build/debian/watch && ! -e $build/debian/upstream ]] || fail "a watch file or upstream metadata"
  grep -qx 'no-homepage-field' "$build/debian/source/lintian-overrides" || fail "the missing home not overridden"
  ! grep -q -e '^URL:' -e '^url=' -e 'Source0: *http' "$build/fedora/greeter-numkit.spec" "$build/arch/PKGBUILD" ||
    fail "a URL in the RPM spec or the PKGBUILD"
}
# The licence, installed with each component unless a recipe that places it itself says not.
case_license_installed() {
  expect configures 'linking' -DGREETER_LIBC=auto
  [[ $(grep -c '/LICENSE"' "$build/cmake_install.cmake") == 2 ]] || fail "LICENSE is not installed with both components"
}
case_license_left_out() {
  expect configures 'linking' -DGREETER_LIBC=auto -DGREETER_NUMKIT_INSTALL_LICENSE=OFF
  ! grep -q 'LICENSE' "$build/cmake_install.cmake" || fail "LICENSE is installed all the same"
}
maintainer="A Maintainer <maintainer@example.org>"
case_changelog_formats() {
  release_copy
  cp "$here/release-record/CHANGELOG" "$source/CHANGELOG"
  expect configures 'linking' -DGREETER_LIBC=auto -DGREETER_NUMKIT_MAINTAINER="$maintainer"
  diff "$here/release-record/debian-changelog" "$build/debian/changelog" || fail "the Debian changelog, as made below"
  diff "$here/release-record/rpm-changelog" "$build/fedora/changelog" || fail "the RPM changelog, as made below"
}
# A date in February, and around the end of a leap year's February and a century's that is not.
release_on() { # DATE
  release_copy && with_entry "$1"
  expect configures 'linking' -DGREETER_LIBC=auto -DGREETER_NUMKIT_MAINTAINER="$maintainer"
  grep -qx "\\.TH GREETER 1 $1 \"greeter ${next//./\\.}\" \"User Commands\"" "$build/man/greeter.1" ||
    fail "greeter(1) is not dated and versioned from CHANGELOG: $(head -n 1 "$build/man/greeter.1")"
  grep -qx "\\.TH NUMKIT 3 $1 \"numkit ${next//./\\.}\" \"Library Functions Manual\"" "$build/man/numkit.3" ||
    fail "numkit(3) is not dated and versioned from CHANGELOG: $(head -n 1 "$build/man/numkit.3")"
  grep -qx "set(RELEASE_EPOCH $(date -u -d "$1" +%s))" "$build/package.cmake" ||
    fail "the packages are not dated from CHANGELOG"
  grep -qxF " -- $maintainer  $(LC_ALL=C date -u -d "$1" '+%a, %d %b %Y %T +0000')" "$build/debian/changelog" ||
    fail "the Debian changelog is not dated $1: $(grep '^ -- ' "$build/debian/changelog")"
  grep -qxF "* $(LC_ALL=C date -u -d "$1" '+%a %b %d %Y') $maintainer - $next-1" "$build/fedora/changelog" ||
    fail "the RPM changelog is not dated $1: $(grep '^\*' "$build/fedora/changelog")"
}
for date in "${calendar[@]}"; do
  eval "case_release_on_${date//-/_}() { release_on $date; }"
done

if [[ $1 == --list ]]; then
  declare -F | sed -n 's/^declare -f case_//p'
  exit 0
fi
name=$1 source_dir=$2 work=$3 musl_lib=$4 musl_include=$5 cmake_args=("${@:6}")
source=$source_dir build=$work/build
rm -rf "$work" && mkdir -p "$work"
# Before the cases: the seeds of a run before this one go, and the cases that configure with
# this build's compilers and flags alone start from the one made here.
if [[ $name == seeds ]]; then
  rm -rf "$CONFIGURE_SEEDS"
  expect configures 'Generating done'
  exit
fi
"case_$name"
