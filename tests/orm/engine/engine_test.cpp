// Where engines and their clones get their connections and loggers from.

#include <orm/engine.h>

#include <cstdlib>

#include "support/expect_error.h"
#include "support/sql_log.h"

namespace Zq {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// SQLite gives each connection to :memory: a database of its own, so tables made through one
// pooled connection are not there on another.
const String in_memory = "sqlite+sqlite://:memory:";

std::unique_ptr<Engine> direct_engine(int mode = Engine::READ_WRITE)
{
    return std::make_unique<Engine>(mode, std::make_unique<SqlConnection>(in_memory));
}

std::unique_ptr<Engine> pooled_engine(int pool_size)
{
    const SqlSource source(in_memory);
    // The engine finds its source in the pool by id, so the source has to be added before the pool
    // is moved into the engine.
    auto pool = std::make_unique<SqlPool>(pool_size);
    pool->add_source(source);
    return std::make_unique<Engine>(Engine::READ_WRITE, std::move(pool), source.id(), 1);
}

// Sends "SELECT n" without a table, which works on an empty database and still needs a connection.
// The number makes each statement recognizable in a log.
int select_number(EngineBase &engine, int number)
{
    return engine.select1(Expression(std::to_string(number)), Expression()).as_integer();
}

class EnvironmentTest : public testing::Test {
protected:
    // Variables are cleared on both sides of a test, so neither the shell that starts the tests
    // nor an earlier test decides the outcome.
    void SetUp() override { unset_all(); }
    void TearDown() override { unset_all(); }

