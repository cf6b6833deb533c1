#pragma once
// A window's timers: ids from 1, never reused; each timer fires every `interval`
// milliseconds until it is killed. The event loop asks for the nearest deadline to
// know how long it may sleep, then for the timers that are due.

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

namespace Tavo {

class TimerQueue
{
public:
    using Clock = std::chrono::steady_clock;

    // Starts a timer whose first tick is due `interval` ms after `now` (intervals
    // below 1 ms count as 1 ms). Returns its id.
    unsigned long start(int interval, Clock::time_point now);
    // Stops a timer; unknown or killed ids are ignored.
    void kill(unsigned long id);
    bool isRunning(unsigned long id) const;
    bool isEmpty() const { return m_timers.size() == m_killed; }

    // The earliest deadline, if any timer runs.
    std::optional<Clock::time_point> nextDeadline() const;
    // The ids due at `now`, earliest deadline first, each counted once however many
    // ticks it missed; each is rescheduled one interval after its deadline (or after
    // `now`, when the loop fell behind by more than an interval).
    std::vector<unsigned long> takeDue(Clock::time_point now);

private:
    struct Entry
    {
        unsigned long id;
        Clock::duration interval;
        Clock::time_point deadline;
        bool killed = false;
    };
    // The entry of `id`, or null. Entries are in the order of their ids.
    Entry* find(unsigned long id);
    Entry const* find(unsigned long id) const;

    // In id order. A killed timer's entry stays, marked, until half the entries are
    // killed ones: killing many timers one after another then costs a few passes
    // over the list, not one each.
    std::vector<Entry> m_timers;
    std::size_t m_killed = 0;
    unsigned long m_nextId = 1;
};

} // namespace Tavo
