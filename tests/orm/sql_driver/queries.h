#pragma once

#include <orm/sql_connection.h>

namespace Zq {

using Texts = std::vector<String>;

/// Runs one statement on a cursor of its own, and returns the first value of each row.
inline Values first_column(SqlConnection &conn, const String &sql, const Values &params = {})
{
    const auto cursor = conn.new_cursor();
    cursor->prepare(sql);
    Values values;
    for (const ResultRow &row : cursor->exec(params))
        values.push_back(row.at(0).second);
    return values;
}

inline Texts texts(SqlConnection &conn, const String &sql, const Values &params = {})
{
    Texts result;
    for (const Value &value : first_column(conn, sql, params))
        result.push_back(value.nvl("NULL").as_string());
    return result;
}

/// Runs one statement within the connection's transaction.
inline void change(SqlConnection &conn, const String &sql, const Values &params = {})
{
    conn.begin_trans_if_necessary();
    first_column(conn, sql, params);
}

/// Commits the table NUMBERS with the rows 1 to `count` in its one column N.
inline void create_numbers(SqlConnection &conn, int count)
{
    change(conn, "CREATE TABLE NUMBERS (N INTEGER NOT NULL PRIMARY KEY)");
    for (int n = 1; n <= count; ++n)
        change(conn, "INSERT INTO NUMBERS VALUES (?)", {n});
    conn.commit();
}

inline const String all_numbers = "SELECT N FROM NUMBERS ORDER BY N";

} // namespace Zq
