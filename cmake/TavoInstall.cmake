# Installs the library, its headers, a CMake package (find_package(Tavo CONFIG)) and a
# pkg-config file (tavo.pc).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS toolkit EXPORT TavoTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tavo)
# The public header tree only (toolkit/PublicHeaders.cmake), Tavo.h at its root.
foreach(header source IN ZIP_LISTS TAVO_PUBLIC_HEADERS TAVO_PUBLIC_HEADER_SOURCES)
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES ${source} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tavo/${folder})
endforeach()
install(EXPORT TavoTargets NAMESPACE Tavo:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tavo)
if(TAVO_PLATFORM STREQUAL "win32" AND CMAKE_CROSSCOMPILING)
    # The cross-compilers, for an outside project to build with (TavoToolchain.cmake).
    install(FILES cmake/mingw-w64-x86_64.cmake cmake/TavoToolchain.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tavo)
endif()

configure_package_config_file(cmake/TavoConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/TavoConfig.cmake
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tavo)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/TavoConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/TavoConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/TavoConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tavo)

list(JOIN TAVO_PKGCONFIG_REQUIRES " " TAVO_PC_REQUIRES_PRIVATE)
list(JOIN TAVO_PKGCONFIG_LIBS " " TAVO_PC_LIBS_PRIVATE)
configure_file(cmake/tavo.pc.in ${CMAKE_CURRENT_BINARY_DIR}/tavo.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tavo.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
