#include "schema/sql_name.h"

#include <orm/schema.h>
#include <orm/sql_dialect.h>
#include <util/string_utils.h>

#include <algorithm>

namespace Zq {

namespace {

// "$" may go on a name but not begin one: SQLite reads "$x" as a parameter, PostgreSQL "$$" as
// the start of a quoted string. "#" goes nowhere, since MySQL reads it as the start of a comment
// that takes the rest of the statement, LIMIT and FOR UPDATE included.
bool is_part(std::string_view part)
{
    return !part.empty() && StrUtils::is_start_symbol_of_id(part.front()) &&
           std::all_of(part.begin(), part.end(),
                       [](char c) { return StrUtils::is_symbol_of_id(c) || c == '$'; });
}

} // namespace

bool is_sql_name(std::string_view name)
{
    for (;;) {
        const std::size_t dot = name.find('.');
        if (!is_part(name.substr(0, dot)))
            return false;
        if (dot == std::string_view::npos)
            return true;
        name.remove_prefix(dot + 1);
    }
}

void check_name_length(const char *kind, const String &name, const SqlDialect &dialect)
{
    const std::size_t limit = dialect.max_name_length();
    if (limit == 0)
        return;
    std::size_t part = 0;
    for (const char c : name) {
        part = c == '.' ? 0 : part + 1;
        if (part > limit)
            throw BadName(kind, name,
                          "longer than the " + to_string(limit) + " characters that " +
                              dialect.get_name() + " keeps");
    }
}

void check_name_lengths(const Column &column, const SqlDialect &dialect)
{
    check_name_length("column", column.name(), dialect);
    check_name_length("index", column.index_name(), dialect);
    check_name_length("table", column.fk_table_name(), dialect);
    check_name_length("column", column.fk_name(), dialect);
}

void check_name_lengths(const Table &table, const SqlDialect &dialect)
{
    check_name_length("table", table.name(), dialect);
    check_name_length("sequence", table.seq_name(), dialect);
    for (const Column &column : table)
        check_name_lengths(column, dialect);
}

void check_name_lengths(const Schema &schema, const SqlDialect &dialect)
{
    for (auto entry = schema.tbl_begin(); entry != schema.tbl_end(); ++entry)
        check_name_lengths(*entry->second, dialect);
}

} // namespace Zq
