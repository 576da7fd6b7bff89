/*
 * Decides which characters XML text and XML names may hold. check_text() and check_name() each
 * give first_refused() a test on code points and throw a ValueError for a character that fails it
 * or for bytes that are not UTF-8. The writer calls them before it adds anything to a document.
 */
#include <util/xml_writer.h>

#include "utf8.h"

#include <util/errors.h>
#include <util/string_utils.h>

#include <algorithm>

namespace Zq::XmlWriter {

namespace {

bool is_xml_char(char32_t c)
{
    // No upper bound is needed, as decode_utf8() yields nothing past U+10FFFF. U+FFFE and U+FFFF
    // fall into the gap before 0x10000.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || c >= 0x10000;
}

// Both ends belong to the range, so a single character is written twice.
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
    // The gaps matter as much as the ranges: 0xD7 and 0xF7, the multiplication and division signs,
    // are left out between the Latin letters.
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
    // These may follow but not begin a name: "a-1" is a name, "1a" is not.
    return is_name_start_char(c) || in_ranges(c, {{'-', '-'},
                                                  {'.', '.'},
                                                  {'0', '9'},
                                                  {0xB7, 0xB7},
                                                  {0x300, 0x36F},
                                                  {0x203F, 0x2040}});
}

} // namespace

void check_text(std::string_view text)
{
    const std::size_t at =
        first_refused(text, [](char32_t c, std::size_t) { return is_xml_char(c); });
    if (at != String::npos)
        refuse_byte("XML", text, at);
}

void check_name(std::string_view name)
{
    const auto accept = [](char32_t c, std::size_t at) {
        // `at` is a byte offset, and 0 can only be the first character.
        return at == 0 ? is_name_start_char(c) : is_name_char(c);
    };
    // first_refused() finds nothing wrong with an empty name, so that needs its own test. The name
    // is escaped because it may hold control characters.
    if (name.empty() || first_refused(name, accept) != String::npos)
        throw ValueError("Not an XML name: \"" + StrUtils::c_string_escape(String(name)) + "\"");
}

} // namespace Zq::XmlWriter
