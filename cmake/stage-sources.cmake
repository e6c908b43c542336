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
  # Into the folder as it is: a recipe's files join their templates there, and replace those
  # that a tarball's sources hold as another configure filled them in, whatever their times.
  set(into "${CPACK_GREETER_NUMKIT_SOURCE_STAGE}/${to}")
  if(IS_DIRECTORY "${from}")
    set(from "${from}/.")
  endif()
  execute_process(COMMAND cp -R "${from}" "${into}" COMMAND_ERROR_IS_FATAL ANY)
endwhile()
