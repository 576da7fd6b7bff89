// INSERT, UPDATE and DELETE of EngineBase: their texts, and running them row by row.

#include <orm/engine_base.h>

#include "schema/sql_name.h"

#include <algorithm>
#include <optional>

#include <orm/engine.h>
#include <orm/filters.h>
#include <orm/key_text.h>
#include <orm/metadata_errors.h>
#include <orm/sql_dialect.h>
#include <orm/sql_driver.h>
#include <util/errors.h>

namespace Zq {

namespace {

/// A statement's text and what is known of its markers.
struct Statement {
    String sql;
    std::vector<int> types;
    MarkerPositions positions;

    void add_parameter(const Column &column)
    {
        positions[column.name()] = static_cast<int>(types.size());
        types.push_back(column.type());
    }

    String last_marker(bool numbered) const
    {
        return numbered ? ":" + std::to_string(types.size()) : "?";
    }

    void move_to(String &sql_out, std::vector<int> &types_out, MarkerPositions &positions_out)
    {
        sql_out = std::move(sql);
        types_out = std::move(types);
        positions_out = std::move(positions);
    }
};

void append_item(String &list, const String &item)
{
    if (!list.empty())
        list += ", ";
    list += item;
}

bool is_settable(const Column &column)
{
    return !column.is_pk() && !column.is_ro();
}

bool has_settable_column(const Table &table)
{
    return std::any_of(table.begin(), table.end(), is_settable);
}

/// Each row is looked at before the first is written, which the others would then outlive.
void require_rows(const Table &table, const RowPointers &rows)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i])
            throw NullPointer("Row " + std::to_string(i) + " for table " + table.name() +
                              " is null");
        ZQ_ASSERT(rows[i]->size() == table.size());
    }
}

void require_key(const Table &table, const String &verb)
{
    if (table.pk_fields().empty())
        throw BadSQLOperation("cannot build " + verb + " statement: no key in table");
}

/// Each key is looked at before the first row is deleted, as rows are.
void require_keys(const Table &table, const std::vector<Key> &keys)
{
    require_key(table, "delete");
    for (const Key &key : keys)
        ZQ_ASSERT(key.second.size() == table.pk_fields().size());
}

/// Appends the clause that picks one row by its key; its markers follow those already there.
void append_where_key(Statement &statement, const Table &table, const SqlGeneratorOptions &options)
{
    SqlGeneratorContext context(static_cast<int>(statement.types.size()));
    for (const String &name : table.pk_fields())
        statement.add_parameter(table.column(name));
    std::vector<int> key_types;
    Key sample;
    table.mk_sample_key(key_types, sample);
    statement.sql += " WHERE " + KeyFilter(sample).generate_sql(options, &context);
}

Statement insert_statement(const Table &table, bool include_pk, bool numbered_params)
{
    Statement statement;
    String names, markers;
    for (const Column &column : table) {
        if (column.is_pk() ? !include_pk : column.is_ro())
            continue;
        statement.add_parameter(column);
        append_item(names, column.name());
        append_item(markers, statement.last_marker(numbered_params));
    }
    statement.sql = "INSERT INTO " + table.name() + " (" + names + ") VALUES (" + markers + ")";
    return statement;
}

// An empty column list is not SQL. Every database that generates keys does so for a null one.
Statement insert_generated_key_statement(const Table &table)
{
    Statement statement;
    statement.sql =
        "INSERT INTO " + table.name() + " (" + table.get_surrogate_pk() + ") VALUES (NULL)";
    return statement;
}

Statement update_statement(const Table &table, const SqlGeneratorOptions &options)
{
    require_key(table, "update");
    Statement statement;
    String assignments;
    for (const Column &column : table) {
        if (!is_settable(column))
            continue;
        statement.add_parameter(column);
        append_item(assignments,
                    column.name() + " = " + statement.last_marker(options.numbered_params));
    }
    if (assignments.empty())
        throw BadSQLOperation("cannot build update statement: no column to set in table");
    statement.sql = "UPDATE " + table.name() + " SET " + assignments;
    append_where_key(statement, table, options);
    return statement;
}

Statement delete_statement(const Table &table, const SqlGeneratorOptions &options)
{
    require_key(table, "delete");
    Statement statement;
    statement.sql = "DELETE FROM " + table.name();
    append_where_key(statement, table, options);
    return statement;
}

/// A statement that is prepared once and run for many rows of its table.
class RowWriter {
public:
    RowWriter(SqlConnection &conn, const Table &table, const Statement &statement)
        : cursor_(conn.new_cursor()), columns_(statement.types.size()),
          params_(statement.types.size())
    {
        for (const auto &[name, position] : statement.positions)
            columns_[position] = table.idx_by_name(name);
        cursor_->prepare(statement.sql);
        cursor_->bind_params(statement.types);
    }

    /// For a row that require_rows() has seen.
    void write(const Values &row)
    {
        for (size_t i = 0; i < params_.size(); ++i)
            params_[i] = row[columns_[i]];
        cursor_->exec(params_);
    }

    /// The rows that the last write matched, or -1 if the driver cannot tell.
    long long row_count() { return cursor_->row_count(); }

    /// For a statement whose only markers are those of the key, and a key that require_keys()
    /// has seen.
    void write(const Key &key)
    {
        for (size_t i = 0; i < params_.size(); ++i)
            params_[i] = key.second[i].second;
        cursor_->exec(params_);
    }

private:
    std::unique_ptr<SqlCursor> cursor_;
    std::vector<size_t> columns_; ///< For each marker, the column that feeds it.
    Values params_;
};

