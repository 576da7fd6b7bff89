#pragma once

#include <orm/sql_dialect.h>

namespace Zq {

/// ORACLE, POSTGRES, INTERBASE, MYSQL and SQLITE.
std::vector<std::unique_ptr<SqlDialect>> make_builtin_dialects();

} // namespace Zq
