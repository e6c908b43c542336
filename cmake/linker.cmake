# The linker that links greeter, as the builder's flags choose it (-fuse-ld=, -B, --ld-path),
# by its own word: asked, not tried, since a cross or simulated compiler may link nothing while
# configuring. The compiler flags count too, since CMake links with them. Sets GREETER_LINKER
# to lld, mold or bfd (GNU ld, and any other), and for lld GREETER_LINKER_MAJOR, its major
# version; gold stops configure.
builder_flags(CXX _linker_flags)
builder_flags(EXE_LINKER _exe_linker_flags)
list(APPEND _linker_flags ${_exe_linker_flags})
execute_process(COMMAND ${musl_compiler_probe} ${_linker_flags} -Wl,--version OUTPUT_VARIABLE _linker_version ERROR_QUIET)
if(_linker_version MATCHES "GNU gold")
  message(FATAL_ERROR "greeter: gold cannot link a static PIE (it has no --no-dynamic-linker): link with GNU ld, "
                      "lld or mold (-fuse-ld=bfd, lld or mold)")
elseif(_linker_version MATCHES "(^|[ \n])LLD ([0-9]+)")
  set(GREETER_LINKER lld)
  set(GREETER_LINKER_MAJOR ${CMAKE_MATCH_2})
elseif(_linker_version MATCHES "(^|[ \n])mold ")
  set(GREETER_LINKER mold)
else()
  set(GREETER_LINKER bfd)
endif()
