/*
 * Supplies database connections, either one that the engine owns or ones borrowed from a pool.
 * clone() wraps a connection in an EngineCloned, whose destructor returns it if a pool lent it.
 * For its own statements a pooled engine takes a loan at the first get_conn() and keeps it. Echo
 * and logger are remembered in the engine, so that connections borrowed later get them too.
 */
#include <orm/engine.h>

#include <util/errors.h>
#include <util/string_utils.h>

namespace Zq {

EngineCloned::EngineCloned(int mode, SqlConnection *conn, SqlDialect *dialect, ILogger *logger,
                           SqlPool *pool)
    : mode_(mode), conn_(conn), dialect_(dialect), logger_(logger), pool_(pool)
{}

EngineCloned::~EngineCloned()
{
    // Without a pool the connection belongs to someone else and is left alone.
    if (pool_)
        pool_->put(conn_, false, false);
}

void EngineCloned::set_echo(bool echo)
{
    if (conn_)
        conn_->set_echo(echo);
}

void EngineCloned::set_logger(ILogger *logger)
{
    if (conn_)
        conn_->init_logger(logger);
    logger_ = logger;
}

void EngineCloned::share_logger(std::shared_ptr<ILogger> logger)
{
    // Shared ownership keeps the logger alive for this clone even after the engine has moved to
    // another. The connection is not told here; that is left to the caller.
    shared_logger_ = std::move(logger);
    logger_ = shared_logger_.get();
}

EngineSource::~EngineSource() = default;

Engine::Engine(int mode) : Engine(mode, std::make_unique<SqlConnection>(sql_source_from_env())) {}

Engine::Engine(int mode, std::unique_ptr<SqlConnection> conn) : mode_(mode), conn_(std::move(conn))
{
    ZQ_ASSERT(conn_ != nullptr);
}

Engine::Engine(int mode, std::unique_ptr<SqlPool> pool, const String &source_id, int timeout)
    : mode_(mode), pool_(std::move(pool)), source_id_(source_id), timeout_(timeout)
{}

Engine::~Engine() = default;

std::unique_ptr<EngineCloned> Engine::clone()
{
    // All clones of an engine with its own connection work on that same connection; a pooled
    // engine asks the pool for each clone.
    return conn_ ? clone_on(*conn_, nullptr) : borrow_from_pool();
}

SqlConnection *Engine::get_conn()
{
    if (!held_connection())
        own_loan_ = borrow_from_pool();
    return held_connection();
}

SqlDialect *Engine::get_dialect()
{
    return get_conn()->get_dialect();
}

void Engine::set_echo(bool echo)
{
    echo_ = echo;
    // A pooled engine without a loan borrows none just for this: borrow_from_pool() applies echo_
    // later.
    if (SqlConnection *conn = held_connection())
        conn->set_echo(echo);
}

void Engine::set_logger(std::unique_ptr<ILogger> logger)
{
    // The connection gets the new logger first, because the assignment below may destroy the old
    // one.
    if (SqlConnection *conn = held_connection())
        conn->init_logger(logger.get());
    logger_ = std::move(logger);
    if (own_loan_)
        own_loan_->share_logger(logger_);
}

SqlSource Engine::sql_source_from_env(const String &id)
{
    const String url = env_cfg("URL");
    // A URL takes precedence: with ZQORM_URL set, ZQORM_DB and the other variables are not read.
    SqlSource source = !url.empty()
                           ? SqlSource(url)
                           : SqlSource(String(), env_cfg("DRIVER", "DEFAULT"), env_cfg("DBTYPE"),
                                       env_cfg("DB"), env_cfg("USER"), env_cfg("PASSWD"));
    source.set("&id", id.empty() ? source.format(true) : id);
    return source;
}

std::unique_ptr<EngineCloned> Engine::clone_on(SqlConnection &conn, SqlPool *lender) const
{
    auto clone = std::make_unique<EngineCloned>(mode_, &conn, conn.get_dialect(), nullptr, lender);
    clone->share_logger(logger_);
    return clone;
}

// Changes nothing in the engine, which is what lets many threads clone it at once.
std::unique_ptr<EngineCloned> Engine::borrow_from_pool() const
{
    if (!pool_)
        throw PoolError("Engine with no connection");
    SqlConnection *conn = pool_->get(source_id_, timeout_);
    if (!conn)
        throw PoolError("Can't get connection");
    // The loan exists before the connection is set up, so if either call below throws, its
    // destructor puts the connection back into the pool.
    auto loan = clone_on(*conn, pool_.get());
    conn->set_echo(echo_);
    conn->init_logger(logger_.get());
    return loan;
}

SqlConnection *Engine::held_connection() const
{
    // Null for a pooled engine that has not borrowed yet.
    return own_loan_ ? own_loan_->get_conn() : conn_.get();
}

String env_cfg(const String &name, const String &default_value)
{
    const String value = StrUtils::xgetenv("ZQORM_" + name);
    // A variable set to an empty text counts as not set.
    return value.empty() ? default_value : value;
}

} // namespace Zq
