#pragma once

#include <orm/export.h>
#include <orm/result_row.h>
#include <orm/sql_dialect.h>
#include <orm/sql_driver.h>
#include <orm/sql_errors.h>
#include <orm/sql_source.h>
#include <util/logging.h>
#include <util/non_copyable.h>
#include <util/result_set.h>

#include <exception>
#include <memory>
#include <vector>

namespace Zq {

class SqlConnection;
class SqlCursor;
class SqlPool;

/// The rows of an executed cursor, to be read once: either by iterating or by fetch_into().
/// Valid for as long as the cursor exists.
class ZQORM_API SqlResultSet : public ResultSetBase<ResultRow> {
public:
    /// Reads the same cursor, and takes it over if `other` owns it. Rows that `other` has already
    /// fetched stay with `other`, so copy before iterating.
    SqlResultSet(const SqlResultSet &other);
    /// Carries on where `other` stands. Iterators of `other` do not follow.
    SqlResultSet(SqlResultSet &&other);
    SqlResultSet &operator=(SqlResultSet &&other);
    ~SqlResultSet() override;

    /// Keeps `cursor`, normally the one being read, alive for as long as this set.
    void own(std::unique_ptr<SqlCursor> cursor);

    /// See SqlCursor::fetch_into().
    bool fetch_into(ResultRow &row);
    bool fetch_into(ResultRow &row, const std::vector<int> &types);

private:
    friend class SqlCursor;

    explicit SqlResultSet(SqlCursor &cursor);
    bool fetch(ResultRow &row) override;

    SqlCursor *cursor_;
    mutable std::unique_ptr<SqlCursor> owned_;
};

/// One statement on a connection, which it must not outlive.
/// Any operation that fails marks the connection bad and passes the error on.
class ZQORM_API SqlCursor : private NonCopyable {
public:
    ~SqlCursor();

    void exec_direct(const String &sql);
    /// Compiles a statement with "?" markers, in place of the previous one.
    void prepare(const String &sql);
    /// Announces the Value type code of each marker to the driver.
    void bind_params(const std::vector<int> &types);
    /// Runs the prepared statement, dropping any unread rows of its previous run.
    SqlResultSet exec(const Values &params = {});
    /// See SqlCursorBackend::row_count().
    long long row_count();

    /// The next row; null when there is none.
    std::unique_ptr<ResultRow> fetch_row();
    /// Overwrites `row` with the next row; false when there is none. The fastest way to read: a row
    /// that is passed again keeps its storage and names. Its values may be moved out in between.
    bool fetch_into(ResultRow &row);
    /// The same for a reader that converts each cell with fix_type() to the Value type that
    /// `types` gives for its column: a cell may come so converted already.
    bool fetch_into(ResultRow &row, const std::vector<int> &types);
    /// The next `max_rows` rows, or all that are left if it is negative. Reads none beyond them.
    std::unique_ptr<ResultRows> fetch_rows(int max_rows = -1);

private:
    friend class SqlConnection;

    explicit SqlCursor(SqlConnection &conn);
    bool echoing() const;
    /// Logs the row that a fetch has read, or its end; returns `fetched`.
    bool echo_fetch(bool fetched, const ResultRow &row);
    /// Frees the statement, which the destructor would do without a word.
    void close();

