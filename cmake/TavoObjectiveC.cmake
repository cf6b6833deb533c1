# The Objective-C run time and the GUI library the cocoa platform layer and objcwrap
# reach by name: AppKit on Apple; on other systems GNUstep's gui and base libraries
# with GCC's libobjc. Defines the interface target tavo_objc_gui.
if(TARGET tavo_objc_gui)
    return()
endif()
add_library(tavo_objc_gui INTERFACE)
if(APPLE)
    target_link_libraries(tavo_objc_gui INTERFACE "-framework AppKit" objc)
else()
    find_library(TAVO_GNUSTEP_GUI gnustep-gui REQUIRED)
    find_library(TAVO_GNUSTEP_BASE gnustep-base REQUIRED)
    # GCC's libobjc sits in the compiler's own library folder: named plainly. Nothing may reference these libraries by symbol (classes are found by name at
    # run time): without --no-as-needed the linker drops them and every class looks
    # up as nil.
    target_link_libraries(tavo_objc_gui INTERFACE
        -Wl,--push-state,--no-as-needed ${TAVO_GNUSTEP_GUI} ${TAVO_GNUSTEP_BASE} objc -Wl,--pop-state dl)
endif()
