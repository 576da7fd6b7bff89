#include "sql_driver/builtin_dialects.h"

#include "sql_driver/sqlite_text/value_text.h"

#include <util/string_utils.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Zq {

namespace {

enum Flavour { ORACLE, POSTGRES, INTERBASE, MYSQL, SQLITE };

// One row for each Value type from INTEGER to FLOAT, one column for each Flavour.
// A Decimal has up to 18 digits on either side of the point, so 36 digits with 18 after the point
// hold every one of them exactly. InterBase has 18 digits at most, and keeps 6 of them after it.
// clang-format off
constexpr const char *column_types[6][5] = {
    {"NUMBER(10)",     "INTEGER",          "INTEGER",          "INT",              "INTEGER"},
    {"NUMBER(20)",     "BIGINT",           "BIGINT",           "BIGINT",           "INTEGER"},
    {"VARCHAR2",       "VARCHAR",          "VARCHAR",          "VARCHAR",          "VARCHAR"},
    {"NUMBER(36, 18)", "DECIMAL",          "DECIMAL(16, 6)",   "DECIMAL(36, 18)",  "NUMERIC"},
    {"DATE",           "TIMESTAMP",        "TIMESTAMP",        "DATETIME(3)",      "TIMESTAMP"},
    {"NUMBER",         "DOUBLE PRECISION", "DOUBLE PRECISION", "DOUBLE PRECISION", "DOUBLE PRECISION"},
};
// clang-format on

/// The text of a string Value that holds a backslash, which some servers of the dialect read as an
/// escape; null for any other value, whose literal every server reads alike.
const String *text_with_backslash(const Value &value)
{
    if (value.get_type() != Value::STRING)
        return nullptr;
    const String &text = value.read_as_string();
    return text.find('\\') == String::npos ? nullptr : &text;
}

class BuiltinDialect : public SqlDialect {
public:
    BuiltinDialect(Flavour flavour, const String &name, const String &dual, bool has_sequences)
        : SqlDialect(name, dual, has_sequences), flavour_(flavour)
    {}

    String sql_literal(const Value &value) override { return value.sql_str(); }

    String sql_type_name(int type) override
    {
        if (type < Value::INTEGER || type > Value::FLOAT)
            throw SqlDialectError("Bad type");
        return column_types[type - Value::INTEGER][flavour_];
    }

private:
    Flavour flavour_;
};

/// A database whose keys come from sequences.
class SequenceDialect : public BuiltinDialect {
public:
    SequenceDialect(Flavour flavour, const String &name, const String &dual)
        : BuiltinDialect(flavour, name, dual, true)
    {}

    String sequence_create_stmt(const String &seq) override { return "CREATE SEQUENCE " + seq; }
    String sequence_drop_stmt(const String &seq) override { return "DROP SEQUENCE " + seq; }
};

/// A database that generates keys as it inserts.
class AutoincDialect : public BuiltinDialect {
public:
    AutoincDialect(Flavour flavour, const String &name, const String &dual)
        : BuiltinDialect(flavour, name, dual, false)
    {}

    String seq_curr_value_expr(const String &) override { refuse(); }
    String seq_next_value_expr(const String &) override { refuse(); }
    String sequence_create_stmt(const String &) override { refuse(); }
    String sequence_drop_stmt(const String &) override { refuse(); }

private:
    [[noreturn]] static void refuse() { throw SqlDialectError("No sequences, please"); }
};

class OracleDialect : public SequenceDialect {
public:
    OracleDialect() : SequenceDialect(ORACLE, "ORACLE", "DUAL") {}

    String seq_curr_value_expr(const String &seq) override { return seq + ".CURRVAL"; }
    String seq_next_value_expr(const String &seq) override { return seq + ".NEXTVAL"; }
    String sysdate_func() const override { return "SYSDATE"; }
    int pager_model() override { return PAGER_ROWNUM; }

    std::size_t max_name_length() const override { return 128; }

    // Oracle keeps a backslash as it stands and MariaDB in its Oracle mode reads it as an escape,
    // so each one is written as a character code.
    String sql_literal(const Value &value) override
    {
        const String *text = text_with_backslash(value);
        if (!text)
            return (value.get_type() == Value::DATETIME ? "timestamp" : "") + value.sql_str();
        std::vector<String> parts;
        for (std::size_t start = 0; start < text->size();) {
            const std::size_t end = std::min(text->find('\\', start), text->size());
            if (end == start) {
                parts.push_back("CHR(92)");
                ++start;
            } else {
                parts.push_back(Value(text->substr(start, end - start)).sql_str());
                start = end;
            }
        }
        return '(' + StrUtils::join_str(" || ", parts) + ')';
    }
};

class PostgresDialect : public SequenceDialect {
public:
    PostgresDialect() : SequenceDialect(POSTGRES, "POSTGRES", "") {}

