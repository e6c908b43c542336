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

# The flags that instrument code for measuring it, whose runtime the program must link.
set(measuring_flags "^(--coverage|-fprofile-arcs|-f(cs-)?profile-(instr-)?generate.*|-pg|-finstrument-functions)$")
