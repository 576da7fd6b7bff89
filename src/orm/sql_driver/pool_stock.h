#pragma once

#include <orm/sql_pool.h>

#include <exception>
#include <list>
#include <optional>

namespace Zq {

/// What a pool has of one source, and who is waiting for it. Guarded by the pool's pool_mux_.
struct SqlPool::Stock {
    /// Empty for an id that is only known from a connection handed to put().
    std::optional<SqlSource> source;
    int lent = 0;
    int opening = 0;                       ///< Asked of the monitor, and not answered yet.
    std::deque<ConnectionPtr> idle;        ///< The longest idle first.
    std::deque<std::exception_ptr> errors; ///< Of failed opens; each answers one get().
    std::list<const Request *> line;
};

} // namespace Zq
