#pragma once

#include "sql_driver/odbc/db_link.h"
#include "sql_driver/odbc/field_reader.h"
#include "sql_driver/odbc/param_impl.h"

#include <deque>
#include <vector>

namespace zqodbc {

/// One statement on a link, which it must not outlive.
class statement : private Zq::NonCopyable {
public:
    struct col_descr {
        String name; ///< In upper case.
        SQLSMALLINT sql_type;
    };

    enum class fetch_result { row, end, error };

    statement() = default;

    /// A fresh handle on the link, after close().
    bool open(db_link &link);
    /// Frees the handle together with the parameters. A handle that the driver fails to free
    /// stays, with the reason.
    bool close();
    /// Drops the unread rows.
    bool close_cursor();

    /// These two start afresh: nothing of the previous statement remains.
    bool prepare(db_link &link, const String &sql);
    bool execute_direct(db_link &link, const String &sql);
    bool is_prepared() const { return prepared_; }

    /// Drops the unread rows, and all parameters if there are more than `count` of them.
    bool rewind(size_t count);
    /// Counted from 1. It stays bound from one execution to the next.
    param_impl &param(int number);
    bool execute();
    /// The rows that the last INSERT, UPDATE or DELETE matched; -1 if the driver cannot tell.
    SQLLEN row_count() const;

    /// What has not been executed, or is no query, is at its end.
    fetch_result fetch_next();
    /// -1 if it is not open or the driver cannot tell.
    int count_columns() const;
    /// Known once a row has been fetched.
    const std::vector<col_descr> &columns() const { return columns_; }
    /// Counted from 1, up to the size of columns().
    field_reader field(int number) const;

    /// Of the last call on the statement, or on its link where the driver put the reason there.
    diagnostic last_error() const;

private:
    enum class stage { idle, executed, fetching };

    /// A statement that the server refused is a failure, whatever the driver answered.
    bool note_execution(SQLRETURN result);
    bool is_server_refusal() const;
    bool describe();

    const db_link *link_ = nullptr;
    std::deque<param_impl> params_; ///< Outlives the handle, which points into it.
    owned_handle<SQL_HANDLE_STMT> handle_;
    std::vector<col_descr> columns_;
    bool prepared_ = false;
    bool found_nothing_ = false;
    bool refusals_as_warnings_ = false; ///< The link's db_link::reports_refusals_as_warnings().
    stage stage_ = stage::idle;
};

} // namespace zqodbc
