/*
 * Writes integers, doubles and times into a buffer that the caller owns, and decides how well a
 * Decimal fits a double. The returned views point into that buffer, so they last only until it is
 * reused or gone.
 */
#include "sql_driver/sqlite/value_text.h"

#include <util/string_utils.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Zq::SQLiteText {

namespace {

// SQLite writes the numbers outside these bounds with an exponent.
constexpr double least_plain_real = 1e-4;
constexpr double least_huge_real = 1e15;

std::string_view up_to(const char *end, const Buffer &buffer)
{
    return {buffer.data(), static_cast<size_t>(end - buffer.data())};
}

// Integers below 10^15 are exact in a double, whose 53 bits reach about 9 * 10^15. The division in
// nearest_real() relies on this.
bool has_few_digits(const Decimal &number)
{
    return std::abs(number.get_value()) < static_cast<LongInt>(least_huge_real);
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
    // The shortest form of a whole number has no point, so ".0" goes in before the exponent or at
    // the end: "2" becomes "2.0" and "1e-05" becomes "1.0e-05".
    if (std::find(begin, end, '.') == end) {
        char *const exponent = std::find(begin, end, 'e');
        std::copy_backward(exponent, end, end + 2);
        std::copy_n(".0", 2, exponent);
        end += 2;
    }
    return up_to(end, buffer);
}

int count_digits(std::string_view real)
{
    real = real.substr(0, real.find('e'));
    // Leading zeros do not count: "-0.0125" leaves "125". For "0.0" nothing is found, and the
    // minimum turns that into the whole length, which gives 0 digits.
    real.remove_prefix(std::min(real.find_first_not_of("-0."), real.size()));
    return static_cast<int>(std::count_if(real.begin(), real.end(), StrUtils::is_digit));
}

std::string_view of_date_time(const DateTime &time, Buffer &buffer)
{
    if (time.is_special())
        to_stdstring(time); // Raises the error that every other conversion of it does.

    char *end = buffer.data();
    const auto put = [&](LongInt number, int width, char separator) {
        // Filled from the right, because the remainder yields the last digit first; short numbers
        // get leading zeros.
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
    // Drops the last separator: the point after the seconds, or the '\0' after the milliseconds.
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
    // Powers of ten are exact in a double up to 10^22, beyond any precision a Decimal has.
    for (int i = 0; i < number.get_precision(); ++i)
        scale *= 10;
    return static_cast<double>(number.get_value()) / scale;
}

bool survives_as_real(const Decimal &number)
{
    return has_few_digits(number) && std::fabs(nearest_real(number)) >= least_plain_real;
}

} // namespace Zq::SQLiteText
