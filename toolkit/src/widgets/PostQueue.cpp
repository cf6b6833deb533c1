/*
 * Callables collect in a locked list until runPending() swaps the whole list out and runs it on
 * the calling thread. postToApplication() takes the application lock first and the queue's own
 * lock inside it, so the wake callback then runs under both and must not post.
 */
#include "widgets/PostQueue.h"

#include <utility>

namespace Tavo {

namespace {

std::mutex& applicationLock()
{
    static std::mutex lock;
    return lock;
}

PostQueue* s_applicationQueue = nullptr;

} // namespace

PostQueue::PostQueue(std::function<void()> wake) : m_wake(std::move(wake))
{
}

void PostQueue::post(std::function<void()> callable)
{
    if (!callable)
        return;
    std::lock_guard<std::mutex> const guard(m_lock);
    // Taken before the push: three posts ahead of a drain call m_wake once.
    bool const wasEmpty = m_pending.empty();
    m_pending.push_back(std::move(callable));
    if (wasEmpty && m_wake)
        m_wake();
}

std::size_t PostQueue::runPending()
{
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> const guard(m_lock);
        batch.swap(m_pending);
    }
    // Run outside the lock: a callable may post again (or run a loop of its own).
    for (auto& callable : batch)
        callable();
    return batch.size();
}

bool PostQueue::isEmpty() const
{
    std::lock_guard<std::mutex> const guard(m_lock);
    return m_pending.empty();
}

PostQueue* setApplicationQueue(PostQueue* queue)
{
    std::lock_guard<std::mutex> const guard(applicationLock());
    return std::exchange(s_applicationQueue, queue);
}

bool postToApplication(std::function<void()> callable)
{
    // Held through post(), so setApplicationQueue() cannot return while a callable is still
    // entering the old queue.
    std::lock_guard<std::mutex> const guard(applicationLock());
    if (!s_applicationQueue || !callable)
        return false;
    s_applicationQueue->post(std::move(callable));
    return true;
}

} // namespace Tavo
