#include "sql_driver/odbc/handle.h"

#include <algorithm>
#include <iterator>

namespace zqodbc {

diagnostic get_diag(SQLSMALLINT type, SQLHANDLE handle)
{
    SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
    SQLCHAR message[512] = {};
    diagnostic found;
    SQLSMALLINT length = 0;
    if (SQL_SUCCEEDED(SQLGetDiagRec(type, handle, 1, state, &found.native_code, message,
                                    sizeof message - 1, &length))) {
        found.found = true;
        found.state = reinterpret_cast<const char *>(state);
        found.message = reinterpret_cast<const char *>(message);
    }
    return found;
}

// Class 08 holds also the failures to connect, which have lost nothing. PostgreSQL ends the
// sessions that it shuts down or that are terminated with 57P01 to 57P03.
bool diagnostic::connection_lost() const
{
    static const char *const lost_states[] = {"08S01", "08003", "08007", "57P01", "57P02", "57P03"};
    return connection_dead || std::find(std::begin(lost_states), std::end(lost_states), state) !=
                                  std::end(lost_states);
}

} // namespace zqodbc
