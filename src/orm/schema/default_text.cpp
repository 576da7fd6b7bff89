/*
 * Turns a column's default into text and reads it back by the column's type. default_text()
 * lengthens the text of a Float until it reads back as the same number, and read_default() gives
 * an empty optional for text that does not fit the type.
 */
#include "schema/default_text.h"

#include <util/decimal.h>
#include <util/string_utils.h>

#include <charconv>
#include <cmath>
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
    // Seventeen digits take at most 24 characters, as in -1.2345678901234567e-308, so the buffer
    // suffices and the error code is not looked at.
    const auto end =
        std::to_chars(text, std::end(text), number, std::chars_format::general, digits);
    return String(text, end.ptr);
}

template <class Number>
std::optional<Value> read_number(const String &text)
{
    try {
        Number number{};
        return Value(from_string(text, number));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

String default_text(const Value &default_value)
{
    String text = default_value.as_string();
    if (default_value.get_type() != Value::FLOAT)
        return text;

    constexpr int most_digits = std::numeric_limits<double>::max_digits10;
    const double number = default_value.read_as_float();
    // Starts at seven because as_string() gives six. 0.5 keeps its text, while the sum 0.1 + 0.2
    // goes up to 17 digits, 0.30000000000000004. NaN equals nothing, so there the count ends the
    // loop.
    for (int digits = 7; digits <= most_digits && !reads_back_as(text, number); ++digits)
        text = with_digits(number, digits);
    return text;
}

std::optional<Value> read_default(const String &text, int type)
{
    switch (type) {
    case Value::INTEGER:
    case Value::LONGINT:
        return read_number<LongInt>(text);
    case Value::DECIMAL:
        return read_number<Decimal>(text);
    case Value::FLOAT: {
        // No dialect writes infinity or NaN as a literal.
        std::optional<Value> number = read_number<double>(text);
        if (number && !std::isfinite(number->read_as_float()))
            return std::nullopt;
        return number;
    }
    case Value::DATETIME:
        if (StrUtils::str_to_lower(text) != "sysdate")
            return std::nullopt;
        return Value("sysdate");
    case Value::STRING:
        return Value(text);
    default:
        return std::nullopt;
    }
}

} // namespace Zq
