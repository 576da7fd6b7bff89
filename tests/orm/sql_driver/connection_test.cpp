// What connections and cursors add to any driver: echo, flags, and the handling of failures.

#include "orm/sql_driver/faulty_driver.h"
#include "orm/sql_driver/queries.h"
#include "support/expect_error.h"
#include "support/sql_log.h"

namespace Zq {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class SqlConnectionTest : public testing::Test {
protected:
    // The default hook fails a call named "nothing". No call of the driver has that name, so a
    // test that passes no hook gets a connection that works.
    void open(FaultyDriver::Hook hook = FaultyDriver::failing("nothing"))
    {
        conn = std::make_unique<SqlConnection>(FaultyDriver::install(std::move(hook)));
        conn->init_logger(log.logger().get());
    }

    // Must stay declared before conn. Members are destroyed in reverse order, and a connection
    // still logs while it closes, through the raw logger pointer that open() gave it.
    SqlLog log;
    std::unique_ptr<SqlConnection> conn;
};

TEST_F(SqlConnectionTest, EchoesEveryStepOfCursorsMadeWhileEchoIsOn)
{
    open();
    // A cursor keeps the echo setting it was made under, so this one stays silent after
    // set_echo(true) and "SELECT 0" is absent from the expected log.
    const auto quiet = conn->new_cursor();
    conn->set_echo(true);
    quiet->exec_direct("SELECT 0");

    // With no transaction begun, this commit logs nothing. The second begin_trans_if_necessary()
    // finds one open, so the two calls yield a single "begin transaction".
    conn->commit();
    conn->begin_trans_if_necessary();
    conn->begin_trans_if_necessary();
    conn->exec_direct("SELECT 1");
    const auto cursor = conn->new_cursor();
    cursor->prepare("SELECT ?, ? AS Name");
    cursor->bind_params({Value::INTEGER, Value::STRING});
    cursor->exec({Value(), "a'b"});
    // Reads to the end, so the log gets one line for the row and one for the end of the rows. The
    // driver's lower-case "first" shows up as FIRST.
    cursor->fetch_rows();
    conn->commit();
    conn->begin_trans();
    conn->rollback();

    EXPECT_THAT(log.messages("sql"),
                ElementsAre("begin transaction", "exec_direct: SELECT 1",
                            "prepare: SELECT ?, ? AS Name", "bind: (Integer, String)",
                            R"(exec prepared: p1="NULL" p2="'a''b'")",
                            "fetch: FIRST=NULL NAME='a''b' ", "fetch: no more rows", "commit",
                            "begin transaction", "rollback"));
    for (const LogRecord &record : log.records())
        EXPECT_EQ(record.get_level(), LEVEL_DEBUG);
}

// A program that turns the echo on must still run the fetch it runs without it.
TEST_F(SqlConnectionTest, TheEchoLogsATypedFetchWithoutChangingIt)
{
    SqlConnection sqlite("SQLITE", "SQLITE", ":memory:");
    sqlite.init_logger(log.logger().get());
    for (const bool echo : {false, true}) {
        // Has to come before new_cursor(), which takes the setting over. The silent pass adds no
        // line, so the log below holds one pass only.
        sqlite.set_echo(echo);
        const auto cursor = sqlite.new_cursor();
        cursor->prepare("SELECT 7 AS N, 'x' AS S");
        SqlResultSet rows = cursor->exec();
        ResultRow row;
        ASSERT_TRUE(rows.fetch_into(row, {Value::LONGINT, Value::STRING}));
        EXPECT_EQ(row[0].second.get_type(), Value::LONGINT) << "echo " << echo;
        EXPECT_FALSE(rows.fetch_into(row, {Value::LONGINT, Value::STRING}));
    }
    EXPECT_THAT(log.messages("sql"),
                ElementsAre("prepare: SELECT 7 AS N, 'x' AS S",
                            "exec prepared:", "fetch: N=7 S='x' ", "fetch: no more rows"));
}

TEST_F(SqlConnectionTest, NumbersMarkersOnlyWhenAskedToAndTheDriverWantsIt)
{
    open();
    SqlConnection plain("SQLITE", "SQLITE", ":memory:");
    plain.init_logger(log.logger().get());
    // Conversion is on for both connections, but only the faulty driver answers true to
    // numbered_params(). The result 3 also shows that 5 and 2 are bound in order, as a swap would
    // give -3.
    for (SqlConnection *each : {conn.get(), &plain}) {
        each->set_echo(true);
        each->set_convert_params(true);
        EXPECT_THAT(texts(*each, "SELECT ? - ?", {5, 2}), ElementsAre("3"));
    }
    EXPECT_THAT(log.statements(), ElementsAre("SELECT :1 - :2", "SELECT ? - ?"));
    // The unclosed quote makes the numbering of markers fail, and that failure marks the
    // connection bad as a database error would.
    EXPECT_ERROR(conn->prepare("SELECT 'a"), DBError, "SQL syntax error");
    EXPECT_TRUE(conn->bad());
}

TEST_F(SqlConnectionTest, AFailureIsLoggedOnceAndLeavesTheTransactionFlags)
{
    open(FaultyDriver::failing("commit"));
    change(*conn, "SELECT 1");
    // The second failure adds no log line because the connection is already bad. Only the first
    // line of the message reaches the log, while the exception carries both.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_ERROR(conn->commit(), DBError, "commit failed\nsecond line");
    EXPECT_TRUE(conn->bad() && conn->activity() && conn->explicit_trans_started());
    EXPECT_THAT(log.messages("sql"),
                ElementsAre("begin transaction", "mark connection bad, because of commit failed"));

    // A successful rollback ends the transaction and clears both flags, but a connection once
    // marked bad stays bad.
    conn->rollback();
    EXPECT_FALSE(conn->activity() || conn->explicit_trans_started());
    EXPECT_TRUE(conn->bad());
}

TEST_F(SqlConnectionTest, MisuseAndARefusedCursorLeaveItGood)
{
    open(FaultyDriver::failing("new_cursor"));
    EXPECT_ERROR(conn->exec(), AssertError, HasSubstr("cursor_.get()"));
    EXPECT_THROW(conn->fetch_row(), AssertError);
    EXPECT_THROW(conn->fetch_rows(), AssertError);
    // Asking for a cursor directly passes the driver's error on and leaves the connection good.
    // The prepare() below needs a cursor of its own, and the same refusal then marks the
    // connection bad.
    EXPECT_THROW(conn->new_cursor(), DBError);
    EXPECT_FALSE(conn->bad());

    EXPECT_THROW(conn->prepare("SELECT 1"), DBError);
    EXPECT_TRUE(conn->bad());
}

TEST_F(SqlConnectionTest, TheDestructorClosesWhateverFails)
{
    for (const char *failing_call : {"rollback", "close"}) {
        Texts calls;
        // Each call is recorded before it can fail, so a failing rollback still appears in the
        // list. The hook refers to the local calls, so the connection must be gone before this
        // pass ends.
        open([&](const String &call) {
            calls.push_back(call);
            FaultyDriver::failing(failing_call)(call);
        });
        change(*conn, "SELECT 1");
        // The open transaction is rolled back first, and close follows even if that failed. The
        // error ends up in the log, since an exception leaving a destructor would end the program.
        conn.reset();
        EXPECT_THAT(calls, ElementsAre("open", "begin", "new_cursor", "rollback", "close"));
        EXPECT_EQ(log.messages("sql").back(), "error while closing connection");
        log.clear();
    }
}

TEST_F(SqlConnectionTest, LogsNothingOnceItsLoggerIsTakenAway)
{
    open();
    conn->set_echo(true);
    const auto cursor = conn->new_cursor();
    // The cursor was made with echo on and a logger present, yet it must notice that the logger is
    // gone.
    conn->init_logger(nullptr);
    cursor->exec_direct("SELECT 1");
    EXPECT_THAT(log.messages("sql"), IsEmpty());
}

TEST_F(SqlConnectionTest, ACopyOfAResultSetTakesOverItsCursor)
{
    open();
    const auto copy = [&] {
        auto cursor = conn->new_cursor();
        cursor->prepare("SELECT 1 UNION SELECT 2");
        SqlResultSet original = cursor->exec();
        // Ownership moves only after exec(), which still needs the local pointer. The copy is then
        // made from an lvalue, and the original dies on return, so the rows can be read below only
        // if the copy keeps the cursor alive.
        original.own(std::move(cursor));
        return std::make_unique<SqlResultSet>(original);
    }();
    EXPECT_EQ(std::distance(copy->begin(), copy->end()), 2);
}

} // namespace
} // namespace Zq
