#include "foundation/DateTime.h"

#include <cmath>
#include <cstdio>

namespace Tavo {

namespace {

constexpr std::uint64_t c_microsecondsPerDay = 86'400'000'000ull;
constexpr std::uint64_t c_microsecondsPerHour = 3'600'000'000ull;
constexpr std::uint64_t c_microsecondsPerMinute = 60'000'000ull;
constexpr std::uint64_t c_microsecondsPerSecond = 1'000'000ull;
constexpr int c_yearOffset = 20000; // a multiple of 400: same leap status
constexpr int c_daysPerSlot = 366;

// Days before each month, for common (row 0) and leap (row 1) years; entry 0 is a
// placeholder so that months index from 1.
constexpr int c_daysBeforeMonth[2][13] = {
    {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

// seconds x 1 000 000 truncated towards zero, taken modulo 2^64 like the rest of the
// encoding; a value no 64-bit integer can hold (or NaN) counts as 0 rather than being
// converted with undefined behaviour.
std::uint64_t secondsToMicroseconds(double seconds)
{
    double const us = std::trunc(seconds * 1e6);
    if (us >= 0 && us < 18446744073709551616.0)
        return std::uint64_t(us);
    if (us < 0 && us >= -9223372036854775808.0)
        return std::uint64_t(std::int64_t(us));
    return 0;
}

std::int64_t yearSlot(std::uint64_t microseconds)
{
    return std::int64_t(microseconds / c_microsecondsPerDay / c_daysPerSlot);
}

} // namespace

bool isLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

DateTime::DateTime(char const* text)
{
    int year, month, day, hours, minutes;
    double seconds;
    if (!text || std::sscanf(text, "%d-%d-%d %d:%d:%lf", &year, &month, &day, &hours, &minutes, &seconds) != 6)
        return;
    if (month < 1 || month > 12)
        return; // the month table has no entry: treated like unreadable text

    // Unsigned arithmetic throughout: nothing is range-checked and out-of-range
    // fields wrap instead of overflowing.
    std::uint64_t const dayNumber = std::uint64_t(std::int64_t(year) + c_yearOffset) * c_daysPerSlot
        + std::uint64_t(c_daysBeforeMonth[isLeapYear(year)][month]) + std::uint64_t(std::int64_t(day));
    m_microseconds = dayNumber * c_microsecondsPerDay + std::uint64_t(std::int64_t(hours)) * c_microsecondsPerHour
        + std::uint64_t(std::int64_t(minutes)) * c_microsecondsPerMinute + secondsToMicroseconds(seconds);
}

String DateTime::ToString() const
{
    // Split off the day number and the time of day.
    std::uint64_t const dayNumber = m_microseconds / c_microsecondsPerDay;
    std::uint64_t rest = m_microseconds % c_microsecondsPerDay;
    int const hours = int(rest / c_microsecondsPerHour);
    rest %= c_microsecondsPerHour;
    int const minutes = int(rest / c_microsecondsPerMinute);
    rest %= c_microsecondsPerMinute;
    int const seconds = int(rest / c_microsecondsPerSecond);
    int const milliseconds = int(rest % c_microsecondsPerSecond / 1000);

    // Year slot and day of year. 31 December of a leap year is day 366, which is
    // day 0 of the following slot.
    int year = int(std::int64_t(dayNumber / c_daysPerSlot) - c_yearOffset);
    int const dayOfYear = int(dayNumber % c_daysPerSlot);
    int month = 1;
    int day;
    if (dayOfYear == 0 && isLeapYear(year - 1)) {
        year -= 1;
        month = 12;
        day = 31;
    } else {
        // The last month that starts before the day of year.
        int const* const table = c_daysBeforeMonth[isLeapYear(year)];
        for (int m = 12; m >= 1; --m) {
            if (table[m] < dayOfYear) {
                month = m;
                break;
            }
        }
        day = dayOfYear - table[month];
    }
    return String("%d-%02d-%02d %02d:%02d:%02d.%03d", year, month, day, hours, minutes, seconds, milliseconds);
}

std::int64_t DateTime::difference(DateTime const& other) const
{
    std::int64_t result = std::int64_t(m_microseconds - other.m_microseconds);
    if (m_microseconds / c_microsecondsPerDay == other.m_microseconds / c_microsecondsPerDay)
        return result;
    std::int64_t const thisYear = yearSlot(m_microseconds);
    std::int64_t const otherYear = yearSlot(other.m_microseconds);
    if (thisYear == otherYear)
        return result;

    // Each common year between the two has one slot day that never happens.
    bool const thisIsLater = thisYear > otherYear;
    std::int64_t const from = (thisIsLater ? otherYear : thisYear) - c_yearOffset;
    std::int64_t const to = (thisIsLater ? thisYear : otherYear) - c_yearOffset;
    for (std::int64_t year = from; year < to; ++year) {
        if (!isLeapYear(int(year)))
            result += thisIsLater ? -std::int64_t(c_microsecondsPerDay) : std::int64_t(c_microsecondsPerDay);
    }
    return result;
}

} // namespace Tavo
