#include "code_gen/ddl_statements.h"

#include "schema/default_text.h"
#include "schema/foreign_keys.h"

#include <orm/schema.h>

namespace Zq {

namespace {

void append_clause(String &sql, const String &clause)
{
    if (!clause.empty())
        sql += ' ' + clause;
}

String unsized_string_type(const Column &column, SqlDialect &dialect)
{
    return dialect.unsized_string_type(column.is_pk() || column.has_fk() ||
                                           !column.index_name().empty(),
                                       !column.default_value().is_null());
}

bool is_referenced(const Table &table, const Column &column)
{
    const Schema *schema = table.get_schema();
    if (!schema)
        return false;
    for (auto entry = schema->tbl_begin(); entry != schema->tbl_end(); ++entry)
        for (const Column &slave : *entry->second)
            if (slave.has_fk() && slave.fk_table_name() == table.name() &&
                slave.fk_name() == column.name())
                return true;
    return false;
}

/// Both ends of a foreign key need the same collation.
String key_collation(const Table &table, const Column &column, SqlDialect &dialect)
{
    const String collation = dialect.key_collation();
    const bool takes_it =
        !collation.empty() && (column.is_pk() || column.has_fk() || is_referenced(table, column));
    return takes_it ? collation : String();
}

String column_type(const Table &table, const Column &column, SqlDialect &dialect)
{
    if (column.type() != Value::STRING)
        return dialect.sql_type_name(column.type());
    const String collation = key_collation(table, column, dialect);
    if (column.size() == 0)
        return unsized_string_type(column, dialect) + collation;
    return dialect.sql_type_name(Value::STRING) + '(' + to_string(column.size()) + ')' + collation;
}

String default_clause(const Column &column, SqlDialect &dialect)
{
    const Value &value = column.default_value();
    if (value.is_null())
        return String();
    const String text = default_text(value);
    if (column.type() == Value::DATETIME && text == "sysdate")
        return "DEFAULT " + dialect.sysdate_func();
    const bool needs_more_digits = text != value.as_string();
    return "DEFAULT " + (needs_more_digits ? text : dialect.sql_literal(value));
}

String null_clause(const Column &column, SqlDialect &dialect)
{
    if (!column.is_nullable() || column.is_pk())
        return "NOT NULL";
    return dialect.explicit_null() ? "NULL" : "";
}

/// Empty without key columns, and where the key column's own definition says PRIMARY KEY.
String primary_key_clause(const Table &table, SqlDialect &dialect)
{
    if (table.pk_fields().empty() || (table.generates_key() && !dialect.primary_key_flag().empty()))
        return String();
    std::vector<String> names;
    for (const Column &column : table)
        if (column.is_pk())
            names.push_back(column.name());
    return "PRIMARY KEY (" + StrUtils::join_str(", ", names) + ')';
}

String foreign_key_clause(const ForeignKey &key)
{
    std::vector<String> own;
    std::vector<String> referenced;
    for (const Column *column : key) {
        own.push_back(column->name());
        referenced.push_back(column->fk_name());
    }
    return "FOREIGN KEY (" + StrUtils::join_str(", ", own) + ") REFERENCES " +
           key.front()->fk_table_name() + '(' + StrUtils::join_str(", ", referenced) + ')';
}

} // namespace

String column_definition(const Table &table, const Column &column, SqlDialect &dialect)
{
    String sql = column.name() + ' ' + column_type(table, column, dialect);
    append_clause(sql, dialect.not_null_default(null_clause(column, dialect),
                                                default_clause(column, dialect)));
    if (column.is_pk() && table.generates_key() && !dialect.autoinc_flag().empty()) {
        append_clause(sql, dialect.primary_key_flag());
        append_clause(sql, dialect.autoinc_flag());
    }
    return sql;
}

String create_table_statement(const Table &table, SqlDialect &dialect)
{
    String sql = "CREATE TABLE " + table.name() + " (\n";
    for (std::size_t i = 0; i < table.size(); ++i)
        sql += '\t' + column_definition(table, table[i], dialect) +
               (i + 1 < table.size() ? ",\n" : "\n");

    if (const String primary_key = primary_key_clause(table, dialect); !primary_key.empty())
        sql += "\t, " + primary_key + '\n';
    if (dialect.fk_internal())
        for (const ForeignKey &key : foreign_keys(table))
            sql += "\t, " + foreign_key_clause(key) + '\n';
    return sql + ')' + dialect.suffix_create_table();
}

std::vector<String> foreign_key_statements(const Table &table, SqlDialect &dialect)
{
    std::vector<String> statements;
    if (!dialect.fk_internal())
        for (const ForeignKey &key : foreign_keys(table))
            statements.push_back("ALTER TABLE " + table.name() + " ADD " + foreign_key_clause(key));
    return statements;
}

std::vector<String> index_statements(const Table &table)
{
    std::vector<String> statements;
    for (const Column &column : table)
        if (!column.index_name().empty())
            statements.push_back("CREATE INDEX " + column.index_name() + " ON " + table.name() +
                                 '(' + column.name() + ')');
    return statements;
}

} // namespace Zq
