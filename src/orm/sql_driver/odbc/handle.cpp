#include "sql_driver/odbc/handle.h"

namespace zqodbc {

bool get_diag(SQLSMALLINT type, SQLHANDLE handle, String &message, String &state)
{
    SQLCHAR state_text[SQL_SQLSTATE_SIZE + 1] = {};
    SQLCHAR message_text[512] = {};
    SQLINTEGER native_code = 0;
    SQLSMALLINT length = 0;
    const bool found = SQL_SUCCEEDED(SQLGetDiagRec(type, handle, 1, state_text, &native_code,
                                                   message_text, sizeof message_text - 1, &length));
    message = found ? reinterpret_cast<const char *>(message_text) : "Can't get error message";
    state = found ? reinterpret_cast<const char *>(state_text) : "UNKNOWN";
    return found;
}

String diagnostic_text(SQLSMALLINT type, SQLHANDLE handle)
{
    String message, state;
    get_diag(type, handle, message, state);
    return state + ':' + message;
}

} // namespace zqodbc
