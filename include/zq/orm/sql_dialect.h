#pragma once

#include <orm/export.h>
#include <orm/sql_errors.h>
#include <util/dict.h>
#include <util/non_copyable.h>
#include <util/string_type.h>
#include <util/value.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Zq {

/// How a dialect asks for one page of a result.
enum SqlPagerModel {
    PAGER_LIMIT_OFFSET = 0, ///< ... LIMIT count OFFSET offset
    PAGER_LIMIT_COMMA = 1,  ///< ... LIMIT offset, count
    PAGER_FIRST_SKIP = 2,   ///< SELECT FIRST count SKIP offset ...
    PAGER_ROWNUM = 3,       ///< the query wrapped twice, with bounds on ROWNUM
};

/// How one kind of database writes the parts of SQL in which databases differ.
/// A dialect never changes once made, and is shared by all threads.
class ZQORM_API SqlDialect : private NonCopyable {
public:
    SqlDialect(const String &name, const String &dual, bool has_sequences);
    virtual ~SqlDialect();

    const String &get_name() const { return name_; }
    /// The one-row table that a bare expression is selected from; empty if no FROM is needed.
    const String &dual_name() const { return dual_; }
    bool has_sequences() const { return has_sequences_; }

    /// Lets the dialect read what follows "://" in a URL. False leaves it to the driver.
    virtual bool parse_url_tail(const String &url_tail, StringDict &source);
    virtual bool native_driver_eats_slash();

    /// The four sequence operations raise SqlDialectError in a dialect without sequences.
    virtual String seq_curr_value_expr(const String &seq_name) = 0;
    virtual String seq_next_value_expr(const String &seq_name) = 0;

    /// The query for the key that the database generated last.
    /// @throws SqlDialectError if keys come from sequences instead.
    virtual String select_last_inserted_id(const String &table_name) const;

    virtual String sql_literal(const Value &value) = 0;

    /// Whether foreign keys are declared inside CREATE TABLE, not added by ALTER TABLE.
    virtual bool fk_internal();
    /// Whether each DDL statement needs a COMMIT after it.
    virtual bool commit_ddl();
    virtual bool has_for_update();

    /// The column type for a Value type code; string types come without their length.
    /// @throws SqlDialectError for any other code.
    virtual String sql_type_name(int type) = 0;

    virtual String sequence_create_stmt(const String &seq_name) = 0;
    virtual String sequence_drop_stmt(const String &seq_name) = 0;

    /// What follows the closing parenthesis of CREATE TABLE.
    virtual String suffix_create_table() const;
    /// What marks a key column inside its own definition.
    virtual String primary_key_flag() const;
    /// What makes the database generate a key column.
    virtual String autoinc_flag() const;
    /// Whether such a column, given `key`, stores the row under a key of its own, as MySQL's does
    /// with a key that it reads as 0.
    virtual bool autoinc_replaces(const Value &key) const;
    virtual String sysdate_func() const;
    /// Whether a nullable column must say NULL.
    virtual bool explicit_null();
    /// Joins these two clauses of a column definition, either of which may be empty.
    virtual String not_null_default(const String &null_clause, const String &default_clause) const;

    /// One of SqlPagerModel.
    virtual int pager_model();

    /// The type of a string column without a size. The servers limit the length of what goes into
    /// an index, and so of a key, foreign-key or indexed column: `is_indexed`.
    virtual String unsized_string_type(bool is_indexed, bool has_default);
    /// What follows the type of a text column of a key, or one that a foreign key refers to, so
    /// that it tells texts apart by every byte, as keys in memory are; empty where every column
    /// does.
    virtual String key_collation() const;

    /// For a database that keeps some values in other types than their own, as SQLite does; a
    /// driver that binds parameters and reads cells by their SQL types asks these. The built-in
    /// dialects other than SQLITE keep every value in its own type.
    ///
    /// The value to bind in place of `param`; nothing to bind `param` itself. `is_compared_by_size`
    /// tells whether its marker is a bound beside "<", ">", "<=", ">=" or BETWEEN, or is matched
    /// with a function's result; it is called only where the answer decides.
    virtual std::optional<Value>
    param_stand_in(const Value &param, const std::function<bool()> &is_compared_by_size) const;
    /// Whether a cell whose SQL type stands for this Value type is read as text, for
    /// value_of_text().
    virtual bool reads_as_text(int type) const;
    /// The value of such a cell.
    virtual Value value_of_text(int type, String text) const;

    /// The most characters of a name, or of each part of a dotted one, that the database keeps
    /// whole; 0 for no limit. Names are ASCII, so a character is a byte. Where the database cuts
    /// a longer name in silence, the library refuses it before it sends anything.
    virtual std::size_t max_name_length() const;

    /// Where connections to a database wait for each other's locks on their own side, as those of
    /// SQLite do: the statement that makes a connection wait `milliseconds` before it gives up;
    /// empty, as by default, where the server does the waiting.
    virtual String lock_wait_stmt(int milliseconds) const;

private:
    String name_;
    String dual_;
    bool has_sequences_;
};

/// The dialect of exactly this name; it lives as long as the process. The registry behind these
/// three functions starts with the built-in dialects, and is safe from any thread.
/// @throws SqlDialectError if there is none.
ZQORM_API SqlDialect *sql_dialect(const String &name);

/// Returns false, and destroys the dialect, if its name is taken.
ZQORM_API bool register_sql_dialect(std::unique_ptr<SqlDialect> dialect);

/// The registered names, sorted.
ZQORM_API std::vector<String> list_sql_dialects();

} // namespace Zq
