#pragma once

#include <orm/export.h>
#include <orm/result_row.h>
#include <orm/sql_dialect.h>
#include <orm/sql_errors.h>
#include <orm/sql_source.h>
#include <util/non_copyable.h>

#include <memory>
#include <vector>

namespace Zq {

/// A driver's side of one statement. Every failure raises DBError, ConnectionLost where the
/// connection is gone.
class ZQORM_API SqlCursorBackend : private NonCopyable {
public:
    virtual ~SqlCursorBackend();

    virtual void exec_direct(const String &sql) = 0;
    /// Compiles a statement with parameter markers, in place of the previous one.
    virtual void prepare(const String &sql) = 0;
    /// Announces the Value type code of each marker. Does nothing by default.
    virtual void bind_params(const std::vector<int> &types);
    /// Runs the prepared statement with one value for each marker.
    virtual void exec(const Values &params) = 0;
    /// The rows that the last run of an INSERT, UPDATE or DELETE matched, or -1 if the driver
    /// cannot tell. By default -1.
    virtual long long row_count();

    /// The next row, its column names in any case; null when there is none.
    virtual std::unique_ptr<ResultRow> fetch_row() = 0;
    /// Overwrites `row` with the next row, its column names in upper case; false when there is
    /// none. The default goes through fetch_row(): override it to reuse the storage of `row`.
    virtual bool fetch_into(ResultRow &row);
    /// Like fetch_into(), but a cell may come in the Value type that `types` gives for its column,
    /// just as fix_type() would make it of the cell that fetch_into() gives. The default is
    /// fetch_into().
    virtual bool fetch_typed_into(ResultRow &row, const std::vector<int> &types);
    /// Releases the statement ahead of the destructor, to report a failure. Does nothing by
    /// default.
    virtual void close();
};

/// A driver's side of one connection. Every failure raises DBError, ConnectionLost where the
/// connection is gone.
class ZQORM_API SqlConnectionBackend : private NonCopyable {
public:
    virtual ~SqlConnectionBackend();

    /// Connects, after closing any previous connection.
    virtual void open(SqlDialect *dialect, const SqlSource &source) = 0;
    /// Works on a native handle that was opened elsewhere, and never closes it.
    virtual void attach_raw_handle(SqlDialect *dialect, void *handle) = 0;
    virtual void *raw_handle() = 0;
    /// The cursor must not outlive the connection.
    virtual std::unique_ptr<SqlCursorBackend> new_cursor() = 0;
    virtual void close() = 0;

    virtual void begin_trans() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    /// Whether a transaction is known to be open, even one begun by a statement. False by default.
    virtual bool in_transaction();
    /// Whether the driver has found the connection lost, so that it must not be used again.
    /// False by default.
    virtual bool is_dead();
};

/// One way of reaching databases. A driver is shared by all threads.
class ZQORM_API SqlDriver : private NonCopyable {
public:
    explicit SqlDriver(const String &name);
    virtual ~SqlDriver();

    const String &get_name() const { return name_; }

    virtual std::unique_ptr<SqlConnectionBackend> make_connection_backend() = 0;

    /// Fills `source` from what follows "://" in a URL. By default the dialect is asked first,
    /// and then the tail is read as `user:password@host:port/path?options#anchor`.
    virtual void parse_url_tail(const String &dialect_name, const String &url_tail,
                                StringDict &source);

    /// Whether a transaction has to be begun with begin_trans(). True by default.
    virtual bool explicit_begin_trans_required();
    /// Whether the driver wants the markers ":1", ":2"... in place of "?". False by default.
    virtual bool numbered_params();

    /// Rewrites the "?" markers outside quotes and comments as ":1", ":2"...
    /// @throws DBError if the text ends inside a quote or a block comment.
    static String convert_to_numbered_params(const String &sql);

private:
    String name_;
};

/// The driver of exactly this name, "" and "DEFAULT" meaning "ODBC"; it lives as long as the
/// process. The registry behind these three functions starts with the drivers "ODBC" and "SQLITE",
/// and is safe from any thread.
/// @throws SqlDriverError if there is none.
ZQORM_API SqlDriver *sql_driver(const String &name);

/// Returns false, and destroys the driver, if its name is taken.
ZQORM_API bool register_sql_driver(std::unique_ptr<SqlDriver> driver);

/// The registered names, sorted.
ZQORM_API std::vector<String> list_sql_drivers();

} // namespace Zq
