/*
 * Logs in to a data source or takes over a caller's handle, ends transactions and lets the
 * connection go. Both connect() overloads hand their login call to log_in(), which like attach()
 * starts with release(), so an object can be used again. Either way note_connection() settles the
 * state. After a failed login the handle stays, so that last_error() can still read the reason
 * from it.
 */
#include "sql_driver/odbc/db_link.h"

#include <cstdint>
#include <cstring>

namespace zqodbc {

namespace {

/// ODBC takes a numeric attribute in the place of a pointer.
SQLPOINTER attribute(std::intptr_t number)
{
    return reinterpret_cast<SQLPOINTER>(number);
}

} // namespace

bool db_link::connect(const String &dsn, const String &user, const String &password,
                      int login_timeout, bool autocommit)
{
    return log_in(login_timeout, autocommit, [&] {
        return SQLConnect(conn_handle_, input_text(dsn), SQL_NTS, input_text(user), SQL_NTS,
                          input_text(password), SQL_NTS);
    });
}

bool db_link::connect(const String &connection_string, int login_timeout, bool autocommit)
{
    return log_in(login_timeout, autocommit, [&] {
        SQLSMALLINT length = 0;
        return SQLDriverConnect(conn_handle_, nullptr, input_text(connection_string), SQL_NTS,
                                nullptr, 0, &length, SQL_DRIVER_NOPROMPT);
    });
}

template <class Login>
bool db_link::log_in(int login_timeout, bool autocommit, Login &&login)
{
    release();
    env_ = allocate<SQL_HANDLE_ENV>(SQL_NULL_HANDLE);
    // The version must be set first: without it no connection can be allocated from the
    // environment.
    SQLSetEnvAttr(env_.get(), SQL_ATTR_ODBC_VERSION, attribute(SQL_OV_ODBC3), 0);
    owned_conn_ = allocate<SQL_HANDLE_DBC>(env_.get());
    conn_handle_ = owned_conn_.get();
    if (login_timeout != -1)
        SQLSetConnectAttr(conn_handle_, SQL_ATTR_LOGIN_TIMEOUT, attribute(login_timeout), 0);
    // ODBC connections start in autocommit mode, so only turning it off needs a call.
    if (!autocommit)
        SQLSetConnectAttr(conn_handle_, SQL_ATTR_AUTOCOMMIT, attribute(SQL_AUTOCOMMIT_OFF), 0);
    note_connection(SQL_SUCCEEDED(login()));
    return connected_;
}

bool db_link::attach(SQLHDBC handle)
{
    release();
    conn_handle_ = handle;
    note_connection(handle != SQL_NULL_HDBC);
    return connected_;
}

void db_link::release() noexcept
{
    // A driver may refuse to disconnect in the middle of a transaction.
    if (owned_conn_ && connected_ && !SQL_SUCCEEDED(SQLDisconnect(conn_handle_))) {
        rollback();
        SQLDisconnect(conn_handle_);
    }
    // An attached handle is merely forgotten here, since owned_conn_ is null for it.
    connected_ = false;
    refusals_as_warnings_ = false;
    conn_handle_ = SQL_NULL_HDBC;
    // The connection goes before its environment, which cannot be freed while it has one.
    owned_conn_.reset();
    env_.reset();
}

bool db_link::is_dead() const
{
    // Stays false if the driver cannot answer, so false does not prove that the connection lives.
    SQLUINTEGER dead = SQL_CD_FALSE;
    return connected_ &&
           SQL_SUCCEEDED(
               SQLGetConnectAttr(conn_handle_, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
           dead == SQL_CD_TRUE;
}

void db_link::note_connection(bool connected)
{
    connected_ = connected;
    // The driver's file name: "libmaodbc.so" here, "maodbc.dll" on Windows.
    SQLCHAR name[256] = {};
    refusals_as_warnings_ =
        connected &&
        SQL_SUCCEEDED(SQLGetInfo(conn_handle_, SQL_DRIVER_NAME, name, sizeof name, nullptr)) &&
        std::strstr(reinterpret_cast<const char *>(name), "maodbc") != nullptr;
}

diagnostic db_link::last_error() const
{
    // Read before is_dead(), whose own call on the handle would replace the diagnostic.
    diagnostic failure = get_diag(SQL_HANDLE_DBC, conn_handle_);
    failure.connection_dead = is_dead();
    return failure;
}

bool db_link::end_transaction(SQLSMALLINT outcome)
{
    return SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, conn_handle_, outcome));
}

} // namespace zqodbc
