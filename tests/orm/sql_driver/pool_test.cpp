#include <orm/sql_pool.h>

#include "orm/sql_driver/faulty_driver.h"
#include "orm/sql_driver/queries.h"
#include "support/database.h"
#include "support/expect_error.h"
#include "support/sql_log.h"

#include <future>
#include <stdexcept>
#include <thread>

namespace Zq {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

/// Makes a driver call block until the test lets it through.
class Gate {
public:
    void pass() const { opened_.wait(); }
    void open() { opening_.set_value(); }

private:
    std::promise<void> opening_;
    std::shared_future<void> opened_ = opening_.get_future();
};

class SqlPoolTest : public testing::Test {
protected:
    // The monitor's own cycle is so long that only a wake-up gets anything done.
    void start(int max_size, FaultyDriver::Hook hook = FaultyDriver::failing("nothing"),
               int idle_time = 30, int monitor_sleep = 3600)
    {
        pool = std::make_unique<SqlPool>(max_size, idle_time, monitor_sleep, log.logger().get());
        await_log("monitor thread started");
        pool->add_source(FaultyDriver::install(std::move(hook)));
    }

    void await_log(const String &start, int times = 1)
    {
        const auto matches = [&](const String &line) { return line.rfind(start, 0) == 0; };
        for (int tries = 0; tries < 6000; ++tries, std::this_thread::sleep_for(5ms)) {
            const Texts lines = log.messages("pool");
            if (std::count_if(lines.begin(), lines.end(), matches) >= times)
                return;
        }
        ADD_FAILURE() << "The pool never logged: " << start;
    }

    std::future<SqlConnection *> get_later(const String &id = "db", int timeout = 30)
    {
        return std::async(std::launch::async, [=] { return pool->get(id, timeout); });
    }

