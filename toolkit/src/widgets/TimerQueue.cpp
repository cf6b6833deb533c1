/*
 * Keeps repeating timers in one vector that stays sorted by id because start() appends rising ids,
 * which lets find() search by halves. kill() mostly just marks an entry, so isRunning(),
 * nextDeadline() and takeDue() each test the mark. The caller supplies the time, and takeDue()
 * also moves the deadlines on.
 */
#include "widgets/TimerQueue.h"

#include <algorithm>

namespace Tavo {

unsigned long TimerQueue::start(int interval, Clock::time_point now)
{
    Clock::duration const period = std::chrono::milliseconds(std::max(1, interval));
    unsigned long const id = m_nextId++;
    m_timers.push_back({id, period, now + period});
    return id;
}

TimerQueue::Entry* TimerQueue::find(unsigned long id)
{
    auto const at = std::lower_bound(
        m_timers.begin(), m_timers.end(), id, [](Entry const& e, unsigned long wanted) { return e.id < wanted; });
    return at != m_timers.end() && at->id == id ? &*at : nullptr;
}

TimerQueue::Entry const* TimerQueue::find(unsigned long id) const
{
    return const_cast<TimerQueue*>(this)->find(id);
}

void TimerQueue::kill(unsigned long id)
{
    Entry* const entry = find(id);
    if (!entry || entry->killed)
        return;
    entry->killed = true;
    // With 5 entries, two kills only mark (2 and 4 are below 5); the third gives 6 and compacts.
    if (2 * ++m_killed < m_timers.size())
        return;
    std::erase_if(m_timers, [](Entry const& e) { return e.killed; });
    m_killed = 0;
}

bool TimerQueue::isRunning(unsigned long id) const
{
    Entry const* const entry = find(id);
    return entry && !entry->killed;
}

std::optional<TimerQueue::Clock::time_point> TimerQueue::nextDeadline() const
{
    std::optional<Clock::time_point> earliest;
    for (Entry const& e : m_timers) {
        if (!e.killed && (!earliest || e.deadline < *earliest))
            earliest = e.deadline;
    }
    return earliest;
}

std::vector<unsigned long> TimerQueue::takeDue(Clock::time_point now)
{
    // These pointers hold because m_timers neither grows nor shrinks in this method.
    std::vector<Entry*> due;
    for (Entry& e : m_timers) {
        if (!e.killed && e.deadline <= now)
            due.push_back(&e);
    }
    // Stable, so timers with equal deadlines keep id order.
    std::stable_sort(due.begin(), due.end(), [](Entry const* a, Entry const* b) { return a->deadline < b->deadline; });

    std::vector<unsigned long> ids;
    ids.reserve(due.size());
    for (Entry* e : due) {
        ids.push_back(e->id);
        // Ticks missed while the loop was busy are not made up in a burst.
        e->deadline += e->interval;
        // With interval 10, deadline 100 and now 135, 110 is already past, so the next tick is
        // 145.
        if (e->deadline <= now)
            e->deadline = now + e->interval;
    }
    return ids;
}

} // namespace Tavo
