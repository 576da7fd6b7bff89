// Where a session gets its engine and its logger from, and how it ends.

#include <sqlite3.h>

#include <orm/sql_pool.h>

#include "support/expect_error.h"
#include "support/shop/session_fixture.h"

namespace Zq {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

using SessionEngineTest = InMemory<SessionFixture>;
using NativeHandle = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

// The deleter closes the handle when the pointer goes, so a test that lends handle.get() to a
// session must end that session first, as both tests below do with session.reset().
NativeHandle open_native()
{
    sqlite3 *handle = nullptr;
    sqlite3_open(":memory:", &handle);
    return NativeHandle(handle, sqlite3_close);
}

TEST_F(SessionEngineTest, WithoutAnEngineObjectsAreKeptButNothingIsReadOrWritten)
{
    session = std::make_unique<Session>(schema(), nullptr);
    EXPECT_EQ(session->engine(), nullptr);
    const Object ghost = lazy("T_CLIENT", 1), order = add("T_ORDER");
    link(order, "owner", ghost);
    EXPECT_EQ(DataObject::get_master(order, "owner"), ghost);

    // A lazy object holds its key alone. NAME would need a SELECT, and with no engine to send it
    // the read throws.
    EXPECT_THROW(ghost->get("NAME"), ORMError);
    EXPECT_THROW(slaves(ghost, "orders"), ORMError);
    EXPECT_THROW(query("T_CLIENT"), ORMError);
    EXPECT_THROW(session->commit(), ORMError);
    EXPECT_THROW(session->rollback(), ORMError);
    EXPECT_THROW(session->create_schema(), ORMError);
    EXPECT_EQ(order->status(), DataObject::New);
    session->clear();
}

TEST_F(SessionEngineTest, ASessionMadeFromAUrlLogsOnceItIsGivenALogger)
{
    session = std::make_unique<Session>(schema(), "sqlite+sqlite://:memory:");
    session->create_schema();
    // There is no logger yet, so this message is dropped and must not turn up in the exact list of
    // messages below.
    session->debug("to nobody");
    session->set_logger(log.logger());

    // With nothing pending, a flush still reports its start and its end but sends no SQL.
    session->flush();
    EXPECT_THAT(log.messages("orm"), ElementsAre("flush started", "flush finished OK"));
    EXPECT_THAT(log.messages("sql"), IsEmpty());
    EXPECT_EQ(log.records().back().get_level(), LEVEL_DEBUG);

    session->drop_schema();
    EXPECT_THAT(log.statements(), Contains("DROP TABLE T_CLIENT"));
}

TEST_F(SessionEngineTest, ANativeHandleStaysOpenForItsOwner)
{
    const NativeHandle handle = open_native();
    session = std::make_unique<Session>(schema(), "SQLITE", "SQLITE", handle.get());
    session->create_schema();
    add("T_CLIENT");
    session->commit();
    session.reset();

    // The UPDATE shows two things at once: SQLITE_OK that the handle is still open, and one
    // changed row that the session's commit reached the database.
    EXPECT_EQ(sqlite3_exec(handle.get(), "UPDATE T_CLIENT SET NAME = 'x'", {}, {}, {}), SQLITE_OK);
    EXPECT_EQ(sqlite3_changes(handle.get()), 1);
}

TEST_F(SessionEngineTest, ASessionEndsQuietlyThoughItsRollbackFails)
{
    const NativeHandle handle = open_native();
    session = std::make_unique<Session>(schema(), "SQLITE", "SQLITE", handle.get());
    session->set_logger(log.logger());
    session->create_schema();
    const Object client = add("T_CLIENT");
    // The INSERT is left uncommitted, so the session has something to roll back when it ends.
    session->flush();

    // SQLite asks the authorizer as it compiles a statement, so once this is set a ROLLBACK is
    // refused too. The trailing auto... lets the lambda convert to the callback type with its four
    // text arguments.
    const auto refuse_all = [](void *, int, auto...) { return SQLITE_DENY; };
    sqlite3_set_authorizer(handle.get(), refuse_all, nullptr);
    session.reset();
    EXPECT_THAT(log.messages("sql"), Contains(StartsWith("mark connection bad")));
    EXPECT_EQ(client->session(), nullptr);
}

using DeadConnectionTest = OnEachDatabase<SessionFixture>;
INSTANTIATE_TEST_SUITE_P(Databases, DeadConnectionTest, only_databases({"postgres"}),
                         database_name);

TEST_P(DeadConnectionTest, ASessionEndsQuietlyWhenTheServerHasEndedItsConnection)
{
    const SqlSource source(url());
    auto pool = std::make_unique<SqlPool>(2);
    pool->add_source(source);
    Engine pooled(Engine::READ_WRITE, std::move(pool), source.id(), 5);
    given("T_CLIENT (ID, NAME)", {"50, 'zed'"});
    for (EngineSource *engine :
         {static_cast<EngineSource *>(this->engine.get()), static_cast<EngineSource *>(&pooled)}) {
        auto doomed = std::make_unique<Session>(schema(), engine);
        const Object client = make("T_CLIENT");
        doomed->save(client);
        doomed->flush();
        // A statement kept for reads by key goes with the connection, unasked.
        EXPECT_EQ(doomed->get_lazy(table("T_CLIENT").mk_key(50))->get("NAME"), "zed");
        // The session now has an uncommitted INSERT and a prepared SELECT on a connection that is
        // gone, and its destructor must give up both without throwing.
        terminate_connections();
        EXPECT_NO_THROW(doomed.reset());
        EXPECT_EQ(client->session(), nullptr);
    }

    // The pool has let the dead connection go, and lends a live one.
    Session next(schema(), &pooled);
    next.save(make("T_CLIENT", {{"NAME", "ann"}}));
    next.commit();
    // Both doomed INSERTs went with their connections, so once row 50 is left out, ann's is the
    // only name to find.
    EXPECT_EQ(
        next.engine()->select1(Expression("NAME"), Expression("T_CLIENT"), Expression("ID") != 50),
        "ann");
}

} // namespace
} // namespace Zq