    SqlLog log;
    Gate gate;
    std::unique_ptr<SqlPool> pool;
};

TEST_F(SqlPoolTest, LogsTheLifeOfItsConnections)
{
    start(1);
    SqlConnection *conn = pool->get("db");
    EXPECT_EQ(pool->get("db", 1), nullptr);
    pool->put(conn);
    pool->put(nullptr);
    EXPECT_EQ(pool->get("db"), conn);
    pool->put(conn, true);
    await_log("forced close connection");
    pool.reset();

    Texts lines;
    for (const LogRecord &record : log.records())
        lines.push_back(to_string(record.get_level()) + ' ' + record.get_msg());
    EXPECT_EQ(lines,
              (Texts{
                  "4 monitor thread started",
                  "5 waiting for new connection 5 sec [source: db, total open: 0, in pool: 0]",
                  "5 opening new connection [source: db]",
                  "4 opened new connection [source: db, total open: 1, in pool: 1]",
                  "4 got connection [source: db, total open: 1, in pool: 0]",
                  "4 waiting for connection 1 sec [source: db, total open: 1, in pool: 0]",
                  "4 put connection [source: db, total open: 1, in pool: 1]",
                  "4 got connection [source: db, total open: 1, in pool: 0]",
                  "5 forced closing connection [source: db]",
                  "4 forced close connection",
                  "5 closing all [source: db, total open: 0, in pool: 0]",
                  "4 closed all [source: db, total open: 0, in pool: 0]",
              }));
}

TEST_F(SqlPoolTest, RefusesUnknownSourcesAndReportsAnExhaustedOne)
{
    start(1);
    pool->put(new SqlConnection("SQLITE", "SQLITE", ":memory:"), false, true);
    await_log("opened new connection [source: :memory:, unknown source]");
    EXPECT_ERROR(pool->get(":memory:"), PoolError, "Unknown source ID: :memory:");
    EXPECT_ERROR(pool->get("other"), PoolError, "Unknown source ID: other");

    const SqlConnectionVar only(*pool, "db");
    EXPECT_ERROR(SqlConnectionVar(SqlPoolDescr(*pool, "db", 1)), PoolError, "Can't get connection");
}

TEST_F(SqlPoolTest, AFailedOpenGoesToOneCallerAndFreesItsPlace)
{
    start(1, [this, failed = false](const String &) mutable {
        gate.pass();
        if (!std::exchange(failed, true))
            throw DBError("no login");
    });
    auto first = get_later();
    await_log("opening new connection");
    auto second = get_later();
    await_log("waiting for connection");
    gate.open();

    EXPECT_ERROR(first.get(), DBError, "no login");
    await_log("connection error [source: db] no login");
    SqlConnection *conn = second.get();
    EXPECT_NE(conn, nullptr);
    pool->put(conn);
}

TEST_F(SqlPoolTest, AFailedOpenRaisesAnErrorOfTheLibrary)
{
    start(1, [](const String &call) {
        if (call == "open")
            throw std::runtime_error("out of sockets");
    });
    EXPECT_ERROR(pool->get("db"), PoolError, "out of sockets");
}

TEST_F(SqlPoolTest, ClosesIdleConnectionsOneByOne)
{
    start(2, FaultyDriver::failing("nothing"), 0, 0);
    SqlConnection *const conns[] = {pool->get("db"), pool->get("db")};
    pool->put(conns[0]);
    await_log("closed idle connection [source: db, total open: 1, in pool: 0]");
    pool->put(conns[1]);
    await_log("closed idle connection [source: db, total open: 0, in pool: 0]");
    await_log("closing idle connection [source: db]", 2);
}

TEST_F(SqlPoolTest, AWaiterTakesThePlaceOfAConnectionThatCannotRollBack)
{
    start(1, FaultyDriver::failing("rollback"));
    SqlConnection *conn = pool->get("db");
    change(*conn, "CREATE TABLE T (N)");
    auto waiter = get_later("db", 0);
    await_log("waiting for connection forever");
    pool->put(conn);

    conn = waiter.get();
    EXPECT_THAT(texts(*conn, "SELECT NAME FROM SQLITE_MASTER"), IsEmpty());
    pool->put(conn);
    await_log("forced close connection");
}

TEST_F(SqlPoolTest, AConnectionWakesTheWaiterForItsOwnSource)
{
    start(1);
    pool->add_source(SqlSource("other", "SQLITE", "SQLITE", ":memory:", "", ""));
    SqlConnection *db = pool->get("db");
    SqlConnection *other = pool->get("other");
    auto for_db = get_later("db", 0);
    await_log("waiting for connection");
    auto for_other = get_later("other", 0);
    await_log("waiting for connection", 2);

    pool->put(other);
    pool->put(for_other.get());
    pool->put(db);
    pool->put(for_db.get());
}

TEST_F(SqlPoolTest, WakeUpsDoNotPutOffATimeout)
{
    start(1);
    pool->add_source(SqlSource("other", "SQLITE", "SQLITE", ":memory:", "", ""));
    const SqlConnectionVar only(*pool, "db");
    auto waiter = get_later("db", 1);
    int wake_ups = 0;
    for (; wake_ups < 1000 && waiter.wait_for(20ms) != std::future_status::ready; ++wake_ups)
        pool->put(pool->get("other"));
    EXPECT_LT(wake_ups, 1000);
    EXPECT_EQ(waiter.get(), nullptr);
}

TEST_F(SqlPoolTest, ServesARequestThatCameWhileTheMonitorWasBusy)
{
    std::promise<void> closing;
    start(1, [&, first = true](const String &call) mutable {
        if (call == "close" && std::exchange(first, false)) {
            closing.set_value();
            gate.pass();
        }
    });
    pool->put(pool->get("db"), true);
    closing.get_future().wait();
    auto waiter = get_later();
    await_log("waiting for new connection", 2);
    gate.open();
    SqlConnection *conn = waiter.get();
    EXPECT_NE(conn, nullptr);
    pool->put(conn);
}

TEST_F(SqlPoolTest, TheDestructorClosesWhatIsIdleOrStillQueued)
{
    std::atomic<int> closed = 0;
    start(20, [&](const String &call) { closed += call == "close"; });
    std::vector<SqlConnection *> conns(20);
    for (SqlConnection *&conn : conns)
        conn = pool->get("db");
    for (size_t i = 0; i < conns.size(); ++i)
        pool->put(conns[i], i % 2 == 1);
    pool.reset();
    EXPECT_EQ(closed, 20);
}

TEST_F(SqlPoolTest, HoldsItsLimitAgainstManyThreads)
{
    constexpr int limit = 3;
    start(limit);
    std::atomic<int> lent = 0;
    const auto borrow_often = [&] {
        for (int i = 0; i < 50; ++i) {
            SqlConnection *conn = pool->get("db");
            ASSERT_NE(conn, nullptr);
            EXPECT_LE(++lent, limit);
            EXPECT_THAT(texts(*conn, "SELECT 1"), ElementsAre("1"));
            std::this_thread::yield();
            --lent;
            pool->put(conn, i % 7 == 6);
        }
    };
    std::vector<std::future<void>> threads;
    for (int i = 0; i < 32; ++i)
        threads.push_back(std::async(std::launch::async, borrow_often));
}

class PooledDatabase : public DatabaseTest {
protected:
    PooledDatabase()
    {
        create_numbers(*connect(), 1);
        pool.add_source(source);
    }

