# What an installation needs besides the targets: headers, the CMake package and zqorm.pc.
# Both package files locate the prefix relative to themselves, so it may be moved.

include(CMakePackageConfigHelpers)

install(DIRECTORY include/zq TYPE INCLUDE)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/zqorm)
install(EXPORT zqorm-targets NAMESPACE zqorm:: DESTINATION ${package_dir})
write_basic_package_version_file(zqorm-config-version.cmake COMPATIBILITY SameMajorVersion)
install(FILES cmake/zqorm-config.cmake
              cmake/ZqormGenerateClasses.cmake
              ${PROJECT_BINARY_DIR}/zqorm-config-version.cmake
        DESTINATION ${package_dir})

foreach(dir IN ITEMS BINDIR INCLUDEDIR)
    file(RELATIVE_PATH pc_to_${dir} ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig
                                    ${CMAKE_INSTALL_FULL_${dir}})
endforeach()
configure_file(cmake/zqorm.pc.in zqorm.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zqorm.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
