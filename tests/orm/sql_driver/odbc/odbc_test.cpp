#include "orm/sql_driver/queries.h"
#include "support/database.h"
#include "support/expect_error.h"

#include <cmath>
#include <dlfcn.h>
#include <functional>
#include <sql.h>
#include <sqlext.h>

namespace {

/// No server can be made to fail just these calls, so this program stands between the library and
/// the driver manager, and fails the one that is named here.
std::string failing_call;

template <class... Args>
SQLRETURN pass_on(const char *call, Args... args)
{
    const auto real = reinterpret_cast<SQLRETURN (*)(Args...)>(dlsym(RTLD_NEXT, call));
    return failing_call == call ? SQL_ERROR : real(args...);
}

} // namespace

SQLRETURN SQLNumResultCols(SQLHSTMT stmt, SQLSMALLINT *count)
{
    return pass_on(__func__, stmt, count);
}

SQLRETURN SQLGetData(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER buffer,
                     SQLLEN size, SQLLEN *indicator)
{
    return pass_on(__func__, stmt, column, type, buffer, size, indicator);
}

SQLRETURN SQLFreeStmt(SQLHSTMT stmt, SQLUSMALLINT option)
{
    return pass_on(__func__, stmt, option);
}

SQLRETURN SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle)
{
    return type == SQL_HANDLE_STMT ? pass_on(__func__, type, handle) : pass_on("", type, handle);
}

namespace Zq {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::Property;
using testing::StartsWith;
using testing::Throws;

TEST(OdbcLogin, AFailureNamesItsStateButNotThePassword)
{
    EXPECT_ERROR(SqlConnection("mysql://scott:tiger@no_such_source?timeout=1"), DBError,
                 AllOf(StartsWith("IM002:"), Not(HasSubstr("tiger"))));
}

TEST(OdbcLogin, ANullHandleFailsOnlyWhenUsed)
{
    SqlConnection conn("DEFAULT", "MYSQL", nullptr);
    EXPECT_EQ(conn.get_source().driver(), "ODBC");
    EXPECT_ERROR(conn.prepare("SELECT 1"), DBError, "UNKNOWN:Can't get error message");
}

class Odbc : public DatabaseTest {
protected:
    Odbc() { create_numbers(*conn, 1); }

