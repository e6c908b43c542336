include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS greeter RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT greeter)
install(FILES greeter/greeter.1 DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT greeter)

# numkit.o is installed as a file, never stripped: its symbol table is its interface.
install(FILES numkit/numkit.h DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}" COMPONENT numkit)
install(FILES "${NUMKIT_OBJECT_FILE}" DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT numkit)

# pkg-config: paths from the .pc file's own folder, so the tree can be moved.
file(RELATIVE_PATH NUMKIT_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" NUMKIT_PC_TO_PREFIX "${NUMKIT_PC_TO_PREFIX}")
configure_file(cmake/numkit.pc.in numkit.pc @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/numkit.pc" DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig" COMPONENT numkit)

# CMake package: @PACKAGE_INIT@ finds the prefix from the config file's own folder.
set(NUMKIT_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/numkit")
configure_package_config_file(cmake/numkit-config.cmake.in numkitConfig.cmake
                              INSTALL_DESTINATION "${NUMKIT_CMAKE_DIR}"
                              PATH_VARS CMAKE_INSTALL_INCLUDEDIR CMAKE_INSTALL_LIBDIR)
write_basic_package_version_file(numkitConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/numkitConfig.cmake" "${PROJECT_BINARY_DIR}/numkitConfigVersion.cmake"
        DESTINATION "${NUMKIT_CMAKE_DIR}" COMPONENT numkit)
