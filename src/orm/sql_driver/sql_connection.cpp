/*
 * Joins a driver's backend with a dialect and keeps track of the transaction on it. Statements run
 * through cursors: exec_direct() uses a temporary one, while prepare() stores one that exec() and
 * the fetch methods then share. The flags activity_ and explicit_trans_started_ record whether
 * there may be work to roll back, which the destructor and reset_for_next_borrower() do through
 * abandon_work(). Once bad_ is set, nothing here clears it, and the reset reports the connection
 * as unfit.
 */
#include <orm/sql_connection.h>

#include "sql_driver/connection_guard.h"

#include <algorithm>
#include <string_view>

namespace Zq {

namespace {

constexpr const char *raw_connection_id = "#raw_connection";

// Turns a std::exception into false. Anything else that is thrown meets the noexcept and
// terminates the program.
template <class Operation>
bool succeeds(Operation &&operation) noexcept
{
    try {
        operation();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

SqlConnection::SqlConnection(const SqlSource &source, Unopened)
    : source_(source), driver_(sql_driver(source.driver())),
      dialect_(sql_dialect(source.dialect())), backend_(driver_->make_connection_backend())
{
    // Stores the name of the driver that was found, which can differ from the requested one, as
    // when that was empty.
    source_.set("&driver", driver_->get_name());
}

SqlConnection::SqlConnection(const SqlSource &source) : SqlConnection(source, Unopened())
{
    backend_->open(dialect_, source_);
    // Set only after open() has returned. If open() throws, the destructor still runs, because the
    // delegated constructor has completed, and it consults this flag.
    must_close_ = source_.get("&id", "") != raw_connection_id;
}

SqlConnection::SqlConnection(const String &url) : SqlConnection(SqlSource(url)) {}

SqlConnection::SqlConnection(const String &driver_name, const String &dialect_name,
                             const String &db, const String &user, const String &passwd)
    : SqlConnection(SqlSource(db, driver_name, dialect_name, db, user, passwd))
{}

SqlConnection::SqlConnection(const String &driver_name, const String &dialect_name,
                             void *raw_handle)
    : SqlConnection(SqlSource(raw_connection_id, driver_name, dialect_name, "unknown_db",
                              "unknown_user", "unused"),
                    Unopened())
{
    backend_->attach_raw_handle(dialect_, raw_handle);
}

SqlConnection::~SqlConnection()
{
    // Two separate attempts, so that a failed rollback does not keep the backend from being
    // closed.
    const bool abandoned = succeeds([&] { abandon_work(); });
    const bool closed = !must_close_ || succeeds([&] { backend_->close(); });
    if (!abandoned || !closed)
        succeeds([&] { debug("error while closing connection"); });
}

void SqlConnection::init_logger(ILogger *parent)
{
    log_ = parent ? parent->new_logger("sql") : nullptr;
}

std::unique_ptr<SqlCursor> SqlConnection::new_cursor()
{
    return std::unique_ptr<SqlCursor>(new SqlCursor(*this));
}

bool SqlConnection::explicit_transaction_control() const
{
    return driver_->explicit_begin_trans_required();
}

void SqlConnection::begin_trans_if_necessary()
{
    if (!explicit_trans_started_ && explicit_transaction_control())
        begin_trans();
}

void SqlConnection::begin_trans()
{
    guarded([&] {
        debug("begin transaction");
        backend_->begin_trans();
        // Stays unset if the backend throws, so a failed begin can be tried again.
        explicit_trans_started_ = true;
    });
}

void SqlConnection::commit()
{
    // A failed commit throws here, and the watchers hear nothing; rollback() tells them even when
    // it fails.
    end_transaction("commit", &SqlConnectionBackend::commit);
    for (TransactionWatcher *watcher : watchers_)
        watcher->committed();
}

void SqlConnection::rollback()
{
    std::exception_ptr failure;
    try {
        end_transaction("rollback", &SqlConnectionBackend::rollback);
    } catch (...) {
        // Kept until the watchers have been told, then raised again for the caller.
        failure = std::current_exception();
    }
    for (TransactionWatcher *watcher : watchers_)
        watcher->rolled_back();
    if (failure)
        std::rethrow_exception(failure);
}

void SqlConnection::watch(TransactionWatcher &watcher)
{
    watchers_.push_back(&watcher);
}

void SqlConnection::unwatch(TransactionWatcher &watcher) noexcept
{
    // Removes every entry of this watcher, and does nothing if there is none.
    watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), &watcher), watchers_.end());
}

void SqlConnection::clear()
{
    // The cursor leaves the member first, so it is destroyed and cursor_ is empty even if close()
    // throws.
    if (const std::unique_ptr<SqlCursor> cursor = std::move(cursor_))
        cursor->close();
}

void SqlConnection::exec_direct(const String &sql)
{
    guarded([&] { new_cursor()->exec_direct(sql); });
}

void SqlConnection::prepare(const String &sql)
{
    // The old statement is closed before the new cursor is made, so its unread rows cannot get in
    // the way.
    clear();
    guarded([&] { cursor_ = new_cursor(); });
    cursor_->prepare(sql);
}

SqlResultSet SqlConnection::exec(const Values &params)
{
    return own_cursor().exec(params);
}

std::unique_ptr<ResultRow> SqlConnection::fetch_row()
{
    return own_cursor().fetch_row();
}

std::unique_ptr<ResultRows> SqlConnection::fetch_rows(int max_rows)
{
    return own_cursor().fetch_rows(max_rows);
}

SqlCursor &SqlConnection::own_cursor()
{
    // exec() and the fetches need a prepare() before them.
    ZQ_ASSERT(cursor_.get());
    return *cursor_;
}

void SqlConnection::end_transaction(const char *name, void (SqlConnectionBackend::*end)())
{
    guarded([&] {
        // With explicit control and no transaction begun, the backend is not called and only the
        // flags are cleared.
        if (explicit_trans_started_ || !explicit_transaction_control()) {
            if (echo_)
                debug(name);
            (*backend_.*end)();
        }
        // Not reached if the backend throws: the flags stay set, and abandon_work() will still
        // roll back.
        activity_ = explicit_trans_started_ = false;
    });
}

void SqlConnection::abandon_work()
{
    // Even a statement that cannot be freed must not keep the transaction alive.
    std::exception_ptr failure;
    try {
        clear();
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    if (activity_ || explicit_trans_started_)
        rollback();
    if (failure)
        std::rethrow_exception(failure);
}

bool SqlConnection::reset_for_next_borrower() noexcept
{
    const bool clean = succeeds([&] {
        abandon_work();
        // rollback() passes over a transaction that the borrower began with a statement.
        if (backend_->in_transaction())
            backend_->rollback();
    });
    // The borrower's logger and settings are dropped even when the cleanup has failed.
    log_.reset();
    echo_ = convert_params_ = false;
    return clean && !bad_;
}

bool SqlConnection::is_dead() noexcept
{
    // Starts as true so that a check that throws counts as a lost connection.
    bool dead = true;
    if (succeeds([&] { dead = backend_->is_dead(); }) && !dead)
        return false;
    note_failure(DBError("The driver has found the connection lost"));
    return true;
}

void SqlConnection::note_failure(const std::exception &error) noexcept
{
    succeeds([&] { mark_bad(error); });
}

void SqlConnection::mark_bad(const std::exception &error)
{
    // Only the first failure is logged; later ones are often its consequences.
    if (bad_)
        return;
    bad_ = true;
    const std::string_view reason = error.what();
    // Logs the first line of the message. Without a line break, find() gives npos and substr()
    // takes it all.
    debug("mark connection bad, because of " + String(reason.substr(0, reason.find('\n'))));
}

void SqlConnection::debug(const String &text)
{
    if (log_)
        log_->debug(text);
}

} // namespace Zq