    String seq_curr_value_expr(const String &seq) override { return "CURRVAL('" + seq + "')"; }
    String seq_next_value_expr(const String &seq) override { return "NEXTVAL('" + seq + "')"; }
    String unsized_string_type(bool, bool) override { return sql_type_name(Value::STRING); }
    std::size_t max_name_length() const override { return 63; }

    // A server with standard_conforming_strings off reads a backslash in '' as an escape; every
    // server reads it so in E''.
    String sql_literal(const Value &value) override
    {
        if (!text_with_backslash(value))
            return value.sql_str();
        String literal = "E";
        for (const char c : value.sql_str())
            literal.append(c == '\\' ? 2 : 1, c);
        return literal;
    }
};

class InterbaseDialect : public SequenceDialect {
public:
    InterbaseDialect() : SequenceDialect(INTERBASE, "INTERBASE", "RDB$DATABASE") {}

    String seq_curr_value_expr(const String &seq) override { return "GEN_ID(" + seq + ", 0)"; }
    String seq_next_value_expr(const String &seq) override { return "GEN_ID(" + seq + ", 1)"; }
    String sequence_create_stmt(const String &seq) override { return "CREATE GENERATOR " + seq; }
    String sequence_drop_stmt(const String &seq) override { return "DROP GENERATOR " + seq; }
    bool commit_ddl() override { return true; }
    int pager_model() override { return PAGER_FIRST_SKIP; }
};

class MysqlDialect : public AutoincDialect {
public:
    MysqlDialect() : AutoincDialect(MYSQL, "MYSQL", "DUAL") {}

    // MySQL's utf8 has three bytes a character, too few for an emoji.
    String suffix_create_table() const override { return " ENGINE=INNODB DEFAULT CHARSET=utf8mb4"; }
    // A TIMESTAMP lives between 1970 and 2038 and drops the milliseconds, so dates are DATETIME(3)
    // columns, whose default must have as many digits.
    String sysdate_func() const override { return "CURRENT_TIMESTAMP(3)"; }
    String autoinc_flag() const override { return "AUTO_INCREMENT"; }
    // Unless the server's sql_mode has NO_AUTO_VALUE_ON_ZERO, which a program cannot count on.
    // MySQL rounds a fraction to a whole number, and reads the number in a text.
    bool autoinc_replaces(const Value &key) const override
    {
        switch (key.get_type()) {
        case Value::INTEGER:
        case Value::LONGINT:
            return key.as_longint() == 0;
        case Value::DECIMAL:
        case Value::FLOAT:
            return std::abs(key.as_float()) < 0.5;
        case Value::STRING: {
            Value number;
            return number.set_converted(key.read_as_string(), Value::FLOAT) &&
                   std::abs(number.as_float()) < 0.5;
        }
        default:
            return false;
        }
    }
    bool explicit_null() override { return true; }
    int pager_model() override { return PAGER_LIMIT_COMMA; }

    String select_last_inserted_id(const String &) const override
    {
        return "SELECT LAST_INSERT_ID() LID";
    }

    String unsized_string_type(bool is_indexed, bool has_default) override
    {
        return is_indexed || has_default ? SqlDialect::unsized_string_type(true, has_default)
                                         : "LONGTEXT";
    }

    // MySQL compares text without regard to case by default.
    String key_collation() const override { return " COLLATE utf8mb4_bin"; }

    String not_null_default(const String &null_clause, const String &default_clause) const override
    {
        // The same joining, the other way round.
        return SqlDialect::not_null_default(default_clause, null_clause);
    }

    std::size_t max_name_length() const override { return 64; }

    // A backslash escapes the next character, even the closing quote, unless the server's
    // sql_mode has NO_BACKSLASH_ESCAPES; the bytes of a hexadecimal literal mean the same in both.
    String sql_literal(const Value &value) override
    {
        const String *text = text_with_backslash(value);
        if (!text)
            return value.sql_str();
        static constexpr char digits[] = "0123456789ABCDEF";
        String literal = "_utf8mb4 X'";
        for (const unsigned char c : *text) {
            literal += digits[c >> 4];
            literal += digits[c & 0xF];
        }
        return literal + '\'';
    }
};

class SQLite3Dialect : public AutoincDialect {
public:
    SQLite3Dialect() : AutoincDialect(SQLITE, "SQLITE", "") {}

