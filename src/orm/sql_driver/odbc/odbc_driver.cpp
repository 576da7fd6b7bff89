#include "sql_driver/odbc/odbc_driver.h"

#include "sql_driver/odbc/statement.h"
#include "sql_driver/row_filling_cursor.h"
#include "sql_driver/sqlite_text/busy_timeout.h"
#include "sql_driver/sqlite_text/comparisons.h"

#include <orm/sql_dialect.h>
#include <util/errors.h>
#include <util/thread.h>

#include <cstdio>
#include <stdexcept>

namespace Zq {

namespace {

constexpr int nanoseconds_per_millisecond = 1'000'000;

[[noreturn]] void raise(const zqodbc::diagnostic &failure)
{
    const String state = failure.found ? failure.state : String();
    const std::optional<long> native_code =
        failure.found ? std::optional<long>(failure.native_code) : std::nullopt;
    if (failure.connection_lost())
        throw ConnectionLost(failure.text(), state, native_code);
    throw DBError(failure.text(), state, native_code);
}

template <class Handle>
void check(bool succeeded, const Handle &handle)
{
    if (!succeeded)
        raise(handle.last_error());
}

SQL_TIMESTAMP_STRUCT to_timestamp(const DateTime &time)
{
    if (time.is_special())
        to_stdstring(time); // Raises the error that every other conversion of it does.
    const auto date = time.date().year_month_day();
    const auto clock = time.time_of_day();
    return {static_cast<SQLSMALLINT>(date.year),
            date.month,
            date.day,
            static_cast<SQLUSMALLINT>(clock.hours()),
            static_cast<SQLUSMALLINT>(clock.minutes()),
            static_cast<SQLUSMALLINT>(clock.seconds()),
            static_cast<SQLUINTEGER>(dt_millisec(time) * nanoseconds_per_millisecond)};
}

/// @throws ValueBadCast for a date that a DateTime cannot hold, such as one before 1400 or
/// MySQL's day 0.
DateTime from_timestamp(const SQL_TIMESTAMP_STRUCT &t)
{
    try {
        return dt_make(t.year, t.month, t.day, t.hour, t.minute, t.second,
                       static_cast<int>(t.fraction / nanoseconds_per_millisecond));
    } catch (const std::out_of_range &) {
        char text[64];
        std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day,
                      t.hour, t.minute, t.second);
        throw ValueBadCast(text, "DateTime");
    }
}

bool set_param(zqodbc::param_impl &param, const Value &value)
{
    switch (value.get_type()) {
    case Value::INTEGER:
        return param.set_as_long(value.read_as_integer());
    case Value::LONGINT:
        return param.set_as_long_long(value.read_as_longint());
    case Value::STRING:
        // Some drivers cut the text there even when they are told its length.
        if (value.read_as_string().find('\0') != String::npos)
            throw DBError("A text parameter contains a NUL byte");
        return param.set_as_string(value.read_as_string());
    case Value::DECIMAL:
        return param.set_as_string(value.as_string());
    case Value::DATETIME:
        return param.set_as_date_time(to_timestamp(value.read_as_datetime()));
    case Value::FLOAT:
        return param.set_as_double(value.read_as_float());
    default:
        return param.set_as_null();
    }
}

/// Integers are read as text: asked for a number, a driver may wrap an unsigned one or cut a
/// fraction without a word. SQLite's driver calls any column an integer that begins with one.
Value integer_value(String text, bool may_be_int)
{
    if (int number = 0; may_be_int && parse_number(text, number))
        return number;
    if (LongInt number = 0; parse_number(text, number))
        return number;
    return text;
}

/// Oracle keeps a LongInt in such a column, and it can have one digit more than a Decimal.
Value decimal_value(String text)
{
    constexpr LongInt too_large = 1'000'000'000'000'000'000;
    if (LongInt whole = 0; parse_number(text, whole) && (whole >= too_large || whole <= -too_large))
        return whole;
    return Value(std::move(text)).as_decimal();
}

/// The Value type that a column of this SQL type holds.
int value_type(SQLSMALLINT sql_type)
{
    switch (sql_type) {
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return Value::DECIMAL;
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
        return Value::INTEGER;
    case SQL_BIGINT:
        return Value::LONGINT;
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
        return Value::FLOAT;
    case SQL_DATE:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
        return Value::DATETIME;
    default:
        return Value::STRING;
    }
}

/// Meaningless if the field turns out to be null or unreadable.
Value read_field(zqodbc::field_reader &field, const SqlDialect &dialect)
{
    const int type = value_type(field.sql_type());
    if (dialect.reads_as_text(type))
        return dialect.value_of_text(type, field.as_string());
    switch (type) {
    case Value::DECIMAL:
        return decimal_value(field.as_string());
    case Value::INTEGER:
    case Value::LONGINT:
        return integer_value(field.as_string(), type == Value::INTEGER);
    case Value::FLOAT:
        return field.as_double();
    case Value::DATETIME: {
        const SQL_TIMESTAMP_STRUCT timestamp = field.as_date_time();
        return field.failed() || field.is_null() ? Value() : from_timestamp(timestamp);
    }
    default:
        return field.as_string();
    }
}

class OdbcCursorBackend : public RowFillingCursor {
public:
    OdbcCursorBackend(zqodbc::db_link &link, const SqlDialect &dialect)
        : link_(link), dialect_(dialect)
    {}

