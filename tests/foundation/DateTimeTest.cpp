/*
 * Checks DateTime through its text form and its differences: text is parsed into one number, which
 * is printed back or subtracted from another. Text that cannot be read becomes zero, and
 * differences are signed counts of microseconds.
 */
#include <Tavo.h>

#include <gtest/gtest.h>

using Tavo::DateTime;

TEST(DateTime, LeapYears)
{
    struct Case { int year; bool leap; };
    // Years divisible by 100 are leap years only when 400 divides them too, and the rule holds
    // below zero: -100 is not one, -20000 (400 x -50) is.
    Case const cases[] = {{1997, false}, {1900, false}, {2000, true}, {2012, true}, {2100, false},
                          {2400, true}, {0, true}, {-4, true}, {-100, false}, {-20000, true}};
    for (Case const& c : cases)
        EXPECT_EQ(Tavo::isLeapYear(c.year), c.leap) << c.year;
}

TEST(DateTime, RoundTrips)
{
    struct Case { char const* text; char const* printed; };
    // Printing always gives three decimals, so the result matches the input only up to that form.
    // A day past the month's end runs into the next month: January 32 becomes February 1.
    Case const cases[] = {
        {"2012-01-01 01:01:01", "2012-01-01 01:01:01.000"},
        {"2012-11-05 01:01:01", "2012-11-05 01:01:01.000"},
        {"2001-01-31 00:00:00", "2001-01-31 00:00:00.000"},
        {"2001-12-31 23:59:59", "2001-12-31 23:59:59.000"},
        {"2012-12-31 12:00:00", "2012-12-31 12:00:00.000"}, // stored in 2013's slot
        {"2012-02-29 00:00:00", "2012-02-29 00:00:00.000"},
        {"2000-03-01 00:00:00", "2000-03-01 00:00:00.000"},
        {"2001-01-01 00:00:01.5", "2001-01-01 00:00:01.500"},
        {"2001-01-01 00:00:01.9999", "2001-01-01 00:00:01.999"}, // cut, not rounded
        {"2001-01-32 00:00:00", "2001-02-01 00:00:00.000"},      // counted on
        {"-5-06-15 10:20:30", "-5-06-15 10:20:30.000"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(DateTime(c.text).ToString(), c.printed) << c.text;
}

TEST(DateTime, UnreadableTextAndBadMonthsGiveZero)
{
    for (char const* text : {"", "2012-01-01", "not a date", "2012-01-01 01:01", "2012-13-01 00:00:00",
                             "2012-00-10 00:00:00", "2012--1-10 00:00:00"}) {
        DateTime const t(text);
        EXPECT_EQ(t.value(), 0u) << text;
        // Zero prints with day 00, which no calendar date has.
        EXPECT_EQ(t.ToString(), "-20000-01-00 00:00:00.000") << text;
    }
    EXPECT_EQ(DateTime(nullptr).value(), 0u);
}

TEST(DateTime, Differences)
{
    // Microseconds in a day: 24 x 3600 x 1,000,000.
    constexpr std::int64_t day = 86'400'000'000ll;
    struct Case { char const* later; char const* earlier; std::int64_t expected; };
    // Spans cover leap and common years: 2000 has 366 days, and 2001 to 2005 crosses three common
    // years and leap year 2004.
    Case const cases[] = {
        {"2001-01-01 00:00:00", "2000-01-01 00:00:00", 366 * day},
        {"2002-01-01 00:00:00", "2001-01-01 00:00:00", 365 * day},
        {"2005-01-01 00:00:00", "2001-01-01 00:00:00", (365 * 3 + 366) * day},
        {"2001-03-01 00:00:00", "2001-02-28 00:00:00", day},
        {"2001-01-01 00:00:01", "2001-01-01 00:00:00", 1'000'000},
        {"2013-01-01 00:00:00", "2012-12-31 00:00:00", day}, // both in 2013's slot
    };
    for (Case const& c : cases) {
        DateTime const later(c.later), earlier(c.earlier);
        EXPECT_EQ(later.difference(earlier), c.expected) << c.later << " - " << c.earlier;
        // Swapping the operands must only flip the sign, not wrap round to a huge value.
        EXPECT_EQ(earlier.difference(later), -c.expected) << c.earlier << " - " << c.later;
    }
}
