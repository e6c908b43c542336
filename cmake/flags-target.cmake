# Read before project(), from the flags as the builder gives them (CFLAGS, CXXFLAGS, and the
# CMAKE_<LANG>_FLAGS and per-configuration ones given on the command line): a line that names
# the target they select where it is not x86-64 with 64-bit pointers, so that it stands beside
# CMake's own output when its compiler check fails.
set(flags_given "$ENV{CFLAGS} $ENV{CXXFLAGS}")
foreach(language IN ITEMS C CXX)
  foreach(suffix IN ITEMS "" _DEBUG _RELEASE _RELWITHDEBINFO _MINSIZEREL)
    string(APPEND flags_given " ${CMAKE_${language}_FLAGS${suffix}}")
  endforeach()
endforeach()
separate_arguments(flags_given UNIX_COMMAND "${flags_given}")
set(flags_target "")
foreach(flag IN LISTS flags_given)
  if(flag STREQUAL "-m32")
    set(flags_target "i386 (-m32)")
  elseif(flag STREQUAL "-mx32")
    set(flags_target "x32, x86-64 with 32-bit pointers (-mx32)")
  elseif(flag STREQUAL "-m64")
    set(flags_target "")
  endif()
endforeach()
if(flags_target)
  message(STATUS "greeter and numkit are for Linux on x86-64 with 64-bit pointers, but the builder's flags select "
                 "${flags_target}")
endif()
