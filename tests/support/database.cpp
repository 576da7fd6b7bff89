#include "support/database.h"

#include <util/string_utils.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <stdexcept>
#include <thread>

// PostgreSQL's ODBC driver leaks a result when it loses its server.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:psqlodbcw.so\n";
}

extern "C" const char *__lsan_default_options()
{
    return "print_suppressions=0";
}

namespace Zq {

namespace {

/// The folder of the servers' sockets; empty outside scripts/with-databases.
String servers_folder()
{
    return StrUtils::xgetenv("ZQORM_TEST_SERVERS");
}

void skip_test()
{
    GTEST_SKIP() << "This database is only at hand under scripts/with-databases.";
}

/// A skipped test is still constructed, so its fixture gets native SQLite to work on.
const Database &reachable_or_skipped(const Database &wanted)
{
    if (String(wanted.driver) == "SQLITE" || !servers_folder().empty())
        return wanted;
    skip_test();
    return known_databases().front();
}

String unique_name()
{
    std::random_device random;
    return "test_" + to_string(random()) + '_' + to_string(random());
}

/// Points this process and its children at ODBC files of their own. The system's list of drivers
/// would have PostgreSQL's leave a log in /tmp for every process.
struct OdbcConfiguration : ScratchFolder {
    OdbcConfiguration()
    {
        write("odbcinst.ini", "[SQLite3]\nDriver=libsqlite3odbc.so\n"
                              "[PostgreSQL Unicode]\nDriver=psqlodbcw.so\n"
                              "[MariaDB Unicode]\nDriver=libmaodbc.so\nThreading=0\n");
        setenv("ODBCSYSINI", path().c_str(), 1);
        setenv("ODBCINI", path("odbc.ini").c_str(), 1);
        // If it came and went with each driver, it would leak its cache every time.
        dlopen("libodbcinst.so.2", RTLD_LAZY);
    }
};

// Made before main(), since the driver manager reads the environment only once.
const OdbcConfiguration odbc_configuration;

/// Returns the name of the new data source.
String add_data_source(const String &settings)
{
    const String name = unique_name();
    std::ofstream(odbc_configuration.path("odbc.ini"), std::ios::app) << '[' << name << "]\n"
                                                                      << settings << '\n';
    return name;
}

String postgres_settings()
{
    return "Driver=PostgreSQL Unicode\nServername=" + servers_folder() +
           "/postgres\nDatabase=postgres\nUsername=zqorm\n";
}

String mariadb_settings()
{
    return "Driver=MariaDB Unicode\nSocket=" + servers_folder() +
           "/mariadb/socket\nUser=zqorm\nCharset=utf8mb4\n";
}

/// A connection to the server, outside the databases of the tests.
std::unique_ptr<SqlConnection> connect_to_server(const Database &database)
{
    const bool postgres = database.server == Database::postgres;
    auto conn = std::make_unique<SqlConnection>(
        "ODBC", database.dialect,
        add_data_source(postgres ? postgres_settings() : mariadb_settings()));
    // The suppression above can only match a driver that is still loaded at exit.
    dlopen("psqlodbcw.so", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    return conn;
}

void administer(const Database &database, const String &sql)
{
    const auto conn = connect_to_server(database);
    conn->exec_direct(sql);
    conn->commit();
}

/// The first value of the first row.
String query_value(SqlConnection &conn, const String &sql)
{
    const auto cursor = conn.new_cursor();
    cursor->prepare(sql);
    cursor->exec();
    const auto row = cursor->fetch_row();
    return row ? row->at(0).second.as_string() : String();
}

/// The modes of the Oracle stand-in. ORACLE alone is not strict: MariaDB would cut a text that is
/// too long for its column, or put the nearest number in place of one that does not fit, where
/// Oracle refuses the value.
const String oracle_sql_mode = "SET sql_mode='ORACLE,STRICT_ALL_TABLES,ERROR_FOR_DIVISION_BY_ZERO'";

bool is_oracle(const Database &database)
{
    return String(database.dialect) == "ORACLE";
}

/// Returns the settings of a data source for the new database. Nothing drops it, since its server
/// is thrown away. On PostgreSQL it is a schema, which is made much faster.
String create_database(const Database &database, const String &name, const String &file)
{
    switch (database.server) {
    case Database::postgres:
        administer(database, "CREATE SCHEMA " + name);
        return postgres_settings() + "pqopt=application_name=" + name +
               " options=-csearch_path=" + name + '\n';
    case Database::mariadb:
        // Oracle compares text by its bytes, where MariaDB's default ignores case.
        administer(database,
                   "CREATE DATABASE " + name + (is_oracle(database) ? " COLLATE utf8mb4_bin" : ""));
        return mariadb_settings() + "Database=" + name + '\n' +
               (is_oracle(database) ? "InitStmt=" + oracle_sql_mode + '\n' : "");
    default:
        return "Driver=SQLite3\nDatabase=" + file + "\nFKSupport=1\nSyncPragma=OFF\n";
    }
}

} // namespace

void PrintTo(const Database &database, std::ostream *out)
{
    *out << database.name;
}

const std::vector<Database> &known_databases()
{
    constexpr unsigned of_sqlite = loose_column_types | decimals_are_doubles | single_writer;
    constexpr unsigned of_mariadb = finite_floats_only | ddl_commits | immediate_constraints_only;
    static const std::vector<Database> databases = {
        {"sqlite", "SQLITE", "SQLITE", Database::sqlite, of_sqlite | fetches_only_text},
        {"sqlite_odbc", "SQLITE", "ODBC", Database::sqlite, of_sqlite | floats_lose_digits},
        {"postgres", "POSTGRES", "ODBC", Database::postgres, 0},
        {"mysql", "MYSQL", "ODBC", Database::mariadb, of_mariadb | zero_key_is_generated},
        {"oracle", "ORACLE", "ODBC", Database::mariadb,
         of_mariadb | whole_seconds_only | unsized_texts_bounded},
    };
    return databases;
}

std::vector<Database> databases_named(const std::vector<String> &names)
{
    std::vector<Database> chosen;
    for (const Database &database : known_databases())
        if (std::count(names.begin(), names.end(), database.name))
            chosen.push_back(database);
    if (chosen.size() != names.size())
        throw std::invalid_argument("Unknown database among " + StrUtils::join_str(", ", names));
    return chosen;
}

std::string database_name(const ::testing::TestParamInfo<Database> &info)
{
    return info.param.name;
}

DatabaseTest::DatabaseTest() : database_(reachable_or_skipped(GetParam())), name_(unique_name())
{
    const String file = folder_.path("test.db");
    odbc_settings_ = create_database(database_, name_, file);
    url_ = String(database_.driver) == "SQLITE" ? "sqlite+sqlite://" + file : url_with_settings("");
}

String DatabaseTest::url_with_settings(const String &settings) const
{
    return StrUtils::str_to_lower(database_.dialect) + "+odbc://" +
           add_data_source(odbc_settings_ + settings);
}

std::unique_ptr<SqlConnection> DatabaseTest::connect() const
{
    auto conn = std::make_unique<SqlConnection>(url_);
    // Not waiting for the disk only saves time; the ODBC data source of SQLite says the same.
    if (conn->get_driver()->get_name() == "SQLITE") {
        conn->exec_direct("PRAGMA synchronous = OFF");
        conn->commit();
    }
    return conn;
}

void DatabaseTest::terminate_connections() const
{
    administer(database_, "SELECT pg_terminate_backend(pid, 60000) FROM pg_stat_activity "
                          "WHERE application_name = '" +
                              name_ + "'");
}

void DatabaseTest::end_connection(SqlConnection &conn) const
{
    if (database_.server == Database::postgres) {
        administer(database_, "SELECT pg_terminate_backend(" +
                                  query_value(conn, "SELECT pg_backend_pid()") + ", 60000)");
        return;
    }
    const String id = query_value(conn, "SELECT CONNECTION_ID()");
    const auto killer = connect_to_server(database_);
    killer->exec_direct("KILL " + id);
    // The server has ended it once it has left the list.
    while (!query_value(*killer, "SELECT ID FROM INFORMATION_SCHEMA.PROCESSLIST WHERE ID = " + id)
                .empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

CommandResult DatabaseTest::run_client(const String &sql) const
{
    switch (database_.server) {
    case Database::postgres:
        return folder_.run("PGCLIENTENCODING=UTF8 PGOPTIONS=-csearch_path=" + name_ +
                               " psql -X -q -A -t -F '\t' " + "-v ON_ERROR_STOP=1 -h " +
                               servers_folder() + "/postgres -U zqorm postgres",
                           sql);
    case Database::mariadb:
        return folder_.run(
            "mariadb --no-defaults --default-character-set=utf8mb4 -N -B -r --socket=" +
                servers_folder() + "/mariadb/socket -u zqorm " + name_ +
                (is_oracle(database_) ? " --init-command=\"" + oracle_sql_mode + '"' : ""),
            sql);
    default:
        return folder_.run("sqlite3 -batch -bail -noheader -list -separator '\t' test.db", sql);
    }
}

CommandResult run_in_firebird(const String &script)
{
    const ScratchFolder folder;
    folder.write("script.sql", "CREATE DATABASE '" + folder.path("test.fdb") + "';\n" + script);
    return folder.run("FIREBIRD_LOCK=$PWD FIREBIRD_TMP=$PWD isql-fb -quiet -bail -user SYSDBA "
                      "-input script.sql");
}

} // namespace Zq
