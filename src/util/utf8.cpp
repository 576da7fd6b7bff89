/*
 * Decodes UTF-8 one character at a time and words the error for a byte that a format cannot hold.
 * decode_utf8() learns the length from the lead byte, adds six bits from each continuation byte
 * and checks the finished value last.
 */
#include "utf8.h"

#include "escape.h"

#include <util/errors.h>

namespace Zq {

namespace {

bool is_continuation(char c)
{
    return (char_code(c) & 0xC0) == 0x80;
}

} // namespace

std::optional<CodePoint> decode_utf8(std::string_view text, std::size_t at)
{
    const int lead = char_code(text[at]);
    if (lead < 0x80)
        return CodePoint{static_cast<char32_t>(lead), 1};

    std::size_t length;
    char32_t value;
    char32_t least; // Anything below is overlong.
    // 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 and above only values past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    // `at` must lie inside the text, or this subtraction would wrap.
    if (text.size() - at < length)
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if (!is_continuation(text[at + i]))
            return std::nullopt;
        // For E2 82 AC the value grows from 0x2 to 0x82 and then to 0x20AC.
        value = value << 6 | (char_code(text[at + i]) & 0x3F);
    }
    // The lead byte alone does not settle the range: F4 90 80 80 gets this far and yields
    // 0x110000.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return CodePoint{value, length};
}

void refuse_byte(const char *format, std::string_view text, std::size_t at)
{
    String message = String(format) + " cannot hold the byte ";
    append_hex(message, "0x", text[at], UPPER_HEX_DIGITS);
    throw ValueError(message + " at offset " + std::to_string(at) + " of a text");
}

} // namespace Zq
