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
# warnings never fatal: the probe asks for the target, not for a clean compile.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(target_configurations ${CMAKE_CONFIGURATION_TYPES} ${CMAKE_BUILD_TYPE})
if(NOT target_configurations)
  set(target_configurations None)
endif()
foreach(CMAKE_TRY_COMPILE_CONFIGURATION IN LISTS target_configurations)
  # A multi-config generator's probe project makes that configuration too, whichever it is.
  try_compile(target_is_x86_64 "${CMAKE_BINARY_DIR}/CMakeFiles/target-probe" SOURCES "${target_probe}"
              CMAKE_FLAGS "-DCMAKE_CONFIGURATION_TYPES=${CMAKE_TRY_COMPILE_CONFIGURATION}"
              COMPILE_DEFINITIONS -Wno-error OUTPUT_VARIABLE target_output)
  if(NOT target_is_x86_64)
    string(REGEX MATCH "target: ([^\n\"]*)" _ "${target_output}")
    set(found "${CMAKE_MATCH_1}")
    if(NOT found)
      string(REGEX MATCH "[^\n]*error[^\n]*" found "${target_output}")
      string(STRIP "nothing it compiles for, it says: ${found}" found)
    endif()
    message(FATAL_ERROR "greeter and numkit are for Linux on x86-64 with 64-bit pointers, but ${CMAKE_CXX_COMPILER} "
                        "with this build's ${CMAKE_TRY_COMPILE_CONFIGURATION} flags targets ${found}")
  endif()
endforeach()
unset(CMAKE_TRY_COMPILE_CONFIGURATION)
unset(CMAKE_TRY_COMPILE_TARGET_TYPE)
