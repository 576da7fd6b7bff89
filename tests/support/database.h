#pragma once

#include "support/scratch_folder.h"

#include <orm/sql_connection.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace Zq {

/// Where a server or its ODBC driver falls short of the others, or simply differs.
enum Quirk : unsigned {
    /// Every fetched value is a String.
    fetches_only_text = 1 << 0,
    /// Columns take any value of any size.
    loose_column_types = 1 << 1,
    /// A DateTime column of the dialect drops the milliseconds.
    whole_seconds_only = 1 << 2,
    /// A Float comes back with 15 significant digits.
    floats_lose_digits = 1 << 3,
    /// A Float column refuses a NaN or an infinity, or stores something else in its place.
    finite_floats_only = 1 << 4,
    /// DDL commits the open transaction, and cannot be rolled back.
    ddl_commits = 1 << 6,
    /// While one connection has uncommitted writes, no other can write.
    single_writer = 1 << 7,
    /// A Decimal column of the dialect holds a double, so only 15 digits are safe.
    decimals_are_doubles = 1 << 8,
    /// Every constraint is checked at its statement; none can wait for the COMMIT.
    immediate_constraints_only = 1 << 10,
    /// A string column without a size holds 4000 characters at most.
    unsized_texts_bounded = 1 << 11,
    /// A column that generates keys makes a new one when it is given 0.
    zero_key_is_generated = 1 << 12,
};

/// One way of reaching one kind of database.
struct Database {
    enum Server { sqlite, postgres, mariadb };

    const char *name;
    const char *dialect;
    const char *driver;
    Server server;
    unsigned quirks;
};

void PrintTo(const Database &database, std::ostream *out);

/// "sqlite", "sqlite_odbc", "postgres", "mysql", and "oracle", which is MariaDB in its Oracle mode.
const std::vector<Database> &known_databases();
std::vector<Database> databases_named(const std::vector<String> &names);

/// INSTANTIATE_TEST_SUITE_P(Databases, MyTest, all_databases(), database_name);
inline auto all_databases()
{
    return ::testing::ValuesIn(known_databases());
}

/// INSTANTIATE_TEST_SUITE_P(Databases, MyTest, only_databases({"sqlite"}), database_name);
inline auto only_databases(const std::vector<String> &names)
{
    return ::testing::ValuesIn(databases_named(names));
}

std::string database_name(const ::testing::TestParamInfo<Database> &info);

/// Gives each test an empty database of its own, which the constructors of derived fixtures may
/// already use. Outside scripts/with-databases, only the tests on native SQLite run; the others
/// are skipped.
class DatabaseTest : public ::testing::TestWithParam<Database> {
protected:
    DatabaseTest();

    const Database &database() const { return database_; }
    bool has_quirk(Quirk quirk) const { return (database_.quirks & quirk) != 0; }
    SqlDialect *dialect() const { return sql_dialect(database_.dialect); }

    /// Also valid in child processes.
    const String &url() const { return url_; }
    /// The same database through a data source with further "Name=value" lines for its ODBC driver.
    String url_with_settings(const String &settings) const;

    /// A new connection to url(), which does not wait for the disk on SQLite.
    std::unique_ptr<SqlConnection> connect() const;

    /// Has PostgreSQL end every connection to this test's database, and waits until they are gone.
    void terminate_connections() const;
    /// Has the server end the connection, as a restart or a killed session would, and waits until
    /// it is gone. Its query for its own id begins a transaction, if none was begun.
    void end_connection(SqlConnection &conn) const;

    /// Runs SQL through the database's own command-line client (sqlite3, psql or mariadb), which
    /// stops at the first error. The output has one line per row, its values separated by tabs.
    CommandResult run_client(const String &sql) const;

private:
    const Database &database_;
    ScratchFolder folder_;
    String name_;
    String odbc_settings_;
    String url_;
};

/// Runs a script through isql-fb on a new, embedded Firebird database. It stops at the first
/// error, with an exit code other than 0.
CommandResult run_in_firebird(const String &script);

} // namespace Zq

using Zq::all_databases;
using Zq::database_name;
using Zq::DatabaseTest;
