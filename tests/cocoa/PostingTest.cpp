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
    posting::Repainter window;
    window.setNewSize(160, 100);
    ASSERT_NE(window.host(), nullptr);
    window.start();
    posting::Record record;
    posting::Posters posters(
        record, window, [](std::function<void()> f) { return Tavo::Application::post(std::move(f)); },
        [&application] { application.quit(); });
    EXPECT_EQ(application.exec(), 0);
    posters.join();
    posting::expectAllRanOnceInOrder(record);
}
