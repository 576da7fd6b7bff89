/*
 * Judges each marker by the text on either side of it, stripped of spaces and in upper case, so
 * that layout and letter case make no difference. The statement is not parsed: only what touches
 * the marker counts, parentheses aside.
 */
#include "sql_driver/sqlite_text/comparisons.h"

#include <orm/sql_markers.h>
#include <util/string_utils.h>

#include <algorithm>

namespace Zq::SQLiteText {

namespace {

String squeezed_upper(String text)
{
    text.erase(std::remove_if(text.begin(), text.end(), StrUtils::is_space), text.end());
    return StrUtils::str_to_upper(std::move(text));
}

/// Whether the marker between these two texts is a bound, or is matched with a function's result.
bool stands_in_size_comparison(String before, String after)
{
    before = squeezed_upper(std::move(before));
    before.erase(before.find_last_not_of('(') + 1);
    after = squeezed_upper(std::move(after));
    after.erase(0, after.find_first_not_of(')'));
    // Must come first: "<>" ends in ">" and begins with "<", so it would pass for a bound below.
    if (StrUtils::ends_with(before, "<>") || StrUtils::starts_with(after, "<>"))
        return false;
    for (const char *sign : {"<", ">", "<=", ">=", "BETWEEN"})
        if (StrUtils::ends_with(before, sign) || StrUtils::starts_with(after, sign))
            return true;
    // In "BETWEEN ? AND ?" the second marker follows AND, and "abs(x) = ?" arrives here as
    // "ABS(X)=".
    return StrUtils::ends_with(before, "AND") || StrUtils::ends_with(before, ")=");
}

} // namespace

std::vector<bool> markers_compared_by_size(const String &sql)
{
    std::vector<int> positions;
    String first_id;
    find_subst_signs(sql, positions, first_id);
    std::vector<String> around;
    split_by_subst_sign(sql, positions, around);
    std::vector<bool> compared;
    for (size_t i = 0; i < positions.size(); ++i)
        compared.push_back(stands_in_size_comparison(around[i], around[i + 1]));
    return compared;
}

} // namespace Zq::SQLiteText
