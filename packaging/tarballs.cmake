# The two release tarballs, each packed once to the same bytes from any builder: entries in name
# order, owned by root, modes as a umask of 022 gives, every one dated the release day unless
# SOURCE_DATE_EPOCH says otherwise, and no time or name in the gzip header. Run as a script by
# package.cmake and package_source.cmake, which the build folder holds and the package and
# package_source targets run; they set what this reads. OUT_DIR (default: the build folder)
# and, for the install tree, CONFIG may be given on their command line.

if(NOT OUT_DIR)
  set(OUT_DIR "${BUILD_DIR}")
endif()
set(stage "${OUT_DIR}/.stage-${TOP}")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}")

function(pack)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(epoch STREQUAL "")
    set(epoch "${RELEASE_EPOCH}")
  endif()
  execute_process(COMMAND tar -C "${stage}" --sort=name --owner=0 --group=0 --numeric-owner --mode=u+rwX,go=rX
                          "--mtime=@${epoch}" --format=gnu -cf - "${TOP}"
                  COMMAND gzip -9n OUTPUT_FILE "${OUT_DIR}/${TOP}.tar.gz" COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${stage}")
  message(STATUS "${OUT_DIR}/${TOP}.tar.gz")
endfunction()

if(WHAT STREQUAL "install")
  set(config)
  if(CONFIG)
    set(config --config "${CONFIG}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DESTDIR "${CMAKE_COMMAND}" --install "${BUILD_DIR}" ${config}
                          --prefix "${stage}/${TOP}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  # A numkit.o that refers to anything outside itself, as the flags that instrument code for
  # measuring it make it (--coverage, -pg, -finstrument-functions), is fine inside a build that
  # links their runtime, but it is not the object the packages promise, which needs no library.
  file(GLOB_RECURSE objects "${stage}/*/numkit.o")
  foreach(object IN LISTS objects)
    execute_process(COMMAND "${NM}" --undefined-only --format=just-symbols "${object}" OUTPUT_VARIABLE undefined
                    COMMAND_ERROR_IS_FATAL ANY)
    string(STRIP "${undefined}" undefined)
    if(undefined)
      string(REPLACE "\n" ", " undefined "${undefined}")
      file(REMOVE_RECURSE "${stage}")
      message(FATAL_ERROR "numkit.o refers to symbols outside itself, so it would need a library: ${undefined}. "
                          "Build it without instrumenting flags (--coverage, -pg, -finstrument-functions) to package it.")
    endif()
    # Nor one that breaks another promise, as the build's check found and said for an
    # instrumented build (Clang's -fprofile-generate adds names of its own).
    if(PROMISES)
      execute_process(COMMAND sh "${PROMISES}" "${READELF}" "${OBJDUMP}" "${object}" RESULT_VARIABLE broken
                      ERROR_VARIABLE said ERROR_STRIP_TRAILING_WHITESPACE)
      if(broken)
        file(REMOVE_RECURSE "${stage}")
        message(FATAL_ERROR "${said}. Build it without instrumenting flags to package it.")
      endif()
    endif()
  endforeach()
  pack()
elseif(WHAT STREQUAL "source")
  # The sources alone (no build folder, no .git), then the distributions' recipes as configure
  # filled them in, each in place of what the sources hold there: those of another configure,
  # where they are an unpacked tarball.
  execute_process(COMMAND bash "${SOURCE_DIR}/tools/copy-sources.sh" "${SOURCE_DIR}" "${stage}/${TOP}"
                  COMMAND_ERROR_IS_FATAL ANY)
  set(recipes ${RECIPES})
  while(recipes)
    list(POP_FRONT recipes from to)
    file(REMOVE_RECURSE "${stage}/${TOP}/${to}")
    get_filename_component(into "${stage}/${TOP}/${to}" DIRECTORY)
    file(MAKE_DIRECTORY "${into}")
    execute_process(COMMAND cp -R "${from}" "${stage}/${TOP}/${to}" COMMAND_ERROR_IS_FATAL ANY)
  endwhile()
  pack()
  # Beside it, the PKGBUILD that a release hands Arch, with the tarball's checksum.
  file(SHA256 "${OUT_DIR}/${TOP}.tar.gz" sum)
  file(READ "${PKGBUILD}" pkgbuild)
  string(REPLACE "sha256sums=('SKIP')" "sha256sums=('${sum}')" pkgbuild "${pkgbuild}")
  file(WRITE "${OUT_DIR}/PKGBUILD" "${pkgbuild}")
else()
  message(FATAL_ERROR "tarballs.cmake: WHAT is install or source, not '${WHAT}'")
endif()
