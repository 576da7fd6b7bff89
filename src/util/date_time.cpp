#include <util/date_time.h>

#include "local_time.h"

#include <util/errors.h>
#include <util/platform.h>
#include <util/string_utils.h>

#include <algorithm>
#include <limits>
#include <string_view>

namespace Zq {

namespace {

/// The text form, with a zero for each digit. A text may end after the date, the minutes or the
/// seconds, and the fraction of a second may have fewer digits.
constexpr std::string_view PATTERN = "0000-00-00T00:00:00.000";
constexpr std::size_t DATE_LENGTH = 10;
constexpr std::size_t MINUTES_LENGTH = 16;
constexpr std::size_t SECONDS_LENGTH = 19;

struct Field {
    std::size_t start;
    std::size_t width;
};

constexpr Field YEAR{0, 4}, MONTH{5, 2}, DAY{8, 2};
constexpr Field HOUR{11, 2}, MINUTE{14, 2}, SECOND{17, 2}, MILLISEC{20, 3};

constexpr char CAST_TARGET[] = "DateTime YYYY-mm-dd([T ]HH:MM:SS(.XXX)?)?";

/// How much of the text is read: the date, the minutes, the seconds, or the seconds and up to
/// three digits of a fraction, the forms that SQLite and its tools write. Further digits and
/// whatever follows a fraction are ignored. 0 when the text begins with none of them.
std::size_t read_length(std::string_view text)
{
    const auto matches = [](char c, char wanted) {
        return wanted == '0' ? StrUtils::is_digit(c) : c == wanted || (wanted == 'T' && c == ' ');
    };
    const auto begins_with_pattern = [&](std::size_t length) {
        return text.size() >= length &&
               std::equal(text.begin(), text.begin() + length, PATTERN.begin(), matches);
    };
    const std::size_t length = text.size();
    if (length == DATE_LENGTH || length == MINUTES_LENGTH || length == SECONDS_LENGTH)
        return begins_with_pattern(length) ? length : 0;
    std::size_t read = MILLISEC.start + 1;
    if (!begins_with_pattern(read))
        return 0;
    while (read < PATTERN.size() && StrUtils::is_digit(text[read]))
        ++read;
    return read;
}

/// 0 for a field beyond the end of the text; missing digits at the end of the field count as 0.
int read_field(std::string_view text, Field field)
{
    int number = 0;
    for (std::size_t i = field.start; i < field.start + field.width; ++i)
        number = number * 10 + (i < text.size() ? text[i] - '0' : 0);
    return number;
}

void write_field(char *text, Field field, LongInt number)
{
    for (std::size_t i = field.width; i-- > 0; number /= 10)
        text[field.start + i] = static_cast<char>('0' + number % 10);
}

/// Boost checks the parts of a date as unsigned shorts; wrapped around, 67542 would pass for 2006.
unsigned short saturate(LongInt part)
{
    constexpr LongInt MAX = std::numeric_limits<unsigned short>::max();
    return static_cast<unsigned short>(std::clamp<LongInt>(part, 0, MAX));
}

const char *special_name(const DateTime &t)
{
    if (t.is_not_a_date_time())
        return "not-a-date-time";
    return t.is_pos_infinity() ? "+infinity" : "-infinity";
}

} // namespace

DateTime dt_make(int year, int month, int day, int hour, int minute, int second, int millisec)
{
    const boost::gregorian::date date(saturate(year), saturate(month), saturate(day));
    const LongInt seconds = (hour * 60LL + minute) * 60 + second;
    const DateTime t(date, boost::posix_time::milliseconds(seconds * 1000 + millisec));
    // Times that run past the last day of the calendar would be a date that nothing can print.
    (void)t.date();
    return t;
}

int dt_millisec(const DateTime &t)
{
    return t.is_special() ? 0 : static_cast<int>(t.time_of_day().total_milliseconds() % 1000);
}

DateTime dt_add_seconds(const DateTime &t, int seconds)
{
    return t + boost::posix_time::seconds(seconds);
}

std::optional<DateTime> local_date_time(std::time_t seconds)
{
    std::tm local;
    if (!localtime_safe(&seconds, &local))
        return std::nullopt;
    return dt_make(saturate(local.tm_year + 1900LL), local.tm_mon + 1, local.tm_mday, local.tm_hour,
                   local.tm_min, local.tm_sec);
}

DateTime now()
{
    if (const auto t = local_date_time(get_cur_time_millisec() / 1000))
        return *t;
    throw std::runtime_error("could not convert calendar time to local time");
}

String to_stdstring(const DateTime &t, bool msec)
{
    if (t.is_special())
        throw ValueBadCast(special_name(t), CAST_TARGET);

    const auto date = t.date().year_month_day();
    const auto time = t.time_of_day();
    String text(PATTERN.substr(0, msec ? PATTERN.size() : SECONDS_LENGTH));
    write_field(text.data(), YEAR, date.year);
    write_field(text.data(), MONTH, date.month);
    write_field(text.data(), DAY, date.day);
    write_field(text.data(), HOUR, time.hours());
    write_field(text.data(), MINUTE, time.minutes());
    write_field(text.data(), SECOND, time.seconds());
    if (msec)
        write_field(text.data(), MILLISEC, dt_millisec(t));
    return text;
}

DateTime &from_stdstring(const String &text, DateTime &t)
{
    const std::string_view read = std::string_view(text).substr(0, read_length(text));
    if (read.empty())
        throw ValueBadCast(text, CAST_TARGET);
    return t = dt_make(read_field(read, YEAR), read_field(read, MONTH), read_field(read, DAY),
                       read_field(read, HOUR), read_field(read, MINUTE), read_field(read, SECOND),
                       read_field(read, MILLISEC));
}

} // namespace Zq