    void exec_direct(const String &sql) override { check(stmt_.execute_direct(link_, sql), stmt_); }

    void prepare(const String &sql) override
    {
        check(stmt_.prepare(link_, sql), stmt_);
        sql_ = sql;
        compared_markers_.forget();
    }

    void exec(const Values &params) override
    {
        if (!stmt_.is_prepared())
            raise_unprepared();
        check(stmt_.rewind(params.size()), stmt_);
        int number = 0;
        for (const Value &value : params) {
            zqodbc::param_impl &param = stmt_.param(++number);
            const std::optional<Value> stand_in = dialect_.param_stand_in(
                value, [&] { return compared_markers_.is_compared_by_size(sql_, number); });
            check(set_param(param, stand_in ? *stand_in : value), stmt_);
        }
        check(stmt_.execute(), stmt_);
    }

    long long row_count() override { return stmt_.row_count(); }

    bool fetch_into(ResultRow &row) override
    {
        using Result = zqodbc::statement::fetch_result;
        const Result result = stmt_.fetch_next();
        check(result != Result::error, stmt_);
        if (result == Result::end)
            return false;
        row.resize(stmt_.columns().size());
        for (size_t i = 0; i < row.size(); ++i) {
            zqodbc::field_reader field = stmt_.field(static_cast<int>(i + 1));
            Value value = read_field(field, dialect_);
            check(!field.failed(), stmt_);
            row[i].first = field.name();
            row[i].second = field.is_null() ? Value() : std::move(value);
        }
        return true;
    }

    void close() override { check(stmt_.close(), stmt_); }

private:
    zqodbc::db_link &link_;
    zqodbc::statement stmt_;
    const SqlDialect &dialect_;
    String sql_; ///< The prepared statement's.
    SQLiteText::ComparedMarkers compared_markers_;
};

struct LoginOptions {
    int timeout;
    bool autocommit;
};

/// @throws ValueError for an option that is not a number.
LoginOptions login_options(const StringDict &source)
{
    return {int_option(source, "timeout", 10), int_option(source, "autocommit", 0) != 0};
}

class OdbcConnectionBackend : public SqlConnectionBackend {
public:
    explicit OdbcConnectionBackend(Mutex &driver_mutex) : driver_mutex_(driver_mutex) {}
    ~OdbcConnectionBackend() override { OdbcConnectionBackend::close(); }

