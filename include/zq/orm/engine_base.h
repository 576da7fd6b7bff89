#pragma once

#include <map>
#include <memory>
#include <vector>

#include <orm/export.h>
#include <orm/expression.h>
#include <orm/result_row.h>
#include <orm/schema.h>
#include <orm/sql_connection.h>
#include <orm/sql_errors.h>
#include <util/logging.h>
#include <util/value.h>

namespace Zq {

/// Rows of one table, each with one value per column in column order. The caller keeps them alive.
using RowPointers = std::vector<const Values *>;

/// For each column of a statement, the position of its marker, counted from 0.
using MarkerPositions = std::map<String, int>;

/// The SQL operations of the object layer, on the connection that a subclass supplies.
///
/// insert(), update(), delete_from() and exec_proc() raise BadOperationInMode in read-only mode.
/// Otherwise they begin a transaction if none is begun and leave it open for commit() or
/// rollback(), also when they fail halfway through their rows. Errors of the driver pass through.
/// The first three raise BadName before anything is sent if a name of the table is longer than
/// the database keeps (SqlDialect::max_name_length()), as that of a table that no schema created
/// may be.
/// insert() and update() raise NullPointer before anything is sent if one of the rows is null.
class ZQORM_API EngineBase {
public:
    virtual ~EngineBase();

    virtual SqlConnection *get_conn() = 0;
    virtual SqlDialect *get_dialect() = 0;
    /// May be null.
    virtual ILogger *logger() = 0;
    /// Engine::READ_ONLY, or any other number if writing is permitted.
    virtual int get_mode() = 0;

    /// Rolls back when the COMMIT fails, before it raises the error.
    void commit();
    void rollback();
    /// Begins a transaction if the driver wants that done explicitly and none is begun.
    void touch();
    /// Whether a statement was sent since the last commit or rollback.
    bool activity();

    /// How this engine renders expressions: in its dialect, with constants as parameters.
    SqlGeneratorOptions sql_options();

    /// Runs a query. The result owns its cursor and must not outlive the connection.
    SqlResultSet select_iter(const Expression &query);

    /// Returns at most `max_rows` rows (negative: all). An empty expression leaves its clause out.
    std::unique_ptr<ResultRows>
    select(const Expression &what, const Expression &from, const Expression &where = Expression(),
           const Expression &group_by = Expression(), const Expression &having = Expression(),
           const Expression &order_by = Expression(), int max_rows = -1, bool for_update = false);

    /// @throws NoDataFound unless there is exactly one row.
    std::unique_ptr<ResultRow> select_row(const Expression &what, const Expression &from,
                                          const Expression &where = Expression());

    /// @throws NoDataFound unless there is exactly one row.
    /// @throws BadSQLOperation unless it has exactly one column.
    Value select1(const Expression &what, const Expression &from,
                  const Expression &where = Expression());

    /// Inserts the rows, leaving out read-only columns that are not part of the key.
    /// With `collect_new_ids` the database generates the keys, which are returned in row order.
    /// @throws NoDataFound if the database reports no generated key for a row.
    /// @throws SqlDialectError if the dialect has no way to ask for one.
    std::vector<LongInt> insert(const Table &table, const RowPointers &rows,
                                bool collect_new_ids = false);

    /// Writes, by its key, each row's columns that are neither key nor read-only.
    /// Sends nothing if the table has no such column.
    /// @throws BadSQLOperation if the table has no key.
    /// @throws NoDataFound if no row has the key of one of them; the rows before it are written.
    void update(const Table &table, const RowPointers &rows);

    /// Deletes one row per key. Key values are taken in key order; their names are not looked at.
    /// @throws BadSQLOperation if the table has no key.
    void delete_from(const Table &table, const std::vector<Key> &keys);

    /// Runs SQL text as it is, without parameters and without reading rows.
    void exec_proc(const String &sql);

    /// @throws SqlDialectError if the dialect has no sequences; BadName if `seq_name` is not a
    ///         name (see ColumnExpr) or is longer than the database keeps.
    LongInt get_curr_value(const String &seq_name);
    /// @throws SqlDialectError if the dialect has no sequences; BadName as get_curr_value().
    LongInt get_next_value(const String &seq_name);
    /// The next `count` values, in the order the sequence gives them: the statement of
    /// get_next_value() is prepared once and run once for each.
    /// @throws as get_next_value(), before anything is sent.
    std::vector<LongInt> get_next_values(const String &seq_name, std::size_t count);

    /// Creates the tables, foreign keys, indexes and sequences, in any mode and without a commit.
    /// With `ignore_errors` a statement that fails is passed over, unless the connection is lost
    /// (ConnectionLost).
    /// @throws BadName before anything is sent if a name of the schema is longer than the
    ///         database keeps (SqlDialect::max_name_length()).
    void create_schema(const Schema &schema, bool ignore_errors = false);

    /// Drops the tables, each before those that it references, and then the sequences.
    /// With `ignore_errors` a statement that fails is logged as a warning and passed over, unless
    /// the connection is lost.
    /// @throws BadName as create_schema().
    void drop_schema(const Schema &schema, bool ignore_errors = false);

    /// The text of insert(), with the type code and the position of each of its markers.
    static void gen_sql_insert(String &sql, std::vector<int> &types, MarkerPositions &positions,
                               const Table &table, bool include_pk, bool numbered_params = false);

    /// The text of update(), with the type code and the position of each of its markers.
    /// @throws BadSQLOperation if the table has no key or no column to set.
    static void gen_sql_update(String &sql, std::vector<int> &types, MarkerPositions &positions,
                               const Table &table, const SqlGeneratorOptions &options);

    /// The text of delete_from(), with the type code of each of its markers.
    /// @throws BadSQLOperation if the table has no key.
    static void gen_sql_delete(String &sql, std::vector<int> &types, const Table &table,
                               const SqlGeneratorOptions &options);
};

} // namespace Zq
