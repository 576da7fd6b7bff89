#pragma once

#include "sql_driver/odbc/handle.h"

#include <util/non_copyable.h>

#include <string_view>

namespace zqodbc {

/// One input parameter, whose storage the driver reads when the statement is executed.
/// A setter returns false if the driver refuses the binding.
class param_impl : private Zq::NonCopyable {
public:
    param_impl(SQLHSTMT statement, int number) : statement_(statement), number_(number) {}

    bool set_as_long(SQLINTEGER value);
    bool set_as_long_long(SQLBIGINT value);
    bool set_as_double(SQLDOUBLE value);
    bool set_as_date_time(const SQL_TIMESTAMP_STRUCT &value);
    /// The driver reads the text up to its first NUL.
    bool set_as_string(std::string_view value);
    bool set_as_null();

private:
    struct binding {
        SQLSMALLINT c_type = 0;
        SQLSMALLINT sql_type = 0;
        SQLPOINTER buffer = nullptr;
        SQLLEN buffer_length = 0;
        SQLULEN column_size = 0;
        SQLSMALLINT decimal_digits = 0;
    };

    bool bind(const binding &wanted, SQLLEN indicator);

    SQLHSTMT statement_;
    int number_;
    binding bound_;
    SQLLEN indicator_ = 0;
    String text_;
    union {
        SQLINTEGER integer;
        SQLBIGINT bigint;
        SQLDOUBLE real;
        SQL_TIMESTAMP_STRUCT timestamp;
    } scalar_{};
};

} // namespace zqodbc
