# Read by cpack before it makes each tarball: the date it records, and for the source tarball
# the copy of the sources it packs.

# The tarballs' timestamps: the release day unless the builder says otherwise.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_GREETER_NUMKIT_RELEASE_EPOCH}")
endif()

if(CPACK_PACKAGE_FILE_NAME STREQUAL CPACK_SOURCE_PACKAGE_FILE_NAME)
  include("${CMAKE_CURRENT_LIST_DIR}/stage-sources.cmake")
endif()
