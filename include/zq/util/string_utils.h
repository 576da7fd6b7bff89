#pragma once

#include <util/dict.h>

#include <string_view>
#include <vector>

/// Text is bytes here, and only ASCII bytes are letters, digits or blanks, under any locale.
namespace Zq::StrUtils {

// clang-format off
constexpr bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_alpha(char c) { return is_lower(c) || is_upper(c); }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
constexpr bool is_start_symbol_of_id(char c) { return is_alpha(c) || c == '_'; }
constexpr bool is_symbol_of_id(char c) { return is_start_symbol_of_id(c) || is_digit(c); }
constexpr char to_lower(char c) { return is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char to_upper(char c) { return is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
// clang-format on

ZQUTIL_API bool is_id(std::string_view s);
/// Begins with a slash, or with a drive as in "C:/data".
ZQUTIL_API bool look_like_absolute_path(std::string_view s);
ZQUTIL_API bool starts_with(std::string_view s, std::string_view prefix);
ZQUTIL_API bool ends_with(std::string_view s, std::string_view suffix);

/// Replaces each character c by map(c).
template <class CharMap>
String translate(String s, CharMap map)
{
    for (char &c : s)
        c = map(c);
    return s;
}

ZQUTIL_API String str_to_lower(String s);
ZQUTIL_API String str_to_upper(String s);

/// The text after the first `separator`; empty if there is none.
ZQUTIL_API String substr_after(const String &s, const String &separator);
/// Despite its name, trims both ends.
ZQUTIL_API String trim_trailing_space(const String &s);

// 's', "s", (s) and a, b. None of them escapes anything.
ZQUTIL_API String quote(const String &s);
ZQUTIL_API String dquote(const String &s);
ZQUTIL_API String brackets(const String &s);
ZQUTIL_API String comma(const String &a, const String &b);

/// Doubles every single quote.
ZQUTIL_API String sql_string_escape(const String &s);
/// Escapes quotes, backslashes and control characters as C does.
ZQUTIL_API String c_string_escape(const String &s);
/// Escapes the double quote, the ampersand and the angle brackets, but not the apostrophe.
ZQUTIL_API String html_escape(const String &s);

/// Appends to `parts` what lies between the occurrences of `delimiter`, empty parts included.
/// An empty delimiter occurs nowhere.
ZQUTIL_API std::vector<String> &split_str(const String &s, const String &delimiter,
                                          std::vector<String> &parts);

/// Appends to `parts` the non-empty runs between any of the characters of `delimiters`. With a
/// positive `limit`, part number `limit` takes all the rest of the text.
ZQUTIL_API std::vector<String> &split_str_by_chars(const String &s, const String &delimiters,
                                                   std::vector<String> &parts, int limit = -1);

ZQUTIL_API std::vector<String> &split_path(const String &path, std::vector<String> &parts);

ZQUTIL_API String join_str(const String &delimiter, const std::vector<String> &parts);

/// The value of an environment variable; empty if it is not set.
ZQUTIL_API String xgetenv(const String &name);

/// {key: "value", ...}, with the values escaped by c_string_escape().
ZQUTIL_API String dict2str(const StringDict &dict);

} // namespace Zq::StrUtils
