# Release packages from the install rules: `cpack -G TGZ` gives one tarball of the
# install tree, `cpack -G DEB` one Debian package for each component.
set(CPACK_PACKAGE_NAME greeter-numkit)
set(CPACK_PACKAGE_VENDOR "greeter and numkit developers")
set(GREETER_NUMKIT_MAINTAINER "greeter and numkit developers <maintainers@greeter-numkit.invalid>"
    CACHE STRING "Maintainer named in the Debian packages")
set(CPACK_PACKAGE_CONTACT "${GREETER_NUMKIT_MAINTAINER}")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-Linux-x86_64")
set(CPACK_STRIP_FILES "") # greeter ships with its symbols, like the install tree; numkit.o always does

set(CPACK_COMPONENTS_ALL greeter numkit)
# Each description's first line is the package's summary.
set(CPACK_COMPONENT_GREETER_DESCRIPTION
    "Prints hello world\ngreeter writes hello world and a line feed to standard output and exits 0.\nIt is statically linked and needs no shared library.")
set(CPACK_COMPONENT_NUMKIT_DESCRIPTION
    "Integer functions with 32-bit wrapping arithmetic, as one object file\nnumkit.o and numkit.h: four functions and two data items with C linkage,\nneeding no library at all, with a pkg-config file and a CMake package.")

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_GREETER_PACKAGE_NAME greeter)
set(CPACK_DEBIAN_GREETER_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_NUMKIT_PACKAGE_NAME numkit-dev)
set(CPACK_DEBIAN_NUMKIT_PACKAGE_SECTION libdevel)
# Nothing to depend on: greeter is static and numkit.o needs no library.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "")

set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/cpack-options.cmake")

include(CPack)
