# Release packages: the `package` target makes one tarball of the install tree with CPack;
# `package_source` one tarball of the sources, which holds the distributions' recipes as
# configure fills them in; and `distribution_packages` the Debian and RPM packages, built from
# that tarball by those recipes (packaging/build-packages.sh).
set(CPACK_PACKAGE_NAME greeter-numkit)
set(CPACK_PACKAGE_VENDOR "greeter and numkit developers")
set(GREETER_NUMKIT_MAINTAINER "greeter and numkit developers <maintainers@greeter-numkit.invalid>"
    CACHE STRING "Maintainer named in the Debian packages, and packager in the RPM ones")
# The project's home, where its release tarballs lie, which the recipes and packages name where
# it is set (Homepage, debian/watch and debian/upstream/metadata; URL and Source0; url and
# source). Unset, as no home is known to the build, they leave those fields out, and say so to
# lintian and rpmlint where these ask for them.
set(GREETER_NUMKIT_HOMEPAGE "" CACHE STRING "The project's home page, where its release tarballs lie")
if(GREETER_NUMKIT_HOMEPAGE)
  string(REGEX REPLACE "/+$" "" GREETER_NUMKIT_HOMEPAGE_BASE "${GREETER_NUMKIT_HOMEPAGE}")
endif()
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-Linux-x86_64")
set(CPACK_GENERATOR TGZ)

# Packages record the release day's midnight UTC, from CHANGELOG, unless SOURCE_DATE_EPOCH
# says otherwise: the same sources give the same archives on any day.
set(CPACK_GREETER_NUMKIT_RELEASE_EPOCH ${GREETER_NUMKIT_RELEASE_EPOCH})

# The source tarball holds the files in git's index, and the distributions' recipes as
# configure fills them in (see stage-sources.cmake).
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}")
set(CPACK_GREETER_NUMKIT_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_GREETER_NUMKIT_SOURCE_STAGE "${PROJECT_BINARY_DIR}/_CPack_Packages/source-files")
set(CPACK_SOURCE_INSTALLED_DIRECTORIES "${CPACK_GREETER_NUMKIT_SOURCE_STAGE};/")

include(cmake/dependencies.cmake)
include(cmake/debian.cmake)
include(cmake/rpm.cmake)
include(cmake/arch.cmake)
# Each recipe, and where the source tarball holds it: beside its templates, the Debian one in
# packaging/debian, not debian/ at the top, since Debian's own debian/ replaces an upstream one.
set(CPACK_GREETER_NUMKIT_RECIPES "${PROJECT_BINARY_DIR}/debian" packaging/debian "${PROJECT_BINARY_DIR}/arch/PKGBUILD"
                                 packaging/arch/PKGBUILD "${PROJECT_BINARY_DIR}/rpm/greeter-numkit.spec"
                                 packaging/fedora/greeter-numkit.spec)

set(CPACK_GREETER_NUMKIT_ARCH_PKGBUILD "${PROJECT_BINARY_DIR}/arch/PKGBUILD")

set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/pack-settings.cmake")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/normalise-packages.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/normalise-packages.cmake")
set(CPACK_GREETER_NUMKIT_NM "${CMAKE_NM}")

include(CPack)

# The Debian and RPM packages, from the source tarball as package_source makes it: those asked
# for, or each whose tools are found.
set(GREETER_NUMKIT_DISTRIBUTION_PACKAGES auto CACHE STRING
    "The packages distribution_packages makes: deb, rpm, both (deb;rpm), or auto, each whose tools are found")
foreach(kind IN LISTS GREETER_NUMKIT_DISTRIBUTION_PACKAGES)
  if(NOT kind MATCHES "^(auto|deb|rpm)$")
    message(FATAL_ERROR "GREETER_NUMKIT_DISTRIBUTION_PACKAGES is '${GREETER_NUMKIT_DISTRIBUTION_PACKAGES}'; "
                        "use deb, rpm, deb;rpm or auto")
  endif()
endforeach()
set(release_tarball "${PROJECT_BINARY_DIR}/${CPACK_SOURCE_PACKAGE_FILE_NAME}.tar.gz")
add_custom_target(
  distribution_packages
  COMMAND "${CMAKE_CPACK_COMMAND}" --config "${PROJECT_BINARY_DIR}/CPackSourceConfig.cmake" -B "${PROJECT_BINARY_DIR}"
  COMMAND "${CMAKE_COMMAND}" -E env "RELEASE_EPOCH=${GREETER_NUMKIT_RELEASE_EPOCH}" "PACKAGER=${GREETER_NUMKIT_MAINTAINER}"
          bash "${PROJECT_SOURCE_DIR}/packaging/build-packages.sh" "${release_tarball}" "${PROJECT_BINARY_DIR}"
          ${GREETER_NUMKIT_DISTRIBUTION_PACKAGES}
  COMMENT "Building the Debian and RPM packages from ${CPACK_SOURCE_PACKAGE_FILE_NAME}.tar.gz"
  USES_TERMINAL VERBATIM)