/// Asks the database for the key that it gave to the row just inserted.
class NewIdReader {
public:
    NewIdReader(SqlConnection &conn, const SqlDialect &dialect, const Table &table)
        : cursor_(conn.new_cursor()), dialect_(dialect), table_(table)
    {}

    LongInt read()
    {
        if (sql_.empty()) {
            sql_ = dialect_.select_last_inserted_id(table_.name());
            cursor_->prepare(sql_);
        }
        cursor_->exec();
        LongInt id = 0;
        // The row is kept from one read to the next, with its storage and column name.
        static const std::vector<int> types{Value::LONGINT};
        while (cursor_->fetch_into(row_, types))
            if (id == 0 && !row_.front().second.is_null())
                id = row_.front().second.as_longint();
        // MySQL and SQLite answer 0 where they have generated nothing yet.
        if (id == 0)
            throw NoDataFound("No id was generated for the row inserted into " + table_.name());
        return id;
    }

private:
    std::unique_ptr<SqlCursor> cursor_;
    const SqlDialect &dialect_;
    const Table &table_;
    String sql_;
    ResultRow row_;
};

/// An UPDATE reported no row. MariaDB counts only the rows that it changed, unless the client
/// asked for those it found: so the row is looked for once more, with the lock that the UPDATE
/// would have taken, which also sees what other transactions have committed since.
void require_row(EngineBase &engine, const Table &table, const Values &row)
{
    Key key;
    table.mk_key(row, key);
    const Expression where = KeyFilter(key);
    if (engine
            .select(Expression(table.pk_fields().front()), Expression(table.name()), where, {}, {},
                    {}, 1, /*for_update=*/true)
            ->empty())
        throw NoDataFound("UPDATE found no row for " + key2str(key));
}

/// A row that the database would store under a key other than its own is refused, before any
/// row is written: its object would not know the key of its row.
void require_keys_kept(const SqlDialect &dialect, const Table &table, const RowPointers &rows)
{
    if (!table.generates_key())
        return;
    for (const std::size_t index : table.pk_indices())
        for (const Values *row : rows)
            if (dialect.autoinc_replaces((*row)[index]))
                throw BadSQLOperation("cannot insert the key 0 into " + table.name() + "." +
                                      table.column(index).name() +
                                      ": the database generates a key in its place");
}

void require_write_mode(EngineBase &engine, const char *refusal)
{
    if (engine.get_mode() == Engine::READ_ONLY)
        throw BadOperationInMode(refusal);
}

} // namespace

std::vector<LongInt> EngineBase::insert(const Table &table, const RowPointers &rows,
                                        bool collect_new_ids)
{
    require_write_mode(*this, "Using INSERT operation in read-only mode");
    std::vector<LongInt> ids;
    if (rows.empty())
        return ids;
    // A table that no schema created may have a name that the database cuts into another's.
    check_name_lengths(table, *get_dialect());
    require_rows(table, rows);
    if (!collect_new_ids)
        require_keys_kept(*get_dialect(), table, rows);
    touch();
    SqlConnection &conn = *get_conn();
    RowWriter writer(
        conn, table,
        collect_new_ids && !has_settable_column(table)
            ? insert_generated_key_statement(table)
            : insert_statement(table, !collect_new_ids, conn.get_driver()->numbered_params()));
    std::optional<NewIdReader> new_id;
    if (collect_new_ids) {
        new_id.emplace(conn, *get_dialect(), table);
        ids.reserve(rows.size());
    }
    for (const Values *row : rows) {
        writer.write(*row);
        if (new_id)
            ids.push_back(new_id->read());
    }
    return ids;
}

void EngineBase::update(const Table &table, const RowPointers &rows)
{
    require_write_mode(*this, "Using UPDATE operation in read-only mode");
    if (rows.empty())
        return;
    check_name_lengths(table, *get_dialect());
    require_rows(table, rows);
    touch();
    require_key(table, "update");
    if (!has_settable_column(table))
        return;
    RowWriter writer(*get_conn(), table, update_statement(table, sql_options()));
    for (const Values *row : rows) {
        writer.write(*row);
        if (writer.row_count() == 0)
            require_row(*this, table, *row);
    }
}

void EngineBase::delete_from(const Table &table, const std::vector<Key> &keys)
{
    require_write_mode(*this, "Using DELETE operation in read-only mode");
    if (keys.empty())
        return;
    check_name_lengths(table, *get_dialect());
    require_keys(table, keys);
    touch();
    RowWriter writer(*get_conn(), table, delete_statement(table, sql_options()));
    for (const Key &key : keys)
        writer.write(key);
}

void EngineBase::exec_proc(const String &sql)
{
    require_write_mode(*this, "Trying to invoke a PROCEDURE in read-only mode");
    touch();
    get_conn()->new_cursor()->exec_direct(sql);
}

void EngineBase::gen_sql_insert(String &sql, std::vector<int> &types, MarkerPositions &positions,
                                const Table &table, bool include_pk, bool numbered_params)
{
    insert_statement(table, include_pk, numbered_params).move_to(sql, types, positions);
}

void EngineBase::gen_sql_update(String &sql, std::vector<int> &types, MarkerPositions &positions,
                                const Table &table, const SqlGeneratorOptions &options)
{
    update_statement(table, options).move_to(sql, types, positions);
}

void EngineBase::gen_sql_delete(String &sql, std::vector<int> &types, const Table &table,
                                const SqlGeneratorOptions &options)
{
    MarkerPositions unused;
    delete_statement(table, options).move_to(sql, types, unused);
}

} // namespace Zq
