// Posting to the UI thread (support/PostingScript.h) on the wayland backend: a window
// under weston (nested on Xvfb), exec() woken through the backend's pipe and ended by
// quit() with status 0.
#include "WestonDisplay.h"

#include "foundation/Diagnostics.h"
#include "support/PostingScript.h"
#include "widgets/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

TEST(Posting, WaylandHundredThousandCallablesFromEightThreadsWhileTheWindowRepaints)
{
    test::WestonOptions options;
    options.width = 640;
    options.height = 480;
    options.desktop = true;
    test::WestonDisplay weston(options);
    ASSERT_EQ(weston.failure(), "");
    for (auto const& [name, value] : weston.environment())
        setenv(name.c_str(), value->c_str(), 1);
    setenv("TAVO_PLATFORM", "wayland", 1);
    Tavo::DiagnosticSink const previous = Tavo::setDiagnosticSink([](Tavo::DiagnosticStream, std::string_view) {});
    {
        Tavo::Application application;
        posting::expectPostingThroughExec(application);
    }
    Tavo::setDiagnosticSink(previous);
}
