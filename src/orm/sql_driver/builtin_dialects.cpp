#include "sql_driver/builtin_dialects.h"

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

    String sql_literal(const Value &value) override
    {
        return (value.get_type() == Value::DATETIME ? "timestamp" : "") + value.sql_str();
    }
};

class PostgresDialect : public SequenceDialect {
public:
    PostgresDialect() : SequenceDialect(POSTGRES, "POSTGRES", "") {}

    String seq_curr_value_expr(const String &seq) override { return "CURRVAL('" + seq + "')"; }
    String seq_next_value_expr(const String &seq) override { return "NEXTVAL('" + seq + "')"; }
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
    bool autoinc_replaces_zero() const override { return true; }
    bool explicit_null() override { return true; }
    int pager_model() override { return PAGER_LIMIT_COMMA; }

    String select_last_inserted_id(const String &) const override
    {
        return "SELECT LAST_INSERT_ID() LID";
    }

    String not_null_default(const String &null_clause, const String &default_clause) const override
    {
        // The same joining, the other way round.
        return SqlDialect::not_null_default(default_clause, null_clause);
    }

    // A backslash escapes the next character here, even the closing quote.
    String sql_literal(const Value &value) override
    {
        String literal;
        for (const char c : value.sql_str())
            literal.append(c == '\\' ? 2 : 1, c);
        return literal;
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
