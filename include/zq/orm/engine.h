#pragma once

#include <memory>

#include <orm/engine_base.h>
#include <orm/export.h>
#include <orm/sql_pool.h>
#include <orm/sql_source.h>
#include <util/non_copyable.h>

namespace Zq {

/// The engine that a session works on: a view of an Engine's connection, or the holder of a
/// connection on loan from its pool. It must be destroyed before that Engine.
class ZQORM_API EngineCloned : public EngineBase, private NonCopyable {
public:
    /// Owns none of its arguments. If `pool` is given, the destructor puts `conn` back into it.
    EngineCloned(int mode, SqlConnection *conn, SqlDialect *dialect, ILogger *logger,
                 SqlPool *pool = nullptr);
    ~EngineCloned() override;

    SqlConnection *get_conn() override { return conn_; }
    SqlDialect *get_dialect() override { return dialect_; }
    ILogger *logger() override { return logger_; }
    int get_mode() override { return mode_; }

    void set_echo(bool echo);
    /// The logger stays the caller's, who keeps it alive as long as the clone uses it.
    void set_logger(ILogger *logger);

private:
    friend class Engine;

    /// Uses the Engine's logger and keeps it alive, since Engine::set_logger may replace it.
    void share_logger(std::shared_ptr<ILogger> logger);

    int mode_;
    SqlConnection *conn_;
    SqlDialect *dialect_;
    ILogger *logger_;
    SqlPool *pool_;
    std::shared_ptr<ILogger> shared_logger_;
};

/// Where a session gets its engine from.
class ZQORM_API EngineSource {
public:
    virtual ~EngineSource();
    virtual std::unique_ptr<EngineCloned> clone() = 0;
};

/// A program's access to one database, through one connection or through a pool.
///
/// An engine belongs to one thread, with one exception: any number of threads may clone() a pooled
/// engine at once, while nobody changes its echo flag or its logger.
class ZQORM_API Engine : public EngineBase, public EngineSource, private NonCopyable {
public:
    enum Mode { READ_ONLY = 0, READ_WRITE = 1 };

    /// Connects to the database that the environment names: see sql_source_from_env().
    explicit Engine(int mode = READ_WRITE);

    /// Works on `conn`, which must not be null.
    Engine(int mode, std::unique_ptr<SqlConnection> conn);

    /// Takes connections from `pool` when it needs them, waiting up to `timeout` seconds for each
    /// (0: no limit). Whatever needs a connection raises PoolError if there is none to be had, or
    /// the driver's DBError if none can be opened.
    Engine(int mode, std::unique_ptr<SqlPool> pool, const String &source_id, int timeout = 0);

    ~Engine() override;

    /// A clone of a direct engine shares its connection, and so its transaction.
    /// A clone of a pooled engine has a connection of its own for as long as it lives.
    std::unique_ptr<EngineCloned> clone() override;

    /// A pooled engine takes a connection for itself at the first call and keeps it.
    SqlConnection *get_conn() override;
    SqlDialect *get_dialect() override;
    ILogger *logger() override { return logger_.get(); }
    int get_mode() override { return mode_; }

    /// Whether SQL, parameters and rows are logged, on the engine's connection and on later ones.
    void set_echo(bool echo);

    /// Logs to `logger` (null: nowhere) from now on. Earlier clones keep the logger they were
    /// given.
    void set_logger(std::unique_ptr<ILogger> logger);

    /// The database named by ZQORM_URL or, if that is empty, by ZQORM_DRIVER, ZQORM_DBTYPE (the
    /// dialect), ZQORM_DB, ZQORM_USER and ZQORM_PASSWD. An empty `id` is replaced by the source's
    /// URL without its password.
    static SqlSource sql_source_from_env(const String &id = String());

private:
    std::unique_ptr<EngineCloned> clone_on(SqlConnection &conn, SqlPool *lender) const;
    std::unique_ptr<EngineCloned> borrow_from_pool() const;
    SqlConnection *held_connection() const;

    // The order matters: a loan ends before its pool does, and the logger outlives both.
    bool echo_ = false;
    int mode_;
    std::shared_ptr<ILogger> logger_;
    std::unique_ptr<SqlPool> pool_;
    String source_id_;
    int timeout_ = 0;
    std::unique_ptr<SqlConnection> conn_;
    std::unique_ptr<EngineCloned> own_loan_;
};

/// The environment variable "ZQORM_" + `name`, or `default_value` if it is unset or empty.
ZQORM_API String env_cfg(const String &name, const String &default_value = String());

} // namespace Zq
