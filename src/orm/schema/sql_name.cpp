#include "schema/sql_name.h"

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

} // namespace Zq
