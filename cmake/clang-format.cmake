# The sources' formatter: clang-format 14, since formatting differs between its major versions.
# Sets clang_format_sources, and CLANG_FORMAT_VERSION to the major version found, if any.
find_program(CLANG_FORMAT_EXECUTABLE NAMES clang-format-14 clang-format)
set(clang_format_major 14)
set(CLANG_FORMAT_VERSION "")
if(CLANG_FORMAT_EXECUTABLE)
  execute_process(COMMAND "${CLANG_FORMAT_EXECUTABLE}" --version OUTPUT_VARIABLE version)
  if(version MATCHES "version ([0-9]+)")
    set(CLANG_FORMAT_VERSION "${CMAKE_MATCH_1}")
  endif()
endif()
file(GLOB_RECURSE clang_format_sources CONFIGURE_DEPENDS
     "${PROJECT_SOURCE_DIR}/greeter/*.[ch]*" "${PROJECT_SOURCE_DIR}/numkit/*.[ch]*"
     "${PROJECT_SOURCE_DIR}/tests/*.[ch]*" "${PROJECT_SOURCE_DIR}/bench/*.[ch]*")
list(FILTER clang_format_sources EXCLUDE REGEX "(CMakeLists\\.txt|\\.cmake)$")
