# Sources dated ahead of this machine's clock, as a release tarball's are where it is unpacked
# before its instant (its day's midnight UTC), east of UTC or before it is out: Ninja would re-run
# CMake on them without end ("still dirty after 100 tries"). Such a build goes without the rule
# that re-runs CMake when its files change, and says so. The clock is read as it is, whatever
# SOURCE_DATE_EPOCH says (timestamp_at, cmake/release.cmake).
timestamp_at("" "%s" _ahead_now)
foreach(_ahead_file IN ITEMS CMakeLists.txt CHANGELOG)
  file(TIMESTAMP "${PROJECT_SOURCE_DIR}/${_ahead_file}" _ahead_dated "%s" UTC)
  if(_ahead_dated GREATER _ahead_now AND NOT DEFINED CMAKE_SUPPRESS_REGENERATION)
    message(STATUS "The sources are dated ahead of this machine's clock: the build will not re-run CMake when they "
                   "change; run cmake again for that")
    set(CMAKE_SUPPRESS_REGENERATION ON)
    break()
  endif()
endforeach()
