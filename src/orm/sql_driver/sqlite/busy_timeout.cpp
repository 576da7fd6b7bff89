/*
 * Reads from the source's options how long to wait for a locked database, in milliseconds, with
 * 5000 if none is given.
 */
#include "sql_driver/sqlite/busy_timeout.h"

#include <util/errors.h>

#include <charconv>

namespace Zq {

int busy_timeout(const SqlSource &source)
{
    constexpr int default_milliseconds = 5000;
    if (!source.has("busy_timeout"))
        return default_milliseconds;
    const String &text = source.get("busy_timeout");
    int milliseconds = -1;
    const char *const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, milliseconds);
    // Parsing "5s" stops before the end and "-1" is negative, so both are refused.
    if (text.empty() || error != std::errc() || stop != end || milliseconds < 0)
        throw ValueError("url parse error");
    return milliseconds;
}

} // namespace Zq
