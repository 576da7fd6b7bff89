/*
 * Decides from the text of an SQL fragment alone whether it needs parentheses as an operand, and
 * joins names with prefixes and aliases. The tests scan characters and track quotes and nesting,
 * but do not parse SQL.
 */
#include <orm/sql_text.h>

#include "expression/sql_writer.h"

#include <util/string_utils.h>

#include <algorithm>

namespace Zq {

namespace {

bool is_enclosed(std::string_view text, char open, char close)
{
    // The length test keeps a single quote character from counting as both ends, and inside()
    // relies on it.
    return text.size() >= 2 && text.front() == open && text.back() == close;
}

std::string_view inside(std::string_view enclosed)
{
    return enclosed.substr(1, enclosed.size() - 2);
}

} // namespace

bool is_number_or_object_name(std::string_view text)
{
    // Empty text passes as well, so an empty operand gets no parentheses. T.ID and :1 pass; a
    // space makes the test fail.
    return std::all_of(text.begin(), text.end(), [](char c) {
        return StrUtils::is_symbol_of_id(c) || c == '#' || c == '$' || c == '.' || c == ':';
    });
}

bool is_string_constant(std::string_view text)
{
    if (!is_enclosed(text, '\'', '\''))
        return false;
    // Quotes inside must come in adjacent pairs: 'it''s' is one constant, while 'a' || 'b' is not,
    // because a space follows its second quote.
    bool unpaired_quote = false;
    for (const char c : inside(text)) {
        if (c == '\'')
            unpaired_quote = !unpaired_quote;
        else if (unpaired_quote)
            return false;
    }
    return !unpaired_quote;
}

bool is_in_parentheses(std::string_view text)
{
    if (!is_enclosed(text, '(', ')'))
        return false;
    // The first and last parenthesis must belong together. In (a) + (b) the depth falls below 0 at
    // the first closing one, so the text still needs a pair. Parentheses within quotes are not
    // counted.
    bool quoted = false;
    std::ptrdiff_t depth = 0;
    for (const char c : inside(text)) {
        if (c == '\'')
            quoted = !quoted;
        else if (!quoted && c == '(')
            ++depth;
        else if (!quoted && c == ')' && --depth < 0)
            return false;
    }
    return !quoted && depth == 0;
}

bool needs_parentheses(std::string_view text)
{
    return text != "?" && !is_number_or_object_name(text) && !is_string_constant(text) &&
           !is_in_parentheses(text);
}

String sql_parentheses_as_needed(const String &text)
{
    return needs_parentheses(text) ? '(' + text + ')' : text;
}

String sql_prefix(const String &column_name, const String &table_name)
{
    return table_name.empty() ? column_name : table_name + '.' + column_name;
}

String sql_alias(const String &text, const String &alias)
{
    return alias.empty() ? text : text + ' ' + alias;
}

} // namespace Zq
