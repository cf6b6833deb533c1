#pragma once
// PostQueue: callables handed to the UI thread from any thread. A WindowSystem owns
// one; its loops run what has been posted on every pass, in the order it was posted
// (so the callables of one thread run in that thread's order). The first callable
// put into an empty queue wakes the loop through the backend's wake(); later ones
// find the wake-up on its way, so a burst costs one.
//
// postToApplication() reaches the queue of the window system that exists from any
// thread, under one lock that the window system also takes as it goes: a callable
// posted when none exists (or while it is being destroyed) is dropped.

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace Tavo {

class PostQueue
{
public:
    // `wake` is called (from the posting thread, under the queue's lock) when the
    // queue stops being empty.
    explicit PostQueue(std::function<void()> wake);

    PostQueue(PostQueue const&) = delete;
    PostQueue& operator=(PostQueue const&) = delete;

    void post(std::function<void()> callable);
    // Runs, on the calling thread, every callable posted before the call; those posted
    // meanwhile wait for the next call. The number run.
    std::size_t runPending();
    bool isEmpty() const;

private:
    mutable std::mutex m_lock;
    std::vector<std::function<void()>> m_pending;
    std::function<void()> m_wake;
};

// The queue postToApplication() reaches (null: none); the previous one is returned.
PostQueue* setApplicationQueue(PostQueue* queue);
// Posts to that queue; false (the callable dropped, never run) when there is none.
bool postToApplication(std::function<void()> callable);

} // namespace Tavo
