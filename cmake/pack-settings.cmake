# Read by cpack before it makes each package: the date packages record, the Debian and RPM
# packages' own settings, and for the source tarball the copy of the sources it packs.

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

if(CPACK_GENERATOR STREQUAL "RPM")
  set(CPACK_COMPONENTS_ALL rpm_greeter rpm_numkit)
  set(CPACK_STRIP_FILES TRUE)
endif()
# Packagers that cannot work in the build folder work in one under TMPDIR instead, which
# normalise-packages.cmake removes once cpack has ended, and the packages still land where they
# were asked for: rpmbuild cannot work below a path that holds a space, and CPack's archiver,
# which writes the Debian packages, cannot read one with other than ASCII characters in a locale
# that is not UTF-8 (C, POSIX).
if((CPACK_GENERATOR STREQUAL "RPM" AND CPACK_PACKAGE_DIRECTORY MATCHES " ")
   OR (CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_PACKAGE_DIRECTORY MATCHES "^[ -~]*$"))
  set(CPACK_OUTPUT_FILE_PREFIX "${CPACK_PACKAGE_DIRECTORY}")
  set(temporary "$ENV{TMPDIR}")
  if(NOT IS_DIRECTORY "${temporary}" OR NOT temporary MATCHES "^[!-~]+$")
    set(temporary /tmp)
  endif()
  string(MD5 folder "${CPACK_PACKAGE_DIRECTORY}")
  string(TOLOWER "${CPACK_GENERATOR}" generator)
  set(CPACK_PACKAGE_DIRECTORY "${temporary}/greeter-numkit-${generator}-${folder}")
  set(CPACK_GREETER_NUMKIT_WORK_DIR "${CPACK_PACKAGE_DIRECTORY}")
endif()
if(CPACK_GENERATOR STREQUAL "TGZ" AND CPACK_GREETER_NUMKIT_RPM_SKIPPED)
  message(STATUS "CPack: no RPM packages: ${CPACK_GREETER_NUMKIT_RPM_SKIPPED}")
endif()

if(CPACK_PACKAGE_FILE_NAME STREQUAL CPACK_SOURCE_PACKAGE_FILE_NAME)
  include("${CMAKE_CURRENT_LIST_DIR}/stage-sources.cmake")
endif()
