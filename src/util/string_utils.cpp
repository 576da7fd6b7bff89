/*
 * Tests, splits, joins and escapes text. The split functions append to the vector that the caller
 * passes and return that same vector, so parts already in it stay. Escaping and enclosing are
 * separate steps: the escape functions add no quotes around the text, while quote() and dquote()
 * escape nothing. A caller that needs a literal must escape first and enclose second, as
 * dict2str() does.
 */
#include <util/string_utils.h>

#include "escape.h"

#include <algorithm>
#include <cstdlib>

namespace Zq::StrUtils {

namespace {

String enclose(char open, const String &s, char close)
{
    String result;
    result.reserve(s.size() + 2);
    result += open;
    result += s;
    result += close;
    return result;
}

} // namespace

bool is_id(std::string_view s)
{
    return !s.empty() && is_start_symbol_of_id(s[0]) &&
           std::all_of(s.begin(), s.end(), is_symbol_of_id);
}

bool look_like_absolute_path(std::string_view s)
{
    // A drive letter counts only with a forward slash after the colon: "C:/x" is absolute, "C:x"
    // is not.
    return starts_with(s, "/") || (s.size() >= 3 && is_alpha(s[0]) && s.substr(1, 2) == ":/");
}

bool starts_with(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

bool ends_with(std::string_view s, std::string_view suffix)
{
    // The sizes are compared first because the unsigned subtraction would wrap for a suffix longer
    // than the text, and substr() would throw.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

String str_to_lower(String s)
{
    return translate(std::move(s), to_lower);
}

String str_to_upper(String s)
{
    return translate(std::move(s), to_upper);
}

String substr_after(const String &s, const String &separator)
{
    const auto position = s.find(separator);
    return position == String::npos ? String() : s.substr(position + separator.size());
}

String trim_trailing_space(const String &s)
{
    const auto first = std::find_if_not(s.begin(), s.end(), is_space);
    // The backward search stops at `first`, so a text of white space alone gives an empty range
    // instead of a reversed one.
    const auto last = std::find_if_not(s.rbegin(), std::make_reverse_iterator(first), is_space);
    return String(first, last.base());
}

String quote(const String &s)
{
    return enclose('\'', s, '\'');
}

String dquote(const String &s)
{
    return enclose('"', s, '"');
}

String brackets(const String &s)
{
    return enclose('(', s, ')');
}

String comma(const String &a, const String &b)
{
    return a + ", " + b;
}

String sql_string_escape(const String &s)
{
    String result;
    append_escaped(result, s, [](char c) { return c == '\'' ? "''" : nullptr; });
    return result;
}

String c_string_escape(const String &s)
{
    String result;
    for (const char c : s) {
        // The named escapes are tried before the hexadecimal form, which is left for the other
        // control characters and DEL.
        if (const char *escape = c == '\'' ? "\\'" : backslash_escape(c))
            result += escape;
        else if (char_code(c) < ' ' || c == '\x7f')
            append_hex(result, "\\x", c, LOWER_HEX_DIGITS);
        else
            result += c;
    }
    return result;
}

String html_escape(const String &s)
{
    String result;
    append_escaped(result, s, markup_entity);
    return result;
}

std::vector<String> &split_str(const String &s, const String &delimiter, std::vector<String> &parts)
{
    for (String::size_type start = 0;;) {
        // An empty delimiter would be found at `start` forever, so the whole text becomes one
        // part. Otherwise empty parts are kept: "a,,b" gives "a", "" and "b".
        const auto end = delimiter.empty() ? String::npos : s.find(delimiter, start);
        parts.push_back(s.substr(start, end - start));
        if (end == String::npos)
            return parts;
        start = end + delimiter.size();
    }
}

// A run of delimiters counts as one, so no part is empty: "//a//b/" split by "/" gives "a" and
// "b". The part numbered `limit` takes the rest, delimiters included: "a=b=c" split by "=" with
// limit 2 gives "a" and "b=c". A limit below 1 is never reached.
std::vector<String> &split_str_by_chars(const String &s, const String &delimiters,
                                        std::vector<String> &parts, int limit)
{
    auto start = s.find_first_not_of(delimiters);
    for (LongInt number = 1; start != String::npos; ++number) {
        const auto end = number == limit ? String::npos : s.find_first_of(delimiters, start);
        parts.push_back(s.substr(start, end - start));
        start = s.find_first_not_of(delimiters, end);
    }
    return parts;
}

std::vector<String> &split_path(const String &path, std::vector<String> &parts)
{
    return split_str_by_chars(path, "/", parts);
}

String join_str(const String &delimiter, const std::vector<String> &parts)
{
    String result;
    for (const String &part : parts) {
        // Addresses are compared, not texts, so a later part equal to the first still gets its
        // delimiter.
        if (&part != &parts.front())
            result += delimiter;
        result += part;
    }
    return result;
}

String xgetenv(const String &name)
{
    const char *value = std::getenv(name.c_str());
    return value ? value : "";
}

String dict2str(const StringDict &dict)
{
    std::vector<String> entries;
    for (const auto &[key, value] : dict)
        entries.push_back(key + ": " + dquote(c_string_escape(value)));
    return enclose('{', join_str(", ", entries), '}');
}

} // namespace Zq::StrUtils
