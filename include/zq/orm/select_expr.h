#pragma once

#include <orm/expression.h>

namespace Zq {

/// The node of a SelectExpr: its clauses, and the paging that the dialect writes in its own way.
class ZQORM_API SelectExprBackend final : public CompositeBackend {
public:
    explicit SelectExprBackend(const Expression &select_expr) : select_expr_(select_expr) {}

    void from_(const Expression &expr) { from_expr_ = expr; }
    void where_(const Expression &expr) { where_expr_ = expr; }
    void group_by_(const Expression &expr) { group_by_expr_ = expr; }
    void having_(const Expression &expr) { having_expr_ = expr; }
    void order_by_(const Expression &expr) { order_by_expr_ = expr; }
    void distinct(bool flag = true) { distinct_flag_ = flag; }
    void with_lockmode(const String &lock_mode) { lock_mode_ = lock_mode; }
    /// @throws BadSQLOperation if either number is negative.
    void pager(int limit, int offset = 0);

    const Expression &select_expr() const { return select_expr_; }
    const Expression &from_expr() const { return from_expr_; }
    const Expression &where_expr() const { return where_expr_; }
    const Expression &group_by_expr() const { return group_by_expr_; }
    const Expression &having_expr() const { return having_expr_; }
    const Expression &order_by_expr() const { return order_by_expr_; }
    bool distinct_flag() const { return distinct_flag_; }
    const String &lock_mode() const { return lock_mode_; }
    int pager_limit() const { return pager_limit_; }
    int pager_offset() const { return pager_offset_; }

private:
    Shape shape() const override { return Shape::Query; }
    void write(SqlWriter &out) const override;
    void write_clauses(SqlWriter &out) const;

    Expression select_expr_;
    Expression from_expr_;
    Expression where_expr_;
    Expression group_by_expr_;
    Expression having_expr_;
    Expression order_by_expr_;
    bool distinct_flag_ = false;
    String lock_mode_;
    int pager_limit_ = 0;
    int pager_offset_ = 0;
};

/// A SELECT statement, built by chained calls that change every copy of it:
///
///     SelectExpr(what).from_(tables).where_(condition).order_by_(order).pager(10, 20)
///
/// An empty expression leaves its clause out. The page is written as the options' pager_model
/// says, and the lock mode is dropped where has_for_update is off. make_select() of
/// <orm/filters.h> selects the whole rows of the schema's tables, which Session::load_collection()
/// turns into objects; EngineBase::select_iter() runs any SELECT.
class ZQORM_API SelectExpr : public Expression {
public:
    explicit SelectExpr(const Expression &select_expr);

    SelectExpr &from_(const Expression &expr);
    SelectExpr &where_(const Expression &expr);
    SelectExpr &group_by_(const Expression &expr);
    /// Without GROUP BY, rendering raises BadSQLOperation.
    SelectExpr &having_(const Expression &expr);
    SelectExpr &order_by_(const Expression &expr);
    SelectExpr &distinct(bool flag = true);
    /// Raw SQL to follow FOR. A dialect without that clause drops it.
    SelectExpr &with_lockmode(const String &lock_mode);
    SelectExpr &for_update(bool flag = true);
    /// At most `limit` rows after the first `offset`. A limit of 0 turns paging off.
    /// @throws BadSQLOperation if either number is negative; the statement is left as it was.
    SelectExpr &pager(int limit, int offset = 0);

    const Expression &select_expr() const { return select().select_expr(); }
    const Expression &from_expr() const { return select().from_expr(); }
    const Expression &where_expr() const { return select().where_expr(); }
    const Expression &group_by_expr() const { return select().group_by_expr(); }
    const Expression &having_expr() const { return select().having_expr(); }
    const Expression &order_by_expr() const { return select().order_by_expr(); }
    bool distinct_flag() const { return select().distinct_flag(); }
    const String &lock_mode() const { return select().lock_mode(); }
    bool for_update_flag() const { return lock_mode() == "UPDATE"; }
    int pager_limit() const { return select().pager_limit(); }
    int pager_offset() const { return select().pager_offset(); }

private:
    SelectExprBackend &select() const { return node<SelectExprBackend>(); }
};

} // namespace Zq
