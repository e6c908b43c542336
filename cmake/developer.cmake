# Only when this is the top-level project: the build-type default, tests and benchmarks.
include(cmake/build-type.cmake)

# Off unless asked for (the presets ask), so that greeter and numkit build with a
# compiler and CMake alone; when asked for, a missing dependency stops configuring.
option(BUILD_TESTING "Build the tests (needs GoogleTest)" OFF)
if(BUILD_TESTING)
  enable_testing()
  add_subdirectory(tests)
endif()

option(BUILD_BENCHMARKS "Build the benchmarks (needs Google Benchmark; bench/run.sh runs them)" OFF)
if(BUILD_BENCHMARKS)
  add_subdirectory(bench)
endif()
