/*
 * Checks date and time formatting, the switch between an installed clock and the system clock, and
 * that SystemClock reads the local time of the zone TZ sets.
 */
#include <gtest/gtest.h>
#include <time.h>

#include "platform/Clock.h"
#include "platform/tests/TestSupport.h"

namespace vantor::platform {
namespace {

TEST(ClockTest, formatsShortDateAndLongTimeWithLeadingZeros) {
    // Fields run year, month, day, hour, minute, second; the year 999 shows the year is padded to
    // four digits.
    struct Case {
        LocalDateTime at;
        const char* date;
        const char* time;
    } cases[] = {
        {{2026, 3, 9, 9, 5, 7}, "09/03/2026", "09:05:07"},
        {{2008, 12, 25, 23, 59, 0}, "25/12/2008", "23:59:00"},
        {{999, 1, 1, 0, 0, 0}, "01/01/0999", "00:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortDate(c.at), c.date);
        EXPECT_EQ(longTime(c.at), c.time);
    }
}

// Every reading goes through the clock that is installed; taking it away
// brings the system clock back.
TEST(ClockTest, anInstalledClockIsReadUntilItIsTakenAway) {
    struct Stopped : Clock {
        LocalDateTime now() const override { return {2026, 3, 9, 9, 5, 7}; }
    } stopped;
    setClock(&stopped);
    EXPECT_EQ(clock().now(), (LocalDateTime{2026, 3, 9, 9, 5, 7}));
    EXPECT_EQ(shortDate(clock().now()), "09/03/2026");
    // The stopped clock lives in this function, so it is taken away before it goes.
    setClock(nullptr);
    EXPECT_NE(dynamic_cast<const SystemClock*>(&clock()), nullptr);
}

TEST(ClockTest, systemClockReadsLocalTime) {
    auto expected = [](time_t t) {
        tm local{};
        ::localtime_r(&t, &local);
        // tm counts years from 1900 and months from 0.
        return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                             local.tm_hour,        local.tm_min,     local.tm_sec};
    };
    {
        test::ScopedEnvironment zone("TZ", "XYZ-5");  // five hours east of UTC
        ::tzset();
        time_t before = ::time(nullptr);
        LocalDateTime now = SystemClock().now();
        time_t after = ::time(nullptr);
        // The second may tick between the two readings; whichever one matches is the one that was
        // read.
        time_t read = now == expected(before) ? before : after;
        EXPECT_EQ(now, expected(read));

        tm utc{};
        ::gmtime_r(&read, &utc);
        // Adding 24 keeps the difference positive across midnight: local 02 and UTC 21 give 5.
        EXPECT_EQ((now.hour - utc.tm_hour + 24) % 24, 5) << "the local zone must be applied";
    }
    ::tzset();
}

}  // namespace
}  // namespace vantor::platform
