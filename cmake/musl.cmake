# Locates musl for linking greeter statically. Sets MUSL_FOUND, MUSL_NATIVE, musl_link_dir
# (the folder of libc.a and the start files) and musl_compiler_probe (the compiler command
# as CMake runs it); unless musl is the compiler's own C library, also MUSL_INCLUDE_DIR and
# MUSL_LIBRARY_DIR (its headers, and libc.a with the start files).

# Asked as CMake compiles: with the compiler's own first arguments, its target and sysroot,
# so that a cross compiler answers for the system it builds for.
separate_arguments(_musl_probe UNIX_COMMAND "${CMAKE_CXX_COMPILER_ARG1}")
set(musl_compiler_probe "${CMAKE_CXX_COMPILER}" ${_musl_probe})
if(CMAKE_CXX_COMPILER_TARGET AND CMAKE_CXX_COMPILE_OPTIONS_TARGET)
  separate_arguments(_musl_probe UNIX_COMMAND "${CMAKE_CXX_COMPILE_OPTIONS_TARGET}${CMAKE_CXX_COMPILER_TARGET}")
  list(APPEND musl_compiler_probe ${_musl_probe})
endif()
if(CMAKE_SYSROOT AND CMAKE_CXX_COMPILE_OPTIONS_SYSROOT)
  list(APPEND musl_compiler_probe "${CMAKE_CXX_COMPILE_OPTIONS_SYSROOT}${CMAKE_SYSROOT}")
endif()

# On Alpine and other musl-based systems the compiler driver already knows musl.
execute_process(COMMAND ${musl_compiler_probe} -dumpmachine OUTPUT_VARIABLE _musl_machine
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(_musl_machine MATCHES "-musl")
  set(MUSL_NATIVE TRUE)
  set(MUSL_FOUND TRUE)
  execute_process(COMMAND ${musl_compiler_probe} -print-file-name=rcrt1.o OUTPUT_VARIABLE _musl_rcrt1
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT IS_ABSOLUTE "${_musl_rcrt1}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} targets ${_musl_machine} but has no rcrt1.o to start a static PIE "
                        "(Alpine: apk add musl-dev)")
  endif()
  get_filename_component(musl_link_dir "${_musl_rcrt1}" DIRECTORY)
  return()
endif()
set(MUSL_NATIVE FALSE)

# The musl-gcc wrapper passes a -specs file that names the folders, wherever musl was put.
find_program(MUSL_GCC_EXECUTABLE NAMES musl-gcc x86_64-linux-musl-gcc DOC "musl's gcc wrapper")
set(_musl_library_hints)
set(_musl_include_hints)
if(MUSL_GCC_EXECUTABLE)
  file(READ "${MUSL_GCC_EXECUTABLE}" _musl_wrapper LIMIT 4096)
  set(_musl_specs "")
  if(_musl_wrapper MATCHES "-specs[ =]+\"?([^\" \n]+)")
    # Inside a sysroot (CMAKE_FIND_ROOT_PATH) the wrapper names paths below that root.
    foreach(_musl_root IN LISTS CMAKE_FIND_ROOT_PATH ITEMS "")
      if(EXISTS "${_musl_root}${CMAKE_MATCH_1}")
        file(READ "${_musl_root}${CMAKE_MATCH_1}" _musl_specs)
        break()
      endif()
    endforeach()
    string(REGEX MATCHALL "-L */[^ \n]+" _musl_library_hints "${_musl_specs}")
    string(REGEX REPLACE "-L *" "" _musl_library_hints "${_musl_library_hints}")
    string(REGEX MATCHALL "-isystem +/[^ \n]+" _musl_include_hints "${_musl_specs}")
    string(REGEX REPLACE "-isystem +" "" _musl_include_hints "${_musl_include_hints}")
  endif()
endif()

# Debian and Ubuntu, Fedora, Arch, and a build from source with its default prefix.
find_path(MUSL_LIBRARY_DIR NAMES rcrt1.o
          PATHS ${_musl_library_hints} /usr/lib/x86_64-linux-musl /usr/x86_64-linux-musl/lib64 /usr/lib/musl/lib
                /usr/local/musl/lib
          NO_DEFAULT_PATH DOC "Folder with musl's libc.a, rcrt1.o, crti.o and crtn.o")
find_path(MUSL_INCLUDE_DIR NAMES stdio.h
          PATHS ${_musl_include_hints} /usr/include/x86_64-linux-musl /usr/x86_64-linux-musl/include
                /usr/lib/musl/include /usr/local/musl/include
          NO_DEFAULT_PATH DOC "musl's C headers")

# What the folders lack, where they were found or given: musl_missing, said where musl is asked for.
set(musl_missing "")
foreach(file IN ITEMS libc.a rcrt1.o crti.o crtn.o)
  if(MUSL_LIBRARY_DIR AND NOT EXISTS "${MUSL_LIBRARY_DIR}/${file}")
    list(APPEND musl_missing "MUSL_LIBRARY_DIR (${MUSL_LIBRARY_DIR}) holds no ${file}")
  endif()
endforeach()
if(MUSL_INCLUDE_DIR AND NOT EXISTS "${MUSL_INCLUDE_DIR}/stdio.h")
  list(APPEND musl_missing "MUSL_INCLUDE_DIR (${MUSL_INCLUDE_DIR}) holds no stdio.h")
endif()
set(MUSL_FOUND FALSE)
if(MUSL_LIBRARY_DIR AND MUSL_INCLUDE_DIR AND NOT musl_missing)
  set(MUSL_FOUND TRUE)
endif()
set(musl_link_dir "${MUSL_LIBRARY_DIR}")
