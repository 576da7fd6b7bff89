#pragma once

#include <orm/code_gen_error.h>
#include <orm/schema.h>

#include <deque>
#include <iosfwd>

namespace Zq {

class SqlDialect;

/// Writes the DDL of one table. Borrows the table and the dialect.
/// Like SqlSchemaGenerator, it refuses a name that the dialect's database would cut.
///
/// A string column without a size is unbounded on SQLite, PostgreSQL and MySQL, and holds 4000
/// characters elsewhere. Where a key or an index (on MySQL, a default too) needs a bound, that
/// is 255.
class ZQORM_API SqlTableGenerator {
public:
    /// @throws BadName if a name of the table is longer than the database keeps.
    SqlTableGenerator(const Table &table, SqlDialect *dialect);

    /// The CREATE TABLE statement, without a terminator.
    void gen_create_table(std::ostream &out) const;
    /// The definition of one column within that statement.
    /// @throws BadName if a name of the column is longer than the database keeps.
    void gen_typed_column(std::ostream &out, const Column &column) const;
    /// One ALTER TABLE line per foreign key, unless the dialect has them inside CREATE TABLE.
    void gen_fk_constraints(std::ostream &out) const;
    /// One CREATE INDEX line per indexed column.
    void gen_create_indexes(std::ostream &out) const;

private:
    const Table &table_;
    SqlDialect *dialect_;
};

/// Yields the statements that create a schema: tables, foreign keys, indexes, then sequences, each
/// followed by COMMIT where the dialect needs it. Borrows the schema and the dialect.
/// A copy continues from where the original stood.
class ZQORM_API SqlSchemaGenerator {
public:
    /// @throws BadName if a name of the schema is longer than the dialect's database keeps
    ///         (SqlDialect::max_name_length()), where it would be cut and meet another.
    SqlSchemaGenerator(const Schema &schema, SqlDialect *dialect);

    /// Sets `sql` to the next statement, without a terminator. Returns false when none is left.
    bool generate_next_statement(String &sql);
    /// Writes a line that names the dialect, then the statements not yet given.
    void generate(std::ostream &out);

private:
    enum class Phase { Tables, ForeignKeys, Indexes, Sequences, Done };

    void queue_next_step();
    std::vector<String> statements_for(const Table &table) const;
    void queue(const std::vector<String> &statements);

    const Schema &schema_;
    SqlDialect *dialect_;
    Phase phase_ = Phase::Tables;
    Schema::TblMap::const_iterator next_table_;
    std::deque<String> queued_;
};

/// Writes the DDL script to a file, or to standard output when `file_name` is empty.
/// @throws SqlDialectError if the dialect or a column type is unknown, and BadName as
///         SqlSchemaGenerator; nothing is written then.
/// @throws CodeGenError if the output cannot be opened or written.
ZQORM_API void generate_ddl(const Schema &schema, const String &file_name,
                            const String &dialect_name);

/// Writes `text` with four blanks in place of each tab.
ZQORM_API void expand_tabs_to_stream(const String &text, std::ostream &out);

} // namespace Zq
