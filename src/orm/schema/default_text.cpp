#include "schema/default_text.h"

#include <charconv>
#include <limits>

namespace Zq {

namespace {

bool reads_back_as(const String &text, double number)
{
    double read = 0;
    return parse_number(text, read) && read == number;
}

String with_digits(double number, int digits)
{
    char text[32];
    const auto end =
        std::to_chars(text, std::end(text), number, std::chars_format::general, digits);
    return String(text, end.ptr);
}

} // namespace

String default_text(const Value &default_value)
{
    String text = default_value.as_string();
    if (default_value.get_type() != Value::FLOAT)
        return text;

    constexpr int most_digits = std::numeric_limits<double>::max_digits10;
    const double number = default_value.read_as_float();
    for (int digits = 7; digits <= most_digits && !reads_back_as(text, number); ++digits)
        text = with_digits(number, digits);
    return text;
}

} // namespace Zq
