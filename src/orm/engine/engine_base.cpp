// Transactions and queries of EngineBase.

#include <orm/engine_base.h>

#include "schema/sql_name.h"

#include <iterator>

#include <orm/metadata_errors.h>
#include <orm/select_expr.h>
#include <orm/sql_dialect.h>
#include <orm/sql_driver.h>

namespace Zq {

namespace {

const String &checked_sequence(const String &seq_name, const SqlDialect &dialect)
{
    if (!is_sql_name(seq_name))
        throw BadName("sequence", seq_name);
    check_name_length("sequence", seq_name, dialect);
    return seq_name;
}

/// The statement of `query` prepared on a new cursor of the engine's connection; `context` gets
/// its parameters.
std::unique_ptr<SqlCursor> prepared(EngineBase &engine, const Expression &query,
                                    SqlGeneratorContext &context)
{
    const String sql = query.generate_sql(engine.sql_options(), &context);
    auto cursor = engine.get_conn()->new_cursor();
    cursor->prepare(sql);
    return cursor;
}

/// The number in the only column of the only row that the cursor has just been run for, checked
/// as select1() checks its row.
LongInt only_number(SqlCursor &cursor, ResultRow &row)
{
    ResultRow surplus;
    bool one_row = cursor.fetch_into(row);
    while (cursor.fetch_into(surplus))
        one_row = false;
    if (!one_row)
        throw NoDataFound("Unable to fetch exactly one row!");
    if (row.size() != 1)
        throw BadSQLOperation("Unable to fetch exactly one column!");
    return row.front().second.as_longint();
}

/// Runs the SELECT of `expression` from the dialect's one-row table `count` times, prepared once.
std::vector<LongInt> select_numbers(EngineBase &engine, const String &expression, std::size_t count)
{
    std::vector<LongInt> numbers;
    if (count == 0)
        return numbers;
    numbers.reserve(count);
    SelectExpr query{Expression(expression)};
    query.from_(Expression(engine.get_dialect()->dual_name()));
    SqlGeneratorContext context;
    const auto cursor = prepared(engine, query, context);
    ResultRow row;
    while (numbers.size() < count) {
        cursor->exec(context.params);
        numbers.push_back(only_number(*cursor, row));
    }
    return numbers;
}

} // namespace

EngineBase::~EngineBase() = default;

// A COMMIT that fails has committed nothing, but SQLite keeps the transaction open where
// PostgreSQL has ended it: the rollback ends it on every database, and tells the sessions.
void EngineBase::commit()
{
    SqlConnection &conn = *get_conn();
    try {
        conn.commit();
    } catch (...) {
        try {
            conn.rollback();
        } catch (...) {
            // The failure of the COMMIT is the one to report.
        }
        throw;
    }
}

void EngineBase::rollback()
{
    get_conn()->rollback();
}

void EngineBase::touch()
{
    get_conn()->begin_trans_if_necessary();
}

bool EngineBase::activity()
{
    return get_conn()->activity();
}

SqlGeneratorOptions EngineBase::sql_options()
{
    SqlDialect *dialect = get_dialect();
    return SqlGeneratorOptions(dialect->has_for_update(), /*collect_params=*/true,
                               get_conn()->get_driver()->numbered_params(), dialect->pager_model());
}

SqlResultSet EngineBase::select_iter(const Expression &query)
{
    SqlGeneratorContext context;
    auto cursor = prepared(*this, query, context);
    SqlResultSet result = cursor->exec(context.params);
    result.own(std::move(cursor));
    return result;
}

std::unique_ptr<ResultRows> EngineBase::select(const Expression &what, const Expression &from,
                                               const Expression &where, const Expression &group_by,
                                               const Expression &having, const Expression &order_by,
                                               int max_rows, bool for_update)
{
    SelectExpr query(what);
    query.from_(from).where_(where).group_by_(group_by).having_(having).order_by_(order_by);
    SqlResultSet result = select_iter(query.for_update(for_update));
    auto rows = std::make_unique<ResultRows>();
    copy_limited(std::make_move_iterator(result.begin()), std::make_move_iterator(result.end()),
                 max_rows, std::back_inserter(*rows));
    return rows;
}

std::unique_ptr<ResultRow> EngineBase::select_row(const Expression &what, const Expression &from,
                                                  const Expression &where)
{
    const auto rows = select(what, from, where);
    if (rows->size() != 1)
        throw NoDataFound("Unable to fetch exactly one row!");
    return std::make_unique<ResultRow>(std::move(rows->front()));
}

Value EngineBase::select1(const Expression &what, const Expression &from, const Expression &where)
{
    const auto row = select_row(what, from, where);
    if (row->size() != 1)
        throw BadSQLOperation("Unable to fetch exactly one column!");
    return std::move(row->front().second);
}

LongInt EngineBase::get_curr_value(const String &seq_name)
{
    SqlDialect &dialect = *get_dialect();
    const String expression = dialect.seq_curr_value_expr(checked_sequence(seq_name, dialect));
    return select_numbers(*this, expression, 1).front();
}

LongInt EngineBase::get_next_value(const String &seq_name)
{
    return get_next_values(seq_name, 1).front();
}

std::vector<LongInt> EngineBase::get_next_values(const String &seq_name, std::size_t count)
{
    SqlDialect &dialect = *get_dialect();
    const String expression = dialect.seq_next_value_expr(checked_sequence(seq_name, dialect));
    return select_numbers(*this, expression, count);
}

} // namespace Zq
