#pragma once

#include <orm/sql_dialect.h>
#include <orm/table.h>

#include <vector>

// The DDL of one table. No statement has a terminator.

namespace Zq {

String column_definition(const Table &table, const Column &column, SqlDialect &dialect);
String create_table_statement(const Table &table, SqlDialect &dialect);
/// None where the dialect declares foreign keys inside CREATE TABLE.
std::vector<String> foreign_key_statements(const Table &table, SqlDialect &dialect);
std::vector<String> index_statements(const Table &table);

} // namespace Zq
