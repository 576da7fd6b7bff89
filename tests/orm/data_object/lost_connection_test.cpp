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

TEST_P(SessionOnALostConnection, IsClearedWithTheOthersOnItsConnectionTold)
{
    Session other(schema(), engine.get());
    const Object theirs = make("T_CLIENT", {{"NAME", "theirs"}});
    other.save(theirs);
    other.flush();
    new_session();
    add("T_CLIENT", {{"NAME", "ours"}});
    session->flush();
    end_connection(*engine->get_conn());
    EXPECT_NO_THROW(session->clear());
    // The server has rolled back the other session's row with the connection.
    EXPECT_EQ(theirs->status(), DataObject::New);
    EXPECT_THROW(other.commit(), ConnectionLost);
    EXPECT_NO_THROW(other.clear());
}

// Every statement after the first would fail as well, and no table would have been made.
TEST_P(SessionOnALostConnection, MakesNoSchemaThatIgnoresErrors)
{
    end_connection(*engine->get_conn());
    EXPECT_THROW(engine->create_schema(schema(), /*ignore_errors=*/true), ConnectionLost);
    EXPECT_THROW(engine->drop_schema(schema(), /*ignore_errors=*/true), ConnectionLost);
}

} // namespace
} // namespace Zq
