# builder_flags(KIND RESULT): the flags a builder passes, as a list: CMAKE_<KIND>_FLAGS (KIND is
# CXX, or EXE_LINKER for the linker's) and those of every configuration this build makes, so
# that a multi-config generator's per-configuration flags count too; before them the compiler's
# own arguments (CXX="g++ -flag"), which drive its links too; and for the linker's, after them,
# late_link_flags().
function(builder_flags kind result)
  set(flags "${CMAKE_CXX_COMPILER_ARG1} ${CMAKE_${kind}_FLAGS}")
  foreach(configuration IN LISTS CMAKE_CONFIGURATION_TYPES CMAKE_BUILD_TYPE)
    string(TOUPPER "${configuration}" configuration)
    string(APPEND flags " ${CMAKE_${kind}_FLAGS_${configuration}}")
  endforeach()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  if(kind STREQUAL "EXE_LINKER")
    late_link_flags(late)
    list(APPEND flags ${late})
  endif()
  set(${result} ${flags} PARENT_SCOPE)
endfunction()

# compiler_target_options(LANG RESULT): the options with which CMake aims LANG's compiler at
# the build's target, its toolchain and sysroot, for a command that runs the compiler itself.
function(compiler_target_options lang result)
  set(options)
  if(CMAKE_${lang}_COMPILER_TARGET)
    list(APPEND options "${CMAKE_${lang}_COMPILE_OPTIONS_TARGET}${CMAKE_${lang}_COMPILER_TARGET}")
  endif()
  if(CMAKE_${lang}_COMPILER_EXTERNAL_TOOLCHAIN)
    list(APPEND options "${CMAKE_${lang}_COMPILE_OPTIONS_EXTERNAL_TOOLCHAIN}${CMAKE_${lang}_COMPILER_EXTERNAL_TOOLCHAIN}")
  endif()
  if(CMAKE_SYSROOT)
    list(APPEND options "${CMAKE_${lang}_COMPILE_OPTIONS_SYSROOT}${CMAKE_SYSROOT}")
  endif()
  set(${result} ${options} PARENT_SCOPE)
endfunction()

# late_link_flags(RESULT): the builder's link flags that come after the project's own on a
# program's link line, where none of ours can take them back: CMAKE_CXX_STANDARD_LIBRARIES, a
# toolchain's link rule (CMAKE_CXX_LINK_EXECUTABLE), and a parent's link_libraries().
function(late_link_flags result)
  string(REGEX REPLACE "<[A-Z_]+>" "" rule "${CMAKE_CXX_LINK_EXECUTABLE}")
  separate_arguments(rule UNIX_COMMAND "${rule}")
  list(FILTER rule INCLUDE REGEX "^-")
  list(REMOVE_ITEM rule -o)
  separate_arguments(standard UNIX_COMMAND "${CMAKE_CXX_STANDARD_LIBRARIES}")
  get_directory_property(parents LINK_LIBRARIES)
  list(FILTER parents INCLUDE REGEX "^-")
  set(${result} ${standard} ${rule} ${parents} PARENT_SCOPE)
endfunction()

# What takes a builder's coverage hooks off, which come from a sanitizer's runtime, for GCC and
# for Clang, each naming every kind of hook it knows.
set(no_coverage_hooks_gnu -fno-sanitize-coverage=trace-pc,trace-cmp)
set(no_coverage_hooks_clang -fno-sanitize-coverage=func,bb,edge,trace-pc,trace-pc-guard,trace-cmp,trace-div,trace-gep,indirect-calls,inline-8bit-counters,inline-bool-flag,pc-table,stack-depth,trace-loads,trace-stores)

# The flags that instrument code for measuring it, whose runtime the program must link.
set(measuring_flags "^(--coverage|-fprofile-arcs|-f(cs-)?profile-(instr-)?generate.*|-pg|-finstrument-functions)$")
