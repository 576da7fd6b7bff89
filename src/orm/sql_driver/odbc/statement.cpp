/*
 * Runs SQL over one ODBC statement handle, either directly or by preparing it, filling the
 * parameters and executing. An execution that succeeds moves stage_ to executed; the first fetch
 * then describes the columns and moves it to fetching, and the end of the rows brings it back to
 * idle. A new prepare() or execute_direct() replaces the handle, while rewind() keeps it for
 * another execution of the same text.
 */
#include "sql_driver/odbc/statement.h"

#include <util/string_utils.h>

namespace zqodbc {

bool statement::prepare(db_link &link, const String &sql)
{
    prepared_ = open(link) && SQL_SUCCEEDED(SQLPrepare(handle_.get(), input_text(sql), SQL_NTS));
    return prepared_;
}

bool statement::execute_direct(db_link &link, const String &sql)
{
    return open(link) && note_execution(SQLExecDirect(handle_.get(), input_text(sql), SQL_NTS));
}

bool statement::rewind(size_t count)
{
    if (!close_cursor())
        return false;
    if (params_.size() <= count)
        return true;
    // The driver holds pointers into params_, so it must let go of them before they are destroyed.
    // With three parameters and a count of 2, all three go, and param() builds them anew.
    if (!SQL_SUCCEEDED(SQLFreeStmt(handle_.get(), SQL_RESET_PARAMS)))
        return false;
    params_.clear();
    return true;
}

param_impl &statement::param(int number)
{
    // Creates whatever is missing up to the number: with one parameter present, param(3) adds 2
    // and 3. A deque keeps its elements in place when it grows at the end, so addresses already
    // bound stay valid.
    for (int next = static_cast<int>(params_.size()) + 1; next <= number; ++next)
        params_.emplace_back(handle_.get(), next);
    return params_[number - 1];
}

bool statement::execute()
{
    return note_execution(SQLExecute(handle_.get()));
}

SQLLEN statement::row_count() const
{
    if (found_nothing_)
        return 0;
    SQLLEN count = -1;
    return handle_ && SQL_SUCCEEDED(SQLRowCount(handle_.get(), &count)) ? count : -1;
}

statement::fetch_result statement::fetch_next()
{
    if (stage_ == stage::executed) {
        // If describing fails, the stage remains executed, and the next fetch tries it again.
        if (!describe())
            return fetch_result::error;
        stage_ = columns_.empty() ? stage::idle : stage::fetching;
    }
    if (stage_ == stage::idle)
        return fetch_result::end;
    const SQLRETURN result = SQLFetch(handle_.get());
    if (result != SQL_NO_DATA)
        return SQL_SUCCEEDED(result) ? fetch_result::row : fetch_result::error;
    stage_ = stage::idle;
    return fetch_result::end;
}

bool statement::open(db_link &link)
{
    if (!close())
        return false;
    // Set only after close() has succeeded; otherwise last_error() would pair the old handle with
    // the new link.
    link_ = &link;
    handle_ = allocate<SQL_HANDLE_STMT>(link.native_handle());
    refusals_as_warnings_ = link.reports_refusals_as_warnings();
    return handle_ != nullptr;
}

bool statement::close()
{
    prepared_ = false;
    stage_ = stage::idle;
    // Freed by hand because the result matters: on failure handle_ still owns the handle, and the
    // parameters it points to are kept.
    if (handle_ && !SQL_SUCCEEDED(SQLFreeHandle(SQL_HANDLE_STMT, handle_.get())))
        return false;
    static_cast<void>(handle_.release()); // Freed above.
    params_.clear();
    return true;
}

bool statement::close_cursor()
{
    stage_ = stage::idle;
    return !handle_ || SQL_SUCCEEDED(SQLFreeStmt(handle_.get(), SQL_CLOSE));
}

// A handle that could not be allocated has no diagnostic; its link has the reason.
diagnostic statement::last_error() const
{
    diagnostic failure = get_diag(SQL_HANDLE_STMT, handle_.get());
    if (!link_)
        return failure;
    // Without a diagnostic on the handle, the link's own error is the answer.
    if (!failure.found)
        return link_->last_error();
    failure.connection_dead = link_->is_dead();
    return failure;
}

int statement::count_columns() const
{
    SQLSMALLINT count = 0;
    return handle_ && SQL_SUCCEEDED(SQLNumResultCols(handle_.get(), &count)) ? count : -1;
}

field_reader statement::field(int number) const
{
    // at() throws std::out_of_range for a number outside the described columns.
    const col_descr &column = columns_.at(number - 1);
    return {handle_.get(), number, column.name, column.sql_type};
}

// SQL_NO_DATA is the answer to an UPDATE or DELETE that found no row.
bool statement::note_execution(SQLRETURN result)
{
    // On such a link, a refusal arrives as success with a warning, and is turned into an error
    // before the stage is set.
    if (result == SQL_SUCCESS_WITH_INFO && refusals_as_warnings_ && is_server_refusal())
        result = SQL_ERROR;
    // SQL_NO_DATA does not count as succeeded, so the stage becomes idle and a fetch reports the
    // end, yet the execution itself returns true.
    stage_ = SQL_SUCCEEDED(result) ? stage::executed : stage::idle;
    found_nothing_ = result == SQL_NO_DATA;
    return SQL_SUCCEEDED(result) || result == SQL_NO_DATA;
}

// The server's errors carry its error number; the connector's own warnings carry none.
bool statement::is_server_refusal() const
{
    SQLINTEGER native_code = 0;
    return SQL_SUCCEEDED(SQLGetDiagField(SQL_HANDLE_STMT, handle_.get(), 1, SQL_DIAG_NATIVE,
                                         &native_code, 0, nullptr)) &&
           native_code != 0;
}

bool statement::describe()
{
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(handle_.get(), &count)))
        return false;
    columns_.clear();
    for (SQLUSMALLINT number = 1; number <= count; ++number) {
        SQLCHAR name[256] = {};
        SQLSMALLINT name_length = 0, sql_type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (!SQL_SUCCEEDED(SQLDescribeCol(handle_.get(), number, name, sizeof name, &name_length,
                                          &sql_type, &size, &digits, &nullable)))
            return false;
        columns_.push_back({Zq::StrUtils::str_to_upper(reinterpret_cast<char *>(name)), sql_type});
    }
    return true;
}

} // namespace zqodbc
