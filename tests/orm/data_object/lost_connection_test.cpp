// A session whose connection the server has ended.

#include <orm/sql_pool.h>

#include "support/shop/session_fixture.h"

namespace Zq {
namespace {

using SessionOnALostConnection = OnEachDatabase<SessionFixture>;
INSTANTIATE_TEST_SUITE_P(Databases, SessionOnALostConnection,
                         only_databases({"postgres", "mysql", "oracle"}), database_name);

TEST_P(SessionOnALostConnection, IsClearedAndItsWorkIsDoneAgainInANewSession)
{
    auto pool = std::make_unique<SqlPool>(/*pool_max_size=*/1);
    const SqlSource source(url());
    pool->add_source(source);
    Engine pooled(Engine::READ_WRITE, std::move(pool), source.id());
    {
        Session lost(schema(), &pooled);
        lost.save(make("T_CLIENT", {{"NAME", "once"}}));
        lost.flush();
        end_connection(*lost.engine()->get_conn());
        EXPECT_THROW(lost.commit(), ConnectionLost);
        EXPECT_NO_THROW(lost.clear());
    }
    Session again(schema(), &pooled);
    again.save(make("T_CLIENT", {{"NAME", "once"}}));
    again.commit();
    EXPECT_EQ(run_client("SELECT NAME FROM T_CLIENT").out, "once\n");
}

} // namespace
} // namespace Zq
