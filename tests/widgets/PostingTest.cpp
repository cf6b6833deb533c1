// Posting to the UI thread (support/PostingScript.h) over the in-memory backend: the
// core's normal loop, woken by the backend's wake(), ended by quit().
#include "platform/headless/MemoryBackend.h"
#include "support/PostingScript.h"
#include "widgets/Application.h"
#include "widgets/WindowCore.h"

#include "foundation/Diagnostics.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

class PostingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = Tavo::setDiagnosticSink([](Tavo::DiagnosticStream, std::string_view) {});
    }
    void TearDown() override { Tavo::setDiagnosticSink(m_previous); }

    Tavo::DiagnosticSink m_previous;
};

} // namespace

TEST_F(PostingTest, HundredThousandCallablesFromEightThreadsRunOnceInOrderWhileTheWindowRepaints)
{
    Tavo::headless::MemoryBackend backend;
    Tavo::WindowSystem system(backend);
    posting::Repainter window;
    window.setNewSize(120, 80);
    ASSERT_NE(window.host(), nullptr);
    window.start();
    posting::Record record;
    posting::Posters posters(
        record, window, [](std::function<void()> f) { return Tavo::Application::post(std::move(f)); },
        [&system] { system.quit(); });
    system.normalLoop();
    posters.join();
    posting::expectAllRanOnceInOrder(record);
    // quit() ended the loop; the window is still open.
    EXPECT_TRUE(system.hasOpenWindows());
}

TEST_F(PostingTest, AWaitingLoopWakesForAPostFromAnotherThread)
{
    Tavo::headless::MemoryBackend backend;
    Tavo::WindowSystem system(backend);
    posting::Repainter window;
    window.setNewSize(40, 40);
    // No timer runs: without the wake-up the loop would sleep for ever.
    bool ran = false;
    std::thread poster([&] { Tavo::Application::post([&] { ran = true; system.quit(); }); });
    system.normalLoop();
    poster.join();
    EXPECT_TRUE(ran);
}

TEST_F(PostingTest, APostWithNoWindowSystemIsDroppedAndOneLeftQueuedNeverRuns)
{
    bool ran = false;
    {
        Tavo::headless::MemoryBackend backend;
        Tavo::WindowSystem system(backend);
        EXPECT_TRUE(Tavo::Application::post([&] { ran = true; }));
        // The window system goes before its loop ran the callable.
    }
    EXPECT_FALSE(Tavo::Application::post([&] { ran = true; }));
    std::thread late([&] { EXPECT_FALSE(Tavo::Application::post([&] { ran = true; })); });
    late.join();
    EXPECT_FALSE(ran);
}

TEST_F(PostingTest, ACallableThatPostsRunsItsOwnAtTheNextPass)
{
    Tavo::headless::MemoryBackend backend;
    Tavo::WindowSystem system(backend);
    posting::Repainter window;
    window.setNewSize(40, 40);
    std::vector<int> order;
    Tavo::Application::post([&] {
        order.push_back(1);
        Tavo::Application::post([&] {
            order.push_back(3);
            system.quit();
        });
        order.push_back(2);
    });
    system.normalLoop();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}
