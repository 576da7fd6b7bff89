#pragma once

#include "sql_driver/odbc/handle.h"

#include <util/non_copyable.h>

namespace zqodbc {

/// One connection. Its statements must be closed before it is.
class db_link : private Zq::NonCopyable {
public:
    db_link() = default;
    ~db_link() { release(); }

    /// A `login_timeout` of -1 leaves the driver manager's setting.
    bool connect(const String &dsn, const String &user, const String &password, int login_timeout,
                 bool autocommit);
    /// The same through a connection string of "Name=value;" pairs, which name the data source and
    /// settings for its driver to take in place of those of the data source.
    bool connect(const String &connection_string, int login_timeout, bool autocommit);
    /// Works on a handle that stays the caller's to disconnect and free.
    bool attach(SQLHDBC handle);
    void release() noexcept;

    bool commit() { return end_transaction(SQL_COMMIT); }
    bool rollback() { return end_transaction(SQL_ROLLBACK); }
    /// Whether the driver has found the connection lost. Some drivers ask the server.
    bool is_dead() const;

    /// MariaDB's connector answers a statement that the server refused with an error of the
    /// warnings' SQLSTATE class 01 (1265 "Data truncated for column", for a value that an enum does
    /// not list) with SQL_SUCCESS_WITH_INFO, and reports no warning of a statement that succeeded.
    /// Known once connected.
    bool reports_refusals_as_warnings() const { return refusals_as_warnings_; }

    SQLHDBC native_handle() const { return conn_handle_; }
    /// Of the last call on the connection.
    diagnostic last_error() const;

private:
    template <class Login>
    bool log_in(int login_timeout, bool autocommit, Login &&login);
    bool end_transaction(SQLSMALLINT outcome);
    void note_connection(bool connected);

    owned_handle<SQL_HANDLE_ENV> env_;
    owned_handle<SQL_HANDLE_DBC> owned_conn_; ///< Null for an attached handle.
    SQLHDBC conn_handle_ = SQL_NULL_HDBC;
    bool connected_ = false;
    bool refusals_as_warnings_ = false;
};

} // namespace zqodbc