    void open(SqlDialect *dialect, const SqlSource &source) override
    {
        dialect_ = dialect;
        const LoginOptions options = login_options(source);
        const String lock_wait = lock_wait_stmt(dialect, source);
        ScopedLock lock(driver_mutex_);
        if (lock_wait.empty()) {
            check(link_.connect(source.db(), source.user(), source.passwd(), options.timeout,
                                options.autocommit),
                  link_);
            return;
        }
        check(link_.connect(sqlite_connection_string(source), options.timeout, options.autocommit),
              link_);
        zqodbc::statement pragma;
        check(pragma.execute_direct(link_, lock_wait), pragma);
    }

    void attach_raw_handle(SqlDialect *dialect, void *handle) override
    {
        dialect_ = dialect;
        ScopedLock lock(driver_mutex_);
        link_.attach(handle);
    }

    void close() override
    {
        ScopedLock lock(driver_mutex_);
        link_.release();
    }

    std::unique_ptr<SqlCursorBackend> new_cursor() override
    {
        return std::make_unique<OdbcCursorBackend>(link_, *dialect_);
    }

    void *raw_handle() override { return link_.native_handle(); }
    void begin_trans() override {}

    // A driver may answer for a connection that it knows to be lost without trying it.
    void commit() override
    {
        check_alive();
        check(link_.commit(), link_);
    }

    void rollback() override
    {
        check_alive();
        check(link_.rollback(), link_);
    }

    bool is_dead() override { return link_.is_dead(); }

private:
    void check_alive() const
    {
        if (link_.is_dead())
            throw ConnectionLost("08S01:The connection is lost, and its transaction with it",
                                 "08S01", std::nullopt);
    }

    /// The statement that makes the connection wait for the locks of others, where the dialect's
    /// database leaves that to each connection, as SQLite does; empty elsewhere.
    static String lock_wait_stmt(const SqlDialect *dialect, const SqlSource &source)
    {
        if (!dialect || dialect->lock_wait_stmt(0).empty())
            return {};
        return dialect->lock_wait_stmt(busy_timeout(source));
    }

    /// SQLite's driver waits for a lock as long as its data source's Timeout says, 100 seconds if
    /// it says nothing, even where SQLite has refused at once since the lock cannot come while this
    /// connection holds its own. A wait of 1 ms, which only a connection string can set, leaves the
    /// waiting to SQLite. Such a string knows no quotes, and the driver has no users.
    static String sqlite_connection_string(const SqlSource &source)
    {
        const String &dsn = source.db(), &password = source.passwd();
        if (dsn.find_first_of(";{}") != String::npos ||
            password.find_first_of(";{}") != String::npos)
            throw DBError("SQLite's ODBC driver cannot be given a data source name or password "
                          "with ';' or a brace");
        return "DSN=" + dsn + ";Timeout=1" + (password.empty() ? String() : ";PWD=" + password);
    }

    Mutex &driver_mutex_;
    zqodbc::db_link link_;
    const SqlDialect *dialect_ = nullptr; ///< Set by open() or attach_raw_handle().
};

class OdbcDriver : public SqlDriver {
public:
    OdbcDriver() : SqlDriver("ODBC") {}

    std::unique_ptr<SqlConnectionBackend> make_connection_backend() override
    {
        return std::make_unique<OdbcConnectionBackend>(drv_mutex_);
    }

    /// Refuses at once the options that a connection could not read.
    void parse_url_tail(const String &dialect_name, const String &url_tail,
                        StringDict &source) override
    {
        SqlDriver::parse_url_tail(dialect_name, url_tail, source);
        login_options(source);
    }

    bool explicit_begin_trans_required() override { return false; }

private:
    Mutex drv_mutex_; ///< Held while any connection logs in or out.
};

} // namespace

std::unique_ptr<SqlDriver> make_odbc_driver()
{
    return std::make_unique<OdbcDriver>();
}

} // namespace Zq
