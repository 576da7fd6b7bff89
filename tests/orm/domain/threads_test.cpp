// One session per thread, all on one pooled engine.

#include <future>
#include <sstream>

#include "domain_fixture.h"

namespace Zq {
namespace {

using namespace Domain;

constexpr int THREADS = 8;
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

void place_order(Session &session)
{
    Client::Holder client(session);
    Order order(session);
    order.owner = client;
    session.commit();
}

TEST_P(ThreadsTest, EachThreadWorksInASessionOfItsOwn)
{
    given("T_CLIENT (ID, NAME)", {"-1, 'ann'"});
    given("T_ORDER (ID, CLIENT_ID, MEMO)", {"-1, -1, 'x'"});
    auto pool = std::make_unique<SqlPool>(THREADS / 2);
    const SqlSource source(url());
    pool->add_source(source);
    std::ostringstream text;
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
        for (auto &thread : threads)
            thread.get();
    };

    in_all_threads(read_orders);
    if (has_quirk(single_writer))
        return;
    in_all_threads(place_order);
    EXPECT_THAT(committed_rows("SELECT COUNT(DISTINCT CLIENT_ID) FROM T_ORDER WHERE ID > 0"),
                testing::ElementsAre(std::to_string(THREADS * ROUNDS)));
}

} // namespace
} // namespace Zq
