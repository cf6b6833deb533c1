// Posting to the UI thread (support/PostingScript.h) on the x11 backend: a window on
// an Xvfb server of this test's own, exec() woken through the backend's pipe and
// ended by quit() with status 0.
#include "foundation/Diagnostics.h"
#include "support/PostingScript.h"
#include "support/XvfbDisplay.h"
#include "widgets/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

TEST(Posting, X11HundredThousandCallablesFromEightThreadsWhileTheWindowRepaints)
{
    test::XvfbDisplay display;
    ASSERT_TRUE(display.isRunning());
    setenv("DISPLAY", display.name().c_str(), 1);
    // The null-parent line of every size request stays out of the report.
    Tavo::DiagnosticSink const previous = Tavo::setDiagnosticSink([](Tavo::DiagnosticStream, std::string_view) {});
    Tavo::Application application;
    posting::expectPostingThroughExec(application);
    Tavo::setDiagnosticSink(previous);
}
