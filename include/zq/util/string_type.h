#pragma once

#include <string>

/// Wraps a text literal in generated code. The libraries' text is narrow, so it changes nothing.
#define _T(literal) literal

namespace Zq {

/// All text of the libraries: a sequence of bytes, whose encoding is the caller's business.
using String = std::string;

using LongInt = long long;

/// The byte as a number in 0..255, whether or not char is signed.
constexpr int char_code(char c) noexcept
{
    return static_cast<unsigned char>(c);
}

inline bool str_is_empty(const String &s) noexcept
{
    return s.empty();
}

inline String::size_type str_length(const String &s) noexcept
{
    return s.size();
}

inline String str_substr(const String &s, String::size_type start,
                         String::size_type count = String::npos)
{
    return s.substr(start, count);
}

/// The position of the first occurrence of a text or a character, or -1.
template <class Needle>
int str_find(const String &s, const Needle &needle)
{
    const auto position = s.find(needle);
    return position == String::npos ? -1 : static_cast<int>(position);
}

/// Appends a text or a character.
template <class Tail>
String &str_append(String &s, const Tail &tail)
{
    return s += tail;
}

inline const char *str_data(const String &s) noexcept
{
    return s.c_str();
}

inline String str_from_chars(const char *chars)
{
    return chars;
}

} // namespace Zq
