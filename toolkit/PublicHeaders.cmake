# The public face of the toolkit: the headers a program may include, one tree with
# Tavo.h at its root. Every header of a subsystem folder is public unless it is named
# in tavo_private_headers below. The platform folders are private, except the build's
# public/TavoPlatform.h (at the root of the tree) and the platform headers it includes
# (at their own paths). A public header includes public headers only: the
# install_consumers test compiles each installed header alone in an outside project.
#
# The tree is staged in the build folder as forwarding headers, so that the programs
# built here against `toolkit` (the examples) see exactly what an installation holds.
#
# Sets TAVO_PUBLIC_INCLUDE_DIR (the staged tree), TAVO_PUBLIC_HEADERS (paths inside
# the tree), TAVO_PUBLIC_HEADER_SOURCES (the file each comes from, in the same order)
# and tavo_internal_include_dirs (what the library's own code searches).

# Implementation headers: the window core and its parts, the in-memory window over it
# (the headless backend's window, for tests), the scale a backend picks, and the
# helpers behind the painter, the PNG inflater, the HTTP client and the text codecs.
set(tavo_private_headers
    common/Placeholders.h
    foundation/Unicode.h
    net/ChunkedReceive.h
    net/HttpResponseFraming.h
    paint/Inflate.h
    paint/PainterScale.h
    paint/PixelRows.h
    widgets/DirtyRegion.h
    widgets/HeadlessWindow.h
    widgets/PostQueue.h
    widgets/Prefetch.h
    widgets/TargetScale.h
    widgets/TimerQueue.h
    widgets/WindowCore.h)

set(tavo_internal_include_dirs
    ${CMAKE_CURRENT_SOURCE_DIR}/include
    ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/${TAVO_PLATFORM}/public
    ${CMAKE_CURRENT_SOURCE_DIR}/src)

set(platform_public ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/${TAVO_PLATFORM}/public/TavoPlatform.h)
set(TAVO_PUBLIC_HEADERS Tavo.h TavoPlatform.h)
set(TAVO_PUBLIC_HEADER_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/include/Tavo.h ${platform_public})
foreach(subsystem IN LISTS TAVO_SUBSYSTEMS)
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/src
        ${CMAKE_CURRENT_SOURCE_DIR}/src/${subsystem}/*.h)
    list(SORT headers)
    foreach(header IN LISTS headers)
        if(NOT header IN_LIST tavo_private_headers)
            list(APPEND TAVO_PUBLIC_HEADERS ${header})
            list(APPEND TAVO_PUBLIC_HEADER_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/${header})
        endif()
    endforeach()
endforeach()
# The platform headers TavoPlatform.h names (Windows: the NativeWindow widget).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${platform_public})
file(STRINGS ${platform_public} platform_includes REGEX "^#include \"platform/")
foreach(line IN LISTS platform_includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
    list(APPEND TAVO_PUBLIC_HEADERS ${header})
    list(APPEND TAVO_PUBLIC_HEADER_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/${header})
endforeach()

# The staged tree: one forwarding header per public header; nothing else stays in it.
set(TAVO_PUBLIC_INCLUDE_DIR ${CMAKE_CURRENT_BINARY_DIR}/include/tavo)
foreach(header source IN ZIP_LISTS TAVO_PUBLIC_HEADERS TAVO_PUBLIC_HEADER_SOURCES)
    file(CONFIGURE OUTPUT ${TAVO_PUBLIC_INCLUDE_DIR}/${header}
        CONTENT "#pragma once\n#include \"${source}\"\n" @ONLY)
endforeach()
file(GLOB_RECURSE staged RELATIVE ${TAVO_PUBLIC_INCLUDE_DIR} ${TAVO_PUBLIC_INCLUDE_DIR}/*)
foreach(header IN LISTS staged)
    if(NOT header IN_LIST TAVO_PUBLIC_HEADERS)
        file(REMOVE ${TAVO_PUBLIC_INCLUDE_DIR}/${header})
    endif()
endforeach()
