#pragma once

#include <orm/export.h>
#include <orm/sql_connection.h>
#include <orm/sql_source.h>
#include <util/logging.h>
#include <util/non_copyable.h>
#include <util/thread.h>

#include <deque>
#include <map>
#include <memory>

namespace Zq {

/// The thread that opens, closes and expires the connections of a pool.
class ZQORM_API PoolMonThread : public Thread {
public:
    explicit PoolMonThread(SqlPool *pool) : pool_(pool) {}
    void on_run() override;

private:
    SqlPool *pool_;
};

/// Keeps open connections to any number of sources and lends them out, first come first served.
/// Safe from any thread. Every connection must be back before the pool is destroyed.
class ZQORM_API SqlPool : private NonCopyable {
public:
    /// @param pool_max_size the most connections of one source that are lent out at once.
    /// @param idle_time seconds after which an unused connection is closed.
    /// @param monitor_sleep seconds between two looks for such connections.
    /// @param logger stays the caller's; the pool logs to its child "pool".
    explicit SqlPool(int pool_max_size = 10, int idle_time = 30, int monitor_sleep = 2,
                     ILogger *logger = nullptr);
    ~SqlPool();

    /// Registers a source under its id. Adding an id again changes how its later connections are
    /// opened; those that are open already stay in use.
    void add_source(const SqlSource &source);

    /// Lends a connection, waiting up to `timeout` seconds when all are in use (0: no limit), and
    /// up to 5 seconds when a new one has to be opened. A connection that its driver has found
    /// lost is closed instead.
    /// Returns null on timeout. The caller gives it back with put().
    /// @throws PoolError if the source was never added.
    /// @throws DBError, the driver's, if a connection could not be opened; PoolError with its text
    /// if the failure was of another kind.
    SqlConnection *get(const String &source_id, int timeout = 0);

    /// Takes a connection back, rolls back its unfinished transaction, and drops its logger and
    /// settings. It is closed if it is bad or `close_now` is set. With `new_conn` the pool becomes
    /// the owner of a connection that it did not lend.
    void put(SqlConnection *conn, bool close_now = false, bool new_conn = false);

private:
    friend class PoolMonThread;

    class Request;
    struct Stock;
    using ConnectionPtr = std::unique_ptr<SqlConnection>;

    template <class Change>
    void tell_monitor(Change &&change);
    // The caller of these two holds pool_mux_.
    Stock &stock_of(const String &source_id);
    void shelve(Stock &stock, ConnectionPtr conn, bool is_new);

    void monitor_thread();
    bool sleep_not_stop();
    void open_requested();
    void open_connection(const String &source_id);
    void close_requested();
    void close_expired();
    ConnectionPtr take_expired(String &stats);
    void close_all();

    /// The end of a log line: the source, and its counts unless either is negative.
    static String format_pool_stats(const String &source_id, int out, int idle);
    /// The source with its counts as they are now. The caller holds pool_mux_.
    String get_stats(const String &source_id) const;
    void log(int level, const String &text) const noexcept;

    const int pool_max_size_;
    const int idle_time_;
    const int monitor_sleep_;
    std::unique_ptr<ILogger> logger_;

    // The two mutexes are never held together.
    Mutex pool_mux_;
    Condition pool_cond_;
    std::map<String, std::unique_ptr<Stock>> stocks_;

    Mutex stop_mux_;
    Condition stop_cond_;
    std::deque<String> open_requests_;
    std::deque<ConnectionPtr> close_requests_;
    bool stop_ = false;

    PoolMonThread monitor_;
};

/// Where a connection can be borrowed, and how long to wait for it.
class ZQORM_API SqlPoolDescr {
public:
    SqlPoolDescr(SqlPool &pool, const String &source_id, int timeout = 0)
        : pool_(&pool), source_id_(source_id), timeout_(timeout)
    {}

    SqlPool &get_pool() const { return *pool_; }
    const String &get_source_id() const { return source_id_; }
    int get_timeout() const { return timeout_; }

private:
    SqlPool *pool_;
    String source_id_;
    int timeout_;
};

/// Borrows a connection for the length of a scope.
class ZQORM_API SqlConnectionVar : private NonCopyable {
public:
    /// @throws PoolError if none becomes available in time, and whatever SqlPool::get() raises.
    SqlConnectionVar(SqlPool &pool, const String &source_id, int timeout = 0);
    explicit SqlConnectionVar(const SqlPoolDescr &descr);
    ~SqlConnectionVar();

    SqlConnection *operator->() const { return conn_; }
    SqlConnection &operator*() const { return *conn_; }

private:
    SqlPool &pool_;
    SqlConnection *conn_;
};

} // namespace Zq
