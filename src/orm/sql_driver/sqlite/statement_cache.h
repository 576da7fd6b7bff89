#pragma once

#include "sql_driver/sqlite/statement.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Zq {

/// The most recently used data statements of one connection, kept compiled. Compiling costs several
/// times as much as reading or writing one row.
class StatementCache {
public:
    /// A statement that nobody else is using. It is free for the next caller once the pointer is
    /// gone, and must have been made idle by then.
    std::shared_ptr<SQLiteStatement> acquire(sqlite3 *db, const String &sql);

    /// Statements in use stay with their users.
    void clear() noexcept { entries_.clear(); }

private:
    static constexpr size_t capacity = 128;

    struct Entry {
        std::shared_ptr<SQLiteStatement> statement;
        std::uint64_t last_use;
    };

    void evict_least_recent();

    std::unordered_map<String, Entry> entries_;
    std::uint64_t uses_ = 0;
};

} // namespace Zq
