#pragma once

#include <orm/sql_driver.h>

namespace Zq {

/// The driver "ODBC", over the system's driver manager. A source's database is the data source
/// name, and its options are "autocommit" (default 0) and the login "timeout" (10 seconds).
std::unique_ptr<SqlDriver> make_odbc_driver();

} // namespace Zq
