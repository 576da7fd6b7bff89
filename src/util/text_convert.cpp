/*
 * Converts between double and text without regard to the locale of the process. parse_number()
 * tries std::from_chars first and hands what that rejects to strtod_l with a "C" locale. It
 * returns false for leftover characters and then leaves `x` alone; from_stdstring() turns that
 * false into a ValueBadCast.
 */
#include <util/text_convert.h>

#include <util/errors.h>

#include <clocale>
#include <cstdlib>
#include <new>

namespace Zq {

namespace {

/// Never freed, so that the destructors of static objects can still read numbers.
locale_t c_locale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    if (!locale)
        throw std::bad_alloc();
    return locale;
}

bool parse_with_strtod(const std::string &text, double &x)
{
    char *end = nullptr;
    const double number = strtod_l(text.c_str(), &end, c_locale());
    // The number must reach the end of the whole text, so "1.5x" is refused, and so is a text with
    // a null character inside.
    if (end != text.c_str() + text.size())
        return false;
    x = number;
    return true;
}

} // namespace

void Detail::raise_bad_number(std::string_view text)
{
    throw ValueBadCast(String(text), text.empty() ? "value error: can't cast an empty string"
                                                  : "value error: extra characters left");
}

bool parse_number(std::string_view text, double &x)
{
    const char *const end = text.data() + text.size();
    double number = 0;
    const auto result = std::from_chars(text.data(), end, number);
    // from_chars is faster but takes less: no white space, plus sign, hexadecimal or overflow.
    if (result.ec != std::errc() || result.ptr != end)
        return parse_with_strtod(std::string(text), x);
    x = number;
    return true;
}

std::string to_stdstring(double x)
{
    // Sized for the longest result with six significant digits: a sign, the digits, a point and a
    // three-digit exponent. to_chars writes no terminating null, hence the length from result.ptr
    // below.
    char text[sizeof "-1.23457e-308"];
    const auto result = std::to_chars(text, std::end(text), x, std::chars_format::general, 6);
    return std::string(text, result.ptr);
}

double &from_stdstring(const std::string &text, double &x)
{
    if (!parse_number(text, x))
        Detail::raise_bad_number(text);
    return x;
}

} // namespace Zq
