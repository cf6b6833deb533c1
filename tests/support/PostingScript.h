#pragma once
// Posting from threads, the same script on every backend: a window that repaints on a
// timer, 8 threads that post 12,500 numbered callables each (100,000 in all) while it
// does, and the loop ended by quit() from the callable that completes the set. Each
// backend's test supplies the loop (exec() of its Application, or the core's loop)
// and the quit; the checks are the same everywhere: every callable ran exactly once,
// on the UI thread, in the order its thread posted them, and the window kept painting.

#include "paint/Painter.h"
#include "widgets/Application.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace posting {

inline constexpr int c_threads = 8;
inline constexpr int c_perThread = 12500;

// Repaints itself on a 1 ms timer, counting the paints.
class Repainter : public Tavo::Widget
{
public:
    Repainter() : Widget(nullptr, "Tavo posting", Tavo::LayoutHorizontal, 0, 0, 10, 10) {}
    void start() { startTimer(1); }
    void timerEvent(Tavo::TimerEvent&) override { repaint(); }
    void paintEvent(Tavo::PaintEvent&) override
    {
        int const n = ++paints;
        Tavo::Painter painter(this);
        painter.setBrush(0xFF000000u | (std::uint32_t(n) * 2654435761u & 0xFFFFFFu));
        painter.drawRectangle(0, 0, width(), height(), false);
    }
    // Read by the posting threads to pace themselves.
    std::atomic<int> paints{0};
};

// What the callables saw, touched on the UI thread only.
struct Record
{
    std::vector<std::vector<int>> order = std::vector<std::vector<int>>(c_threads);
    int total = 0;
    int offThread = 0;
    int paintsWhenFirstRan = -1;
    int paintsAtLast = -1;
};

// Starts the threads; `post` posts a callable from any thread, `quit` ends the loop
// (called on the UI thread). Each thread posts half of its callables, waits until the
// window has painted twice more, then posts the rest: the first half has run by then,
// so frames come between the first callable and the last. Join the threads with
// join() after the loop has ended.
class Posters
{
public:
    Posters(Record& record, Repainter& window, std::function<bool(std::function<void()>)> post,
        std::function<void()> quit)
    {
        std::thread::id const ui = std::this_thread::get_id();
        for (int t = 0; t < c_threads; ++t) {
            m_threads.emplace_back([&record, &window, post, quit, ui, t] {
                for (int i = 0; i < c_perThread; ++i) {
                    if (i == c_perThread / 2) {
                        // Bounded: a window that stopped painting fails the checks, not the
                        // run.
                        int const seen = window.paints.load();
                        auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                        while (window.paints.load() < seen + 2 && std::chrono::steady_clock::now() < end)
                            std::this_thread::yield();
                    }
                    post([&record, &window, quit, ui, t, i] {
                        if (std::this_thread::get_id() != ui)
                            ++record.offThread;
                        if (record.paintsWhenFirstRan < 0)
                            record.paintsWhenFirstRan = window.paints.load();
                        record.order[std::size_t(t)].push_back(i);
                        if (++record.total == c_threads * c_perThread) {
                            record.paintsAtLast = window.paints.load();
                            quit();
                        }
                    });
                }
            });
        }
    }
    void join()
    {
        for (auto& thread : m_threads)
            thread.join();
    }

private:
    std::vector<std::thread> m_threads;
};

inline void expectAllRanOnceInOrder(Record const& record)
{
    EXPECT_EQ(record.total, c_threads * c_perThread);
    EXPECT_EQ(record.offThread, 0);
    for (int t = 0; t < c_threads; ++t) {
        auto const& seen = record.order[std::size_t(t)];
        ASSERT_EQ(seen.size(), std::size_t(c_perThread)) << "thread " << t;
        for (int i = 0; i < c_perThread; ++i)
            ASSERT_EQ(seen[std::size_t(i)], i) << "thread " << t;
    }
    // The window went on painting while the callables arrived.
    EXPECT_GT(record.paintsAtLast, record.paintsWhenFirstRan);
}

} // namespace posting

namespace posting {

// The whole script over an Application's exec(): a window, the threads, quit() from
// the callable that completes the set, exec()'s status and the checks.
inline void expectPostingThroughExec(Tavo::Application& application)
{
    Repainter window;
    window.setNewSize(160, 100);
    ASSERT_NE(window.host(), nullptr);
    window.start();
    Record record;
    Posters posters(
        record, window, [](std::function<void()> f) { return Tavo::Application::post(std::move(f)); },
        [&application] { application.quit(); });
    EXPECT_EQ(application.exec(), 0);
    posters.join();
    expectAllRanOnceInOrder(record);
}

} // namespace posting
