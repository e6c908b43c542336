# Locates a musl installation for static linking: its headers, libc.a and the
# start files. Sets MUSL_FOUND, MUSL_INCLUDE_DIR and MUSL_LIBRARY_DIR.
set(_musl_roots /usr/lib/x86_64-linux-musl /usr/local/musl/lib /usr/lib/musl/lib)
set(_musl_include_roots /usr/include/x86_64-linux-musl /usr/local/musl/include /usr/lib/musl/include)

find_path(MUSL_LIBRARY_DIR NAMES rcrt1.o PATHS ${_musl_roots} NO_DEFAULT_PATH
          DOC "Folder with musl's libc.a, rcrt1.o, crti.o and crtn.o")
find_path(MUSL_INCLUDE_DIR NAMES stdio.h PATHS ${_musl_include_roots} NO_DEFAULT_PATH
          DOC "musl's C headers")

set(MUSL_FOUND FALSE)
if(MUSL_LIBRARY_DIR AND MUSL_INCLUDE_DIR AND EXISTS "${MUSL_LIBRARY_DIR}/libc.a"
   AND EXISTS "${MUSL_LIBRARY_DIR}/crti.o" AND EXISTS "${MUSL_LIBRARY_DIR}/crtn.o")
  set(MUSL_FOUND TRUE)
endif()
