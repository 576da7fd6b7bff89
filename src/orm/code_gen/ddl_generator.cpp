/*
 * Produces the SQL script that creates a schema, and the parts of it that belong to one table.
 * SqlSchemaGenerator hands out one statement at a time: it walks through the tables once per
 * phase, queues what each table needs and finishes with the sequences. generate and generate_ddl
 * drain that queue into a stream, a file or standard output. Name lengths are checked against the
 * dialect in the constructors, before any SQL is written.
 */
#include <orm/ddl_generator.h>

#include "code_gen/ddl_statements.h"
#include "code_gen/output.h"
#include "schema/sql_name.h"

#include <set>
#include <sstream>

namespace Zq {

namespace {

void write_lines(std::ostream &out, const std::vector<String> &statements)
{
    for (const String &statement : statements)
        out << statement << ";\n";
}

std::vector<String> sequence_statements(const Schema &schema, SqlDialect &dialect)
{
    if (!dialect.has_sequences())
        return {};
    // Tables may share a sequence, and the set makes sure that it is created once. Tables without
    // a sequence add the empty name, which is erased afterwards.
    std::set<String> names;
    for (auto entry = schema.tbl_begin(); entry != schema.tbl_end(); ++entry)
        names.insert(entry->second->seq_name());
    names.erase(String());

    std::vector<String> statements;
    statements.reserve(names.size());
    for (const String &name : names)
        statements.push_back(dialect.sequence_create_stmt(name));
    return statements;
}

} // namespace

SqlTableGenerator::SqlTableGenerator(const Table &table, SqlDialect *dialect)
    : table_(table), dialect_(dialect)
{
    // The dialect is dereferenced here, so it must not be null.
    check_name_lengths(table, *dialect);
}

void SqlTableGenerator::gen_create_table(std::ostream &out) const
{
    out << create_table_statement(table_, *dialect_);
}

void SqlTableGenerator::gen_typed_column(std::ostream &out, const Column &column) const
{
    // The column comes from the caller and need not be one of those checked with the table.
    check_name_lengths(column, *dialect_);
    out << column_definition(table_, column, *dialect_);
}

void SqlTableGenerator::gen_fk_constraints(std::ostream &out) const
{
    write_lines(out, foreign_key_statements(table_, *dialect_));
}

void SqlTableGenerator::gen_create_indexes(std::ostream &out) const
{
    write_lines(out, index_statements(table_));
}

// The generator keeps an iterator into the schema between calls, so the schema must stay alive and
// unchanged until the last statement is fetched.
SqlSchemaGenerator::SqlSchemaGenerator(const Schema &schema, SqlDialect *dialect)
    : schema_(schema), dialect_(dialect), next_table_(schema.tbl_begin())
{
    check_name_lengths(schema, *dialect);
}

bool SqlSchemaGenerator::generate_next_statement(String &sql)
{
    // One step may queue nothing, as for a table without foreign keys, so steps are repeated until
    // a statement turns up or the phases are over. After that each call returns false and leaves
    // sql as it was.
    while (queued_.empty() && phase_ != Phase::Done)
        queue_next_step();
    if (queued_.empty())
        return false;
    sql = std::move(queued_.front());
    queued_.pop_front();
    return true;
}

void SqlSchemaGenerator::queue_next_step()
{
    if (phase_ == Phase::Sequences) {
        queue(sequence_statements(schema_, *dialect_));
        phase_ = Phase::Done;
    } else if (next_table_ != schema_.tbl_end()) {
        queue(statements_for(*next_table_->second));
        ++next_table_;
    } else {
        // The numeric order of the Phase values decides the order of the script. When the tables
        // run out, this step queues nothing; it moves on a phase and starts again at the first
        // table.
        phase_ = static_cast<Phase>(static_cast<int>(phase_) + 1);
        next_table_ = schema_.tbl_begin();
    }
}

std::vector<String> SqlSchemaGenerator::statements_for(const Table &table) const
{
    switch (phase_) {
    case Phase::Tables:
        return {create_table_statement(table, *dialect_)};
    case Phase::ForeignKeys:
        return foreign_key_statements(table, *dialect_);
    // This is the index phase: queue_next_step handles Sequences itself and is not called once the
    // phase is Done.
    default:
        return index_statements(table);
    }
}

void SqlSchemaGenerator::queue(const std::vector<String> &statements)
{
    for (const String &statement : statements) {
        queued_.push_back(statement);
        // The COMMIT is a statement of its own, so a caller that fetches statements singly
        // receives it right after the one it belongs to.
        if (dialect_->commit_ddl())
            queued_.emplace_back("COMMIT");
    }
}

void SqlSchemaGenerator::generate(std::ostream &out)
{
    out << "-- DBTYPE=" << dialect_->get_name() << "\n\n";
    // This uses up the statements, so a second call would write just the heading.
    for (String sql; generate_next_statement(sql);)
        out << sql << ";\n\n";
}

void generate_ddl(const Schema &schema, const String &file_name, const String &dialect_name)
{
    // The script is completed in memory first, so an error during generation comes before the
    // output file is written.
    std::ostringstream script;
    SqlSchemaGenerator(schema, sql_dialect(dialect_name)).generate(script);
    const String text = expand_tabs(script.str());
    if (file_name.empty())
        write_standard_output(text);
    else
        write_file(file_name, text);
}

void expand_tabs_to_stream(const String &text, std::ostream &out)
{
    out << expand_tabs(text);
}

} // namespace Zq
