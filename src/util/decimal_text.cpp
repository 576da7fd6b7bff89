/*
 * Converts decimals from and to text, streams and doubles. The readers share scan_number(), which
 * collects up to 18 digits and remembers what it had to cut. parse_exactly(), behind the
 * constructors and the stream input, then refuses a number that lost digits, while the
 * nearest_decimal() functions round it with round_to_fit().
 */
#include "decimal_digits.h"

#include <util/encoding.h>
#include <util/string_utils.h>
#include <util/text_convert.h>

#include <algorithm>
#include <cstdlib>
#include <istream>
#include <ostream>

namespace Zq {

namespace {

/// The number at the start of a text, cut to 18 significant digits: magnitude * 10^-precision.
struct ScannedNumber {
    bool negative = false;
    bool has_digits = false;
    decimal_numerator magnitude = 0;
    // Digits after the point, less those cut before it, so it can be negative.
    LongInt precision = 0;
    // Decides the rounding in round_to_fit(); empty as long as nothing was cut, even if the digit
    // cut is a zero.
    std::optional<int> first_cut_digit;
    std::string_view rest;

    void append_digit(int digit, bool after_point)
    {
        has_digits = true;
        // Leading zeros leave the magnitude at 0 and so use up none of the 18 digits.
        if (has_room_for_a_digit(magnitude)) {
            magnitude = magnitude * 10 + digit;
            precision += after_point;
        } else {
            first_cut_digit = first_cut_digit.value_or(digit);
            // A digit cut before the point still holds a place: 1234567890123456789 is kept as
            // 123456789012345678 with precision -1.
            precision -= !after_point;
        }
    }

