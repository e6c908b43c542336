include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# What each component says it is: numkit's pkg-config file and the distributions' recipes.
set(greeter_summary "Prints hello world")
set(greeter_description "greeter writes hello world and a line feed to standard output and exits 0.\nIt is statically linked and needs no shared library.")
set(numkit_summary "Integer functions with 32-bit wrapping arithmetic, as one object file")
set(numkit_description "numkit.o and numkit.h: four functions and two data items with C linkage,\nneeding no library at all, with a pkg-config file and a CMake package.")

# What each component installs from the build, checked before anything is installed: an install
# that stops half-way, on a file never built, leaves a tree that holds only part of it.
foreach(built IN ITEMS "greeter:$<TARGET_FILE:greeter>" "numkit:${NUMKIT_OBJECT_FILE}")
  string(REGEX REPLACE ":.*" "" component "${built}")
  string(REGEX REPLACE "^[a-z]+:" "" file "${built}")
  install(CODE "if(NOT EXISTS [[${file}]])
  message(FATAL_ERROR [[${file} is not built: build the ${component} target (or cmake --build with no target) first]])
endif()" COMPONENT ${component})
endforeach()
install(TARGETS greeter RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT greeter)
install(FILES "${GREETER_MAN_PAGE}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT greeter)
install(FILES "${NUMKIT_MAN_PAGE}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man3" COMPONENT numkit)
# The licence with each component, in the documentation folder; a distribution's recipe that
# places it as that distribution does (a copyright file, a folder of licences) leaves it out.
option(GREETER_NUMKIT_INSTALL_LICENSE "Install LICENSE with each component, in the documentation folder" ON)
if(GREETER_NUMKIT_INSTALL_LICENSE)
  install(FILES LICENSE DESTINATION "${CMAKE_INSTALL_DOCDIR}" COMPONENT greeter)
  install(FILES LICENSE DESTINATION "${CMAKE_INSTALL_DOCDIR}" COMPONENT numkit)
endif()

write_basic_package_version_file(numkitConfigVersion.cmake COMPATIBILITY SameMajorVersion)

# numkit's files, the numkit component.
set(NUMKIT_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
set(NUMKIT_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
set(generated "${PROJECT_BINARY_DIR}/install-files/numkit")

# numkit.o is installed as a file, never stripped: its symbol table is its interface.
install(FILES numkit/numkit.h DESTINATION "${NUMKIT_INCLUDEDIR}" COMPONENT numkit)
install(FILES "${NUMKIT_OBJECT_FILE}" DESTINATION "${NUMKIT_LIBDIR}" COMPONENT numkit)

# pkg-config: paths from the .pc file's own folder, so the tree can be moved; or, for packages
# that install at a fixed prefix, the prefix the install is given (DESTDIR aside), so that
# pkg-config can leave out the system's own include folder (-I/usr/include), which it knows
# only by that name.
option(GREETER_NUMKIT_RELOCATABLE "numkit.pc finds its prefix from where it lies (OFF: names the install's prefix)" ON)
if(GREETER_NUMKIT_RELOCATABLE)
  file(RELATIVE_PATH NUMKIT_PC_PREFIX "/prefix/${NUMKIT_LIBDIR}/pkgconfig" "/prefix")
  string(REGEX REPLACE "/$" "" NUMKIT_PC_PREFIX "\${pcfiledir}/${NUMKIT_PC_PREFIX}")
  configure_file(cmake/numkit.pc.in "${generated}/numkit.pc" @ONLY)
  install(FILES "${generated}/numkit.pc" DESTINATION "${NUMKIT_LIBDIR}/pkgconfig" COMPONENT numkit)
else()
  set(NUMKIT_PC_PREFIX "@NUMKIT_INSTALL_PREFIX@")
  configure_file(cmake/numkit.pc.in "${generated}/numkit.pc.in" @ONLY)
  install(CODE "file(READ [[${generated}/numkit.pc.in]] pc)
string(REPLACE [[@NUMKIT_INSTALL_PREFIX@]] \"\${CMAKE_INSTALL_PREFIX}\" pc \"\${pc}\")
file(WRITE [[${generated}/installed/numkit.pc]] \"\${pc}\")
file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${NUMKIT_LIBDIR}/pkgconfig\" TYPE FILE FILES [[${generated}/installed/numkit.pc]])"
          COMPONENT numkit)
endif()

# CMake package: @PACKAGE_INIT@ finds the prefix from the config file's own folder.
configure_package_config_file(cmake/numkit-config.cmake.in "${generated}/numkitConfig.cmake"
                              INSTALL_DESTINATION "${NUMKIT_LIBDIR}/cmake/numkit"
                              PATH_VARS NUMKIT_INCLUDEDIR NUMKIT_LIBDIR)
install(FILES "${generated}/numkitConfig.cmake" "${PROJECT_BINARY_DIR}/numkitConfigVersion.cmake"
        DESTINATION "${NUMKIT_LIBDIR}/cmake/numkit" COMPONENT numkit)
