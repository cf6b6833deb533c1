# The Windows build's tests: GoogleTest built from its sources for the target, and
# every test program run under Wine (scripts/wine-run.sh, the cross-compiling
# emulator), each on a virtual X display of its own, in one Wine prefix inside the
# build folder. A setup fixture makes the prefix and starts its services before the
# first program; a cleanup fixture ends its wineserver after the last.

set(TAVO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian: libgtest-dev)")
if(NOT EXISTS ${TAVO_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${TAVO_GOOGLETEST_SOURCE}: install libgtest-dev")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${TAVO_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# No libpng for the target: golden images are read with the toolkit's decoder.
add_library(tavo_golden INTERFACE)
target_compile_definitions(tavo_golden INTERFACE TAVO_GOLDEN_READ_ONLY)

set(TAVO_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(wine_prefix_script ${PROJECT_SOURCE_DIR}/scripts/wine-prefix.sh)
add_test(NAME wine_prefix_start COMMAND ${wine_prefix_script} start ${TAVO_WINE_PREFIX})
set_tests_properties(wine_prefix_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 120 LABELS wine)
add_test(NAME wine_prefix_stop COMMAND ${wine_prefix_script} stop ${TAVO_WINE_PREFIX})
set_tests_properties(wine_prefix_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60 LABELS wine)

# Runs the whole GoogleTest program `target` as one test under Wine. `exclude` lists
# the cases left out (gtest filter patterns); further arguments are test properties.
function(tavo_add_wine_test target exclude)
    set(arguments "")
    if(exclude)
        list(JOIN exclude ":" filter)
        set(arguments "--gtest_filter=-${filter}")
    endif()
    add_test(NAME ${target} COMMAND ${target} ${arguments})
    set_tests_properties(${target} PROPERTIES
        FIXTURES_REQUIRED wine
        ENVIRONMENT "WINEPREFIX=${TAVO_WINE_PREFIX};HOME=${TAVO_WINE_PREFIX}/home;WINEDEBUG=-all;GTEST_COLOR=no"
        TIMEOUT 300
        ${ARGN})
endfunction()

# Cases left out of this build, each for a reason of the platform, not of the code:
# the same cases run in the native builds.
#
# foundation: which replacement characters invalid UTF-8 becomes is the system
# converter's own choice on Windows (Wine gives two for an encoded surrogate where the
# toolkit's codec gives three); tests/win32 checks that the converter replaces and
# never reports.
# The socket error line's reason comes from errno on POSIX, from WSAGetLastError on
# Windows (tests/win32 checks the Winsock texts).
set(TAVO_EXCLUDED_TESTS_foundation String.InvalidInputIsReplacedNotReported
    Diagnostics.SocketErrorsReachTheSinkInPerrorsFormat)
# paint: the FreeType engine's own properties, which GDI text does not have and is
# not meant to have: fontconfig's face names, pixels compared with a face chosen by
# fontconfig, kerning in measured widths, ink inside advance-width boxes (GDI
# overhangs them by a pixel), the shaping cache that makes drawing allocate nothing
# (GDI makes its font per call), more than two lines (GDI's text area is two lines
# high), anti-aliasing of small sizes (Wine does not smooth them), and the faces
# fontconfig falls back to for other scripts (GDI links fonts as the system does).
# tests/win32 checks GDI text itself.
set(TAVO_EXCLUDED_TESTS_paint
    Scripts.*
    Text.FamiliesResolveToTheInstalledFaces
    Text.MissingFamilyDrawsInTheSubstitute
    Text.KerningIsApplied
    Text.InkLiesInsideTheMeasuredBox
    Text.SteadyStateCaptionAllocatesNothing
    Text.LineBreaksStartANewLine
    Text.BlendsOverTheExistingPixels)
# net: Wine's recv reports a connection the peer reset as the end of the stream, so
# the failed read cannot be provoked under Wine.
set(TAVO_EXCLUDED_TESTS_net SocketFailure.ResetConnectionFailsTheReceive HttpGet.ResetConnectionFailsTheRequest)
# common: the golden images of text in every script hold the faces fontconfig falls
# back to (GDI links its own), and where a caret stands in text of both directions
# follows GDI's reordering, which under Wine does not give the places the FreeType
# engine's case expects; right-to-left text alone is tested here too.
set(TAVO_EXCLUDED_TESTS_common WorldText.GoldenImagesAtScalesOneAndTwo
    LineEditText.InMixedTextTheCaretStepsAcrossBothDirections)
# png: Wine's LoadImage reads a top-down bitmap file as black pixels; tests/win32
# loads bottom-up bitmap files through it.
set(TAVO_EXCLUDED_TESTS_png DrawImageFile.LoadsBitmapFiles)
