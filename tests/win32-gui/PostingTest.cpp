// Posting to the UI thread (support/PostingScript.h) on the win32 backend: a window on
// the Wine desktop, exec() woken by a thread message and ended by quit() with status 0.
#include "foundation/Diagnostics.h"
#include "support/PostingScript.h"
#include "widgets/Application.h"

#include <gtest/gtest.h>

#include <string_view>

TEST(Posting, Win32HundredThousandCallablesFromEightThreadsWhileTheWindowRepaints)
{
    Tavo::DiagnosticSink const previous = Tavo::setDiagnosticSink([](Tavo::DiagnosticStream, std::string_view) {});
    Tavo::Application application;
    posting::expectPostingThroughExec(application);
    Tavo::setDiagnosticSink(previous);
}
