# The PKGBUILD that Arch's makepkg builds from, with the packages' summaries as CPack's have them.
foreach(who build tests)
  dependencies(arch ${who} packages)
  list(TRANSFORM packages REPLACE "^(.*):(.*)$" "'\\1>=\\2'")
  list(JOIN packages " " arch_${who})
endforeach()
set(ARCH_MAKEDEPENDS "${arch_build}")
set(ARCH_CHECKDEPENDS "${arch_tests}")
configure_file(packaging/arch/PKGBUILD.in "${PROJECT_BINARY_DIR}/arch/PKGBUILD" @ONLY)
