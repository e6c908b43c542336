# Run by cpack around packing, so that any builder's tarballs are the same bytes: CPack's
# own archives take modes from the umask, and owners and order from the machine.
if(NOT CPACK_PACKAGE_FILES)
  # Before packing: the staged files' modes as a umask of 022 gives them, and every file's
  # time the tarball's own: tar only lowers later times to it, so a release dated
  # after the day of the build would keep the build's times otherwise.
  execute_process(COMMAND chmod -R u+rwX,go=rX "${CPACK_TOPLEVEL_DIRECTORY}" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND find "${CPACK_TOPLEVEL_DIRECTORY}" -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
                  COMMAND_ERROR_IS_FATAL ANY)
  # A numkit.o that refers to anything outside itself, as the flags that instrument code for
  # measuring it make it (--coverage, -pg, -finstrument-functions), is fine inside a build that
  # links their runtime, but it is not the object the packages promise, which needs no library.
  file(GLOB_RECURSE objects "${CPACK_TOPLEVEL_DIRECTORY}/*/numkit.o")
  foreach(object IN LISTS objects)
    execute_process(COMMAND "${CPACK_GREETER_NUMKIT_NM}" --undefined-only --format=just-symbols "${object}"
                    OUTPUT_VARIABLE undefined COMMAND_ERROR_IS_FATAL ANY)
    string(STRIP "${undefined}" undefined)
    if(undefined)
      string(REPLACE "\n" ", " undefined "${undefined}")
      message(FATAL_ERROR "numkit.o refers to symbols outside itself, so it would need a library: ${undefined}. "
                          "Build it without instrumenting flags (--coverage, -pg, -finstrument-functions) to package it.")
    endif()
  endforeach()
  return()
endif()

# After: each tarball again, in name order, owned by root, dated SOURCE_DATE_EPOCH, with no time
# in its gzip header.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  set(unpacked "${package}.d")
  file(REMOVE_RECURSE "${unpacked}")
  file(MAKE_DIRECTORY "${unpacked}")
  # -m: the times are set anew below, and may lie ahead of this machine's clock.
  execute_process(COMMAND tar -C "${unpacked}" -xmzf "${package}" COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB top RELATIVE "${unpacked}" "${unpacked}/*")
  execute_process(COMMAND tar -C "${unpacked}" --sort=name --owner=0 --group=0 --numeric-owner
                          --mode=u+rwX,go=rX "--mtime=@$ENV{SOURCE_DATE_EPOCH}" --format=gnu -cf "${package}.tar" ${top}
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND gzip -9nf "${package}.tar" COMMAND_ERROR_IS_FATAL ANY)
  file(RENAME "${package}.tar.gz" "${package}")
  file(REMOVE_RECURSE "${unpacked}")
endforeach()

# Beside the source tarball, the PKGBUILD that a release hands Arch, with the tarball's checksum.
if(CPACK_PACKAGE_FILE_NAME STREQUAL CPACK_SOURCE_PACKAGE_FILE_NAME)
  file(SHA256 "${CPACK_PACKAGE_FILES}" sum)
  file(READ "${CPACK_GREETER_NUMKIT_ARCH_PKGBUILD}" pkgbuild)
  string(REPLACE "sha256sums=('SKIP')" "sha256sums=('${sum}')" pkgbuild "${pkgbuild}")
  file(WRITE "${CPACK_PACKAGE_DIRECTORY}/PKGBUILD" "${pkgbuild}")
endif()