    static void set(const String &name, const String &value)
    {
        setenv(("ZQORM_" + name).c_str(), value.c_str(), 1);
    }

private:
    static void unset_all()
    {
        for (const String name : {"URL", "DRIVER", "DBTYPE", "DB", "USER", "PASSWD"})
            unsetenv(("ZQORM_" + name).c_str());
    }
};

TEST_F(EnvironmentTest, AnEmptyVariableCountsAsUnset)
{
    EXPECT_EQ(env_cfg("DB", "fallback"), "fallback");
    set("DB", "");
    EXPECT_EQ(env_cfg("DB", "fallback"), "fallback");
    set("DB", "shop");
    EXPECT_EQ(env_cfg("DB", "fallback"), "shop");
}

TEST_F(EnvironmentTest, SeparateVariablesMakeASourceWhoseIdHidesThePassword)
{
    set("DBTYPE", "MYSQL");
    set("DB", "shop");
    set("USER", "ann");
    set("PASSWD", "sesame");

    const SqlSource source = Engine::sql_source_from_env();
    // DRIVER is not set, which yields "DEFAULT". The id below leaves that driver out, puts the
    // dialect in lower case and omits the password; an id passed by the caller replaces it
    // altogether.
    EXPECT_EQ(source.driver(), "DEFAULT");
    EXPECT_EQ(source.dialect(), "MYSQL");
    EXPECT_EQ(source.db(), "shop");
    EXPECT_EQ(source.user(), "ann");
    EXPECT_EQ(source.passwd(), "sesame");
    EXPECT_EQ(source.id(), "mysql://ann@shop");
    EXPECT_EQ(Engine::sql_source_from_env("main").id(), "main");
}

TEST_F(EnvironmentTest, TheUrlWinsOverTheOtherVariables)
{
    set("DBTYPE", "NO_SUCH_DIALECT");
    // Proves that DBTYPE is read when there is no URL. The variable stays set below, so the second
    // engine works only because the URL takes precedence.
    EXPECT_THROW(Engine(), SqlDialectError);

    set("URL", in_memory);
    Engine engine;
    EXPECT_EQ(engine.get_mode(), Engine::READ_WRITE);
    EXPECT_EQ(engine.get_conn()->get_source().id(), in_memory);
    EXPECT_EQ(select_number(engine, 7), 7);
}

TEST(EngineTest, ACloneSharesTheConnectionAndTransactionOfADirectEngine)
{
    const auto engine = direct_engine(2);
    engine->exec_proc("CREATE TABLE T (A INTEGER)");
    // The table is committed first, so that the rollback at the end undoes the insert alone.
    engine->commit();
    EXPECT_FALSE(engine->activity());
    {
        // The clone lives in a block of its own to show that its end neither commits nor rolls
        // back: the engine still sees the row and an open transaction afterwards.
        const auto clone = engine->clone();
        EXPECT_EQ(clone->get_conn(), engine->get_conn());
        EXPECT_EQ(clone->get_dialect(), sql_dialect("SQLITE"));
        EXPECT_EQ(clone->get_mode(), 2);
        clone->exec_proc("INSERT INTO T VALUES (1)");
    }
    EXPECT_TRUE(engine->activity());
    EXPECT_EQ(engine->select(Expression("A"), Expression("T"))->size(), 1u);
    engine->rollback();
    EXPECT_THAT(*engine->select(Expression("A"), Expression("T")), IsEmpty());
}

TEST(EngineTest, EachCloneOfAPooledEngineHoldsAConnectionUntilItDies)
{
    // The pool holds two connections and the two clones take both. The engine has taken none
    // itself yet, so its own statement fails.
    const auto engine = pooled_engine(2);
    auto first = engine->clone();
    const auto second = engine->clone();
    SqlConnection *const loan = first->get_conn();
    EXPECT_NE(loan, second->get_conn());
    EXPECT_ERROR(select_number(*engine, 1), PoolError, "Can't get connection");

    // Destroying the clone returns its connection to the pool, where the engine then picks up the
    // very same one.
    first.reset();
    EXPECT_EQ(engine->get_dialect(), sql_dialect("SQLITE"));
    EXPECT_EQ(engine->get_conn(), loan);
    EXPECT_EQ(select_number(*engine, 1), 1);
}

TEST(EngineTest, AnEngineWithoutAPoolSaysSoWhenItNeedsAConnection)
{
    Engine engine(Engine::READ_WRITE, nullptr, "main");
    EXPECT_ERROR(engine.get_conn(), PoolError, "Engine with no connection");
    EXPECT_ERROR(engine.clone(), PoolError, "Engine with no connection");
}

TEST(EngineTest, EchoAndLoggerReachConnectionsThatAreTakenLater)
{
    SqlLog log;
    const auto engine = pooled_engine(2);
    // Both settings are made before a connection is taken, so they must be kept by the engine and
    // handed on to later connections, including that of a clone.
    engine->set_echo(true);
    engine->set_logger(log.logger());

    select_number(*engine, 1);
    select_number(*engine->clone(), 2);
    // Switching echo off has to reach the connection that the engine already holds as well as the
    // one the next clone takes; otherwise 3 or 4 would be logged.
    engine->set_echo(false);
    select_number(*engine, 3);
    select_number(*engine->clone(), 4);
    EXPECT_THAT(log.statements(), ElementsAre("SELECT 1", "SELECT 2"));
}

TEST(EngineTest, ACloneKeepsTheLoggerThatTheEngineHasReplaced)
{
    SqlLog old_log, new_log;
    const std::unique_ptr<Engine> engines[] = {direct_engine(), pooled_engine(2)};
    for (const auto &engine : engines) {
        old_log.clear();
        new_log.clear();
        engine->set_echo(true);
        engine->set_logger(old_log.logger());
        // Makes the pooled engine take its connection now, so that the new logger has to reach a
        // connection already in use.
        engine->get_conn();
        const auto clone = engine->clone();

        engine->set_logger(new_log.logger());
        clone->logger()->info("still here");
        select_number(*engine, 1);
        // The clone's own messages still go to the old log. The engine's statement goes to the new
        // one alone, also where the clone shares the engine's connection.
        EXPECT_THAT(old_log.messages("main"), ElementsAre("still here"));
        EXPECT_THAT(old_log.statements(), IsEmpty());
        EXPECT_THAT(new_log.statements(), ElementsAre("SELECT 1"));
    }
}

} // namespace
} // namespace Zq
