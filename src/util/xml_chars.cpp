#include <util/xml_writer.h>

#include "escape.h"

#include <util/errors.h>
#include <util/string_utils.h>

#include <algorithm>
#include <optional>

namespace Zq::XmlWriter {

namespace {

struct CodePoint {
    char32_t value;
    std::size_t length; ///< Of its UTF-8 form.
};

bool is_continuation(char c)
{
    return (char_code(c) & 0xC0) == 0x80;
}

/// The character that starts at `at`, or nothing for bytes that are not UTF-8: a stray or missing
/// continuation byte, an overlong form, a surrogate or a code point past U+10FFFF.
std::optional<CodePoint> decode(std::string_view text, std::size_t at)
{
    const int lead = char_code(text[at]);
    if (lead < 0x80)
        return CodePoint{static_cast<char32_t>(lead), 1};

    std::size_t length;
    char32_t value;
    char32_t least; // Anything below is overlong.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() - at < length)
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if (!is_continuation(text[at + i]))
            return std::nullopt;
        value = value << 6 | (char_code(text[at + i]) & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return CodePoint{value, length};
}

bool is_xml_char(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || c >= 0x10000;
}

struct Range {
    char32_t first, last;
};

bool in_ranges(char32_t c, std::initializer_list<Range> ranges)
{
    return std::any_of(ranges.begin(), ranges.end(),
                       [c](const Range &range) { return c >= range.first && c <= range.last; });
}

bool is_name_start_char(char32_t c)
{
    return in_ranges(c, {{':', ':'},
                         {'A', 'Z'},
                         {'_', '_'},
                         {'a', 'z'},
                         {0xC0, 0xD6},
                         {0xD8, 0xF6},
                         {0xF8, 0x2FF},
                         {0x370, 0x37D},
                         {0x37F, 0x1FFF},
                         {0x200C, 0x200D},
                         {0x2070, 0x218F},
                         {0x2C00, 0x2FEF},
                         {0x3001, 0xD7FF},
                         {0xF900, 0xFDCF},
                         {0xFDF0, 0xFFFD},
                         {0x10000, 0xEFFFF}});
}

bool is_name_char(char32_t c)
{
    return is_name_start_char(c) || in_ranges(c, {{'-', '-'},
                                                  {'.', '.'},
                                                  {'0', '9'},
                                                  {0xB7, 0xB7},
                                                  {0x300, 0x36F},
                                                  {0x203F, 0x2040}});
}

/// Calls accept(c, at) for each character, and stops at the first that it refuses; returns the
/// offset of that one, or of the first byte that is not UTF-8, or npos.
template <class Accept>
std::size_t first_refused(std::string_view text, Accept accept)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto c = decode(text, at);
        if (!c || !accept(c->value, at))
            return at;
        at += c->length;
    }
    return String::npos;
}

} // namespace

void check_text(std::string_view text)
{
    const std::size_t at =
        first_refused(text, [](char32_t c, std::size_t) { return is_xml_char(c); });
    if (at == String::npos)
        return;
    String message = "XML cannot hold the byte ";
    append_hex(message, "0x", text[at], UPPER_HEX_DIGITS);
    throw ValueError(message + " at offset " + std::to_string(at) + " of a text");
}

void check_name(std::string_view name)
{
    const auto accept = [](char32_t c, std::size_t at) {
        return at == 0 ? is_name_start_char(c) : is_name_char(c);
    };
    if (name.empty() || first_refused(name, accept) != String::npos)
        throw ValueError("Not an XML name: \"" + StrUtils::c_string_escape(String(name)) + "\"");
}

} // namespace Zq::XmlWriter
