#pragma once
// A window's timers: ids from 1, never reused; each timer fires every `interval`
// milliseconds until it is killed. The event loop asks for the nearest deadline to
// know how long it may sleep, then for the timers that are due.

#include <chrono>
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
    bool isEmpty() const { return m_timers.empty(); }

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
    };
    std::vector<Entry> m_timers;
    unsigned long m_nextId = 1;
};

} // namespace Tavo
