# The Wayland backend of the linux build: the client library, libxkbcommon for the
# keyboard, the cursor library, EGL for OpenGL windows, and the protocol code wayland-scanner generates from
# the protocol descriptions wayland-protocols installs. Included from
# toolkit/CMakeLists.txt, where `toolkit` exists.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TAVO_WAYLAND REQUIRED IMPORTED_TARGET GLOBAL wayland-client wayland-cursor wayland-egl egl xkbcommon)
pkg_check_modules(TAVO_WAYLAND_PROTOCOLS REQUIRED wayland-protocols)
pkg_get_variable(TAVO_WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
find_program(TAVO_WAYLAND_SCANNER wayland-scanner REQUIRED)

set(wayland_generated ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
file(MAKE_DIRECTORY ${wayland_generated})
set(wayland_protocols
    stable/xdg-shell/xdg-shell.xml
    unstable/xdg-decoration/xdg-decoration-unstable-v1.xml
    unstable/primary-selection/primary-selection-unstable-v1.xml)
set(wayland_protocol_sources "")
foreach(protocol IN LISTS wayland_protocols)
    get_filename_component(name ${protocol} NAME_WE)
    set(xml ${TAVO_WAYLAND_PROTOCOLS_DIR}/${protocol})
    add_custom_command(
        OUTPUT ${wayland_generated}/${name}-client.h ${wayland_generated}/${name}.c
        COMMAND ${TAVO_WAYLAND_SCANNER} client-header ${xml} ${wayland_generated}/${name}-client.h
        COMMAND ${TAVO_WAYLAND_SCANNER} private-code ${xml} ${wayland_generated}/${name}.c
        DEPENDS ${xml}
        COMMENT "Generating the Wayland protocol code of ${name}"
        VERBATIM)
    list(APPEND wayland_protocol_sources ${wayland_generated}/${name}.c ${wayland_generated}/${name}-client.h)
endforeach()
# Generated code: the project's warning flags are not its authors'.
set_source_files_properties(${wayland_protocol_sources} PROPERTIES COMPILE_OPTIONS "-w")
target_sources(toolkit PRIVATE ${wayland_protocol_sources})
target_include_directories(toolkit PRIVATE $<BUILD_INTERFACE:${wayland_generated}>)
target_link_libraries(toolkit PUBLIC PkgConfig::TAVO_WAYLAND)
list(APPEND pc_requires wayland-client wayland-cursor wayland-egl egl xkbcommon)
