// One session per thread, all on one pooled engine.

#include <chrono>
#include <future>
#include <sstream>
#include <thread>

#include "domain_fixture.h"

namespace Zq {
namespace {

using namespace Domain;
using namespace std::chrono_literals;

constexpr int THREADS = 8;
// Eight threads with ten rounds each make 80 units of work, the number that the final counts
// compare with.
constexpr int ROUNDS = 10;

using ThreadsTest = OnEachDatabase<DomainFixture>;
INSTANTIATE_TEST_SUITE_P(Databases, ThreadsTest, all_databases(), database_name);

/// Nesting a master goes through the factory, which nothing has used before these threads.
void read_orders(Session &session)
{
    const auto orders = Order::find(session, Order::c.memo == "x");
    ASSERT_EQ(orders->size(), 1u);
    EXPECT_THAT(orders->front().xmlize(1)->serialize(), testing::HasSubstr("<name>ann</name>"));
}

// The link is made while neither object has a row yet, and the single commit stores both. Each
// call adds one client with one order, which lets the tests count completed calls by distinct
// CLIENT_ID.
void place_order(Session &session)
{
    Client::Holder client(session);
    Order order(session);
    order.owner = client;
    session.commit();
}

TEST_P(ThreadsTest, EachThreadWorksInASessionOfItsOwn)
{
    // Negative IDs keep the given rows apart from those that the threads insert, and the count
    // below leaves them out with ID > 0.
    given("T_CLIENT (ID, NAME)", {"-1, 'ann'"});
    given("T_ORDER (ID, CLIENT_ID, MEMO)", {"-1, -1, 'x'"});
    // The pool is sized at 4 for 8 threads, so the sessions have to share connections.
    auto pool = std::make_unique<SqlPool>(THREADS / 2);
    const SqlSource source(url());
    pool->add_source(source);
    std::ostringstream text;
    // The logger keeps a pointer to this appender, which in turn writes to the stream above. Both
    // are declared before the engine so that they outlive it.
    LogAppender appender(text);
    Engine pooled(Engine::READ_WRITE, std::move(pool), source.id());
    pooled.set_echo(true);
    pooled.set_logger(std::make_unique<Logger>(&appender));

    const auto in_all_threads = [&](void (*work)(Session &)) {
        std::vector<std::future<void>> threads;
        for (int i = 0; i < THREADS; ++i)
            threads.push_back(std::async(std::launch::async, [&] {
                for (int round = 0; round < ROUNDS; ++round) {
                    Session own(schema(), &pooled);
                    work(own);
                }
            }));
        // Waiting here keeps the captured references valid, since no thread runs on after the
        // lambda returns. get() also rethrows what a thread has thrown, so an exception fails the
        // test.
        for (auto &thread : threads)
            thread.get();
    };

    in_all_threads(read_orders);
    in_all_threads(place_order);
    EXPECT_THAT(committed_rows("SELECT COUNT(DISTINCT CLIENT_ID) FROM T_ORDER WHERE ID > 0"),
                testing::ElementsAre(std::to_string(THREADS * ROUNDS)));
}

using SQLiteThreadsTest = ThreadsTest;
INSTANTIATE_TEST_SUITE_P(Databases, SQLiteThreadsTest, only_databases({"sqlite", "sqlite_odbc"}),
                         database_name);

/// Through ODBC, SQLite's driver holds the lock of the reading transaction, and SQLite refuses the
/// write at once where another connection has begun to write meanwhile: neither could go on.
void read_and_place_order(Session &session)
{
    read_orders(session);
    place_order(session);
}

TEST_P(SQLiteThreadsTest, WorkThatFindsTheDatabaseBusyIsRefusedAtOnceAndDoneInANewSession)
{
    given("T_CLIENT (ID, NAME)", {"-1, 'ann'"});
    given("T_ORDER (ID, CLIENT_ID, MEMO)", {"-1, -1, 'x'"});
    auto pool = std::make_unique<SqlPool>(THREADS);
    const SqlSource source(url());
    pool->add_source(source);
    Engine pooled(Engine::READ_WRITE, std::move(pool), source.id());

    std::vector<std::future<void>> threads;
    for (int i = 0; i < THREADS; ++i)
        threads.push_back(std::async(std::launch::async, [&] {
            for (int round = 0; round < ROUNDS; ++round)
                for (int attempt = 1;; ++attempt) {
                    const auto started = std::chrono::steady_clock::now();
                    try {
                        // The session is local to the try block, so it is destroyed before the
                        // handler runs and its connection does not stay occupied during the next
                        // attempt.
                        Session own(schema(), &pooled);
                        read_and_place_order(own);
                        break;
                    } catch (const DBError &error) {
                        ASSERT_EQ(error.native_code(), 5) << error.what();
                        ASSERT_THAT(error.what(), testing::HasSubstr("database is locked"));
                        // The time is measured per attempt and shows that the refusal came without
                        // a long wait. The next check bounds the attempts, so a lock that never
                        // clears fails the test instead of hanging it.
                        ASSERT_LT(std::chrono::steady_clock::now() - started, 3s);
                        ASSERT_LT(attempt, 100);
                    }
                }
        }));
    for (auto &thread : threads)
        thread.get();
    // Expects exactly 80 clients, so a failed attempt must leave no order behind and a repeated
    // one must count once.
    EXPECT_THAT(committed_rows("SELECT COUNT(DISTINCT CLIENT_ID) FROM T_ORDER WHERE ID > 0"),
                testing::ElementsAre(std::to_string(THREADS * ROUNDS)));
}

TEST_P(SQLiteThreadsTest, AWriteWaitsForTheLockAsLongAsTheSourceSays)
{
    // Returns a connection with an uncommitted insert, which holds SQLite's write lock until the
    // caller commits. The IDs differ between calls because both rows are committed in the end.
    const auto hold_lock = [&](int id) {
        auto holder = connect();
        holder->begin_trans_if_necessary();
        holder->exec_direct("INSERT INTO T_CLIENT (ID) VALUES (" + std::to_string(id) + ")");
        return holder;
    };
    const auto seconds_since = [](std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    SqlSource impatient(url());
    // The timeout is in milliseconds, which gives the lower bound of 0.3 seconds below.
    impatient.set("busy_timeout", "300");
    const auto place_order_on = [&](const SqlSource &source) {
        Engine engine(Engine::READ_WRITE, std::make_unique<SqlConnection>(source));
        Session own(schema(), &engine);
        place_order(own);
    };

    auto holder = hold_lock(-1);
    auto started = std::chrono::steady_clock::now();
    EXPECT_ERROR(place_order_on(impatient), DBError, testing::HasSubstr("database is locked"));
    // SQLite's ODBC driver tries once more.
    EXPECT_THAT(seconds_since(started), testing::AllOf(testing::Ge(0.3), testing::Lt(3)));
    holder->commit();
    place_order_on(impatient);

    holder = hold_lock(-2);
    // Releases the lock from another thread after a second, while this thread is already waiting
    // in place_order_on with the source's default timeout.
    auto release = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(1s);
        holder->commit();
    });
    started = std::chrono::steady_clock::now();
    place_order_on(SqlSource(url()));
    // The clock starts after the releasing thread was launched, so slightly less than a second may
    // be measured, and 0.9 leaves room for that.
    EXPECT_GE(seconds_since(started), 0.9);
    release.get();
    // Two orders are expected, one from each call that got the lock. The call that timed out must
    // have stored nothing.
    EXPECT_THAT(committed_rows("SELECT COUNT(*) FROM T_ORDER"), testing::ElementsAre("2"));
}

} // namespace
} // namespace Zq
