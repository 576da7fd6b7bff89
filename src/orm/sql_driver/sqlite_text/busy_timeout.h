#pragma once

#include <orm/sql_source.h>

namespace Zq {

/// How many milliseconds a connection to SQLite waits for the lock of another connection before it
/// fails with "database is locked": the source's option "busy_timeout", or 5 seconds.
/// @throws ValueError "url parse error" with the name if the option is not a whole number of 0 or
/// more.
int busy_timeout(const SqlSource &source);

} // namespace Zq
