#pragma once

#include <orm/data_object.h>
#include <orm/engine_base.h>
#include <orm/sql_connection.h>

#include <unordered_map>

namespace Zq {

/// Selects single rows by key on one engine, rendering the statement only once for each table and
/// preparing it once for each table in a transaction. A statement prepared on the server may not
/// outlive a change to the types of its table's columns, which another connection cannot make
/// while our transaction holds the table. close_cursors() must come before the engine's connection
/// goes.
class RowReader final : public TransactionWatcher {
public:
    /// The row with the key of `obj`, valid until the next call. Null unless there is exactly one.
    ResultRow *read(EngineBase &engine, const DataObject &obj);
    /// Frees the prepared statements and stops watching the connection; the next read of each
    /// table prepares its own again.
    void close_cursors() noexcept;

    void committed() noexcept override { free_cursors(); }
    void rolled_back() noexcept override { free_cursors(); }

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

    SqlCursor &prepared_cursor(Query &query, SqlConnection &conn);
    void free_cursors() noexcept;

    static void render(Query &query, EngineBase &engine, const DataObject &obj);
    Query &query_for(EngineBase &engine, const DataObject &obj);

    std::unordered_map<const Table *, Query> queries_;
    Query null_key_query_;
    SqlConnection *watched_ = nullptr;
};

/// Every column of the table, qualified by its name.
ExpressionList all_columns(const Table &table);
/// Appends the Value type of every column of the table.
void append_column_types(const Table &table, std::vector<int> &types);

} // namespace Zq
