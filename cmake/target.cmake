# greeter and numkit are for Linux on x86-64 with 64-bit pointers (LP64) alone: their code, the
# packages' architecture and the object's ABI all say so. Any other target stops configure here,
# before anything is built or packaged for the wrong machine, naming what the compiler targets
# with the build's flags (a -m32 or -mx32 among them too).
set(target_probe "${CMAKE_BINARY_DIR}/CMakeFiles/target-probe.cpp")
file(WRITE "${target_probe}" [[
#if !defined(__linux__)
#error target: not Linux
#elif defined(__x86_64__) && defined(__LP64__)
#elif defined(__x86_64__)
#error target: x32, x86-64 with 32-bit pointers
#elif defined(__i386__)
#error target: i386
#elif defined(__aarch64__)
#error target: aarch64
#elif defined(__arm__)
#error target: arm
#elif defined(__riscv)
#error target: riscv
#elif defined(__powerpc64__)
#error target: ppc64
#elif defined(__s390x__)
#error target: s390x
#else
#error target: another architecture than x86-64
#endif
]])
# With the flags of each configuration the build makes (None's, where it names none), and with
# warnings never fatal: the probe asks for the target, not for a clean compile. The compiler
# is run as the build runs it, its own arguments, target and sysroot included, on the probe
# alone: a project of its own to build would take most of configure's time.
separate_arguments(target_command UNIX_COMMAND "${CMAKE_CXX_COMPILER_ARG1}")
compiler_target_options(CXX target_options)
list(PREPEND target_command "${CMAKE_CXX_COMPILER}")
list(APPEND target_command ${target_options})
set(target_configurations ${CMAKE_CONFIGURATION_TYPES} ${CMAKE_BUILD_TYPE})
if(NOT target_configurations)
  set(target_configurations None)
endif()
foreach(configuration IN LISTS target_configurations)
  string(TOUPPER "${configuration}" upper)
  separate_arguments(flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${upper}}")
  execute_process(COMMAND ${target_command} ${flags} -Wno-error -fsyntax-only "${target_probe}"
                  RESULT_VARIABLE failed OUTPUT_VARIABLE target_output ERROR_VARIABLE target_output)
  if(failed)
    string(REGEX MATCH "target: ([^\n\"]*)" _ "${target_output}")
    set(found "${CMAKE_MATCH_1}")
    if(NOT found)
      string(REGEX MATCH "[^\n]*error[^\n]*" found "${target_output}")
      string(STRIP "nothing it compiles for, it says: ${found}" found)
    endif()
    message(FATAL_ERROR "greeter and numkit are for Linux on x86-64 with 64-bit pointers, but ${CMAKE_CXX_COMPILER} "
                        "with this build's ${configuration} flags targets ${found}")
  endif()
endforeach()
