#pragma once

#include <orm/sql_driver.h>

#include <atomic>
#include <functional>

namespace Zq {

/// A third party's driver: SQLite behind the bare driver interface, with numbered markers, that
/// calls its first column "first". A test can make its calls fail or stall.
class FaultyDriver : public SqlDriver {
public:
    /// Is told the name of each call on a connection before it is made, and may raise or block.
    using Hook = std::function<void(const String &call)>;

    /// Registers a new driver, and returns an in-memory source that uses it.
    static SqlSource install(Hook hook)
    {
        static std::atomic<int> count;
        const String name = "FAULTY" + to_string(++count);
        register_sql_driver(std::make_unique<FaultyDriver>(name, std::move(hook)));
        return SqlSource("db", name, "SQLITE", ":memory:", "scott", "tiger");
    }

    static Hook failing(const String &failing_call)
    {
        return [=](const String &call) {
            if (call == failing_call)
                throw DBError(call + " failed\nsecond line");
        };
    }

    FaultyDriver(const String &name, Hook hook) : SqlDriver(name), hook_(std::move(hook)) {}

    bool numbered_params() override { return true; }

    std::unique_ptr<SqlConnectionBackend> make_connection_backend() override
    {
        return std::make_unique<Connection>(hook_);
    }

private:
    struct Cursor : SqlCursorBackend {
        explicit Cursor(std::unique_ptr<SqlCursorBackend> cursor) : real(std::move(cursor)) {}

        void exec_direct(const String &sql) override { real->exec_direct(sql); }
        void prepare(const String &sql) override { real->prepare(sql); }
        void exec(const Values &params) override { real->exec(params); }

        std::unique_ptr<ResultRow> fetch_row() override
        {
            auto row = real->fetch_row();
            if (row)
                row->front().first = "first";
            return row;
        }

        std::unique_ptr<SqlCursorBackend> real;
    };

    struct Connection : SqlConnectionBackend {
        explicit Connection(const Hook &driver_hook) : hook(driver_hook) {}

        SqlConnectionBackend &pass(const String &call)
        {
            hook(call);
            return *real;
        }

        void open(SqlDialect *d, const SqlSource &s) override { pass("open").open(d, s); }
        void attach_raw_handle(SqlDialect *d, void *h) override { real->attach_raw_handle(d, h); }
        void *raw_handle() override { return real->raw_handle(); }
        void close() override { pass("close").close(); }
        void begin_trans() override { pass("begin").begin_trans(); }
        void commit() override { pass("commit").commit(); }
        void rollback() override { pass("rollback").rollback(); }

        std::unique_ptr<SqlCursorBackend> new_cursor() override
        {
            return std::make_unique<Cursor>(pass("new_cursor").new_cursor());
        }

        const Hook &hook;
        std::unique_ptr<SqlConnectionBackend> real =
            sql_driver("SQLITE")->make_connection_backend();
    };

    Hook hook_;
};

} // namespace Zq
