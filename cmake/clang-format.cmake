# The sources' formatter: clang-format 14 to 21, the releases that format the sources alike with
# .clang-format, which pins what their defaults differ on. Sets clang_format_sources,
# CLANG_FORMAT_VERSION to the major version found, if any, and CLANG_FORMAT_KNOWN where it is
# one of those.
find_program(CLANG_FORMAT_EXECUTABLE NAMES clang-format)
set(clang_format_oldest 14)
set(clang_format_newest 21)
set(clang_format_versions "${clang_format_oldest} to ${clang_format_newest}")
set(CLANG_FORMAT_VERSION "")
set(CLANG_FORMAT_KNOWN FALSE)
if(CLANG_FORMAT_EXECUTABLE)
  execute_process(COMMAND "${CLANG_FORMAT_EXECUTABLE}" --version OUTPUT_VARIABLE version)
  if(version MATCHES "version ([0-9]+)")
    set(CLANG_FORMAT_VERSION "${CMAKE_MATCH_1}")
    if(CLANG_FORMAT_VERSION GREATER_EQUAL clang_format_oldest AND CLANG_FORMAT_VERSION LESS_EQUAL clang_format_newest)
      set(CLANG_FORMAT_KNOWN TRUE)
    endif()
  endif()
endif()
file(GLOB_RECURSE clang_format_sources CONFIGURE_DEPENDS
     "${PROJECT_SOURCE_DIR}/greeter/*.[ch]*" "${PROJECT_SOURCE_DIR}/numkit/*.[ch]*"
     "${PROJECT_SOURCE_DIR}/tests/*.[ch]*" "${PROJECT_SOURCE_DIR}/bench/*.[ch]*")
list(FILTER clang_format_sources EXCLUDE REGEX "(CMakeLists\\.txt|\\.cmake)$")
