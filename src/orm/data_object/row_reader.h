#pragma once

#include <orm/data_object.h>
#include <orm/engine_base.h>

#include <unordered_map>

namespace Zq {

/// Selects single rows by key on one engine, rendering and preparing the statement only once for
/// each table. Its cursors must go before the engine's connection does.
class RowReader {
public:
    /// The row with the key of `obj`, valid until the next call. Null unless there is exactly one.
    ResultRow *read(EngineBase &engine, const DataObject &obj);
    /// Frees the prepared statements; the next read of each table prepares its own again.
    void close_cursors() noexcept;

private:
    struct Query {
        String sql;
        Values params;
        std::vector<int> types;
        ResultRow row;
        /// Prepared with `sql` on `conn`, which echoed as `echo` says; or null.
        std::unique_ptr<SqlCursor> cursor;
        SqlConnection *conn = nullptr;
        bool echo = false;
    };

    static SqlCursor &prepared_cursor(Query &query, SqlConnection &conn);

    static void render(Query &query, EngineBase &engine, const DataObject &obj);
    Query &query_for(EngineBase &engine, const DataObject &obj);

    std::unordered_map<const Table *, Query> queries_;
    Query null_key_query_;
};

/// Every column of the table, qualified by its name.
ExpressionList all_columns(const Table &table);
/// Appends the Value type of every column of the table.
void append_column_types(const Table &table, std::vector<int> &types);

} // namespace Zq
