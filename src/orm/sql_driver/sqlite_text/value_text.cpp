#include "sql_driver/sqlite_text/value_text.h"

#include <util/string_utils.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace Zq::SQLiteText {

namespace {

// SQLite writes the numbers outside these bounds with an exponent.
constexpr double least_plain_real = 1e-4;
constexpr double least_huge_real = 1e15;
/// The numbers of short_decimal() stay below this, digits and all.
constexpr double least_long_real = 1e14;

std::string_view up_to(const char *end, const Buffer &buffer)
{
    return {buffer.data(), static_cast<size_t>(end - buffer.data())};
}

bool has_few_digits(const Decimal &number)
{
    return std::abs(number.get_value()) < static_cast<LongInt>(least_huge_real);
}

/// How SQLite spells the largest double: its digits, rounded, lie beyond it.
std::string_view largest_real_text()
{
    static const std::string text = [] {
        Buffer buffer;
        const auto spelled = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                           std::numeric_limits<double>::max(),
                                           std::chars_format::general, real_digits);
        return std::string(up_to(spelled.ptr, buffer));
    }();
    return text;
}

} // namespace

std::string_view of_integer(LongInt number, Buffer &buffer)
{
    return up_to(std::to_chars(buffer.data(), buffer.data() + buffer.size(), number).ptr, buffer);
}

std::string_view of_real(double number, Buffer &buffer)
{
    const double size = std::fabs(number);
    const bool plain = size == 0 || (size >= least_plain_real && size < least_huge_real);
    char *const begin = buffer.data();
    char *end = std::to_chars(begin, begin + buffer.size(), number,
                              plain ? std::chars_format::fixed : std::chars_format::scientific)
                    .ptr;
    if (std::find(begin, end, '.') == end) {
        char *const exponent = std::find(begin, end, 'e');
        std::copy_backward(exponent, end, end + 2);
        std::copy_n(".0", 2, exponent);
        end += 2;
    }
    return up_to(end, buffer);
}

// The digits of of_real() are the fewest after the point with which the number reads back. Whether
// n with p digits after the point does so is told by n / 10^p: with both exact, the quotient is
// rounded once, as reading the text would round it. Below 10^14 the product number * 10^p is off by
// far less than one, so that such an n, if there is one, lies next to its rounding; and there is
// only one, since no two numbers of fifteen digits or fewer read as the same double.
std::optional<Decimal> short_decimal(double number)
{
    if (number == 0)
        return Decimal();
    const double size = std::fabs(number);
    if (!(size >= least_plain_real && size < least_long_real))
        return std::nullopt;
    double scale = 1;
    for (int places = 0;; ++places, scale *= 10) {
        const double nearest = std::round(number * scale);
        if (std::fabs(nearest) >= least_long_real - 1)
            return std::nullopt;
        for (const double digits : {nearest, nearest - 1, nearest + 1})
            if (digits / scale == number)
                return Decimal(static_cast<LongInt>(digits), places);
    }
}

bool parse_real(std::string_view text, double &real)
{
    const bool negative = StrUtils::starts_with(text, "-");
    if (text.substr(negative ? 1 : 0) != largest_real_text())
        return parse_number(text, real);
    real = (negative ? -1 : 1) * std::numeric_limits<double>::max();
    return true;
}

int count_digits(std::string_view real)
{
    real = real.substr(0, real.find('e'));
    real.remove_prefix(std::min(real.find_first_not_of("-0."), real.size()));
    return static_cast<int>(std::count_if(real.begin(), real.end(), StrUtils::is_digit));
}

std::string_view of_date_time(const DateTime &time, Buffer &buffer)
{
    if (time.is_special())
        to_stdstring(time); // Raises the error that every other conversion of it does.

    char *end = buffer.data();
    const auto put = [&](LongInt number, int width, char separator) {
        for (int i = width; i-- > 0; number /= 10)
            end[i] = static_cast<char>('0' + number % 10);
        end += width;
        *end++ = separator;
    };
    const auto date = time.date().year_month_day();
    const auto clock = time.time_of_day();
    put(date.year, 4, '-');
    put(date.month, 2, '-');
    put(date.day, 2, ' ');
    put(clock.hours(), 2, ':');
    put(clock.minutes(), 2, ':');
    put(clock.seconds(), 2, '.');
    if (const int millisec = dt_millisec(time))
        put(millisec, 3, '\0');
    return up_to(end - 1, buffer);
}

double nearest_real(const Decimal &number)
{
    if (!has_few_digits(number)) {
        double real = 0;
        parse_number(number.str(), real);
        return real;
    }
    // Both operands are exact, so the quotient is rounded only once.
    double scale = 1;
    for (int i = 0; i < number.get_precision(); ++i)
        scale *= 10;
    return static_cast<double>(number.get_value()) / scale;
}

bool survives_as_real(const Decimal &number)
{
    return has_few_digits(number) && std::fabs(nearest_real(number)) >= least_plain_real;
}

} // namespace Zq::SQLiteText
