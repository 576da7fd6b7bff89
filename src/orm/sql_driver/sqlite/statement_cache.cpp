/*
 * Keeps compiled statements by their SQL text and stamps each with a rising counter, so that the
 * one used longest ago goes first when there are too many.
 */
#include "sql_driver/sqlite/statement_cache.h"

#include <algorithm>

namespace Zq {

std::shared_ptr<SQLiteStatement> StatementCache::acquire(sqlite3 *db, const String &sql)
{
    const auto known = entries_.find(sql);
    // A count of 1 is the cache's own pointer.
    if (known != entries_.end() && known->second.statement.use_count() == 1) {
        known->second.last_use = ++uses_;
        return known->second.statement;
    }
    auto statement = std::make_shared<SQLiteStatement>(db, sql);
    if (statement->is_data_statement()) {
        // The newcomer replaces a busy twin: inner loops are the ones that come back.
        entries_.insert_or_assign(sql, Entry{statement, ++uses_});
        // The newcomer has the highest stamp, so it cannot be the one evicted.
        if (entries_.size() > capacity)
            evict_least_recent();
    }
    return statement;
}

void StatementCache::evict_least_recent()
{
    const auto used_earlier = [](const auto &a, const auto &b) {
        return a.second.last_use < b.second.last_use;
    };
    entries_.erase(std::min_element(entries_.begin(), entries_.end(), used_earlier));
}

} // namespace Zq
