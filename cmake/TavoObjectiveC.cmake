# The Objective-C run time and the GUI library the cocoa platform layer and objcwrap
# reach by name: AppKit on Apple; on other systems GNUstep's gui and base libraries
# with GCC's libobjc. Defines the interface target tavo_objc_gui.
if(TARGET tavo_objc_gui)
    return()
endif()
add_library(tavo_objc_gui INTERFACE)
if(APPLE)
    set(TAVO_OBJC_GUI_LIBRARIES "-framework AppKit" objc)
    target_link_libraries(tavo_objc_gui INTERFACE ${TAVO_OBJC_GUI_LIBRARIES})
else()
    find_library(TAVO_GNUSTEP_GUI gnustep-gui REQUIRED)
    find_library(TAVO_GNUSTEP_BASE gnustep-base REQUIRED)
    # GCC's libobjc sits in the compiler's own library folder: named plainly. Nothing may reference these libraries by symbol (classes are found by name at
    # run time): without --no-as-needed the linker drops them and every class looks
    # up as nil.
    set(TAVO_OBJC_GUI_LIBRARIES
        -Wl,--push-state,--no-as-needed ${TAVO_GNUSTEP_GUI} ${TAVO_GNUSTEP_BASE} objc -Wl,--pop-state dl)
    target_link_libraries(tavo_objc_gui INTERFACE ${TAVO_OBJC_GUI_LIBRARIES})
endif()

# GNUstep keeps its defaults and user folders where GNUSTEP_CONFIG_FILE says: the
# tests and run-testapp.sh point it at a copy of the system's file whose user folders
# lie in the build folder, so nothing is written to the home folder. The window
# manager decorates windows (GNUstep's default), so an X window is exactly a
# window's content; without one, GNUstep says once per window style on standard
# error that it cannot learn the decorations' sizes.
if(NOT APPLE AND EXISTS /etc/GNUstep/GNUstep.conf)
    set(gnustep_home ${CMAKE_BINARY_DIR}/gnustep-home)
    file(READ /etc/GNUstep/GNUstep.conf gnustep_conf)
    string(REGEX REPLACE "\n(GNUSTEP_USER_[A-Z_]*)=GNUstep/" "\n\\1=${gnustep_home}/GNUstep/" gnustep_conf "${gnustep_conf}")
    string(REGEX REPLACE "\nGNUSTEP_USER_CONFIG_FILE=[^\n]*" "\nGNUSTEP_USER_CONFIG_FILE=${gnustep_home}/GNUstep.conf"
        gnustep_conf "${gnustep_conf}")
    file(WRITE ${gnustep_home}/GNUstep.conf "${gnustep_conf}")
    file(REMOVE ${gnustep_home}/GNUstep/Defaults/NSGlobalDomain.plist)
    set(TAVO_GNUSTEP_CONFIG_FILE ${gnustep_home}/GNUstep.conf CACHE INTERNAL "GNUSTEP_CONFIG_FILE for tests")
endif()
