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

void TimerQueue::kill(unsigned long id)
{
    std::erase_if(m_timers, [id](Entry const& e) { return e.id == id; });
}

bool TimerQueue::isRunning(unsigned long id) const
{
    return std::any_of(m_timers.begin(), m_timers.end(), [id](Entry const& e) { return e.id == id; });
}

std::optional<TimerQueue::Clock::time_point> TimerQueue::nextDeadline() const
{
    if (m_timers.empty())
        return std::nullopt;
    auto const earliest = std::min_element(m_timers.begin(), m_timers.end(),
        [](Entry const& a, Entry const& b) { return a.deadline < b.deadline; });
    return earliest->deadline;
}

std::vector<unsigned long> TimerQueue::takeDue(Clock::time_point now)
{
    std::vector<Entry*> due;
    for (Entry& e : m_timers) {
        if (e.deadline <= now)
            due.push_back(&e);
    }
    std::stable_sort(due.begin(), due.end(), [](Entry const* a, Entry const* b) { return a->deadline < b->deadline; });

    std::vector<unsigned long> ids;
    ids.reserve(due.size());
    for (Entry* e : due) {
        ids.push_back(e->id);
        // Ticks missed while the loop was busy are not made up in a burst.
        e->deadline += e->interval;
        if (e->deadline <= now)
            e->deadline = now + e->interval;
    }
    return ids;
}

} // namespace Tavo
