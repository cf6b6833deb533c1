#pragma once
// DateTime: a calendar date and time of day as one 64-bit count of microseconds.
// Every year gets a slot of 366 days, so year and day of year fall out of the count
// by plain division; the Gregorian month tables convert to month and day.

#include "foundation/String.h"

#include <cstdint>

namespace Tavo {

bool isLeapYear(int year);

class DateTime
{
public:
    DateTime() = default;

    // Parses "year-month-day hours:minutes:seconds" (seconds may be fractional).
    // Text that does not give all six fields, or a month outside 1 to 12, gives 0.
    explicit DateTime(char const* text);

    // "%d-%02d-%02d %02d:%02d:%02d.%03d": year to seconds, then milliseconds.
    String ToString() const;

    std::uint64_t value() const { return m_microseconds; }

    // The real time from `other` to this date-time in microseconds (negative when
    // `other` is later).
    std::int64_t difference(DateTime const& other) const;

private:
    std::uint64_t m_microseconds = 0;
};

} // namespace Tavo
