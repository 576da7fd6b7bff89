// Cursors, and the result sets that read them.

#include <orm/sql_connection.h>

#include "sql_driver/connection_guard.h"

#include <util/string_utils.h>

namespace Zq {

namespace {

String describe_types(const std::vector<int> &types)
{
    std::vector<String> names;
    for (const int type : types)
        names.push_back(Value::get_type_name(type));
    return StrUtils::brackets(StrUtils::join_str(", ", names));
}

// Numbers the values from 1, each with a blank before it, so two of them read " p1=... p2=..."
// right after the caller's colon.
String describe_params(const Values &params)
{
    String text;
    for (size_t i = 0; i < params.size(); ++i)
        text += " p" + to_string(i + 1) + '=' + StrUtils::dquote(params[i].sql_str());
    return text;
}

String describe_row(const ResultRow &row)
{
    String text;
    for (const auto &[name, value] : row)
        text += name + '=' + value.sql_str() + ' ';
    return text;
}

} // namespace

// The cursor refers to the connection until its destructor has run, so the connection must outlive
// it.
SqlCursor::SqlCursor(SqlConnection &conn)
    : conn_(conn), backend_(conn.backend_->new_cursor()), echo_(conn.echo_),
      convert_params_(conn.convert_params_)
{}

SqlCursor::~SqlCursor()
{
    try {
        // Goes to the backend directly, since a destructor must not throw: the failure marks the
        // connection bad instead of reaching the caller.
        backend_->close();
    } catch (const std::exception &error) {
        // A statement that the driver could not free may hold on to the transaction.
        conn_.note_failure(error);
    }
}

void SqlCursor::close()
{
    conn_.guarded([&] { backend_->close(); });
}

// Callers ask this before they build the text, so parameters and rows are not formatted when
// nobody logs them.
bool SqlCursor::echoing() const
{
    return echo_ && conn_.log_;
}

void SqlCursor::exec_direct(const String &sql)
{
    conn_.guarded([&] {
        if (echoing())
            conn_.debug("exec_direct: " + sql);
        // Set before the call because even a statement that fails may have begun a transaction,
        // which abandon_work() must then roll back.
        conn_.activity_ = true;
        backend_->exec_direct(sql);
    });
}

void SqlCursor::prepare(const String &sql)
{
    const auto send = [&](const String &text) {
        if (echoing())
            conn_.debug("prepare: " + text);
        conn_.activity_ = true;
        backend_->prepare(text);
    };
    conn_.guarded([&] {
        // Rewriting takes both the connection's setting and a driver with numbered parameters. It
        // happens inside the guard, as it throws on SQL it cannot split, and the echo shows the
        // rewritten text.
        if (convert_params_ && conn_.driver_->numbered_params())
            send(SqlDriver::convert_to_numbered_params(sql));
        else
            send(sql);
    });
}

void SqlCursor::bind_params(const std::vector<int> &types)
{
    conn_.guarded([&] {
        if (echoing())
            conn_.debug("bind: " + describe_types(types));
        backend_->bind_params(types);
    });
}

SqlResultSet SqlCursor::exec(const Values &params)
{
    conn_.guarded([&] {
        if (echoing())
            conn_.debug("exec prepared:" + describe_params(params));
        conn_.activity_ = true;
        backend_->exec(params);
    });
    // The result set only points to this cursor, so it must not be used after the cursor is gone
    // unless own() has given it the cursor.
    return SqlResultSet(*this);
}

long long SqlCursor::row_count()
{
    return conn_.guarded([&] { return backend_->row_count(); });
}

// The echo shows each row as the fetch has read it, and never chooses how it is read.
bool SqlCursor::echo_fetch(bool fetched, const ResultRow &row)
{
    if (echoing())
        conn_.debug("fetch: " + (fetched ? describe_row(row) : "no more rows"));
    return fetched;
}

bool SqlCursor::fetch_into(ResultRow &row)
{
    // The row is passed by reference, so echo_fetch() sees what the backend has just written into
    // it.
    return conn_.guarded([&] { return echo_fetch(backend_->fetch_into(row), row); });
}

bool SqlCursor::fetch_into(ResultRow &row, const std::vector<int> &types)
{
    return conn_.guarded([&] { return echo_fetch(backend_->fetch_typed_into(row, types), row); });
}

std::unique_ptr<ResultRow> SqlCursor::fetch_row()
{
    ResultRow row;
    return fetch_into(row) ? std::make_unique<ResultRow>(std::move(row)) : nullptr;
}

std::unique_ptr<ResultRows> SqlCursor::fetch_rows(int max_rows)
{
    auto rows = std::make_unique<ResultRows>();
    // A negative limit means all rows, and 0 fetches none. The limit is tested before the fetch:
    // with 2, the third row stays unread for a later call.
    const auto wants_more = [&] { return max_rows < 0 || rows->size() < size_t(max_rows); };
    for (ResultRow row; wants_more() && fetch_into(row);)
        rows->push_back(std::exchange(row, {}));
    return rows;
}

SqlResultSet::SqlResultSet(SqlCursor &cursor) : cursor_(&cursor) {}

// Copying hands over the ownership: owned_ moves to the new set, and the source keeps a pointer
// that is good only while the new owner lives.
SqlResultSet::SqlResultSet(const SqlResultSet &other)
    : ResultSetBase(), cursor_(other.cursor_), owned_(std::move(other.owned_))
{}

SqlResultSet::SqlResultSet(SqlResultSet &&) = default;
SqlResultSet &SqlResultSet::operator=(SqlResultSet &&) = default;
SqlResultSet::~SqlResultSet() = default;

void SqlResultSet::own(std::unique_ptr<SqlCursor> cursor)
{
    // Only extends the lifetime; reading still goes through cursor_, so this should be the cursor
    // the set was made with.
    owned_ = std::move(cursor);
}

bool SqlResultSet::fetch_into(ResultRow &row)
{
    return cursor_->fetch_into(row);
}

bool SqlResultSet::fetch_into(ResultRow &row, const std::vector<int> &types)
{
    return cursor_->fetch_into(row, types);
}

bool SqlResultSet::fetch(ResultRow &row)
{
    return fetch_into(row);
}

} // namespace Zq