    SqlConnection &conn_;
    std::unique_ptr<SqlCursorBackend> backend_;
    bool echo_;
    bool convert_params_;
};

/// Learns from a connection that its transaction has ended: whoever keeps books on the work of a
/// transaction that several users of one connection share.
class ZQORM_API TransactionWatcher {
public:
    virtual void committed() noexcept = 0;
    /// Also when the ROLLBACK fails: a transaction that cannot be ended has committed nothing.
    virtual void rolled_back() noexcept = 0;

protected:
    ~TransactionWatcher() = default;
};

/// A connection to a database, open from construction to destruction. It belongs to one thread at
/// a time, together with its cursors. A statement or transaction call that fails marks it bad.
///
/// The constructors raise SqlDriverError or SqlDialectError for an unknown name, and DBError if
/// the database cannot be opened.
class ZQORM_API SqlConnection : private NonCopyable {
public:
    explicit SqlConnection(const String &url);
    explicit SqlConnection(const SqlSource &source);
    SqlConnection(const String &driver_name, const String &dialect_name, const String &db,
                  const String &user = String(), const String &passwd = String());
    /// Works on a native handle (sqlite3 * or SQLHDBC) that stays the caller's to close.
    SqlConnection(const String &driver_name, const String &dialect_name, void *raw_handle);
    /// Rolls back what was not committed.
    ~SqlConnection();

    const SqlSource &get_source() const { return source_; }
    SqlDriver *get_driver() const { return driver_; }
    SqlDialect *get_dialect() const { return dialect_; }
    const String &get_db() const { return source_.db(); }
    const String &get_user() const { return source_.user(); }

    /// Whether an operation has ever failed. A pool does not lend a bad connection again.
    bool bad() const { return bad_; }
    /// Whether a statement was started since the last commit or rollback.
    bool activity() const { return activity_; }
    bool explicit_trans_started() const { return explicit_trans_started_; }

    /// Logs the SQL, parameters and rows of the cursors made from now on.
    void set_echo(bool echo) { echo_ = echo; }
    bool echo() const { return echo_; }
    /// Has the cursors made from now on number their markers, if the driver wants that.
    void set_convert_params(bool convert) { convert_params_ = convert; }
    /// Logs to a new child "sql" of `parent`, or nowhere if it is null.
    void init_logger(ILogger *parent);

    std::unique_ptr<SqlCursor> new_cursor();

    /// Whether the driver needs begin_trans() to start a transaction.
    bool explicit_transaction_control() const;
    void begin_trans_if_necessary();
    void begin_trans();
    void commit();
    void rollback();
    /// Tells `watcher` of each commit and rollback until unwatch(). It must not be destroyed
    /// before then, nor stop watching while it is being told.
    void watch(TransactionWatcher &watcher);
    void unwatch(TransactionWatcher &watcher) noexcept;

    /// Destroys the connection's own cursor.
    void clear();
    /// Runs `sql` on a temporary cursor.
    void exec_direct(const String &sql);
    /// Prepares `sql` on the connection's own cursor, which the three calls below then use.
    void prepare(const String &sql);
    /// These three raise AssertError unless prepare() came first.
    SqlResultSet exec(const Values &params = {});
    std::unique_ptr<ResultRow> fetch_row();
    std::unique_ptr<ResultRows> fetch_rows(int max_rows = -1);

private:
    friend class SqlCursor;
    friend class SqlPool;

    struct Unopened {};
    SqlConnection(const SqlSource &source, Unopened);

    template <class Operation>
    auto guarded(Operation &&operation);
    SqlCursor &own_cursor();
    void end_transaction(const char *name, void (SqlConnectionBackend::*end)());
    void abandon_work();
    /// Returns whether the connection is fit to be lent again.
    bool reset_for_next_borrower() noexcept;
    /// Whether the driver has found the connection lost; it may ask the server.
    bool is_dead() noexcept;
    void mark_bad(const std::exception &error);
    /// mark_bad() where nothing may be raised.
    void note_failure(const std::exception &error) noexcept;
    void debug(const String &text);

    SqlSource source_;
    SqlDriver *driver_;
    SqlDialect *dialect_;
    std::unique_ptr<SqlConnectionBackend> backend_;
    std::unique_ptr<SqlCursor> cursor_;
    bool must_close_ = false;
    bool activity_ = false;
    bool echo_ = false;
    bool convert_params_ = false;
    bool bad_ = false;
    bool explicit_trans_started_ = false;
    std::vector<TransactionWatcher *> watchers_;
    LongInt free_since_ = 0;
    std::unique_ptr<ILogger> log_;
};

} // namespace Zq
