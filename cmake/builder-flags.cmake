# builder_flags(KIND RESULT): the flags a builder passes, as a list: CMAKE_<KIND>_FLAGS (KIND is
# CXX, or EXE_LINKER for the linker's) and those of every configuration this build makes, so
# that a multi-config generator's per-configuration flags count too.
function(builder_flags kind result)
  set(flags "${CMAKE_${kind}_FLAGS}")
  foreach(configuration IN LISTS CMAKE_CONFIGURATION_TYPES CMAKE_BUILD_TYPE)
    string(TOUPPER "${configuration}" configuration)
    string(APPEND flags " ${CMAKE_${kind}_FLAGS_${configuration}}")
  endforeach()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${result} ${flags} PARENT_SCOPE)
endfunction()

# What takes a builder's coverage hooks off, which come from a sanitizer's runtime, for GCC and
# for Clang, each naming every kind of hook it knows.
set(no_coverage_hooks_gnu -fno-sanitize-coverage=trace-pc,trace-cmp)
set(no_coverage_hooks_clang -fno-sanitize-coverage=func,bb,edge,trace-pc,trace-pc-guard,trace-cmp,trace-div,trace-gep,indirect-calls,inline-8bit-counters,inline-bool-flag,pc-table,stack-depth,trace-loads,trace-stores)

# The flags that instrument code for measuring it, whose runtime the program must link.
set(measuring_flags "^(--coverage|-fprofile-arcs|-f(cs-)?profile-(instr-)?generate.*|-pg|-finstrument-functions)$")
