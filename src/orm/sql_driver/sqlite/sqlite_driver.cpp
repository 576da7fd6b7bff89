#include "sql_driver/sqlite/sqlite_driver.h"

#include "sql_driver/row_filling_cursor.h"
#include "sql_driver/sqlite/sqlite_error.h"
#include "sql_driver/sqlite/statement_cache.h"
#include "sql_driver/sqlite_text/busy_timeout.h"

#include <util/thread.h>

namespace Zq {

namespace {

struct CloseDatabase {
    void operator()(sqlite3 *db) const noexcept { sqlite3_close_v2(db); }
};

class SQLiteConnectionBackend : public SqlConnectionBackend {
public:
    explicit SQLiteConnectionBackend(Mutex &driver_mutex) : driver_mutex_(driver_mutex) {}
    ~SQLiteConnectionBackend() override { SQLiteConnectionBackend::close(); }

    void open(SqlDialect *, const SqlSource &source) override
    {
        const int busy_wait = busy_timeout(source);
        close();
        ScopedLock lock(driver_mutex_);
        // A connection belongs to one thread at a time, so SQLite need not lock it in every call.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        const int code = sqlite3_open_v2(source.db().c_str(), &db_, flags, nullptr);
        owned_db_.reset(db_);
        if (code != SQLITE_OK)
            throw sqlite_error(db_);
        // Without a wait, a write fails at once while another connection writes.
        sqlite3_busy_timeout(db_, busy_wait);
        // SQLite checks the foreign keys that its tables declare only when told to, and can be told
        // only outside a transaction.
        if (sqlite3_exec(db_, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw sqlite_error(db_);
    }

    void attach_raw_handle(SqlDialect *, void *handle) override
    {
        close();
        ScopedLock lock(driver_mutex_);
        db_ = static_cast<sqlite3 *>(handle);
    }

    void close() override
    {
        statements_.clear();
        ScopedLock lock(driver_mutex_);
        owned_db_.reset();
        db_ = nullptr;
        transaction_ = Transaction::none;
    }

    void *raw_handle() override { return db_; }
    std::unique_ptr<SqlCursorBackend> new_cursor() override;
    bool in_transaction() override { return db_ && !sqlite3_get_autocommit(db_); }

    void begin_trans() override
    {
        run_script("BEGIN TRANSACTION");
        transaction_ = Transaction::begun;
    }

    void commit() override
    {
        if (transaction_ == Transaction::lost)
            throw DBError("cannot commit - no transaction is active");
        run_script("COMMIT");
        transaction_ = Transaction::none;
        schema_touched_ = false;
    }

    void rollback() override
    {
        if (std::exchange(schema_touched_, false))
            statements_.clear();
        if (in_transaction())
            run_script("ROLLBACK");
        transaction_ = Transaction::none;
    }

    std::shared_ptr<SQLiteStatement> compile(const String &sql)
    {
        return statements_.acquire(handle(), sql);
    }

    /// To be called before anything runs that may be DDL. A kept statement would still work after
    /// it, but would report a dropped table only when executed, not when prepared.
    void touch_schema() noexcept
    {
        statements_.clear();
        schema_touched_ = true;
    }

    void run_script(const char *sql)
    {
        watching_transaction([&] {
            if (sqlite3_exec(handle(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
                throw sqlite_error(db_);
        });
    }

    /// Some errors make SQLite roll back by itself and return to autocommit. A stand-in transaction
    /// then catches whatever the caller still writes, and can only be rolled back.
    template <class Operation>
    auto watching_transaction(Operation &&operation) -> decltype(operation())
    {
        try {
            return operation();
        } catch (const DBError &) {
            if (transaction_ != Transaction::none && !in_transaction()) {
                transaction_ = Transaction::lost;
                sqlite3_exec(db_, "BEGIN TRANSACTION", nullptr, nullptr, nullptr);
            }
            throw;
        }
    }

private:
    enum class Transaction { none, begun, lost };

    sqlite3 *handle() const
    {
        if (!db_)
            throw sqlite_error(SQLITE_MISUSE);
        return db_;
    }

    Mutex &driver_mutex_;
    sqlite3 *db_ = nullptr;
    std::unique_ptr<sqlite3, CloseDatabase> owned_db_; ///< Null for an attached handle.
    StatementCache statements_;
    Transaction transaction_ = Transaction::none;
    bool schema_touched_ = false; ///< A rollback may undo DDL.
};

class SQLiteCursorBackend : public RowFillingCursor {
public:
    explicit SQLiteCursorBackend(SQLiteConnectionBackend &conn) : conn_(conn) {}
    ~SQLiteCursorBackend() override { release(); }

    void exec_direct(const String &sql) override
    {
        conn_.touch_schema();
        conn_.run_script(sql.c_str());
    }

    void prepare(const String &sql) override
    {
        release();
        statement_ = conn_.compile(sql);
    }

    void exec(const Values &params) override
    {
        if (!statement_)
            raise_unprepared();
        if (!statement_->is_data_statement())
            conn_.touch_schema();
        conn_.watching_transaction([&] { statement_->execute(params); });
    }

    long long row_count() override { return statement_ ? statement_->row_count() : -1; }

    bool fetch_into(ResultRow &row) override
    {
        return statement_ &&
               conn_.watching_transaction([&] { return statement_->fetch_into(row); });
    }

    bool fetch_typed_into(ResultRow &row, const std::vector<int> &types) override
    {
        return statement_ &&
               conn_.watching_transaction([&] { return statement_->fetch_into(row, types); });
    }

private:
    void release() noexcept
    {
        if (statement_)
            statement_->make_idle();
        statement_.reset();
    }

    SQLiteConnectionBackend &conn_;
    std::shared_ptr<SQLiteStatement> statement_;
};

std::unique_ptr<SqlCursorBackend> SQLiteConnectionBackend::new_cursor()
{
    return std::make_unique<SQLiteCursorBackend>(*this);
}

class SQLiteDriver : public SqlDriver {
public:
    SQLiteDriver() : SqlDriver("SQLITE") {}

    std::unique_ptr<SqlConnectionBackend> make_connection_backend() override
    {
        return std::make_unique<SQLiteConnectionBackend>(drv_mutex_);
    }

    void parse_url_tail(const String &, const String &url_tail, StringDict &source) override
    {
        source.set("&db", url_tail);
    }

private:
    Mutex drv_mutex_; ///< Held while any connection opens or closes.
};

} // namespace

std::unique_ptr<SqlDriver> make_sqlite_driver()
{
    return std::make_unique<SQLiteDriver>();
}

} // namespace Zq
