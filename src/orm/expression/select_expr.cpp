#include <orm/select_expr.h>

#include "expression/sql_writer.h"

#include <orm/sql_dialect.h>
#include <orm/sql_errors.h>
#include <util/text_convert.h>

namespace Zq {

namespace {

constexpr int no_paging = -1;

void write_clause(SqlWriter &out, std::string_view keyword, const Expression &clause)
{
    if (!clause.is_empty())
        (out << keyword).expression(clause);
}

void write_first_skip(SqlWriter &out, int limit, int offset)
{
    (out << "FIRST ").constant(limit);
    if (offset != 0)
        (out << " SKIP ").constant(offset);
    out << ' ';
}

void write_limit_offset(SqlWriter &out, int limit, int offset)
{
    (out << " LIMIT ").constant(limit);
    (out << " OFFSET ").constant(offset);
}

void write_limit_comma(SqlWriter &out, int limit, int offset)
{
    out << " LIMIT ";
    if (offset != 0)
        out.constant(offset) << ", ";
    out.constant(limit);
}

void write_rownum_bounds(SqlWriter &out, int limit, int offset)
{
    const LongInt last = LongInt{offset} + limit;
    const int last_as_int = static_cast<int>(last);
    (out << ") OUTER_1 WHERE ROWNUM <= ").constant(last == last_as_int ? Value(last_as_int) : last);
    (out << ") OUTER_2 WHERE RN_ORA > ").constant(offset);
}

} // namespace

void SelectExprBackend::write(SqlWriter &out) const
{
    const int paging = pager_limit_ != 0 ? out.options().pager_model : no_paging;

    if (paging == PAGER_ROWNUM)
        out << "SELECT OUTER_2.* FROM (SELECT OUTER_1.*, ROWNUM AS RN_ORA FROM (";
    out << "SELECT ";
    if (paging == PAGER_FIRST_SKIP)
        write_first_skip(out, pager_limit_, pager_offset_);
    write_clauses(out);
    if (paging == PAGER_LIMIT_OFFSET)
        write_limit_offset(out, pager_limit_, pager_offset_);
    if (paging == PAGER_LIMIT_COMMA)
        write_limit_comma(out, pager_limit_, pager_offset_);
    if (!lock_mode_.empty() && out.options().has_for_update)
        out << " FOR " << lock_mode_;
    if (paging == PAGER_ROWNUM)
        write_rownum_bounds(out, pager_limit_, pager_offset_);
}

void SelectExprBackend::write_clauses(SqlWriter &out) const
{
    if (distinct_flag_)
        out << "DISTINCT ";
    out.expression(select_expr_);
    write_clause(out, " FROM ", from_expr_);
    write_clause(out, " WHERE ", where_expr_);
    write_clause(out, " GROUP BY ", group_by_expr_);
    if (!having_expr_.is_empty() && group_by_expr_.is_empty())
        throw BadSQLOperation("Trying to use HAVING without GROUP BY clause");
    write_clause(out, " HAVING ", having_expr_);
    write_clause(out, " ORDER BY ", order_by_expr_);
}

void SelectExprBackend::pager(int limit, int offset)
{
    // Every database would read a negative number in its own way, if at all.
    if (limit < 0 || offset < 0)
        throw BadSQLOperation("Negative limit or offset of a page: limit " + to_string(limit) +
                              ", offset " + to_string(offset));
    pager_limit_ = limit;
    pager_offset_ = offset;
}

SelectExpr::SelectExpr(const Expression &select_expr)
    : Expression(new SelectExprBackend(select_expr))
{}

SelectExpr &SelectExpr::from_(const Expression &expr)
{
    select().from_(expr);
    return *this;
}

SelectExpr &SelectExpr::where_(const Expression &expr)
{
    select().where_(expr);
    return *this;
}

SelectExpr &SelectExpr::group_by_(const Expression &expr)
{
    select().group_by_(expr);
    return *this;
}

SelectExpr &SelectExpr::having_(const Expression &expr)
{
    select().having_(expr);
    return *this;
}

SelectExpr &SelectExpr::order_by_(const Expression &expr)
{
    select().order_by_(expr);
    return *this;
}

SelectExpr &SelectExpr::distinct(bool flag)
{
    select().distinct(flag);
    return *this;
}

SelectExpr &SelectExpr::with_lockmode(const String &lock_mode)
{
    select().with_lockmode(lock_mode);
    return *this;
}

SelectExpr &SelectExpr::for_update(bool flag)
{
    return with_lockmode(flag ? "UPDATE" : "");
}

SelectExpr &SelectExpr::pager(int limit, int offset)
{
    select().pager(limit, offset);
    return *this;
}

} // namespace Zq