    bool native_driver_eats_slash() override { return false; }
    bool fk_internal() override { return true; }
    bool has_for_update() override { return false; }
    String primary_key_flag() const override { return "PRIMARY KEY"; }
    String autoinc_flag() const override { return "AUTOINCREMENT"; }
    // CURRENT_TIMESTAMP is in UTC, where a DateTime and the other databases' defaults are local.
    String sysdate_func() const override { return "(datetime('now', 'localtime'))"; }

    // SQLITE_SEQUENCE has rows only for tables declared AUTOINCREMENT, and the connection's own
    // answer cannot be changed by an insert on another connection.
    String select_last_inserted_id(const String &) const override
    {
        return "SELECT LAST_INSERT_ROWID() LID";
    }

    String unsized_string_type(bool, bool) override { return sql_type_name(Value::STRING); }

    String lock_wait_stmt(int milliseconds) const override
    {
        return "PRAGMA busy_timeout = " + std::to_string(milliseconds);
    }

    // SQLite has no decimal or date-time type, and keeps a NaN bound as a number as NULL. Its
    // native driver writes these forms as well.
    std::optional<Value>
    param_stand_in(const Value &param,
                   const std::function<bool()> &is_compared_by_size) const override
    {
        SQLiteText::Buffer buffer;
        switch (param.get_type()) {
        case Value::DECIMAL:
            return decimal_stand_in(param.read_as_decimal(), is_compared_by_size);
        case Value::DATETIME:
            return String(SQLiteText::of_date_time(param.read_as_datetime(), buffer));
        case Value::FLOAT:
            if (std::isnan(param.read_as_float()))
                return String(SQLiteText::not_a_number);
            return std::nullopt;
        default:
            return std::nullopt;
        }
    }

    // Any column keeps a value of any type, and a driver that reads a cell by the column's type
    // may change it: SQLite's ODBC driver reads a REAL in 15 digits, which round the largest double
    // to infinity, and a date-time that it cannot read as NULL. Their texts lose nothing.
    bool reads_as_text(int type) const override
    {
        return type == Value::FLOAT || type == Value::DATETIME;
    }

    Value value_of_text(int type, String text) const override
    {
        return type == Value::DATETIME ? date_time_of_text(std::move(text))
                                       : number_of_text(std::move(text));
    }

private:
    static Value decimal_stand_in(const Decimal &number,
                                  const std::function<bool()> &is_compared_by_size)
    {
        switch (SQLiteText::decimal_form(number, is_compared_by_size)) {
        case SQLiteText::DecimalForm::integer:
            return LongInt(number.get_value());
        case SQLiteText::DecimalForm::real:
            return SQLiteText::nearest_real(number);
        default:
            return number.str();
        }
    }

    /// Read as the native driver reads it; what is no date-time is left a text, to be refused with
    /// its conversion. The driver gives an empty text for a NULL, too.
    static Value date_time_of_text(String text)
    {
        if (text.empty())
            return text;
        Value value(std::move(text));
        try {
            value = value.as_date_time();
        } catch (const std::logic_error &) {
        }
        return value;
    }

    /// A Float, unless it is a whole number that a double would change.
    static Value number_of_text(String text)
    {
        constexpr LongInt largest_exact = LongInt(1) << std::numeric_limits<double>::digits;
        if (LongInt whole = 0; parse_number(text, whole)) {
            if (whole >= -largest_exact && whole <= largest_exact)
                return static_cast<double>(whole);
            return whole;
        }
        if (double real = 0; SQLiteText::parse_real(text, real))
            return real;
        return text;
    }
};

} // namespace

std::vector<std::unique_ptr<SqlDialect>> make_builtin_dialects()
{
    std::vector<std::unique_ptr<SqlDialect>> dialects;
    dialects.push_back(std::make_unique<OracleDialect>());
    dialects.push_back(std::make_unique<PostgresDialect>());
    dialects.push_back(std::make_unique<InterbaseDialect>());
    dialects.push_back(std::make_unique<MysqlDialect>());
    dialects.push_back(std::make_unique<SQLite3Dialect>());
    return dialects;
}

} // namespace Zq
