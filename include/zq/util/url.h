#pragma once

#include <util/dict.h>

namespace Zq::StrUtils {

/// @throws ValueError unless `c` is a hexadecimal digit.
ZQUTIL_API int hex_digit(char c);

/// Decodes %XX, and a plus sign as a blank.
/// @throws ValueError for a short or malformed escape.
ZQUTIL_API String url_decode(const String &s);

/// Percent-encodes reserved characters, blanks and all that is not printable ASCII. In a `path`,
/// ':' and '/' stay.
ZQUTIL_API String url_encode(const String &s, bool path = false);

/// Splits proto[+proto_ext]://tail.
/// @throws ValueError
ZQUTIL_API void parse_url_proto(const String &url, String &proto, String &proto_ext, String &tail);

/// Adds the keys of what follows "://" to `result`; see parse_url().
/// @throws ValueError, possibly after adding some of them.
ZQUTIL_API void parse_url_tail(const String &tail, StringDict &result);

/// Parses proto[+proto_ext]://[user[:passwd]@][host[:port]][/path][?key=value&...][#anchor].
/// Each part that is there is stored under its name after an ampersand ("&host"), and each query
/// parameter under its own key. An absolute path ("/db", "C:/db") takes the place of host and port.
/// Only the path, the query and the anchor are percent-decoded.
/// @throws ValueError
ZQUTIL_API StringDict parse_url(const String &url);

/// The inverse of parse_url(), leaving out the parts that are empty. With `hide_passwd` it leaves
/// out the password too, and each query parameter named "pwd", "password" or "passwd" in any case.
/// @throws KeyError without "&proto".
ZQUTIL_API String format_url(const StringDict &parts, bool hide_passwd = true);

} // namespace Zq::StrUtils
