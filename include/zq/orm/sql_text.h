#pragma once

#include <orm/export.h>
#include <util/string_type.h>

#include <string_view>

namespace Zq {

/// True when the text has nothing but ASCII letters, digits and the characters _ # $ . :
ZQORM_API bool is_number_or_object_name(std::string_view text);
/// True when the whole text is one quoted SQL string.
ZQORM_API bool is_string_constant(std::string_view text);
/// True when one pair of parentheses encloses the whole text.
ZQORM_API bool is_in_parentheses(std::string_view text);
/// The text in parentheses, unless it is one of the three above or the placeholder "?".
ZQORM_API String sql_parentheses_as_needed(const String &text);

/// "TABLE.COLUMN", or the column alone when `table_name` is empty.
ZQORM_API String sql_prefix(const String &column_name, const String &table_name);
/// "TEXT ALIAS", or the text alone when `alias` is empty.
ZQORM_API String sql_alias(const String &text, const String &alias);

} // namespace Zq
