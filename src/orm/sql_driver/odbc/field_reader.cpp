/*
 * Fetches a column's value with SQLGetData, a long text in parts, and keeps the last call's result
 * and indicator for failed() and is_null().
 */
#include "sql_driver/odbc/field_reader.h"

namespace zqodbc {

String field_reader::as_string()
{
    char first[256];
    if (!get_data(SQL_C_CHAR, first, sizeof first))
        return {};

    // The indicator counts the bytes that were left before the call, of which `room` have come.
    size_t room = sizeof first - 1;
    const auto is_cut = [&] { return indicator_ < 0 || static_cast<size_t>(indicator_) > room; };
    String text(first, is_cut() ? room : indicator_);
    while (result_ == SQL_SUCCESS_WITH_INFO && is_cut()) {
        const size_t known = text.size();
        // Of 1000 bytes, 255 come first and then 1000 - 255 = 745. If the driver gives no total,
        // the room grows instead: 255, 511, 1022.
        room = indicator_ == SQL_NO_TOTAL ? known + sizeof first : indicator_ - room;
        text.resize(known + room);
        if (!get_data(SQL_C_CHAR, &text[known], room + 1)) {
            // No data at this point means that the earlier parts were the whole text; a real
            // failure discards them.
            if (result_ == SQL_NO_DATA)
                result_ = SQL_SUCCESS;
            text.resize(failed() ? 0 : known);
            break;
        }
        text.resize(known + (is_cut() ? room : indicator_));
    }
    return text;
}

bool field_reader::get_data(SQLSMALLINT c_type, void *buffer, size_t size)
{
    result_ = SQLGetData(statement_, static_cast<SQLUSMALLINT>(number_), c_type, buffer,
                         static_cast<SQLLEN>(size), &indicator_);
    return !failed() && !is_null();
}

} // namespace zqodbc
