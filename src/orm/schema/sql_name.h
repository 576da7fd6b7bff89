#pragma once

#include <string_view>

namespace Zq {

/// Whether every dialect reads `name` as a name and as nothing else, without quotes: parts joined
/// by ".", each an ASCII letter or "_" followed by letters, digits, "_" or "$". False for the
/// empty text.
bool is_sql_name(std::string_view name);

/// The same, but also true for the empty text, which stands for no name at all.
inline bool is_sql_name_or_none(std::string_view name)
{
    return name.empty() || is_sql_name(name);
}

} // namespace Zq
