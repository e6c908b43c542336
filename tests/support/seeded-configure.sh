#!/usr/bin/env bash
# Sourced: seeded_configure SEEDS BUILD CMAKE_ARGUMENT... configures BUILD, a fresh build folder,
# with "$CMAKE" -B BUILD CMAKE_ARGUMENT..., its output on standard output. CMake's own detection
# of the compilers and the system, most of a small project's configure, is the same for every
# configure with the same arguments and environment, but for the project's own options
# (GREETER_*, MUSL_*, BUILD_*), its source folder, the build type and the compile commands'
# export, which CMake's detection does not read: the first such configure of a suite that
# succeeds leaves its detection in SEEDS, keyed by them, and later ones start from a copy of it,
# as a second configure of one folder does. SEEDS is the suite's own, emptied as it starts.
seeded_configure() { # SEEDS BUILD CMAKE_ARGUMENT...
  local seeds=$1 build=$2 argument key status=0 detected new
  shift 2
  local keyed=() skip=false
  for argument; do
    if $skip; then skip=false; continue; fi
    case $argument in
      -S) skip=true ;;
      -S* | -DGREETER_* | -DMUSL_* | -DBUILD_TESTING=* | -DBUILD_BENCHMARKS=* | -DCMAKE_BUILD_TYPE=* | \
        -DCMAKE_EXPORT_COMPILE_COMMANDS=*) ;;
      *) keyed+=("$argument") ;;
    esac
  done
  key=$(printf '%s\0' "${keyed[@]}" "CC=${CC-}" "CXX=${CXX-}" "CFLAGS=${CFLAGS-}" "CXXFLAGS=${CXXFLAGS-}" \
    "CPPFLAGS=${CPPFLAGS-}" "LDFLAGS=${LDFLAGS-}" "PATH=$PATH" "$CMAKE" | sha1sum)
  key=${key%% *}
  if [[ -d $seeds/$key && ! -e $build/CMakeCache.txt ]]; then
    mkdir -p "$build/CMakeFiles"
    cp -R "$seeds/$key/detected" "$build/CMakeFiles/$(cat "$seeds/$key/version")"
    cp "$seeds/$key/CMakeCache.txt" "$build/"
  fi
  "$CMAKE" -B "$build" "$@" || status=$?
  detected=$(find "$build/CMakeFiles" -maxdepth 1 -name '[0-9]*.[0-9]*' -type d 2>/dev/null | head -n 1)
  if ((status == 0)) && [[ ! -d $seeds/$key && -f $detected/CMakeSystem.cmake ]]; then
    # What CMake wrote as it detected: its files, less the compilers' identification builds, and
    # the cache entries of the tools it found and the platform it checked.
    mkdir -p "$seeds"
    new=$(mktemp -d "$seeds/.new.XXXXXX")
    cp -R "$detected" "$new/detected" && rm -rf "$new/detected"/CompilerId*
    echo "${detected##*/}" >"$new/version"
    LC_ALL=C grep -E '^(CMAKE_(ADDR2LINE|AR|C_COMPILER|C_COMPILER_AR|C_COMPILER_RANLIB|CXX_COMPILER|CXX_COMPILER_AR|CXX_COMPILER_RANLIB|DLLTOOL|LINKER|NM|OBJCOPY|OBJDUMP|RANLIB|READELF|STRIP|EXECUTABLE_FORMAT|UNAME|PLATFORM_INFO_INITIALIZED)|_CMAKE_LINKER_PUSHPOP_STATE_SUPPORTED)(-ADVANCED)?:' \
      "$build/CMakeCache.txt" >"$new/CMakeCache.txt" || true
    # Another case may have left the same seed meanwhile: the first stays.
    mv -T "$new" "$seeds/$key" 2>/dev/null || rm -rf "$new"
  fi
  return $status
}
