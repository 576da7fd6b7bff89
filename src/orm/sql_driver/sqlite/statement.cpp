#include "sql_driver/sqlite/statement.h"

#include "sql_driver/sqlite/sqlite_error.h"
#include "sql_driver/sqlite_text/comparisons.h"
#include "sql_driver/sqlite_text/value_text.h"

#include <util/string_utils.h>

#include <algorithm>
#include <cmath>

namespace Zq {

namespace {

/// An idle statement gives back the memory of a parameter that was longer than this.
constexpr size_t most_kept_bytes = 4096;

bool begins_data_statement(const String &sql)
{
    const auto start = std::find_if_not(sql.begin(), sql.end(), StrUtils::is_space);
    const String verb =
        StrUtils::str_to_upper({start, std::find_if_not(start, sql.end(), StrUtils::is_alpha)});
    return verb == "SELECT" || verb == "INSERT" || verb == "UPDATE" || verb == "DELETE" ||
           verb == "REPLACE" || verb == "WITH";
}

/// The REALs of a decimal column, and computed ones, stand for decimal numbers: their digits after
/// the fifteenth are noise, as in the sum of 0.1 and 0.2. Any other column holds Floats.
bool holds_floats(sqlite3_stmt *stmt, int column)
{
    if (!sqlite3_column_origin_name(stmt, column))
        return false;
    const char *declared = sqlite3_column_decltype(stmt, column);
    const String type = StrUtils::str_to_upper(declared ? declared : "");
    return !StrUtils::starts_with(type, "NUM") && !StrUtils::starts_with(type, "DEC");
}

} // namespace

SQLiteStatement::SQLiteStatement(sqlite3 *db, const String &sql)
    : is_data_statement_(begins_data_statement(sql))
{
    sqlite3_stmt *compiled = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &compiled, nullptr);
    if (!compiled)
        throw sqlite_error(db);
    stmt_.reset(compiled);
    params_.resize(sqlite3_bind_parameter_count(compiled));
}

void SQLiteStatement::execute(const Values &params)
{
    sqlite3_reset(stmt_.get());
    last_code_ = SQLITE_DONE;
    if (params.size() > params_.size())
        throw sqlite_error(SQLITE_RANGE);
    if (params.size() < params_.size())
        make_idle();
    for (size_t i = 0; i < params.size(); ++i)
        if (bind(static_cast<int>(i + 1), params[i]) != SQLITE_OK)
            throw last_error();
    step();
    if (last_code_ == SQLITE_ROW)
        describe_columns();
    else if (last_code_ != SQLITE_DONE)
        throw sqlite_error(step_error_, last_code_);
}

bool SQLiteStatement::fetch_into(ResultRow &row, const std::vector<int> &types)
{
    if (last_code_ == SQLITE_DONE)
        return false;
    if (last_code_ != SQLITE_ROW)
        throw sqlite_error(step_error_, last_code_);
    row.resize(columns_.size());
    for (size_t i = 0; i < row.size(); ++i) {
        if (row[i].first != columns_[i].name)
            row[i].first = columns_[i].name;
        read_cell(static_cast<int>(i), row[i].second, i < types.size() ? types[i] : Value::STRING);
    }
    // Staying one row ahead releases the read lock as soon as the last row is handed out.
    step();
    return true;
}

void SQLiteStatement::make_idle() noexcept
{
    sqlite3_reset(stmt_.get());
    sqlite3_clear_bindings(stmt_.get());
    last_code_ = SQLITE_DONE;
    for (Parameter &param : params_) {
        param.real = 0;
        if (param.text.capacity() > most_kept_bytes)
            String().swap(param.text);
    }
}

int SQLiteStatement::bind(int marker, const Value &value)
{
    double &real = params_[marker - 1].real;
    real = 0;
    switch (value.get_type()) {
    case Value::INTEGER:
    case Value::LONGINT:
        return sqlite3_bind_int64(stmt_.get(), marker, value.as_longint());
    case Value::STRING:
        return bind_text(marker, value.read_as_string());
    case Value::DECIMAL:
        return bind_decimal(marker, value.read_as_decimal());
    case Value::DATETIME: {
        SQLiteText::Buffer buffer;
        return bind_text(marker, SQLiteText::of_date_time(value.read_as_datetime(), buffer));
    }
    case Value::FLOAT:
        real = value.read_as_float();
        return std::isnan(real) ? bind_text(marker, SQLiteText::not_a_number)
                                : sqlite3_bind_double(stmt_.get(), marker, real);
    default:
        return sqlite3_bind_null(stmt_.get(), marker);
    }
}

