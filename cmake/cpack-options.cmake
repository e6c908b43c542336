# Read by cpack for each generator, at packaging time.

# The packages' timestamps: the release day unless the builder says otherwise.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_GREETER_NUMKIT_RELEASE_EPOCH}")
endif()

if(CPACK_GENERATOR STREQUAL "DEB")
  # A Debian package's first description line is its own summary: take it from the
  # component's description, not the project's one line for both.
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
  # Strips greeter; numkit.o is installed as a plain file and keeps its symbols.
  set(CPACK_STRIP_FILES TRUE)
endif()

if(CPACK_PACKAGE_FILE_NAME STREQUAL CPACK_SOURCE_PACKAGE_FILE_NAME)
  # The source tarball is made from a copy of the sources alone: no build folder, no .git.
  file(REMOVE_RECURSE "${CPACK_GREETER_NUMKIT_SOURCE_STAGE}")
  execute_process(COMMAND bash "${CPACK_GREETER_NUMKIT_SOURCE_DIR}/tools/copy-sources.sh"
                          "${CPACK_GREETER_NUMKIT_SOURCE_DIR}" "${CPACK_GREETER_NUMKIT_SOURCE_STAGE}"
                  RESULT_VARIABLE copied)
  if(NOT copied EQUAL 0)
    message(FATAL_ERROR "Copying the sources for the source tarball failed")
  endif()
endif()
