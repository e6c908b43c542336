# The PKGBUILD that Arch's makepkg builds from, filled in from the release record and the list of
# what the build and its tests need.
# makedepends: every build's, and musl, which greeter links; checkdepends: the tests'.
function(arch_depends who result)
  dependencies(arch "${who}" packages)
  list(TRANSFORM packages REPLACE "^(.*):(.*)$" "'\\1>=\\2'")
  list(JOIN packages " " packages)
  set(${result} "${packages}" PARENT_SCOPE)
endfunction()
arch_depends("build;musl" ARCH_MAKEDEPENDS)
arch_depends(tests ARCH_CHECKDEPENDS)
set(ARCH_URL_LINE "# No url: configured without GREETER_NUMKIT_HOMEPAGE, the project names no home.\n")
set(ARCH_SOURCE_BASE "")
if(GREETER_NUMKIT_HOMEPAGE)
  set(ARCH_URL_LINE "url='${GREETER_NUMKIT_HOMEPAGE}'\n")
  set(ARCH_SOURCE_BASE "${GREETER_NUMKIT_HOMEPAGE_BASE}/")
endif()
set(arch_pkgbuild "${PROJECT_BINARY_DIR}/arch/PKGBUILD")
configure_file("${CMAKE_CURRENT_LIST_DIR}/templates/arch/PKGBUILD.in" "${arch_pkgbuild}" @ONLY)
