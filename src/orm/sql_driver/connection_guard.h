#pragma once

#include <orm/sql_connection.h>

namespace Zq {

/// Runs `operation`; if it fails, marks the connection bad and passes the error on.
template <class Operation>
auto SqlConnection::guarded(Operation &&operation)
{
    try {
        return operation();
    } catch (const std::exception &error) {
        mark_bad(error);
        throw;
    }
}

} // namespace Zq
