/*
 * Derives join conditions from foreign keys and chains a list of tables into nested joins.
 * Schema::join_expr() finds the relation between each two neighbours in the list and takes the ON
 * condition from it.
 */
#include <orm/expression.h>
#include <orm/schema.h>

#include "schema/sql_name.h"

namespace Zq {

Expression Relation::join_condition() const
{
    ZQ_ASSERT(table1_ && table2_);
    const std::vector<String> &key = table1_->pk_fields();
    // Key columns are paired by position, so both lists must have the same length and the same
    // order.
    ZQ_ASSERT_AS(key.size() == fk_fields_.size(), "key_parts1.size() == key_parts2.size()");

    Expression condition;
    for (std::size_t i = 0; i < key.size(); ++i)
        condition = condition && table1_->column(key[i]) == table2_->column(fk_fields_[i]);
    return condition;
}

Expression Schema::join_expr(const std::vector<String> &table_names) const
{
    for (const String &name : table_names)
        if (!is_sql_name(name))
            throw BadTableName(name);
    if (table_names.empty())
        return Expression();

    Expression joined(table_names.front());
    // Each table is joined to the one just before it: A, B, C needs a relation between A and B and
    // one between B and C.
    for (std::size_t i = 1; i < table_names.size(); ++i) {
        const Relation &relation =
            find_single_relation_between_tables(table_names[i - 1], table_names[i]);
        joined = JoinExpr(joined, Expression(table_names[i]), relation.join_condition());
    }
    return joined;
}

} // namespace Zq
