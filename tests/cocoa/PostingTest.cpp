// Posting to the UI thread (support/PostingScript.h) on the cocoa backend: a window on
// the test's display, exec() (Cocoa's own loop) running what the threads post through
// performSelectorOnMainThread:, ended by quit() with status 0.
#include "CocoaTestSupport.h"

#include "support/PostingScript.h"
#include "widgets/Application.h"

#include <gtest/gtest.h>

TEST(CocoaPosting, HundredThousandCallablesFromEightThreadsWhileTheWindowRepaints)
{
    ASSERT_TRUE(cocoatest::display().isRunning());
    Tavo::Application& application = cocoatest::application();
    posting::expectPostingThroughExec(application);
}
