# The Debian packages' own files, as Debian lays them out under /usr whatever this build was
# configured for: greeter stripped with its man page compressed, numkit-dev in the multiarch
# library folder, each with its copyright file and changelog. They belong to components that
# only cpack installs, so the install tree and the tarball stay as configured. And the debian/
# folder that Debian's own tools build from, with the same copyright file and changelog.
set(debian_multiarch x86_64-linux-gnu)
set(debian_files "${PROJECT_BINARY_DIR}/debian")

# copyright, in Debian's machine-readable format, with LICENSE's text as its licence paragraph.
file(READ LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" _ "${licence}")
set(DEBIAN_COPYRIGHT_HOLDER "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*\n(Permission)" "\\1" licence "${licence}")
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " DEBIAN_LICENSE_TEXT " ${licence}")
configure_file(packaging/debian/copyright.in "${debian_files}/copyright" @ONLY)

# changelog: CHANGELOG's entries in Debian's format, each dated its release day.
set(debian_changelog "")
foreach(release IN LISTS GREETER_NUMKIT_RELEASES)
  release_date(${release} "%a, %d %b %Y %H:%M:%S +0000" date)
  if(debian_changelog)
    string(APPEND debian_changelog "\n")
  endif()
  string(APPEND debian_changelog "greeter-numkit (${release}) unstable; urgency=medium\n\n"
                "${GREETER_NUMKIT_RELEASE_${release}_TEXT}\n -- ${GREETER_NUMKIT_MAINTAINER}  ${date}\n")
endforeach()
file(CONFIGURE OUTPUT "${debian_files}/changelog" CONTENT "${debian_changelog}" @ONLY)

compressed_for_packages("${debian_files}/changelog" debian_changelog_gz)

# The rest of the debian/ folder that dpkg-buildpackage builds from, which the source tarball
# holds at its top: control, with each package's summary and description as CPack's packages
# have them, and packaging/debian's own files.
foreach(package IN ITEMS greeter numkit)
  string(TOUPPER "${package}" name)
  string(REPLACE "\n" "\n " DEBIAN_${name}_DESCRIPTION "${${package}_summary}\n${${package}_description}")
endforeach()
# Build-Depends from the list of what the build and the tests need: the tests' marked
# <!nocheck>, and never the Essential and build-essential packages, which every Debian build
# has and which Debian's policy leaves unnamed.
set(debian_build_essential dpkg dpkg-dev gcc g++ make)
set(DEBIAN_BUILD_DEPENDS "debhelper-compat (= 13)")
foreach(who IN ITEMS build tests)
  dependencies(debian ${who} packages)
  list(REMOVE_ITEM packages ${debian_build_essential})
  foreach(package IN LISTS packages)
    string(REGEX REPLACE ":(.*)" " (>= \\1)" package "${package}")
    if(who STREQUAL tests)
      string(APPEND package " <!nocheck>")
    endif()
    string(APPEND DEBIAN_BUILD_DEPENDS ",\n ${package}")
  endforeach()
endforeach()
configure_file(packaging/debian/control.in "${debian_files}/control" @ONLY)
file(GLOB_RECURSE recipe_files RELATIVE "${PROJECT_SOURCE_DIR}/packaging/debian" packaging/debian/*)
list(FILTER recipe_files EXCLUDE REGEX "\\.in$")
foreach(file IN LISTS recipe_files)
  configure_file("packaging/debian/${file}" "${debian_files}/${file}" COPYONLY)
endforeach()

install(TARGETS greeter RUNTIME DESTINATION bin COMPONENT debian_greeter EXCLUDE_FROM_ALL)
install(FILES "${greeter_man_page_gz}" DESTINATION share/man/man1 COMPONENT debian_greeter EXCLUDE_FROM_ALL)
install(FILES packaging/debian/greeter.lintian-overrides DESTINATION share/lintian/overrides RENAME greeter
        COMPONENT debian_greeter EXCLUDE_FROM_ALL)
install_numkit("lib/${debian_multiarch}" include debian_numkit EXCLUDE_FROM_ALL)
install(FILES "${numkit_man_page_gz}" DESTINATION share/man/man3 COMPONENT debian_numkit EXCLUDE_FROM_ALL)
install(FILES "${debian_files}/copyright" "${debian_changelog_gz}" DESTINATION share/doc/greeter
        COMPONENT debian_greeter EXCLUDE_FROM_ALL)
install(FILES "${debian_files}/copyright" "${debian_changelog_gz}" DESTINATION share/doc/numkit-dev
        COMPONENT debian_numkit EXCLUDE_FROM_ALL)
