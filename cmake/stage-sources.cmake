# The source tarball is packed from a fresh copy of the sources alone: no build folder, no
# .git, and nothing left from an earlier run; then the distributions' recipes as configure
# filled them in.
file(REMOVE_RECURSE "${CPACK_GREETER_NUMKIT_SOURCE_STAGE}")
execute_process(COMMAND bash "${CPACK_GREETER_NUMKIT_SOURCE_DIR}/tools/copy-sources.sh"
                        "${CPACK_GREETER_NUMKIT_SOURCE_DIR}" "${CPACK_GREETER_NUMKIT_SOURCE_STAGE}"
                RESULT_VARIABLE copied)
if(NOT copied EQUAL 0)
  message(FATAL_ERROR "Copying the sources for the source tarball failed")
endif()
set(recipes ${CPACK_GREETER_NUMKIT_RECIPES})
while(recipes)
  list(POP_FRONT recipes from to)
  get_filename_component(folder "${CPACK_GREETER_NUMKIT_SOURCE_STAGE}/${to}" DIRECTORY)
  # Into the folder as it is: a recipe's files join their templates there.
  file(COPY "${from}" DESTINATION "${folder}")
endwhile()
