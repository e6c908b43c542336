# The debian/ folder that Debian's own tools build the Debian packages from: packaging/debian,
# and what configure makes from templates/debian, the release record and the list of what the
# build needs, which an unpacked source tarball's packaging/debian holds as its configure made it.
set(debian_files "${PROJECT_BINARY_DIR}/debian")
set(debian_templates "${CMAKE_CURRENT_LIST_DIR}/templates/debian")
set(debian_made changelog control copyright source/lintian-overrides watch upstream/metadata)

# copyright, in Debian's machine-readable format, with LICENSE's text as its licence paragraph.
file(READ LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" _ "${licence}")
set(DEBIAN_COPYRIGHT_HOLDER "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*\n(Permission)" "\\1" licence "${licence}")
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " DEBIAN_LICENSE_TEXT " ${licence}")
configure_file("${debian_templates}/copyright.in" "${debian_files}/copyright" @ONLY)

# changelog: CHANGELOG's entries in Debian's format, each dated its release day, each the
# release's Debian revision (release.cmake).
set(debian_changelog "")
foreach(release IN LISTS GREETER_NUMKIT_RELEASES)
  # The release's instant, that day's midnight UTC, as Debian's changelog writes it.
  release_date(${release} "%a, %d %b %Y %H:%M:%S +0000" date)
  if(debian_changelog)
    string(APPEND debian_changelog "\n")
  endif()
  string(APPEND debian_changelog "greeter-numkit (${release}-${PACKAGE_REVISION}) unstable; urgency=medium\n\n"
                "${GREETER_NUMKIT_RELEASE_${release}_TEXT}\n -- ${GREETER_NUMKIT_MAINTAINER}  ${date}\n")
endforeach()
file(CONFIGURE OUTPUT "${debian_files}/changelog" CONTENT "${debian_changelog}" @ONLY)

# The rest of the debian/ folder that dpkg-buildpackage builds from, which the source tarball
# holds as packaging/debian: control, with each package's summary and description, and
# packaging/debian's own files.
foreach(package IN ITEMS greeter numkit)
  string(TOUPPER "${package}" name)
  string(REPLACE "\n" "\n " DEBIAN_${name}_DESCRIPTION "${${package}_summary}\n${${package}_description}")
endforeach()
# Build-Depends from the list of what the build and the tests need: the tests' marked
# <!nocheck>, and never the Essential and build-essential packages, which every Debian build
# has and which Debian's policy leaves unnamed.
set(debian_build_essential binutils build-essential dpkg dpkg-dev gcc g++ make)
set(DEBIAN_BUILD_DEPENDS "debhelper-compat (= 13)")
foreach(who IN ITEMS build+musl tests)
  string(REPLACE "+" ";" who "${who}")
  dependencies(debian "${who}" packages)
  list(REMOVE_ITEM packages ${debian_build_essential})
  foreach(package IN LISTS packages)
    string(REGEX REPLACE ":(.*)" " (>= \\1)" package "${package}")
    if(who STREQUAL tests)
      string(APPEND package " <!nocheck>")
    endif()
    string(APPEND DEBIAN_BUILD_DEPENDS ",\n ${package}")
  endforeach()
endforeach()
# The project's home, and the overrides that say why lintian's other questions about it go
# unanswered.
set(DEBIAN_HOMEPAGE_FIELD "")
set(DEBIAN_HOMEPAGE_OVERRIDES "")
file(REMOVE_RECURSE "${debian_files}/watch" "${debian_files}/upstream")
if(GREETER_NUMKIT_HOMEPAGE)
  set(DEBIAN_HOMEPAGE_FIELD "\nHomepage: ${GREETER_NUMKIT_HOMEPAGE}")
  file(WRITE "${debian_files}/watch" "version=4\n${GREETER_NUMKIT_HOMEPAGE_BASE}/ greeter-numkit-@ANY_VERSION@@ARCHIVE_EXT@\n")
  file(WRITE "${debian_files}/upstream/metadata" "Documentation: ${GREETER_NUMKIT_HOMEPAGE}\n")
  set(DEBIAN_HOMEPAGE_OVERRIDES "# The project names its home alone, no repository or bug tracker apart from it.
upstream-metadata-missing-repository
upstream-metadata-missing-bug-tracking
# Its release tarballs come unsigned.
debian-watch-does-not-check-openpgp-signature
")
else()
  set(DEBIAN_HOMEPAGE_OVERRIDES "# Configured without GREETER_NUMKIT_HOMEPAGE: no home to name, watch or describe.
no-homepage-field
debian-watch-file-is-missing
upstream-metadata-file-is-missing
")
endif()
configure_file("${debian_templates}/source/lintian-overrides.in" "${debian_files}/source/lintian-overrides" @ONLY)
configure_file("${debian_templates}/control.in" "${debian_files}/control" @ONLY)
file(GLOB_RECURSE recipe_files RELATIVE "${CMAKE_CURRENT_LIST_DIR}/debian" "${CMAKE_CURRENT_LIST_DIR}/debian/*")
list(REMOVE_ITEM recipe_files ${debian_made})
foreach(file IN LISTS recipe_files)
  configure_file("${CMAKE_CURRENT_LIST_DIR}/debian/${file}" "${debian_files}/${file}" COPYONLY)
endforeach()
