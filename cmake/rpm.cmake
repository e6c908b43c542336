# The RPM packages' own files, as Fedora lays them out under /usr whatever this build was
# configured for: greeter stripped with its man page compressed, numkit-devel in /usr/lib64,
# each with its licence as %license. Like the Debian packages' they belong to components that
# only cpack installs; the compressed man pages are packaging.cmake's, as the Debian ones are.
install(TARGETS greeter RUNTIME DESTINATION bin COMPONENT rpm_greeter EXCLUDE_FROM_ALL)
install(FILES "${greeter_man_page_gz}" DESTINATION share/man/man1 COMPONENT rpm_greeter EXCLUDE_FROM_ALL)
install(FILES LICENSE DESTINATION share/licenses/greeter COMPONENT rpm_greeter EXCLUDE_FROM_ALL)
install_numkit(lib64 include rpm_numkit EXCLUDE_FROM_ALL)
install(FILES "${numkit_man_page_gz}" DESTINATION share/man/man3 COMPONENT rpm_numkit EXCLUDE_FROM_ALL)
install(FILES LICENSE DESTINATION share/licenses/numkit-devel COMPONENT rpm_numkit EXCLUDE_FROM_ALL)

# CPack writes rpmbuild's input for each component apart, and rpm names each binary package's
# source package after that input: greeter-<version>-1.src.rpm and numkit-devel-<version>-1.src.rpm,
# which are never made. CPack's generated input is kept all the same; a hand-written one for
# both packages would be a second packaging to keep in step with the install rules.
set(CPACK_RPM_COMPONENT_INSTALL ON)
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_ARCHITECTURE x86_64)
# Installed where it says, as Fedora's packages are: not relocatable.
set(CPACK_PACKAGE_RELOCATABLE OFF)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_RPM_GREETER_PACKAGE_NAME greeter)
set(CPACK_RPM_RPM_GREETER_PACKAGE_SUMMARY "${greeter_summary}")
set(CPACK_RPM_RPM_GREETER_PACKAGE_DESCRIPTION "${greeter_description}")
set(CPACK_RPM_RPM_GREETER_PACKAGE_GROUP "Applications/System")
set(CPACK_RPM_RPM_GREETER_USER_FILELIST "%license /usr/share/licenses/greeter/LICENSE")
set(CPACK_RPM_RPM_NUMKIT_PACKAGE_NAME numkit-devel)
set(CPACK_RPM_RPM_NUMKIT_PACKAGE_SUMMARY "${numkit_summary}")
set(CPACK_RPM_RPM_NUMKIT_PACKAGE_DESCRIPTION "${numkit_description}")
set(CPACK_RPM_RPM_NUMKIT_PACKAGE_GROUP "Development/Libraries")
# A static object only, so Fedora's guidelines ask for the -static name too.
set(CPACK_RPM_RPM_NUMKIT_PACKAGE_PROVIDES "numkit-static = ${PROJECT_VERSION}-${CPACK_RPM_PACKAGE_RELEASE}")
set(CPACK_RPM_RPM_NUMKIT_USER_FILELIST "%license /usr/share/licenses/numkit-devel/LICENSE")
# Nothing to require: rpm's scan would add rtld(GNU_HASH) for the static PIE, which has no
# loader, and pkg-config to numkit-devel. What they provide, pkgconfig(numkit) among it, stays.
set(CPACK_RPM_PACKAGE_AUTOREQ no)
set(CPACK_RPM_PACKAGE_AUTOPROV yes)
# Folders the system owns, not these packages.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1 /usr/share/man/man3 /usr/share/licenses
                                                  /usr/lib64/pkgconfig /usr/lib64/cmake)
# The packager is the maintainer; the build-id links under /usr/lib/.build-id are left out,
# since no debug-information package goes with them; and the packages' times and build host
# are the same from every build (the time is SOURCE_DATE_EPOCH, which cpack is given). rpm's
# own stripping and compressing after %install are left out: cpack has stripped greeter and
# the man page comes compressed, and rpm's steps would give the files the build's time.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${GREETER_NUMKIT_MAINTAINER}
%define _build_id_links none
%define __os_install_post %{nil}
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _buildhost greeter-numkit")

# %changelog: CHANGELOG's entries in RPM's format, newest first.
set(rpm_changelog "")
foreach(release IN LISTS GREETER_NUMKIT_RELEASES)
  release_date(${release} "%a %b %d %Y" date)
  string(REGEX REPLACE "(^|\n)  \\* " "\\1- " text "${GREETER_NUMKIT_RELEASE_${release}_TEXT}")
  string(REGEX REPLACE "(^|\n)    " "\\1  " text "${text}")
  if(rpm_changelog)
    string(APPEND rpm_changelog "\n")
  endif()
  string(APPEND rpm_changelog "* ${date} ${GREETER_NUMKIT_MAINTAINER} - ${release}-${CPACK_RPM_PACKAGE_RELEASE}\n${text}")
endforeach()
file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/rpm/changelog" CONTENT "${rpm_changelog}" @ONLY)
set(CPACK_RPM_CHANGELOG_FILE "${PROJECT_BINARY_DIR}/rpm/changelog")

# The RPM spec that Fedora's rpmbuild builds from, with the same summaries, descriptions and changelog.
string(STRIP "${rpm_changelog}" RPM_CHANGELOG)
set(FEDORA_BUILD_REQUIRES "")
foreach(who build tests)
  dependencies(fedora ${who} packages)
  list(TRANSFORM packages REPLACE ":(.*)" " >= \\1")
  list(TRANSFORM packages PREPEND "BuildRequires:  ")
  list(JOIN packages "\n" packages)
  string(APPEND FEDORA_BUILD_REQUIRES "${packages}\n")
endforeach()
string(STRIP "${FEDORA_BUILD_REQUIRES}" FEDORA_BUILD_REQUIRES)
set(FEDORA_URL_LINE "")
set(FEDORA_SOURCE_BASE "")
if(GREETER_NUMKIT_HOMEPAGE)
  set(FEDORA_URL_LINE "URL:            ${GREETER_NUMKIT_HOMEPAGE}\n")
  set(FEDORA_SOURCE_BASE "${GREETER_NUMKIT_HOMEPAGE_BASE}/")
endif()
configure_file(packaging/fedora/greeter-numkit.spec.in "${PROJECT_BINARY_DIR}/rpm/greeter-numkit.spec" @ONLY)
