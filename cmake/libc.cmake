# Chooses the C library greeter links statically, from GREETER_LIBC and what the compiler
# and machine have, and finds what greeter links from it. Sets GREETER_LIBC_USED (musl or
# system), and for musl greeter_libgcc beside cmake/musl.cmake's musl_link_dir.
set(GREETER_LIBC auto CACHE STRING "C library linked statically into greeter: auto, musl or system")
set_property(CACHE GREETER_LIBC PROPERTY STRINGS auto musl system)

if(NOT GREETER_LIBC MATCHES "^(auto|musl|system)$")
  message(FATAL_ERROR "GREETER_LIBC is '${GREETER_LIBC}'; use auto, musl or system")
endif()

include(cmake/musl.cmake)
if(GREETER_LIBC STREQUAL "musl" AND NOT MUSL_FOUND)
  if(musl_missing)
    list(JOIN musl_missing ", " musl_missing)
    message(FATAL_ERROR "GREETER_LIBC=musl, but ${musl_missing}: set MUSL_LIBRARY_DIR to the folder of musl's libc.a and "
                        "start files, and MUSL_INCLUDE_DIR to its headers' (Debian: musl-tools), or use GREETER_LIBC=system")
  endif()
  message(FATAL_ERROR "GREETER_LIBC=musl, but no musl was found (Debian: musl-tools); "
                      "set MUSL_LIBRARY_DIR and MUSL_INCLUDE_DIR, or use GREETER_LIBC=system")
endif()

# Instrumentation whose runtime is built for glibc (libgcov, Clang's profile runtime) or that
# musl lacks (mcount, the __cyg_profile_func_* hooks) cannot be linked with Debian's musl; a
# compiler whose own C library is musl brings a runtime of its own.
builder_flags(CXX _libc_flags)
list(FILTER _libc_flags INCLUDE REGEX "${measuring_flags}")
list(JOIN _libc_flags " " _libc_instrumented)
set(_libc_reason "")
if(MUSL_NATIVE)
  set(GREETER_LIBC_USED musl)
elseif(MUSL_FOUND AND NOT GREETER_LIBC STREQUAL "system" AND NOT _libc_instrumented)
  set(GREETER_LIBC_USED musl)
elseif(GREETER_LIBC STREQUAL "musl")
  message(FATAL_ERROR "GREETER_LIBC=musl, but musl cannot link the runtime that ${_libc_instrumented} needs: "
                      "use GREETER_LIBC=system for such a build")
else()
  set(GREETER_LIBC_USED system)
  if(MUSL_FOUND AND GREETER_LIBC STREQUAL "auto")
    set(_libc_reason ", since musl cannot link the runtime that ${_libc_instrumented} needs")
  endif()
endif()
message(STATUS "greeter: linking ${GREETER_LIBC_USED} C library statically (GREETER_LIBC=${GREETER_LIBC})${_libc_reason}")

if(GREETER_LIBC_USED STREQUAL "musl")
  # libgcc as the compiler would link it, for the few helpers musl's code may call.
  execute_process(COMMAND ${musl_compiler_probe} -print-libgcc-file-name OUTPUT_VARIABLE greeter_libgcc
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(FIND "${greeter_libgcc}" "${CMAKE_SYSROOT}/" libgcc_in_sysroot)
  if(CMAKE_SYSROOT AND NOT libgcc_in_sysroot EQUAL 0)
    # Clang falls back on this machine's GCC when the sysroot holds none for its target.
    message(WARNING "greeter: the compiler takes libgcc from ${greeter_libgcc}, outside CMAKE_SYSROOT; give the "
                    "sysroot its own in lib/gcc/<target>/<version>, or set CMAKE_CXX_COMPILER_EXTERNAL_TOOLCHAIN")
  endif()
endif()