    Decimal to_decimal() const
    {
        // The precision must be within 0 to MAX_DIGITS by now, or the constructor throws.
        return Decimal(negative ? -magnitude : magnitude, static_cast<int>(precision));
    }
};

/// Removes a leading sign, and tells whether it was a minus.
bool take_sign(std::string_view &text)
{
    if (text.empty() || (text[0] != '-' && text[0] != '+'))
        return false;
    const bool minus = text[0] == '-';
    text.remove_prefix(1);
    return minus;
}

ScannedNumber scan_number(std::string_view text)
{
    while (!text.empty() && StrUtils::is_space(text[0]))
        text.remove_prefix(1);

    ScannedNumber number;
    number.negative = take_sign(text);
    // Spaces are skipped and a comma passes for the point: "1 234,5" gives 12345 with precision 1.
    // A second point ends the number.
    for (bool after_point = false; !text.empty(); text.remove_prefix(1)) {
        const char c = text[0];
        if (StrUtils::is_digit(c))
            number.append_digit(c - '0', after_point);
        else if ((c == '.' || c == ',') && !after_point)
            after_point = true;
        else if (!StrUtils::is_space(c))
            break;
    }
    number.rest = text;
    return number;
}

/// A well-formed exponent; one too large to matter is capped.
LongInt read_exponent(std::string_view text)
{
    // Far beyond any precision that matters, yet small enough that the next step, times ten plus a
    // digit, cannot overflow.
    constexpr LongInt CAP = POWERS_OF_TEN[15];
    const bool negative = take_sign(text);
    LongInt exponent = 0;
    for (const char digit : text)
        exponent = std::min(exponent * 10 + (digit - '0'), CAP);
    return negative ? -exponent : exponent;
}

std::optional<Decimal> round_to_fit(ScannedNumber number)
{
    const LongInt surplus = number.precision - Decimal::MAX_DIGITS;
    // With more than 18 surplus places the number is below 10^-19, less than half of the last
    // place, so it rounds to zero. Zero itself must leave here too, or a huge exponent would keep
    // the loop below running.
    if (number.magnitude == 0 || surplus > Decimal::MAX_DIGITS)
        return Decimal();

    if (surplus > 0) {
        // The cut digit can be ignored here, because halves round up by the first dropped digit
        // alone, and that one is still in the magnitude.
        number.magnitude = round_off(number.magnitude, static_cast<int>(surplus));
        number.precision = Decimal::MAX_DIGITS;
    } else if (number.first_cut_digit >= 5 && ++number.magnitude > MAX_MANTISSA) {
        // 999999999999999999 rounded up is 10^18, one digit too long; it ends in zeros, so the
        // division loses nothing.
        number.magnitude /= 10;
        --number.precision;
    }

    // Writes out the zeros before the point: "12e3" arrives as 12 with precision -3 and leaves as
    // 12000. It fails when they do not fit.
    for (; number.precision < 0; ++number.precision) {
        if (!has_room_for_a_digit(number.magnitude))
            return std::nullopt;
        number.magnitude *= 10;
    }
    return number.to_decimal();
}

Decimal parse_exactly(std::string_view text)
{
    const ScannedNumber number = scan_number(text);
    // Checked first: any 19th digit is an overflow, even a zero at the end.
    if (number.first_cut_digit)
        throw DecimalOverflow();
    if (!number.has_digits || !number.rest.empty() || number.precision > Decimal::MAX_DIGITS)
        throw DecimalInvalidFormat();
    return number.to_decimal();
}

/// `x` rounded, or padded with zeros, to that many digits after the point.
String text_with_precision(const Decimal &x, std::streamsize digits)
{
    const auto kept = std::clamp<std::streamsize>(digits, 0, Decimal::MAX_DIGITS);
    const Decimal rounded = x.round(static_cast<int>(kept));
    String text = rounded.str();
    // The Decimal drops trailing zeros, so they are added to the text: 2.5 with 3 digits gives
    // "2.5" and then "00". A whole number needs its point first.
    if (digits > rounded.get_precision()) {
        if (rounded.get_precision() == 0)
            text += '.';
        text.append(digits - rounded.get_precision(), '0');
    }
    return text;
}

template <class Char, class Narrow>
std::basic_istream<Char> &read_word(std::basic_istream<Char> &in, Decimal &x, Narrow narrow)
{
    std::basic_string<Char> word;
    if (!(in >> word))
        return in;
    // A bad word sets failbit, as for the built-in numbers, but x keeps its old value.
    try {
        x = Decimal(narrow(word));
    } catch (const DecimalException &) {
        in.setstate(std::ios::failbit);
    } catch (const std::runtime_error &) {
        in.setstate(std::ios::failbit);
    }
    return in;
}

} // namespace

std::optional<Decimal> nearest_decimal(std::string_view text)
{
    ScannedNumber number = scan_number(text);
    if (number.has_digits && number.rest.empty())
        return round_to_fit(number);

    double approximation = 0;
    // Only checks that the text is a number; with an exponent, the digits still come from the
    // text, as a double would keep fewer of them.
    if (!parse_number(text, approximation))
        return std::nullopt;
    if (number.has_digits && StrUtils::to_lower(number.rest[0]) == 'e') {
        number.precision -= read_exponent(number.rest.substr(1));
        return round_to_fit(number);
    }
    return nearest_decimal(approximation);
}

std::optional<Decimal> nearest_decimal(double x)
{
    char text[sizeof "-1.2345678901234567e-308"];
    const char *end = std::to_chars(text, std::end(text), x, std::chars_format::scientific).ptr;
    ScannedNumber number = scan_number(std::string_view(text, end - text));
    // Infinities and NaN are spelled without digits.
    if (!number.has_digits)
        return std::nullopt;
    // 0.1 is spelled "1e-01": magnitude 1 and precision 0 - (-1) = 1.
    number.precision -= read_exponent(number.rest.substr(1));
    return round_to_fit(number);
}

Decimal::Decimal(const char *text) : Decimal(parse_exactly(text ? text : "")) {}

Decimal::Decimal(const String &text) : Decimal(parse_exactly(text)) {}

Decimal::Decimal(double x)
{
    char text[sizeof "-999999999999.999999"];
    // Six places leave twelve digits before the point. A longer number fails for want of room in
    // the buffer, or in parse_exactly() for its 19th digit.
    const auto result = std::to_chars(text, std::end(text), x, std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        throw DecimalOverflow();
    *this = parse_exactly(std::string_view(text, result.ptr - text));
}

String Decimal::str() const
{
    char text[sizeof "-0." + MAX_DIGITS];
    char *first = std::end(text);
    decimal_numerator rest = std::abs(mantissa_);
    // Written from the last digit backwards, and on past the end of the mantissa until a digit
    // stands before the point: 5 with precision 2 gives "0.05", and zero gives "0".
    for (int written = 0; rest != 0 || written <= precision_; ++written, rest /= 10) {
        if (written == precision_ && precision_ > 0)
            *--first = '.';
        *--first = static_cast<char>('0' + rest % 10);
    }
    if (mantissa_ < 0)
        *--first = '-';
    return String(first, std::end(text));
}

std::ostream &operator<<(std::ostream &out, const Decimal &x)
{
    // Without std::ios::fixed, the stream's precision counts digits after the point, not
    // significant digits as for a double.
    String text = out.flags() & std::ios::fixed ? x.str() : text_with_precision(x, out.precision());
    if (out.flags() & std::ios::showpos && x.get_value() >= 0)
        text.insert(0, 1, x.is_positive() ? '+' : ' ');
    return out << text;
}

std::wostream &operator<<(std::wostream &out, const Decimal &x)
{
    // Six places, whatever the stream's flags and precision are.
    return out << fast_widen(text_with_precision(x, 6));
}

std::istream &operator>>(std::istream &in, Decimal &x)
{
    return read_word(in, x, [](const std::string &word) { return word; });
}

std::wistream &operator>>(std::wistream &in, Decimal &x)
{
    return read_word(in, x, fast_narrow);
}

} // namespace Zq