    std::unique_ptr<SqlConnection> conn = connect();
};

TEST_P(Odbc, TheAutocommitOptionKeepsChangesWithoutACommit)
{
    SqlConnection(url() + "?autocommit=0").exec_direct("INSERT INTO NUMBERS VALUES (2)");
    SqlConnection(url() + "?autocommit=1&timeout=-1").exec_direct("INSERT INTO NUMBERS VALUES (3)");
    EXPECT_THAT(texts(*conn, all_numbers), ElementsAre("1", "3"));
}

TEST_P(Odbc, ADirectQueryHasRows)
{
    const auto cursor = conn->new_cursor();
    cursor->exec_direct(all_numbers);
    EXPECT_EQ(cursor->fetch_rows()->size(), 1u);
    EXPECT_THROW(cursor->exec(), DBError);
}

TEST_P(Odbc, ATextWithANulByteIsRefusedNotCut)
{
    EXPECT_ERROR(change(*conn, "DELETE FROM NUMBERS WHERE N = ?", {String("1\0002", 3)}), DBError,
                 HasSubstr("NUL"));
    EXPECT_THAT(texts(*conn, all_numbers), ElementsAre("1"));
}

TEST_P(Odbc, ColumnsComeBackInTheirOwnTypes)
{
    conn->exec_direct("CREATE TABLE T (A SMALLINT, B INTEGER, C BIGINT, D VARCHAR(9), "
                      "E DOUBLE PRECISION, F TIMESTAMP, G DECIMAL(9, 2))");
    change(*conn, "INSERT INTO T VALUES (1, 2, 3, '4', 5, '2006-11-16 15:05:10', 7.5)");
    conn->prepare("SELECT * FROM T");
    Texts types;
    for (const ResultRow &row : conn->exec())
        for (const auto &[name, value] : row)
            types.push_back(Value::get_type_name(value.get_type()));
    EXPECT_THAT(types, ElementsAre("Integer", "Integer", "LongInt", "String", "Float", "DateTime",
                                   has_quirk(loose_column_types) ? "String" : "Decimal"));
}

TEST_P(Odbc, AFractionAfterAWholeNumberIsNotCut)
{
    const Values numbers = first_column(*conn, "SELECT 1 AS X UNION SELECT 2.5 ORDER BY X");
    EXPECT_EQ(numbers.at(1).as_decimal(), Decimal("2.5"));
}

TEST_P(Odbc, AnAttachedHandleStaysConnected)
{
    SQLHENV env = nullptr;
    SQLHDBC handle = nullptr;
    SQLAllocHandle(SQL_HANDLE_ENV, nullptr, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<void *>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &handle);
    String dsn = conn->get_db();
    ASSERT_TRUE(SQL_SUCCEEDED(SQLConnect(handle, reinterpret_cast<SQLCHAR *>(dsn.data()), SQL_NTS,
                                         nullptr, 0, nullptr, 0)));
    for (int round = 0; round < 2; ++round) {
        SqlConnection attached("ODBC", database().dialect, handle);
        EXPECT_THAT(texts(attached, all_numbers), ElementsAre("1"));
    }
    EXPECT_EQ(SQLDisconnect(handle), SQL_SUCCESS);
    SQLFreeHandle(SQL_HANDLE_DBC, handle);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

INSTANTIATE_TEST_SUITE_P(Databases, Odbc,
                         only_databases({"sqlite_odbc", "postgres", "mysql", "oracle"}),
                         database_name);

using OdbcOnMariadb = Odbc;

// MariaDB's connector answers a refusal whose SQLSTATE is of the warnings' class, such as error
// 1265 for a value that an enumeration does not list, as a success with a warning.
TEST_P(OdbcOnMariadb, AStatementThatTheServerRefusedIsAnErrorWithTheServersReason)
{
    ASSERT_EQ(run_client("CREATE TABLE sized (id integer PRIMARY KEY, kind enum('small', 'large'), "
                         "n integer); INSERT INTO sized VALUES (1, 'small', 1);")
                  .exit_code,
              0);
    const auto refused = AllOf(StartsWith("01000:"), HasSubstr("Data truncated for column 'kind'"));
    conn->prepare("UPDATE sized SET kind = ?, n = ? WHERE id = ?");
    EXPECT_ERROR(conn->exec({"huge", 2, 1}), DBError, refused);
    conn->prepare("INSERT INTO sized VALUES (?, ?, ?)");
    EXPECT_ERROR(conn->exec({2, "huge", 2}), DBError, refused);
    conn->commit();
    EXPECT_EQ(run_client("SELECT * FROM sized;").out, "1\tsmall\t1\n");
}

INSTANTIATE_TEST_SUITE_P(Databases, OdbcOnMariadb, only_databases({"mysql", "oracle"}),
                         database_name);

using OdbcWarnings = Odbc;

// psqlODBC answers a statement that raised a notice or a warning (SQLSTATE 01000) as a success
// with a warning; MariaDB's connector, in a session that is not strict, as a plain success.
TEST_P(OdbcWarnings, AStatementThatSucceededWithAWarningSucceeds)
{
    const bool postgres = database().server == Database::postgres;
    ASSERT_EQ(run_client(postgres ? "CREATE TABLE sized (id integer PRIMARY KEY, kind text);"
                                    "CREATE FUNCTION warn() RETURNS trigger AS $$ BEGIN "
                                    "RAISE WARNING 'kind %', NEW.kind; RETURN NEW; END $$ "
                                    "LANGUAGE plpgsql; CREATE TRIGGER warned BEFORE INSERT OR "
                                    "UPDATE ON sized FOR EACH ROW EXECUTE FUNCTION warn();"
                                  : "CREATE TABLE sized (id integer PRIMARY KEY, "
                                    "kind enum('small', 'large'));")
                  .exit_code,
              0);
    SqlConnection lenient(url_with_settings(postgres ? "" : "InitStmt=SET sql_mode=''\n"));
    lenient.prepare("INSERT INTO sized VALUES (?, ?)");
    lenient.exec({1, "small"});
    lenient.prepare("UPDATE sized SET kind = ? WHERE id = ?");
    lenient.exec({"huge", 1});
    lenient.commit();
    EXPECT_EQ(run_client("SELECT * FROM sized;").out, postgres ? "1\thuge\n" : "1\t\n");
}

INSTANTIATE_TEST_SUITE_P(Databases, OdbcWarnings, only_databases({"postgres", "mysql"}),
                         database_name);

using OdbcOnPostgres = Odbc;

TEST_P(OdbcOnPostgres, ALostServerIsAnErrorNotTheEndOfTheRows)
{
    // With this setting the driver asks the server for the rows as they are fetched.
    SqlConnection streaming(url_with_settings("UseDeclareFetch=1\nFetch=2\n"));
    streaming.prepare("SELECT generate_series(1, 100)");
    streaming.exec();
    ASSERT_TRUE(streaming.fetch_row());
    terminate_connections();
    EXPECT_THROW(streaming.fetch_rows(), ConnectionLost);
    EXPECT_TRUE(streaming.bad());
}

TEST_P(OdbcOnPostgres, AFailedDescribeOrReadIsAnErrorNotANull)
{
    for (const char *call : {"SQLNumResultCols", "SQLGetData"})
        for (const char *value : {"1", "1.5", "1.5::FLOAT", "'text'", "LOCALTIMESTAMP"}) {
            failing_call = call;
            EXPECT_THROW(texts(*conn, String("SELECT ") + value), DBError) << call << value;
            failing_call.clear();
        }
}

TEST_P(OdbcOnPostgres, AFailedCloseOrFreeOfAStatementMarksTheConnectionBad)
{
    const auto run_twice = [](SqlConnection &conn) {
        conn.prepare(all_numbers);
        conn.exec();
        conn.fetch_row();
        return [&] { conn.exec(); };
    };
    const auto prepare_again = [](SqlConnection &conn) {
        conn.prepare(all_numbers);
        return [&] { conn.prepare(all_numbers); };
    };
    struct Case {
        const char *call;
        std::function<std::function<void()>(SqlConnection &)> start;
    };
    for (const Case &fault :
         {Case{"SQLFreeStmt", run_twice}, Case{"SQLFreeHandle", prepare_again}}) {
        const auto fresh = connect();
        const auto finish = fault.start(*fresh);
        failing_call = fault.call;
        EXPECT_THROW(finish(), DBError) << fault.call;
        failing_call.clear();
        EXPECT_TRUE(fresh->bad()) << fault.call;
    }

    // A cursor cannot raise as it goes, but it leaves the connection unfit to be lent again.
    {
        const auto cursor = conn->new_cursor();
        cursor->exec_direct(all_numbers);
        failing_call = "SQLFreeHandle";
    }
    failing_call.clear();
    EXPECT_TRUE(conn->bad());
}

TEST_P(OdbcOnPostgres, NoEndOfATransactionOnALostConnectionIsASuccess)
{
    for (const bool committing : {true, false}) {
        const auto lost = connect();
        change(*lost, "INSERT INTO NUMBERS VALUES (2)");
        terminate_connections();
        // The program may have had its reasons to carry on after this.
        EXPECT_THROW(texts(*lost, all_numbers), DBError);
        EXPECT_ERROR(committing ? lost->commit() : lost->rollback(), DBError, StartsWith("08S01:"));
    }
    EXPECT_THAT(texts(*connect(), all_numbers), ElementsAre("1"));
}

TEST_P(OdbcOnPostgres, AFailedCommitIsAnError)
{
    change(*conn, "CREATE TABLE T (N INTEGER REFERENCES NUMBERS DEFERRABLE INITIALLY DEFERRED)");
    change(*conn, "INSERT INTO T VALUES (2)");
    EXPECT_ERROR(conn->commit(), DBError, HasSubstr("foreign key"));
}

TEST_P(OdbcOnPostgres, ANumberThatNoDecimalHoldsIsAnError)
{
    EXPECT_THAT(texts(*conn, "SELECT 2 / 3.0, 1"), ElementsAre("0.666666666666666667"));
    EXPECT_THROW(texts(*conn, "SELECT 1e30::NUMERIC"), ValueBadCast);
}

INSTANTIATE_TEST_SUITE_P(Databases, OdbcOnPostgres, only_databases({"postgres"}), database_name);

using OdbcOnServers = Odbc;

TEST_P(OdbcOnServers, EveryCallOnALostConnectionRaisesConnectionLost)
{
    using Call = std::function<void(SqlConnection &)>;
    const std::vector<std::pair<const char *, Call>> calls = {
        {"exec", [](SqlConnection &lost) { lost.exec({3}); }},
        {"query", [](SqlConnection &lost) { texts(lost, all_numbers); }},
        {"exec_direct", [](SqlConnection &lost) { lost.exec_direct("DELETE FROM NUMBERS"); }},
        // PostgreSQL's driver prepares without asking the server.
        {"prepare",
         [](SqlConnection &lost) {
             lost.prepare(all_numbers);
             lost.exec();
         }},
        {"commit", [](SqlConnection &lost) { lost.commit(); }},
        {"rollback", [](SqlConnection &lost) { lost.rollback(); }},
    };
    for (const auto &[name, call] : calls) {
        const auto lost = connect();
        change(*lost, "INSERT INTO NUMBERS VALUES (2)");
        lost->prepare("INSERT INTO NUMBERS VALUES (?)");
        end_connection(*lost);
        EXPECT_THAT([&] { call(*lost); },
                    Throws<ConnectionLost>(Property(&DBError::sqlstate, Not(IsEmpty()))))
            << name;
        EXPECT_TRUE(lost->bad()) << name;
    }
    EXPECT_THAT(texts(*connect(), all_numbers), ElementsAre("1"));
}

INSTANTIATE_TEST_SUITE_P(Databases, OdbcOnServers, only_databases({"postgres", "mysql", "oracle"}),
                         database_name);

using OdbcOnMysql = Odbc;

TEST_P(OdbcOnMysql, UnsignedIntegersAreNeverWrapped)
{
    conn->exec_direct("CREATE TABLE T (A INT UNSIGNED, B BIGINT UNSIGNED)");
    conn->exec_direct("INSERT INTO T VALUES (4294967295, 18446744073709551615)");
    EXPECT_THAT(texts(*conn, "SELECT A FROM T"), ElementsAre("4294967295"));
    EXPECT_THAT(texts(*conn, "SELECT B FROM T"), ElementsAre("18446744073709551615"));
}

INSTANTIATE_TEST_SUITE_P(Databases, OdbcOnMysql, only_databases({"mysql"}), database_name);

/// SQLite's forms of values under another name, which the driver cannot know.
class RenamedSqliteDialect : public SqlDialect {
public:
    RenamedSqliteDialect() : SqlDialect("SQLITE_AGAIN", "", false) {}

    String seq_curr_value_expr(const String &seq) override
    {
        return sqlite_->seq_curr_value_expr(seq);
    }
    String seq_next_value_expr(const String &seq) override
    {
        return sqlite_->seq_next_value_expr(seq);
    }
    String sql_literal(const Value &value) override { return sqlite_->sql_literal(value); }
    String sql_type_name(int type) override { return sqlite_->sql_type_name(type); }
    String sequence_create_stmt(const String &seq) override
    {
        return sqlite_->sequence_create_stmt(seq);
    }
    String sequence_drop_stmt(const String &seq) override
    {
        return sqlite_->sequence_drop_stmt(seq);
    }

    std::optional<Value>
    param_stand_in(const Value &param,
                   const std::function<bool()> &is_compared_by_size) const override
    {
        return sqlite_->param_stand_in(param, is_compared_by_size);
    }
    bool reads_as_text(int type) const override { return sqlite_->reads_as_text(type); }
    Value value_of_text(int type, String text) const override
    {
        return sqlite_->value_of_text(type, std::move(text));
    }

private:
    SqlDialect *sqlite_ = sql_dialect("SQLITE");
};

using OdbcOnSqlite = Odbc;

TEST_P(OdbcOnSqlite, ValuesTakeTheFormsThatTheDialectGivesWhateverItsName)
{
    register_sql_dialect(std::make_unique<RenamedSqliteDialect>());
    SqlConnection renamed("ODBC", "SQLITE_AGAIN", conn->get_db());
    change(renamed, "CREATE TABLE T (ID INTEGER, D TIMESTAMP, F DOUBLE PRECISION, N NUMERIC)");
    const Decimal nines(999'999'999'999'999'999);
    change(renamed, "INSERT INTO T VALUES (1, ?, ?, ?)",
           {dt_make(2006, 11, 16, 15, 5, 10), std::nan(""), nines});
    renamed.commit();

    const CommandResult stored = run_client("SELECT D, typeof(F), N FROM T");
    EXPECT_EQ(stored.out, "2006-11-16 15:05:10\ttext\t999999999999999999\n") << stored.err;
    const ResultRows rows = [&] {
        const auto cursor = renamed.new_cursor();
        cursor->prepare("SELECT D, F, N FROM T");
        ResultRows fetched;
        for (const ResultRow &row : cursor->exec())
            fetched.push_back(row);
        return fetched;
    }();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at(0).second, Value(dt_make(2006, 11, 16, 15, 5, 10)));
    EXPECT_TRUE(std::isnan(rows[0].at(1).second.as_float()));
    EXPECT_EQ(rows[0].at(2).second.as_decimal(), nines);
}

INSTANTIATE_TEST_SUITE_P(Databases, OdbcOnSqlite, only_databases({"sqlite_odbc"}), database_name);

} // namespace
} // namespace Zq
