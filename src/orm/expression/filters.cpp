/*
 * Turns a record key into a WHERE condition and builds the select that loads full rows of one or
 * more tables. The key filter builds its condition once, on construction, and then just renders
 * it. make_select() flattens the FROM expression into table names, looks these up in the schema
 * for their columns, and attaches the clauses to the resulting select.
 */
#include <orm/filters.h>

#include <orm/orm_errors.h>
#include <orm/schema.h>
#include <orm/sql_errors.h>

namespace Zq {

FilterBackendByPK::FilterBackendByPK(const Key &key) : condition_(build_expr(key)), key_(key) {}

Expression FilterBackendByPK::build_expr(const Key &key)
{
    // No condition would render as a bare WHERE, or as none, which matches every row.
    if (key.second.empty())
        throw BadSQLOperation("cannot build key filter: no column in key of table " + key.first);
    // Starts empty, and && returns the other side when one is empty, so the first comparison
    // stands alone. Two columns give (T.ID = 1) AND (T.N = 2).
    Expression condition;
    for (const auto &[column, value] : key.second)
        condition = condition && ColumnExpr(key.first, column) == value;
    return condition;
}

String FilterBackendByPK::generate_sql(const SqlGeneratorOptions &options,
                                       SqlGeneratorContext *context) const
{
    return condition_.generate_sql(options, context);
}

KeyFilter::KeyFilter(const Key &key) : Expression(new FilterBackendByPK(key)) {}

void find_all_tables(const Expression &from, std::vector<String> &tables)
{
    // Lists and joins are walked depth first, left before right, so the names come out in the
    // order in which they are written in FROM. A table that is named twice is listed twice.
    if (const auto *list = dynamic_cast<const ExpressionListBackend *>(from.backend())) {
        for (int i = 0; i < list->size(); ++i)
            find_all_tables(list->item(i), tables);
    } else if (const auto *join = dynamic_cast<const JoinExprBackend *>(from.backend())) {
        find_all_tables(join->expr1(), tables);
        find_all_tables(join->expr2(), tables);
    } else {
        // What is neither a list nor a join must render as a bare name. A table with an alias,
        // such as T A, is refused because of the space.
        String name = from.get_sql();
        if (!is_number_or_object_name(name))
            throw ORMError("Not a table expression");
        tables.push_back(std::move(name));
    }
}

SelectExpr make_select(const Schema &schema, const Expression &from, const Expression &filter,
                       const Expression &order_by, bool for_update, int limit, int offset)
{
    std::vector<String> table_names;
    find_all_tables(from, table_names);

    // Columns are grouped by table in FROM order, so code that reads a row by position depends on
    // this order.
    ExpressionList columns;
    for (const String &table_name : table_names)
        for (const Column &column : schema[table_name])
            columns << column;

    SelectExpr select(columns);
    select.from_(from).where_(filter).order_by_(order_by).for_update(for_update);
    // Without a limit the offset means nothing, but pager() refuses a negative one all the same.
    if (limit != 0 || offset < 0)
        select.pager(limit, offset);
    return select;
}

} // namespace Zq
