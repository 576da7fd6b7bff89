/*
 * Runs SQLite through small owning wrappers and digests what is left in the tables, so that two
 * workloads can be compared. A new Database opens its own connection and lets a session create the
 * schema; after that, statements are compiled on its handle, bound, stepped and read. A failure
 * that reaches check() becomes an exception with the connection's latest message.
 */
#include "database.h"

#include <stdexcept>

namespace Bench {

namespace {

void check(bool ok, sqlite3 *db)
{
    if (!ok)
        throw std::runtime_error(sqlite3_errmsg(db));
}

} // namespace

Statement::Statement(sqlite3 *db, const char *sql) : stmt_(nullptr, sqlite3_finalize)
{
    sqlite3_stmt *compiled = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &compiled, nullptr) == SQLITE_OK, db);
    stmt_.reset(compiled);
}

bool Statement::step()
{
    const int code = sqlite3_step(*this);
    check(code == SQLITE_ROW || code == SQLITE_DONE, sqlite3_db_handle(*this));
    return code == SQLITE_ROW;
}

void Statement::run()
{
    step();
    sqlite3_reset(*this);
}

void Statement::bind(int marker, const std::string &text)
{
    sqlite3_bind_text(*this, marker, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string_view Statement::text(int column) const
{
    // Text before bytes: the first call may convert the value, and the second then gives the
    // converted length. NULL gives an empty view. The memory is SQLite's and lasts until the next
    // step, reset or finalize.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(*this, column));
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(*this, column))};
}

Database::Database() : db_(nullptr, sqlite3_close)
{
    sqlite3 *db = nullptr;
    const int code =
        sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Owned before the check, as a failed open usually still leaves a handle to close and to read
    // the message from.
    db_.reset(db);
    check(code == SQLITE_OK, db);
    exec("PRAGMA foreign_keys = ON");
    Zq::Session creator = session();
    creator.create_schema();
    creator.commit();
}

void Database::exec(const char *sql) const
{
    Statement(handle(), sql).run();
}

std::int64_t Database::number(const char *query) const
{
    Statement statement(handle(), query);
    check(statement.step(), handle());
    return sqlite3_column_int64(statement, 0);
}

std::uint64_t Database::checksum() const
{
    Checksum sum;
    for (const char *query :
         {"SELECT * FROM client_tbl ORDER BY id", "SELECT * FROM order_tbl ORDER BY id"}) {
        Statement rows(handle(), query);
        while (rows.step())
            for (int column = 0; column < sqlite3_column_count(rows); ++column) {
                // The type tells NULL from empty text, and 1 from '1'. It is read before text(),
                // whose conversion would leave it undefined.
                sum.add(sqlite3_column_type(rows, column));
                sum.add(rows.text(column));
            }
    }
    return sum.value();
}

std::string name_of(int client)
{
    return "Client " + std::to_string(client);
}

std::string memo_of(int order)
{
    std::string memo = "Order number 000000000000";
    // Digits replace the zeros from the right, so 1234 gives "Order number 000000001234".
    for (auto digit = memo.rbegin(); order != 0; order /= 10)
        *digit++ = static_cast<char>('0' + order % 10);
    return memo;
}

} // namespace Bench
