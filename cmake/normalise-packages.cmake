# Run by cpack around packing, so that any builder's packages are the same bytes: CPack's
# own archives take modes from the umask, and owners and order from the machine.
if(NOT CPACK_PACKAGE_FILES)
  # Before packing: the staged files' modes as a umask of 022 gives them, and every file's
  # time the packages' own: rpm and tar only lower later times to it, so a release dated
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
# in its gzip header; each Debian package's members again, with the same owner and mode.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  set(unpacked "${package}.d")
  file(REMOVE_RECURSE "${unpacked}")
  file(MAKE_DIRECTORY "${unpacked}")
  if(package MATCHES "\\.tar\\.gz$")
    # -m: the times are set anew below, and may lie ahead of this machine's clock.
    execute_process(COMMAND tar -C "${unpacked}" -xmzf "${package}" COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB top RELATIVE "${unpacked}" "${unpacked}/*")
    execute_process(COMMAND tar -C "${unpacked}" --sort=name --owner=0 --group=0 --numeric-owner
                            --mode=u+rwX,go=rX "--mtime=@$ENV{SOURCE_DATE_EPOCH}" --format=gnu -cf "${package}.tar" ${top}
                    COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND gzip -9nf "${package}.tar" COMMAND_ERROR_IS_FATAL ANY)
    file(RENAME "${package}.tar.gz" "${package}")
  elseif(package MATCHES "\\.deb$")
    # ar's deterministic mode: owner 0, mode 0644, time 0, in the order dpkg requires.
    execute_process(COMMAND "${CPACK_GREETER_NUMKIT_AR}" x "${package}" WORKING_DIRECTORY "${unpacked}"
                    COMMAND_ERROR_IS_FATAL ANY)
    # The Multi-Arch and Static-Built-Using fields, for which CPack has no setting: after
    # Maintainer, in CPack's order;
    # Installed-Size as dpkg-gencontrol counts it, a KiB rounded up for each file and one for
    # each other entry, the package's own folder and its control folder, where CPack counts
    # file system blocks; and control.tar.gz packed again in its own member order, owned by
    # root, dated as the rest.
    set(control "${unpacked}/control")
    file(MAKE_DIRECTORY "${control}")
    execute_process(COMMAND tar -C "${control}" -xmzf "${unpacked}/control.tar.gz" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND tar -tzf "${unpacked}/control.tar.gz" OUTPUT_VARIABLE members COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE "\n$" "" members "${members}")
    string(REPLACE "\n" ";" members "${members}")
    file(READ "${control}/control" fields)
    string(REGEX MATCH "Package: ([^\n]+)" _ "${fields}")
    set(package_name "${CMAKE_MATCH_1}")
    set(multi_arch "${CPACK_GREETER_NUMKIT_MULTI_ARCH_${package_name}}")
    string(REGEX REPLACE "(\nMaintainer: [^\n]+\n)" "\\1Multi-Arch: ${multi_arch}\n" fields "${fields}")
    if(package_name STREQUAL "greeter" AND CPACK_GREETER_NUMKIT_STATIC_BUILT_USING)
      string(REGEX REPLACE "(\nMulti-Arch: [^\n]+\n)" "\\1Static-Built-Using: ${CPACK_GREETER_NUMKIT_STATIC_BUILT_USING}\n"
                           fields "${fields}")
    endif()
    execute_process(COMMAND tar -tvzf "${unpacked}/data.tar.gz" OUTPUT_VARIABLE entries COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "[^\n]+" entries "${entries}")
    set(installed_size 2)
    foreach(entry IN LISTS entries)
      if(entry MATCHES "^-[^ ]+ +[^ ]+ +([0-9]+) ")
        math(EXPR installed_size "${installed_size} + (${CMAKE_MATCH_1} + 1023) / 1024")
      else()
        math(EXPR installed_size "${installed_size} + 1")
      endif()
    endforeach()
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${installed_size}\n" fields "${fields}")
    file(WRITE "${control}/control" "${fields}")
    execute_process(COMMAND tar -C "${control}" --owner=0 --group=0 --numeric-owner --mode=u+rw,go=r
                            "--mtime=@$ENV{SOURCE_DATE_EPOCH}" --format=gnu -cf "${unpacked}/control.tar" ${members}
                    COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND gzip -9nf "${unpacked}/control.tar" COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE "${package}")
    execute_process(COMMAND "${CPACK_GREETER_NUMKIT_AR}" rcD "${package}" debian-binary control.tar.gz data.tar.gz
                    WORKING_DIRECTORY "${unpacked}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
  file(REMOVE_RECURSE "${unpacked}")
endforeach()

# Beside the source tarball, the PKGBUILD that a release hands Arch, with the tarball's checksum.
if(CPACK_PACKAGE_FILE_NAME STREQUAL CPACK_SOURCE_PACKAGE_FILE_NAME)
  file(SHA256 "${CPACK_PACKAGE_FILES}" sum)
  file(READ "${CPACK_GREETER_NUMKIT_ARCH_PKGBUILD}" pkgbuild)
  string(REPLACE "sha256sums=('SKIP')" "sha256sums=('${sum}')" pkgbuild "${pkgbuild}")
  set(beside "${CPACK_PACKAGE_DIRECTORY}")
  if(CPACK_OUTPUT_FILE_PREFIX)
    set(beside "${CPACK_OUTPUT_FILE_PREFIX}")
  endif()
  file(WRITE "${beside}/PKGBUILD" "${pkgbuild}")
endif()

# cpack copies the packages out of its working folder after this script: a working folder of
# its own under TMPDIR (pack-settings.cmake) is removed by a watcher once cpack has ended.
if(CPACK_GREETER_NUMKIT_WORK_DIR)
  execute_process(COMMAND sh -c [[setsid -f sh -c 'while kill -0 "$1" 2>/dev/null; do sleep 0.2; done; rm -rf "$2"' \
                                  sh "$PPID" "$1" </dev/null >/dev/null 2>&1]] sh "${CPACK_GREETER_NUMKIT_WORK_DIR}")
endif()
