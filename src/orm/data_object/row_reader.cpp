/*
 * Fetches the row that has an object's key. query_for() picks the query cached for the table and
 * renews its parameters, prepared_cursor() provides a statement for it on the current connection,
 * and read() runs that. The end of a transaction drops the statements but leaves the rendered SQL
 * and types, so the next read only has to prepare again.
 */
#include "data_object/row_reader.h"

#include <orm/filters.h>
#include <orm/select_expr.h>

#include <utility>

namespace Zq {

ExpressionList all_columns(const Table &table)
{
    ExpressionList columns;
    for (const Column &column : table)
        columns << ColumnExpr(table.name(), column.name());
    return columns;
}

void append_column_types(const Table &table, std::vector<int> &types)
{
    for (const Column &column : table)
        types.push_back(column.type());
}

ResultRow *RowReader::read(EngineBase &engine, const DataObject &obj)
{
    if (obj.table().pk_indices().empty())
        return nullptr;
    Query &query = query_for(engine, obj);
    SqlCursor &cursor = prepared_cursor(query, *engine.get_conn());
    try {
        cursor.exec(query.params);
        if (!cursor.fetch_into(query.row, query.types))
            return nullptr;
        // Reading on shows whether the key is unique; surplus rows go elsewhere so that query.row
        // keeps the first.
        bool unique = true;
        for (ResultRow surplus; cursor.fetch_into(surplus);)
            unique = false;
        return unique ? &query.row : nullptr;
    } catch (...) {
        // The connection has marked itself bad; what the statement is left in is not known.
        query.cursor.reset();
        throw;
    }
}

void RowReader::close_cursors() noexcept
{
    free_cursors();
    if (watched_)
        std::exchange(watched_, nullptr)->unwatch(*this);
}

void RowReader::free_cursors() noexcept
{
    for (auto &[table, query] : queries_)
        query.cursor.reset();
    null_key_query_.cursor.reset();
}

// A cursor echoes as its connection did when it was made: a change of the echo needs a new one.
SqlCursor &RowReader::prepared_cursor(Query &query, SqlConnection &conn)
{
    if (!query.cursor || query.conn != &conn || query.echo != conn.echo()) {
        query.cursor.reset();
        if (watched_ != &conn) {
            conn.watch(*this);
            if (watched_)
                watched_->unwatch(*this);
            watched_ = &conn;
        }
        // Stored only once prepared: if either call throws, query.cursor stays null and the next
        // read starts over.
        auto cursor = conn.new_cursor();
        cursor->prepare(query.sql);
        query.cursor = std::move(cursor);
        query.conn = &conn;
        query.echo = conn.echo();
    }
    return *query.cursor;
}

RowReader::Query &RowReader::query_for(EngineBase &engine, const DataObject &obj)
{
    // A null is matched by other SQL than a value is, and takes no parameter.
    Query &query = obj.assigned_key() ? queries_[&obj.table()] : null_key_query_;
    // The null-key query is shared by all tables, and which columns are null can vary, so it is
    // rendered each time.
    if (&query == &null_key_query_ || query.sql.empty()) {
        render(query, engine, obj);
    } else {
        // Relies on render() having yielded one parameter per key column, in this order: going
        // from key (7, 2) to (7, 3) just overwrites both values.
        auto param = query.params.begin();
        for (std::size_t index : obj.table().pk_indices())
            *param++ = obj.raw_values()[index];
    }
    return query;
}

void RowReader::render(Query &query, EngineBase &engine, const DataObject &obj)
{
    const Table &table = obj.table();
    Key key;
    table.mk_key(obj.raw_values(), key);
    SelectExpr select(all_columns(table));
    select.from_(Expression(table.name())).where_(KeyFilter(key));
    SqlGeneratorContext context;
    // prepared_cursor() does not compare the SQL, so a cursor kept here would go on running the
    // previous statement.
    query.cursor.reset();
    query.sql = select.generate_sql(engine.sql_options(), &context);
    query.params = std::move(context.params);
    query.types.clear();
    append_column_types(table, query.types);
}

} // namespace Zq
