#pragma once

#include <util/string_type.h>

#include <string_view>

namespace Zq {

inline constexpr char LOWER_HEX_DIGITS[] = "0123456789abcdef";
inline constexpr char UPPER_HEX_DIGITS[] = "0123456789ABCDEF";

/// Appends `prefix` and the byte as two hexadecimal digits.
inline void append_hex(String &out, const char *prefix, char byte, const char *digits)
{
    out += prefix;
    out += digits[char_code(byte) / 16];
    out += digits[char_code(byte) % 16];
}

/// The escapes that C and JSON have in common; null for any other character.
constexpr const char *backslash_escape(char c)
{
    // clang-format off
    switch (c) {
    case '"':  return "\\\"";
    case '\\': return "\\\\";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default:   return nullptr;
    }
    // clang-format on
}

/// The entity for a character that is markup in XML and HTML; null for any other.
constexpr const char *markup_entity(char c)
{
    // clang-format off
    switch (c) {
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default:  return nullptr;
    }
    // clang-format on
}

/// Appends `text`, with escape(c) in place of each character c for which that is not null.
template <class Escape>
void append_escaped(String &out, std::string_view text, Escape escape)
{
    for (const char c : text) {
        if (const char *replacement = escape(c))
            out += replacement;
        else
            out += c;
    }
}

} // namespace Zq
