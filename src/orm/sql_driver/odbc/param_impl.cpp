/*
 * Each setter stores the value in the object and hands bind() a description of that storage. The
 * driver keeps the address and reads the value at execution, so the object must stay in place
 * until then. Setting another value of the same kind usually just overwrites memory that is
 * already bound.
 */
#include "sql_driver/odbc/param_impl.h"

namespace zqodbc {

bool param_impl::set_as_long(SQLINTEGER value)
{
    scalar_.integer = value;
    return bind({SQL_C_SLONG, SQL_INTEGER, &scalar_}, 0);
}

bool param_impl::set_as_long_long(SQLBIGINT value)
{
    scalar_.bigint = value;
    return bind({SQL_C_SBIGINT, SQL_BIGINT, &scalar_}, 0);
}

bool param_impl::set_as_double(SQLDOUBLE value)
{
    scalar_.real = value;
    return bind({SQL_C_DOUBLE, SQL_DOUBLE, &scalar_}, 0);
}

bool param_impl::set_as_date_time(const SQL_TIMESTAMP_STRUCT &value)
{
    // The sizeof counts the closing NUL, so 24 - 1 gives 23 characters, three of them fraction
    // digits.
    constexpr SQLULEN text_length = sizeof "2006-11-16 15:05:10.007" - 1;
    constexpr SQLSMALLINT fraction_digits = 3;
    scalar_.timestamp = value;
    return bind(
        {SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, &scalar_, 0, text_length, fraction_digits}, 0);
}

bool param_impl::set_as_string(std::string_view value)
{
    text_.assign(value);
    // The length comes from the capacity, so a text that fits the present buffer needs no new
    // binding.
    return bind({SQL_C_CHAR, SQL_CHAR, text_.data(), static_cast<SQLLEN>(text_.capacity() + 1)},
                SQL_NTS);
}

bool param_impl::set_as_null()
{
    const bool bound = set_as_string("");
    // The indicator is read at execution, so changing it after the binding is enough.
    indicator_ = SQL_NULL_DATA;
    return bound;
}

bool param_impl::bind(const binding &wanted, SQLLEN indicator)
{
    indicator_ = indicator;
    // All scalars share one address, so only the C type tells a long from a double here.
    if (wanted.c_type == bound_.c_type && wanted.buffer == bound_.buffer &&
        wanted.buffer_length == bound_.buffer_length)
        return true;
    const bool accepted = SQL_SUCCEEDED(
        SQLBindParameter(statement_, static_cast<SQLUSMALLINT>(number_), SQL_PARAM_INPUT,
                         wanted.c_type, wanted.sql_type, wanted.column_size, wanted.decimal_digits,
                         wanted.buffer, wanted.buffer_length, &indicator_));
    // A refused binding is forgotten, so the next setter asks the driver again.
    bound_ = accepted ? wanted : binding();
    return accepted;
}

} // namespace zqodbc
