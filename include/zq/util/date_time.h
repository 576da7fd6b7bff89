#pragma once

#include <util/export.h>
#include <util/string_type.h>

#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace Zq {

/// A local time without a time zone. A default-made one is the special value not-a-date-time.
using DateTime = boost::posix_time::ptime;

/// The parts of the time add up as a duration: hour 25 is one o'clock on the next day.
/// @throws std::out_of_range for a date that the calendar does not have.
ZQUTIL_API DateTime dt_make(int year, int month, int day, int hour = 0, int minute = 0,
                            int second = 0, int millisec = 0);

/// The milliseconds within the second, 0..999; 0 for a special value.
ZQUTIL_API int dt_millisec(const DateTime &t);

ZQUTIL_API DateTime dt_add_seconds(const DateTime &t, int seconds);

/// The current local time in whole seconds. Safe from any thread.
/// @throws std::runtime_error if the platform cannot tell the local time.
ZQUTIL_API DateTime now();

/// "2006-11-16T15:05:10", or with `msec` "2006-11-16T15:05:10.007".
/// @throws ValueBadCast for not-a-date-time and the infinities, which have no such text.
ZQUTIL_API String to_stdstring(const DateTime &t, bool msec = false);

/// Reads YYYY-MM-DD, optionally followed by 'T' or a blank and HH:MM or HH:MM:SS, and then by a
/// point and the digits of a fraction of a second, of which the milliseconds are read; anything
/// after them is ignored. Writes `t` only on success.
/// @throws ValueBadCast for any other text, std::out_of_range for an impossible date.
ZQUTIL_API DateTime &from_stdstring(const String &text, DateTime &t);

inline String to_string(const DateTime &t, bool msec = false)
{
    return to_stdstring(t, msec);
}

inline DateTime &from_string(const String &text, DateTime &t)
{
    return from_stdstring(text, t);
}

} // namespace Zq
