#pragma once
// A point in time by which a network call must be done, or none.

#include <chrono>

namespace Tavo::net {

class Deadline
{
public:
    using Clock = std::chrono::steady_clock;

    // `milliseconds` from now; a negative value is no deadline at all.
    static Deadline after(int milliseconds)
    {
        Deadline deadline;
        deadline.m_unlimited = milliseconds < 0;
        deadline.m_at = Clock::now() + std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds);
        return deadline;
    }

    // What is left of it for the next wait: -1 without a deadline, 0 once it has passed.
    int remainingMilliseconds() const
    {
        if (m_unlimited)
            return -1;
        auto const left = std::chrono::ceil<std::chrono::milliseconds>(m_at - Clock::now()).count();
        return left > 0 ? int(left) : 0;
    }

private:
    bool m_unlimited = true;
    Clock::time_point m_at{};
};

} // namespace Tavo::net
