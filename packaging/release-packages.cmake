# Release packages: `package` makes one tarball of the install tree; `package_source` one of the
# sources, which holds the distributions' recipes as configure fills them in, and writes the
# PKGBUILD that a release hands Arch beside it (tarballs.cmake packs each); and
# `distribution_packages` the Debian and RPM packages, built from that tarball by those recipes
# (build-packages.sh).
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
set(GREETER_NUMKIT_RELEASE "greeter-numkit-${PROJECT_VERSION}")

include("${CMAKE_CURRENT_LIST_DIR}/dependencies.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/debian.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/fedora.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/arch.cmake")

# What the tarballs' scripts read, and the scripts in the build folder that package and
# package_source run, which a caller may also run with OUT_DIR (and CONFIG) of its own.
set(tarball_settings "set(BUILD_DIR [[${PROJECT_BINARY_DIR}]])\nset(RELEASE_EPOCH ${GREETER_NUMKIT_RELEASE_EPOCH})\n")
set(tarballs "${CMAKE_CURRENT_LIST_DIR}/tarballs.cmake")
# The install tree's numkit.o, checked again as the build checks it, where it can.
set(numkit_promises "")
if(GREETER_NUMKIT_READELF AND GREETER_NUMKIT_OBJDUMP)
  set(numkit_promises "${PROJECT_SOURCE_DIR}/numkit/promises.sh")
endif()
file(WRITE "${PROJECT_BINARY_DIR}/package.cmake"
     "${tarball_settings}set(WHAT install)\nset(TOP ${GREETER_NUMKIT_RELEASE}-Linux-x86_64)\nset(NM [[${CMAKE_NM}]])\n"
     "set(PROMISES [[${numkit_promises}]])\n"
     "set(READELF [[${GREETER_NUMKIT_READELF}]])\nset(OBJDUMP [[${GREETER_NUMKIT_OBJDUMP}]])\n"
     "include([[${tarballs}]])\n")
# Each recipe, and where the source tarball holds it, in the place of its tool: the Debian one
# in packaging/debian, not debian/ at the top, since Debian's own debian/ replaces an upstream one.
set(recipes "${debian_files}" packaging/debian "${fedora_spec}" packaging/fedora/greeter-numkit.spec
            "${arch_pkgbuild}" packaging/arch/PKGBUILD)
file(WRITE "${PROJECT_BINARY_DIR}/package_source.cmake"
     "${tarball_settings}set(WHAT source)\nset(TOP ${GREETER_NUMKIT_RELEASE})\nset(SOURCE_DIR [[${PROJECT_SOURCE_DIR}]])\n"
     "set(RECIPES [[${recipes}]])\nset(PKGBUILD [[${arch_pkgbuild}]])\ninclude([[${tarballs}]])\n")

# CPack's files, which a build folder configured by an earlier release may hold, reserve the
# names of these targets.
file(REMOVE "${PROJECT_BINARY_DIR}/CPackConfig.cmake" "${PROJECT_BINARY_DIR}/CPackSourceConfig.cmake")
add_custom_target(package COMMAND "${CMAKE_COMMAND}" -DCONFIG=$<CONFIG> -P "${PROJECT_BINARY_DIR}/package.cmake"
                  COMMENT "Packing the install tree" VERBATIM)
add_dependencies(package greeter greeter_numkit_object)
add_custom_target(package_source COMMAND "${CMAKE_COMMAND}" -P "${PROJECT_BINARY_DIR}/package_source.cmake"
                  COMMENT "Packing the sources" VERBATIM)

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
# What the target runs is a script in the build folder, which a caller may also run beside a
# build in the same folder: it needs the configure alone. Its words are quoted for the shell.
function(shell_words result)
  set(words "")
  foreach(word IN LISTS ARGN)
    string(REPLACE "'" "'\\''" word "${word}")
    string(APPEND words " '${word}'")
  endforeach()
  string(STRIP "${words}" words)
  set(${result} "${words}" PARENT_SCOPE)
endfunction()
shell_words(make_source "${CMAKE_COMMAND}" -P "${PROJECT_BINARY_DIR}/package_source.cmake")
shell_words(build_packages "${CMAKE_COMMAND}" -E env "PACKAGER=${GREETER_NUMKIT_MAINTAINER}" bash
            "${CMAKE_CURRENT_LIST_DIR}/build-packages.sh" "${PROJECT_BINARY_DIR}/${GREETER_NUMKIT_RELEASE}.tar.gz"
            "${PROJECT_BINARY_DIR}" ${GREETER_NUMKIT_DISTRIBUTION_PACKAGES})
file(WRITE "${PROJECT_BINARY_DIR}/distribution_packages.sh" "set -e\n${make_source}\nexec ${build_packages}\n")
add_custom_target(distribution_packages COMMAND sh "${PROJECT_BINARY_DIR}/distribution_packages.sh"
                  COMMENT "Building the Debian and RPM packages from ${GREETER_NUMKIT_RELEASE}.tar.gz"
                  USES_TERMINAL VERBATIM)