int SQLiteStatement::bind_decimal(int marker, const Decimal &number)
{
    switch (SQLiteText::decimal_form(number, [&] { return is_compared_by_size(marker); })) {
    case SQLiteText::DecimalForm::integer:
        return sqlite3_bind_int64(stmt_.get(), marker, number.get_value());
    case SQLiteText::DecimalForm::real:
        return sqlite3_bind_double(stmt_.get(), marker, SQLiteText::nearest_real(number));
    default:
        return bind_text(marker, number.str());
    }
}

int SQLiteStatement::bind_text(int marker, std::string_view text)
{
    const String &kept = params_[marker - 1].text.assign(text);
    return sqlite3_bind_text64(stmt_.get(), marker, kept.data(), kept.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

bool SQLiteStatement::is_compared_by_size(int marker)
{
    return compared_markers_.is_compared_by_size(sqlite3_sql(stmt_.get()), marker);
}

void SQLiteStatement::step()
{
    last_code_ = sqlite3_step(stmt_.get());
    if (last_code_ == SQLITE_ROW || last_code_ == SQLITE_DONE)
        return;
    // Another statement may replace the connection's message before this one is reported.
    step_error_ = sqlite3_errmsg(sqlite3_db_handle(stmt_.get()));
    // One that found the database locked would stay in progress, and block the next commit.
    sqlite3_reset(stmt_.get());
}

// After a change of the schema SQLite recompiles the statement, and "*" may mean other columns.
void SQLiteStatement::describe_columns()
{
    const int compilations = sqlite3_stmt_status(stmt_.get(), SQLITE_STMTSTATUS_REPREPARE, 0);
    if (compilations == described_at_)
        return;
    columns_.clear();
    for (int i = 0; i < sqlite3_column_count(stmt_.get()); ++i) {
        const char *name = sqlite3_column_name(stmt_.get(), i);
        if (!name)
            throw sqlite_error(SQLITE_NOMEM);
        columns_.push_back({StrUtils::str_to_upper(name), holds_floats(stmt_.get(), i)});
    }
    described_at_ = compilations;
}

// Numbers are spelled here, which is several times faster than SQLite's own conversion. A cell
// wanted as another type than String is converted from that text, without storing it; integers
// wanted as integers skip the text, and so do most REALs wanted as Decimals.
void SQLiteStatement::read_cell(int column, Value &cell, int type) const
{
    sqlite3_stmt *const stmt = stmt_.get();
    const auto set_text = [&](std::string_view text) {
        if (!cell.set_converted(text, type))
            cell.set_string(text);
    };
    SQLiteText::Buffer buffer;
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        cell = Value();
        return;
    case SQLITE_INTEGER:
        if (const LongInt number = sqlite3_column_int64(stmt, column); type == Value::LONGINT)
            cell = number;
        else if (type == Value::INTEGER && number == static_cast<int>(number))
            cell = static_cast<int>(number);
        else
            set_text(SQLiteText::of_integer(number, buffer));
        return;
    case SQLITE_FLOAT:
        if (const double real = sqlite3_column_double(stmt, column); std::isfinite(real)) {
            if (type == Value::DECIMAL)
                if (const auto number = SQLiteText::short_decimal(real)) {
                    cell = *number;
                    return;
                }
            const std::string_view text = SQLiteText::of_real(real, buffer);
            if (text.size() <= SQLiteText::real_digits || columns_[column].holds_floats ||
                SQLiteText::count_digits(text) <= SQLiteText::real_digits ||
                is_float_parameter(real))
                return set_text(text);
        }
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    if (!text && sqlite3_errcode(sqlite3_db_handle(stmt)) == SQLITE_NOMEM)
        throw last_error();
    set_text({text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, column))});
}

bool SQLiteStatement::is_float_parameter(double number) const
{
    return std::any_of(params_.begin(), params_.end(),
                       [&](const Parameter &param) { return param.real == number; });
}

DBError SQLiteStatement::last_error() const
{
    return sqlite_error(sqlite3_db_handle(stmt_.get()));
}

} // namespace Zq
