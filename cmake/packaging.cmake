# Release packages from the install rules: the `package` target makes one tarball of the
# install tree, a Debian package and an RPM package each for greeter and for numkit's files
# (numkit-dev, numkit-devel; the RPM ones where rpmbuild is found); `package_source` makes
# one tarball of the sources.
set(CPACK_PACKAGE_NAME greeter-numkit)
set(CPACK_PACKAGE_VENDOR "greeter and numkit developers")
set(GREETER_NUMKIT_MAINTAINER "greeter and numkit developers <maintainers@greeter-numkit.invalid>"
    CACHE STRING "Maintainer named in the Debian packages, and packager in the RPM ones")
set(CPACK_PACKAGE_CONTACT "${GREETER_NUMKIT_MAINTAINER}")
# The project's home, where its release tarballs lie, which the recipes and packages name where
# it is set (Homepage, debian/watch and debian/upstream/metadata; URL and Source0; url and
# source). Unset, as no home is known to the build, they leave those fields out, and say so to
# lintian and rpmlint where these ask for them.
set(GREETER_NUMKIT_HOMEPAGE "" CACHE STRING "The project's home page, where its release tarballs lie")
if(GREETER_NUMKIT_HOMEPAGE)
  string(REGEX REPLACE "/+$" "" GREETER_NUMKIT_HOMEPAGE_BASE "${GREETER_NUMKIT_HOMEPAGE}")
  set(CPACK_PACKAGE_HOMEPAGE_URL "${GREETER_NUMKIT_HOMEPAGE}")
endif()
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-Linux-x86_64")
set(CPACK_GENERATOR TGZ DEB)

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

# FILE compressed into the build's gz/ folder as Debian and Fedora ship it: -n keeps the name
# and time out of the gzip header. Sets RESULT to the compressed file, which package_files makes.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
function(compressed_for_packages file result)
  get_filename_component(name "${file}" NAME)
  set(compressed "${PROJECT_BINARY_DIR}/gz/${name}.gz")
  add_custom_command(OUTPUT "${compressed}" COMMAND "${CMAKE_COMMAND}" -E copy "${file}" "${PROJECT_BINARY_DIR}/gz/${name}"
                     COMMAND "${GZIP_EXECUTABLE}" -9nf "${PROJECT_BINARY_DIR}/gz/${name}" DEPENDS "${file}" VERBATIM)
  set_property(GLOBAL APPEND PROPERTY GREETER_NUMKIT_PACKAGE_FILES "${compressed}")
  set(${result} "${compressed}" PARENT_SCOPE)
endfunction()
# The man pages, for both packagings.
compressed_for_packages("${GREETER_MAN_PAGE}" greeter_man_page_gz)
compressed_for_packages("${NUMKIT_MAN_PAGE}" numkit_man_page_gz)

include(cmake/dependencies.cmake)
include(cmake/debian.cmake)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL debian_greeter debian_numkit)
# Each description's first line is the package's summary.
set(CPACK_COMPONENT_DEBIAN_GREETER_DESCRIPTION "${greeter_summary}\n${greeter_description}")
set(CPACK_COMPONENT_DEBIAN_NUMKIT_DESCRIPTION "${numkit_summary}\n${numkit_description}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SOURCE greeter-numkit)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_DEBIAN_GREETER_PACKAGE_NAME greeter)
set(CPACK_DEBIAN_DEBIAN_GREETER_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_DEBIAN_NUMKIT_PACKAGE_NAME numkit-dev)
set(CPACK_DEBIAN_DEBIAN_NUMKIT_PACKAGE_SECTION libdevel)
# numkit-dev's files lie in the multiarch folder, or are the same on every architecture
# (header, man page, documentation), so it installs beside itself for other architectures;
# greeter serves any architecture's programs. normalise-packages.cmake writes the field.
set(CPACK_GREETER_NUMKIT_MULTI_ARCH_greeter foreign)
set(CPACK_GREETER_NUMKIT_MULTI_ARCH_numkit-dev same)
# Nothing to depend on: greeter is static and numkit.o needs no library.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "")

# RPM packages where rpmbuild is there to make them; the others are made either way.
include(cmake/rpm.cmake)
find_program(RPMBUILD_EXECUTABLE rpmbuild)
if(RPMBUILD_EXECUTABLE)
  list(APPEND CPACK_GENERATOR RPM)
else()
  set(CPACK_GREETER_NUMKIT_RPM_SKIPPED "rpmbuild was not found when this build was configured (Debian: rpm; Fedora: rpm-build)")
  message(STATUS "package: no RPM packages: ${CPACK_GREETER_NUMKIT_RPM_SKIPPED}")
endif()

include(cmake/arch.cmake)
# Each recipe, and where the source tarball holds it: beside its templates, the Debian one in
# packaging/debian, not debian/ at the top, since Debian's own debian/ replaces an upstream one.
set(CPACK_GREETER_NUMKIT_RECIPES "${PROJECT_BINARY_DIR}/debian" packaging/debian "${PROJECT_BINARY_DIR}/arch/PKGBUILD"
                                 packaging/arch/PKGBUILD "${PROJECT_BINARY_DIR}/rpm/greeter-numkit.spec"
                                 packaging/fedora/greeter-numkit.spec)

set(CPACK_GREETER_NUMKIT_ARCH_PKGBUILD "${PROJECT_BINARY_DIR}/arch/PKGBUILD")

get_property(package_files GLOBAL PROPERTY GREETER_NUMKIT_PACKAGE_FILES)
add_custom_target(package_files ALL DEPENDS ${package_files})

set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/pack-settings.cmake")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/normalise-packages.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/normalise-packages.cmake")
set(CPACK_GREETER_NUMKIT_AR "${CMAKE_AR}")
set(CPACK_GREETER_NUMKIT_NM "${CMAKE_NM}")

include(CPack)
