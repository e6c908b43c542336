# The PKGBUILD that Arch's makepkg builds from, with the packages' summaries as CPack's have them.
configure_file(packaging/arch/PKGBUILD.in "${PROJECT_BINARY_DIR}/arch/PKGBUILD" @ONLY)
