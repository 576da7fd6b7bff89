#pragma once

#include <util/string_type.h>

#include <cstddef>
#include <optional>
#include <string_view>

namespace Zq {

struct CodePoint {
    char32_t value;
    std::size_t length; ///< Of its UTF-8 form.
};

/// The character that starts at `at`, or nothing for bytes that are not UTF-8: a stray or missing
/// continuation byte, an overlong form, a surrogate or a code point past U+10FFFF.
std::optional<CodePoint> decode_utf8(std::string_view text, std::size_t at);

/// Calls accept(c, at) for each character, and stops at the first that it refuses; returns the
/// offset of that one, or of the first byte that is not UTF-8, or npos.
template <class Accept>
std::size_t first_refused(std::string_view text, Accept accept)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto c = decode_utf8(text, at);
        if (!c || !accept(c->value, at))
            return at;
        at += c->length;
    }
    return String::npos;
}

/// @throws ValueError "`format` cannot hold the byte 0xNN at offset `at` of a text".
[[noreturn]] void refuse_byte(const char *format, std::string_view text, std::size_t at);

} // namespace Zq
