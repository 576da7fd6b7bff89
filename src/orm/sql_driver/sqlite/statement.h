#pragma once

#include "sql_driver/sqlite_text/comparisons.h"

#include <orm/result_row.h>
#include <orm/sql_errors.h>
#include <util/non_copyable.h>

#include <sqlite3.h>

#include <memory>
#include <string_view>
#include <vector>

namespace Zq {

/// One compiled statement, with the storage for its parameters and what is known of its columns.
/// Every failure raises DBError with SQLite's own text.
class SQLiteStatement : private NonCopyable {
public:
    /// Compiles the first statement of `sql`.
    SQLiteStatement(sqlite3 *db, const String &sql);

    /// Whether it only reads or writes rows: not DDL, a pragma or transaction control.
    bool is_data_statement() const { return is_data_statement_; }

    /// Runs it up to its first row. Markers without a value are NULL.
    void execute(const Values &params);
    /// The rows that the last INSERT, UPDATE or DELETE on its database matched.
    long long row_count() const { return sqlite3_changes(sqlite3_db_handle(stmt_.get())); }
    /// Overwrites `row` with the next row, each value a String or null; false at the end.
    /// A cell for which `types` gives a Value type may come converted to it, as fix_type() would
    /// convert the String.
    bool fetch_into(ResultRow &row, const std::vector<int> &types = {});
    /// Drops the unread rows with their locks, and the parameters.
    void make_idle() noexcept;

private:
    struct Finalize {
        void operator()(sqlite3_stmt *stmt) const noexcept { sqlite3_finalize(stmt); }
    };

    struct Parameter {
        String text; ///< SQLite reads it in place, at any step of the execution.
        double real = 0;
    };

    struct ResultColumn {
        String name;
        bool holds_floats;
    };

    int bind(int marker, const Value &value);
    int bind_decimal(int marker, const Decimal &number);
    int bind_text(int marker, std::string_view text);
    bool is_compared_by_size(int marker);
    void step();
    void describe_columns();
    void read_cell(int column, Value &cell, int type) const;
    bool is_float_parameter(double number) const;
    DBError last_error() const;

    std::unique_ptr<sqlite3_stmt, Finalize> stmt_;
    bool is_data_statement_;
    std::vector<Parameter> params_;
    SQLiteText::ComparedMarkers compared_markers_;
    std::vector<ResultColumn> columns_;
    int described_at_ = -1; ///< How often SQLite had recompiled it when columns_ was filled.
    int last_code_ = SQLITE_DONE;
    String step_error_; ///< The message of last_code_, if that is an error.
};

} // namespace Zq
