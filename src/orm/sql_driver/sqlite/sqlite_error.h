#pragma once

#include <orm/sql_errors.h>

#include <sqlite3.h>

namespace Zq {

/// The error of `code`, in SQLite's own words `message`, with the code's primary part.
inline DBError sqlite_error(const String &message, int code)
{
    return DBError(message, String(), code & 0xff);
}

/// The last error of the connection.
inline DBError sqlite_error(sqlite3 *db)
{
    return sqlite_error(sqlite3_errmsg(db), sqlite3_errcode(db));
}

/// An error of `code` that belongs to no connection.
inline DBError sqlite_error(int code)
{
    return sqlite_error(sqlite3_errstr(code), code);
}

} // namespace Zq