    SqlSource source{url()};
    SqlPool pool{2};
};

TEST_P(PooledDatabase, TheNextBorrowerInheritsNoWorkAndNoLogger)
{
    {
        SqlLog log;
        const SqlConnectionVar first(pool, source.id());
        first->init_logger(log.logger().get());
        first->set_echo(true);
        change(*first, "INSERT INTO NUMBERS VALUES (2)");
    }
    if (source.driver() == "SQLITE")
        SqlConnectionVar(pool, source.id())->exec_direct("BEGIN; INSERT INTO NUMBERS VALUES (4)");

    const SqlConnectionVar next(pool, source.id());
    change(*next, "INSERT INTO NUMBERS VALUES (3)");
    next->commit();
    EXPECT_THAT(texts(*connect(), all_numbers), ElementsAre("1", "3"));
}

INSTANTIATE_TEST_SUITE_P(Databases, PooledDatabase, all_databases(), database_name);

using PooledPostgres = PooledDatabase;

TEST_P(PooledPostgres, ServesAgainAfterTheServerEndedItsConnections)
{
    const auto query = [&] { return texts(*SqlConnectionVar(pool, source.id()), all_numbers); };
    {
        const SqlConnectionVar in_use(pool, source.id());
        change(*in_use, "INSERT INTO NUMBERS VALUES (2)");
        query();
        terminate_connections();
    }
    // This driver cannot know that an idle connection is dead until somebody has tried it.
    EXPECT_THROW(query(), DBError);
    EXPECT_THAT(query(), ElementsAre("1"));
}

TEST_P(PooledPostgres, AServerThatRefusesTheLoginFailsTheBorrowerWithItsError)
{
    SqlSource stranger = source;
    stranger.set("&id", "stranger");
    stranger.set("&user", "no_such_role");
    pool.add_source(stranger);
    try {
        SqlConnectionVar(pool, "stranger");
        ADD_FAILURE() << "The login went through";
    } catch (const BaseError &error) {
        EXPECT_NE(dynamic_cast<const DBError *>(&error), nullptr);
        EXPECT_THAT(error.what(), testing::HasSubstr("no_such_role"));
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, PooledPostgres, only_databases({"postgres"}), database_name);

using PooledMariadb = PooledDatabase;

TEST_P(PooledMariadb, LendsNoConnectionThatTheServerHasEnded)
{
    for (int round = 0; round < 2; ++round) {
        const String id =
            texts(*SqlConnectionVar(pool, source.id()), "SELECT CONNECTION_ID()").at(0);
        const auto killer = connect();
        killer->exec_direct("KILL " + id);
        // The server has ended it once it has left the list.
        while (!texts(*killer, "SELECT ID FROM INFORMATION_SCHEMA.PROCESSLIST WHERE ID = " + id)
                    .empty())
            std::this_thread::sleep_for(5ms);
        EXPECT_THAT(texts(*SqlConnectionVar(pool, source.id()), all_numbers), ElementsAre("1"));
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, PooledMariadb, only_databases({"mysql", "oracle"}),
                         database_name);

} // namespace
} // namespace Zq
