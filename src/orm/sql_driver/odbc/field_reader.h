#pragma once

#include "sql_driver/odbc/handle.h"

namespace zqodbc {

/// Reads one column of the current row, once. A getter returns zero or an empty text when the
/// value is NULL or cannot be read; is_null() and failed() then tell which.
class field_reader {
public:
    field_reader(SQLHSTMT statement, int number, const String &name, SQLSMALLINT sql_type)
        : statement_(statement), number_(number), name_(name), sql_type_(sql_type)
    {}

    const String &name() const { return name_; }
    SQLSMALLINT sql_type() const { return sql_type_; }

    String as_string();
    SQLINTEGER as_long() { return read<SQLINTEGER>(SQL_C_SLONG); }
    SQLBIGINT as_long_long() { return read<SQLBIGINT>(SQL_C_SBIGINT); }
    SQLDOUBLE as_double() { return read<SQLDOUBLE>(SQL_C_DOUBLE); }
    SQL_TIMESTAMP_STRUCT as_date_time() { return read<SQL_TIMESTAMP_STRUCT>(SQL_C_TIMESTAMP); }

    bool is_null() const { return indicator_ == SQL_NULL_DATA; }
    bool failed() const { return !SQL_SUCCEEDED(result_); }

private:
    /// True if it brought data.
    bool get_data(SQLSMALLINT c_type, void *buffer, size_t size);

    template <class T>
    T read(SQLSMALLINT c_type)
    {
        T value{};
        return get_data(c_type, &value, sizeof value) ? value : T{};
    }

    SQLHSTMT statement_;
    int number_;
    const String &name_; ///< Of the statement's column list.
    SQLSMALLINT sql_type_;
    SQLRETURN result_ = SQL_SUCCESS;
    SQLLEN indicator_ = 0;
};

} // namespace zqodbc
