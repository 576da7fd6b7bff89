#include <util/url.h>

#include "escape.h"

#include <util/string_utils.h>

#include <optional>
#include <string_view>

namespace Zq::StrUtils {

namespace {

/// The message leaves the URL out, as it may hold a password.
[[noreturn]] void raise_parse_error()
{
    throw ValueError("url parse error");
}

/// Cuts `text` at the first `separator`, if it has one, and returns what followed that.
std::optional<String> cut_at_first(String &text, std::string_view separator)
{
    const auto position = text.find(separator);
    if (position == String::npos)
        return std::nullopt;
    String rest = text.substr(position + separator.size());
    text.erase(position);
    return rest;
}

/// The same for a separator that must not occur twice.
std::optional<String> cut_at_only(String &text, std::string_view separator)
{
    auto rest = cut_at_first(text, separator);
    if (rest && rest->find(separator) != String::npos)
        raise_parse_error();
    return rest;
}

void parse_user(String user, StringDict &result)
{
    if (const auto password = cut_at_only(user, ":")) {
        // The user part is written only with a user name, so the password would be lost.
        if (user.empty() && !password->empty())
            raise_parse_error();
        result["&passwd"] = *password;
    }
    result["&user"] = user;
}

void parse_query(const String &query, StringDict &result)
{
    std::vector<String> parameters;
    for (const String &parameter : split_str_by_chars(query, "&", parameters)) {
        std::vector<String> sides;
        if (split_str_by_chars(parameter, "=", sides, 2).empty())
            continue;
        String key = url_decode(sides[0]);
        // A reserved key in the query would stand in for a part of the URL.
        if (starts_with(key, "&"))
            raise_parse_error();
        result[std::move(key)] = sides.size() == 2 ? url_decode(sides[1]) : String();
    }
}

void parse_location(String location, StringDict &result)
{
    if (look_like_absolute_path(location)) {
        result["&path"] = url_decode(location);
        return;
    }
    if (const auto path = cut_at_first(location, "/"))
        result["&path"] = '/' + url_decode(*path);
    if (const auto port = cut_at_first(location, ":")) {
        // The port is written only after a host.
        if (location.empty() && !port->empty())
            raise_parse_error();
        result["&port"] = *port;
    }
    result["&host"] = location;
}

/// Whether a query parameter, such as ODBC's "PWD", is meant to hold a password.
bool names_password(const String &key)
{
    const String name = str_to_lower(key);
    return name == "pwd" || name == "password" || name == "passwd";
}

String format_query(const StringDict &parts, bool hide_passwd)
{
    std::vector<String> parameters;
    for (const auto &[key, value] : parts)
        if (!starts_with(key, "&") && !(hide_passwd && names_password(key)))
            parameters.push_back(url_encode(key) + '=' + url_encode(value));
    return join_str("&", parameters);
}

/// The path encoded so that it cannot end the scheme a second time: ':' stays, but not before "//".
String format_path(const String &path)
{
    String text = url_encode(path, true);
    for (auto at = text.find("://"); at != String::npos; at = text.find("://", at))
        text.replace(at, 1, "%3A");
    return text;
}

/// Nothing for an empty text.
String prefixed(char prefix, const String &text)
{
    return text.empty() ? text : prefix + text;
}

} // namespace

int hex_digit(char c)
{
    const auto digit = std::string_view(LOWER_HEX_DIGITS).find(to_lower(c));
    if (digit == std::string_view::npos)
        throw ValueError("invalid hex digit");
    return static_cast<int>(digit);
}

String url_decode(const String &s)
{
    String result;
    for (String::size_type i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            result += s[i] == '+' ? ' ' : s[i];
            continue;
        }
        if (i + 2 >= s.size())
            throw ValueError("url_decode: short read");
        result += static_cast<char>(hex_digit(s[i + 1]) * 16 + hex_digit(s[i + 2]));
        i += 2;
    }
    return result;
}

String url_encode(const String &s, bool path)
{
    const std::string_view reserved = path ? "!*'();@&=+$,?%#[]" : "!*'();:@&=+$,/?%#[]";
    String result;
    for (const char c : s) {
        if (char_code(c) < '!' || char_code(c) > '~' || reserved.find(c) != reserved.npos)
            append_hex(result, "%", c, UPPER_HEX_DIGITS);
        else
            result += c;
    }
    return result;
}

void parse_url_proto(const String &url, String &proto, String &proto_ext, String &tail)
{
    String scheme = url;
    const auto rest = cut_at_only(scheme, "://");
    if (!rest)
        raise_parse_error();
    proto_ext = cut_at_only(scheme, "+").value_or("");
    proto = scheme;
    tail = *rest;
}

void parse_url_tail(const String &tail, StringDict &result)
{
    String text = tail;
    if (const auto after_user = cut_at_only(text, "@"))
        parse_user(std::exchange(text, *after_user), result);
    if (const auto anchor = cut_at_only(text, "#")) {
        // An empty anchor is not written, so "x#" would name itself "x".
        if (anchor->empty())
            raise_parse_error();
        result["&anchor"] = url_decode(*anchor);
    }
    if (const auto query = cut_at_only(text, "?"))
        parse_query(*query, result);
    parse_location(text, result);
}

StringDict parse_url(const String &url)
{
    String proto, proto_ext, tail;
    parse_url_proto(url, proto, proto_ext, tail);
    StringDict result;
    parse_url_tail(tail, result);
    result["&proto"] = proto;
    if (!proto_ext.empty())
        result["&proto_ext"] = proto_ext;
    return result;
}

String format_url(const StringDict &parts, bool hide_passwd)
{
    const auto part = [&](const char *key) { return parts.get(key, ""); };

    String url = parts.get("&proto") + prefixed('+', part("&proto_ext")) + "://";
    if (!parts.empty_key("&user"))
        url += part("&user") + (hide_passwd ? "" : prefixed(':', part("&passwd"))) + '@';
    if (!parts.empty_key("&host"))
        url += part("&host") + prefixed(':', part("&port"));
    url += format_path(part("&path"));
    url += prefixed('?', format_query(parts, hide_passwd));
    url += prefixed('#', url_encode(part("&anchor")));
    return url;
}

} // namespace Zq::StrUtils
