#pragma once

#include <orm/expression.h>
#include <orm/select_expr.h>

#include <vector>

namespace Zq {

class Schema;

/// The node of a KeyFilter: the condition on each key column, joined by AND.
class ZQORM_API FilterBackendByPK final : public ExpressionBackend {
public:
    /// @throws BadSQLOperation for a key without columns.
    explicit FilterBackendByPK(const Key &key);

    String generate_sql(const SqlGeneratorOptions &, SqlGeneratorContext *) const override;
    const Key &key() const { return key_; }

private:
    static Expression build_expr(const Key &key);

    Expression condition_;
    Key key_;
};

/// The condition that matches the rows with the given key. A null value is matched with IS NULL.
class ZQORM_API KeyFilter : public Expression {
public:
    /// @throws BadSQLOperation for a key without columns.
    explicit KeyFilter(const Key &key);

    const Key &key() const { return node<FilterBackendByPK>().key(); }
};

/// Appends the table names of a FROM expression from left to right, walking lists and joins.
/// @throws ORMError at anything but a plain name, such as an alias or a sub-select.
ZQORM_API void find_all_tables(const Expression &from, std::vector<String> &tables);

/// Selects every column of every table named in `from`. A limit of 0 means no paging.
/// @throws ORMError, TableNotFoundInMetaData; BadSQLOperation if limit or offset is negative.
ZQORM_API SelectExpr make_select(const Schema &schema, const Expression &from,
                                 const Expression &filter = Expression(),
                                 const Expression &order_by = Expression(), bool for_update = false,
                                 int limit = 0, int offset = 0);

} // namespace Zq
