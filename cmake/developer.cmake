# Only when this is the top-level project: tests and benchmarks.

# Off unless asked for (the presets ask), so that greeter and numkit build with a
# compiler and CMake alone; when asked for, a missing dependency stops configuring.
option(BUILD_TESTING "Build the tests (needs GoogleTest)" OFF)
# The release's tests, which build the distributions' packages and read them with their tools,
# are for where releases are made: the presets ask for them, a distribution's check step does not.
option(GREETER_NUMKIT_RELEASE_TESTS "Add the release's tests to the tests: packages, reproducibility, lintian, rpmlint, a version bump" OFF)
if(BUILD_TESTING)
  enable_testing()
  add_subdirectory(tests)
endif()

option(BUILD_BENCHMARKS "Build the benchmarks (needs Google Benchmark; bench/run.sh runs them)" OFF)
if(BUILD_BENCHMARKS)
  add_subdirectory(bench)
endif()

# `format` rewrites the sources as lint.clang_format wants them.
include(cmake/clang-format.cmake)
if(CLANG_FORMAT_KNOWN)
  add_custom_target(format COMMAND "${CLANG_FORMAT_EXECUTABLE}" -i ${clang_format_sources} VERBATIM)
else()
  set(found "none was found")
  if(CLANG_FORMAT_EXECUTABLE)
    set(found "found ${CLANG_FORMAT_EXECUTABLE}, of release ${CLANG_FORMAT_VERSION}")
  endif()
  message(STATUS "No format target: it needs clang-format ${clang_format_versions} (Debian: clang-format); ${found}")
endif()
