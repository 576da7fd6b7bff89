/*
 * Checks how dates are read from text, written back, built from parts and shifted. Malformed text
 * and impossible dates raise different exceptions, and neither may touch the target variable. The
 * remaining tests cover the local clock and the special values of Boost, which have no text form.
 */
#include <util/date_time.h>

#include "scoped_env.h"
#include "support/expect_error.h"

#include <util/value.h>

namespace Zq {
namespace {

TEST(DateTimeTest, ReadsEachFormAndWritesOne)
{
    // Digits after the third are cut, not rounded: .9999 becomes .999. A Z or an offset after the
    // fraction is accepted but shifts nothing. Hours above 23 carry over: 25:00 on 28 February
    // 2004 is 01:00 on the leap day.
    const std::pair<String, String> cases[] = {
        {"2006-11-16", "2006-11-16T00:00:00.000"},
        {"2006-11-16 15:05:10", "2006-11-16T15:05:10.000"},
        {"1400-01-02T03:04:05.006", "1400-01-02T03:04:05.006"},
        {"9999-12-31T23:59:59.9999Z", "9999-12-31T23:59:59.999"},
        {"2004-02-28T25:00:00", "2004-02-29T01:00:00.000"},
        // Other programs write a fraction with fewer or more digits, or no seconds.
        {"2006-11-16 15:05:10.5", "2006-11-16T15:05:10.500"},
        {"2006-11-16T15:05:10.25", "2006-11-16T15:05:10.250"},
        {"2006-11-16 15:05:10.123456", "2006-11-16T15:05:10.123"},
        {"2006-11-16 15:05:10.1+09:00", "2006-11-16T15:05:10.100"},
        {"2006-11-16T15:05", "2006-11-16T15:05:00.000"},
    };
    for (const auto &[text, full] : cases) {
        DateTime t;
        EXPECT_EQ(to_string(from_string(text, t), true), full);
        // Without the flag, the text ends after the seconds, which are the first 19 characters.
        EXPECT_EQ(to_string(t), full.substr(0, 19));
    }
}

TEST(DateTimeTest, BadTextLeavesTheTargetAlone)
{
    DateTime t = dt_make(2000, 1, 1);
    // These break the pattern itself. A Z is refused here because it follows no fraction.
    for (const String text : {"", "2006-1-16", "2006/11/16", "2006-11-1x", "+006-11-16",
                              "2006-11-16T15:0", "2006-11-16X15:05:10", "2006-11-16T15:05: 1",
                              "2006-11-16T15:05:10Z", "2006-11-16T15:05:10.", "2006-11-16T15:05Z",
                              "2006-11-16T15:05:10.x5", "2006-11-16T15:05:1"})
        EXPECT_ERROR(from_string(text, t), ValueBadCast,
                     "Can't cast value '" + text +
                         "' to type DateTime YYYY-mm-dd([T ]HH:MM:SS(.XXX)?)?");
    // These fit the pattern but name no valid moment: 24:00 on the last day of 9999, for example,
    // would fall in the year 10000.
    for (const char *text :
         {"2006-02-30", "2006-13-01", "0300-01-01", "9999-12-31T23:60:59.999", "9999-12-31T24:00"})
        EXPECT_THROW(from_string(text, t), std::out_of_range);
    EXPECT_EQ(t, dt_make(2000, 1, 1));
}

TEST(DateTimeTest, HugePartsOfADateDoNotWrapAround)
{
    // Cut to 16 bits, 65536 + 2006 would become 2006 and 1 - 65536 would become 1, both of them
    // valid.
    EXPECT_THROW(dt_make(65536 + 2006, 1, 1), std::out_of_range);
    EXPECT_THROW(dt_make(2006, 1 - 65536, 1), std::out_of_range);
}

TEST(DateTimeTest, ShiftsAcrossMidnight)
{
    // One second before 00:00:00.250 is 23:59:59.250 of the previous day, so the milliseconds
    // survive.
    const DateTime t = dt_add_seconds(dt_make(2007, 1, 1, 0, 0, 0, 250), -1);
    EXPECT_EQ(to_string(t), "2006-12-31T23:59:59");
    EXPECT_EQ(dt_millisec(t), 250);
}

TEST(DateTimeTest, NowIsLocalAndInWholeSeconds)
{
    // In POSIX notation the sign is reversed: EAST-3 lies three hours east of UTC, so local time
    // is 10800 seconds ahead. The 60 seconds of tolerance cover the time between the two clock
    // readings and the dropped fraction.
    const ScopedEnv zone("TZ", "EAST-3");
    const DateTime local = now();
    const DateTime utc = boost::posix_time::microsec_clock::universal_time();
    EXPECT_NEAR((local - utc).total_seconds(), 3 * 3600, 60);
    EXPECT_EQ(dt_millisec(local), 0);
}

TEST(DateTimeTest, SpecialValuesHaveNoText)
{
    using namespace boost::date_time;
    // A default DateTime is not_a_date_time. Shifting it or an infinity gives the same value back.
    for (const DateTime t : {DateTime(), DateTime(pos_infin), DateTime(neg_infin)}) {
        EXPECT_THROW(to_string(t), ValueBadCast);
        EXPECT_THROW(Value(t).sql_str(), ValueBadCast);
        EXPECT_EQ(dt_millisec(t), 0);
        EXPECT_EQ(dt_add_seconds(t, 1), t);
    }
}

} // namespace
} // namespace Zq
