#include "orm/sql_driver/queries.h"
#include "support/database.h"
#include "support/expect_error.h"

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
    EXPECT_ERROR(SqlConnection("mysql://scott:tiger@no_such_source?timeout=x"), DBError,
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

using OdbcOnPostgres = Odbc;

TEST_P(OdbcOnPostgres, ALostServerIsAnErrorNotTheEndOfTheRows)
{
    // With this setting the driver asks the server for the rows as they are fetched.
    SqlConnection streaming(url_with_settings("UseDeclareFetch=1\nFetch=2\n"));
    streaming.prepare("SELECT generate_series(1, 100)");
    streaming.exec();
    ASSERT_TRUE(streaming.fetch_row());
    terminate_connections();
    EXPECT_THROW(streaming.fetch_rows(), DBError);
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

} // namespace
} // namespace Zq
