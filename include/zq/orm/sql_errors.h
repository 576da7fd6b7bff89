#pragma once

#include <orm/export.h>
#include <util/errors.h>
#include <util/string_type.h>

#include <optional>

namespace Zq {

/// Root of the errors of database access. The drivers raise it with the database's own text for a
/// statement, a connection, a commit or a rollback that fails, and ConnectionLost for a connection
/// that is lost.
class ZQORM_API DBError : public RunTimeError {
public:
    explicit DBError(const String &message) : RunTimeError(message) {}
    DBError(const String &message, const String &sqlstate, std::optional<long> native_code)
        : RunTimeError(message), sqlstate_(sqlstate), native_code_(native_code)
    {}

    /// The five characters of the SQL standard's code that an ODBC driver gives, such as "23505"
    /// or "08S01". Empty where there is none: in the errors of SQLite's own driver, and in those
    /// of this library.
    const String &sqlstate() const { return sqlstate_; }
    /// The database's own number for the error, where it gives one: SQLite's primary result code
    /// (5 for a busy database) or the number of a server, such as MariaDB's 1062.
    std::optional<long> native_code() const { return native_code_; }

private:
    String sqlstate_;
    std::optional<long> native_code_;
};

/// The connection is gone: the server has ended it, for a restart or a killed session, or it can
/// no longer be reached. The server has rolled back what the transaction wrote, and the connection
/// is done with; the work is to be done again on a new one.
class ZQORM_API ConnectionLost : public DBError {
public:
    ConnectionLost(const String &message, const String &sqlstate, std::optional<long> native_code)
        : DBError(message, sqlstate, native_code)
    {}
};

/// A query that had to yield exactly one row did not (select_row(), select1()), an UPDATE found
/// no row for its key, or an INSERT got no generated id back.
class ZQORM_API NoDataFound : public DBError {
public:
    explicit NoDataFound(const String &details = String())
        : DBError("Data wasn't found, details: " + details)
    {}
};

/// A statement cannot be built or run: HAVING without GROUP BY, a negative limit or offset, a
/// write on a table without a key or an UPDATE with no column to set, select1() of several
/// columns.
class ZQORM_API BadSQLOperation : public DBError {
public:
    explicit BadSQLOperation(const String &message) : DBError(message) {}
};

/// A write was asked of a read-only engine.
class ZQORM_API BadOperationInMode : public DBError {
public:
    explicit BadOperationInMode(const String &message) : DBError(message) {}
};

/// A dialect name that no dialect is registered under, or a dialect asked for what it lacks: a
/// sequence where it has none, the id of an autoincrement where it has no such column, the SQL
/// type of an unknown column type.
class ZQORM_API SqlDialectError : public DBError {
public:
    explicit SqlDialectError(const String &message) : DBError(message) {}
};

/// A driver name that no driver is registered under.
class ZQORM_API SqlDriverError : public DBError {
public:
    explicit SqlDriverError(const String &message) : DBError(message) {}
};

/// A source id that the pool does not know, a wait for a connection that ran out of time, a pooled
/// engine without a pool, or a driver's failure to connect that was not a DBError.
class ZQORM_API PoolError : public DBError {
public:
    explicit PoolError(const String &message) : DBError(message) {}
};

} // namespace Zq
