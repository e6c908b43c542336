# The source tarball is packed from a fresh copy of the sources alone: no build folder, no
# .git, and nothing left from an earlier run.
file(REMOVE_RECURSE "${CPACK_GREETER_NUMKIT_SOURCE_STAGE}")
execute_process(COMMAND bash "${CPACK_GREETER_NUMKIT_SOURCE_DIR}/tools/copy-sources.sh"
                        "${CPACK_GREETER_NUMKIT_SOURCE_DIR}" "${CPACK_GREETER_NUMKIT_SOURCE_STAGE}"
                RESULT_VARIABLE copied)
if(NOT copied EQUAL 0)
  message(FATAL_ERROR "Copying the sources for the source tarball failed")
endif()
