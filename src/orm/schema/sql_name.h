#pragma once

#include <util/string_type.h>

#include <string_view>

namespace Zq {

class Column;
class Schema;
class SqlDialect;
class Table;

/// Whether every dialect reads `name` as a name and as nothing else, without quotes: parts joined
/// by ".", each an ASCII letter or "_" followed by letters, digits, "_" or "$". False for the
/// empty text.
bool is_sql_name(std::string_view name);

/// The same, but also true for the empty text, which stands for no name at all.
inline bool is_sql_name_or_none(std::string_view name)
{
    return name.empty() || is_sql_name(name);
}

/// Whether the dialect's database keeps whole `name`, or each part of a dotted one
/// (SqlDialect::max_name_length()).
/// @throws BadName of the `kind` of name if it is too long.
void check_name_length(const char *kind, const String &name, const SqlDialect &dialect);
/// Where the dialect meets the schema: whether its database keeps whole the names of the column,
/// its own, its index's and its foreign key's (SqlDialect::max_name_length()).
/// @throws BadName naming the first that is too long.
void check_name_lengths(const Column &column, const SqlDialect &dialect);
/// The same for the table's own name, its sequence's and those of every column.
void check_name_lengths(const Table &table, const SqlDialect &dialect);
/// The same for every table of the schema.
void check_name_lengths(const Schema &schema, const SqlDialect &dialect);

} // namespace Zq
