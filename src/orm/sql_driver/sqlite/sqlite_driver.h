#pragma once

#include <orm/sql_driver.h>

namespace Zq {

/// The driver "SQLITE", over the SQLite library.
std::unique_ptr<SqlDriver> make_sqlite_driver();

} // namespace Zq
