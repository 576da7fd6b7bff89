#pragma once

#include <util/export.h>
#include <util/string_type.h>

#include <charconv>
#include <iterator>
#include <limits>
#include <string_view>
#include <type_traits>

// Numbers to and from text, the same way under every locale.
// decimal.h and date_time.h add the forms for their own types.

namespace Zq {

namespace Detail {

template <class T>
using IfInteger = std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int>;

/// The text without leading white space and a plus sign, neither of which std::from_chars takes.
constexpr std::string_view skip_number_prefix(std::string_view text) noexcept
{
    while (!text.empty() && (text[0] == ' ' || (text[0] >= '\t' && text[0] <= '\r')))
        text.remove_prefix(1);
    if (text.size() > 1 && text[0] == '+' && text[1] != '-')
        text.remove_prefix(1);
    return text;
}

[[noreturn]] ZQUTIL_API void raise_bad_number(std::string_view text);

} // namespace Detail

/// Reads optional white space, an optional sign and decimal digits, up to the end of the text.
/// Returns false and leaves `x` alone for any other text, and for a number out of range.
template <class Integer, Detail::IfInteger<Integer> = 0>
bool parse_number(std::string_view text, Integer &x) noexcept
{
    text = Detail::skip_number_prefix(text);
    const char *const end = text.data() + text.size();
    Integer number{};
    const auto result = std::from_chars(text.data(), end, number);
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    x = number;
    return true;
}

/// Reads the whole text as strtod does in the "C" locale; an empty text is 0.
/// Returns false and leaves `x` alone when characters are left over.
ZQUTIL_API bool parse_number(std::string_view text, double &x);

template <class Integer, Detail::IfInteger<Integer> = 0>
std::string to_stdstring(Integer x)
{
    char text[std::numeric_limits<Integer>::digits10 + 2];
    return std::string(text, std::to_chars(text, std::end(text), x).ptr);
}

/// Six significant digits, as printf's "%g" writes them.
ZQUTIL_API std::string to_stdstring(double x);

/// @throws ValueBadCast where parse_number() returns false.
template <class Integer, Detail::IfInteger<Integer> = 0>
Integer &from_stdstring(const std::string &text, Integer &x)
{
    if (!parse_number(text, x))
        Detail::raise_bad_number(text);
    return x;
}

/// @throws ValueBadCast where parse_number() returns false.
ZQUTIL_API double &from_stdstring(const std::string &text, double &x);

template <class Number, std::enable_if_t<std::is_arithmetic_v<Number>, int> = 0>
String to_string(Number x)
{
    return to_stdstring(x);
}

template <class Number, std::enable_if_t<std::is_arithmetic_v<Number>, int> = 0>
Number &from_string(const String &text, Number &x)
{
    return from_stdstring(text, x);
}

// A text converts to itself, so that generic code needs no special case.

inline String to_string(const String &text)
{
    return text;
}

inline String &from_string(const String &text, String &x)
{
    return x = text;
}

} // namespace Zq
