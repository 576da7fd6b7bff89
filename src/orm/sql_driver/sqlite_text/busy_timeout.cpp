/*
 * Looks the timeout up among the source's options, with a default to fall back on, and throws for
 * a negative number.
 */
#include "sql_driver/sqlite_text/busy_timeout.h"

#include <util/errors.h>

namespace Zq {

int busy_timeout(const SqlSource &source)
{
    constexpr int default_milliseconds = 5000;
    const int milliseconds = int_option(source, "busy_timeout", default_milliseconds);
    if (milliseconds < 0)
        throw ValueError("url parse error: option busy_timeout");
    return milliseconds;
}

} // namespace Zq
