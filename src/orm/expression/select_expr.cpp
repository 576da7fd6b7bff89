/*
 * Collects the clauses of a SELECT and renders them in the paging style of the dialect. The
 * setters may be called in any order, since write() fixes the order of the SQL. Most paging styles
 * add a few words at the start or the end, but the ROWNUM style wraps the query in two outer ones
 * and may have to rename its columns to do so. Limits and offsets are written as constants, so
 * they can become parameters, collected in the order in which they appear in the text.
 */
#include <orm/select_expr.h>

#include "expression/sql_writer.h"
#include "schema/sql_name.h"

#include <orm/sql_dialect.h>
#include <orm/sql_errors.h>
#include <util/string_utils.h>
#include <util/text_convert.h>

#include <map>

namespace Zq {

namespace {

// Replaces the dialect's pager model when there is no limit, so it must differ from the PAGER_
// values that write() compares with.
constexpr int no_paging = -1;

void write_clause(SqlWriter &out, std::string_view keyword, const Expression &clause)
{
    // An empty clause drops its keyword too. The clause is written without parentheses of its own,
    // as in WHERE A = 1.
    if (!clause.is_empty())
        (out << keyword).expression(clause);
}

void write_first_skip(SqlWriter &out, int limit, int offset)
{
    (out << "FIRST ").constant(limit);
    if (offset != 0)
        (out << " SKIP ").constant(offset);
    // The column list or DISTINCT follows directly.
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
    // The offset comes first in this style: limit 10 with offset 20 gives LIMIT 20, 10.
    if (offset != 0)
        out.constant(offset) << ", ";
    out.constant(limit);
}

std::vector<Expression> list_items(const Expression &select_list)
{
    // A select list may also be a single expression, which then counts as a list of one.
    const auto *list = dynamic_cast<const ExpressionListBackend *>(select_list.backend());
    if (!list)
        return {select_list};
    std::vector<Expression> items;
    for (int i = 0; i < list->size(); ++i)
        items.push_back(list->item(i));
    return items;
}

const String &alias_of(const Expression &item)
{
    // Static because a reference to it is returned.
    static const String none;
    const auto *column = dynamic_cast<const ColumnExprBackend *>(item.backend());
    return column ? column->alias() : none;
}

/// What the database calls the column: its alias, or the last part of a name such as T.ID; empty
/// when the database makes a name up.
String column_name(const Expression &item)
{
    if (const String &alias = alias_of(item); !alias.empty())
        return alias.find('.') == String::npos ? alias : String();
    const String text = item.get_sql();
    // Without a dot rfind() gives npos, and npos + 1 is 0, so the whole name is kept; T.ID gives
    // ID.
    return is_sql_name(text) ? text.substr(text.rfind('.') + 1) : String();
}

/// The columns of a select list, each under the name that it has in the wrapped query.
struct WrappedColumns {
    std::vector<Expression> items;
    std::vector<String> names;
    /// The same name, unless another column has it: ROWNUM counts the rows of a sub-select, and
    /// the columns of a sub-select must have names of their own.
    std::vector<String> inner_names;
};

/// Empty when a column has no name to give it back under, as in "*" or "COUNT(*)".
WrappedColumns wrapped_columns(const Expression &select_list)
{
    WrappedColumns columns{list_items(select_list), {}, {}};
    // Counted in upper case, because id and ID are the same unquoted name to the database.
    std::map<String, int> uses;
    for (const Expression &item : columns.items) {
        columns.names.push_back(column_name(item));
        // One nameless column is enough to give up on names for the whole list;
        // write_rownum_start() then selects OUTER_2.* instead.
        if (columns.names.back().empty())
            return {};
        ++uses[StrUtils::str_to_upper(columns.names.back())];
    }
    // T1.ID, T2.ID, T2.NAME get the inner names C_ORA_1, C_ORA_2, NAME. The number is the position
    // in the list, counted from 1.
    for (std::size_t i = 0; i < columns.names.size(); ++i)
        columns.inner_names.push_back(uses[StrUtils::str_to_upper(columns.names[i])] > 1
                                          ? "C_ORA_" + to_string(i + 1)
                                          : columns.names[i]);
    return columns;
}

void write_renamed_columns(SqlWriter &out, const WrappedColumns &columns)
{
    for (std::size_t i = 0; i < columns.items.size(); ++i) {
        if (i != 0)
            out << ", ";
        out.list_item(columns.items[i]);
        if (columns.inner_names[i] == columns.names[i])
            continue;
        if (const String &alias = alias_of(columns.items[i]); !alias.empty()) {
            // The item has just been written with its own alias, so the mark is moved back over
            // the alias and the space before it. The parameter count stays as it is, which keeps
            // the parameters that the item collected.
            SqlWriter::Mark before_alias = out.mark();
            before_alias.text_size -= alias.size() + 1;
            out.take_back(before_alias);
        }
        out << ' ' << columns.inner_names[i];
    }
}

/// The rows of the wrapped query with its own columns, under their own names.
void write_rownum_start(SqlWriter &out, const WrappedColumns &columns)
{
    out << "SELECT ";
    // The star also brings RN_ORA along as an extra last column; a list of names leaves it out.
    if (columns.names.empty())
        out << "OUTER_2.*";
    for (std::size_t i = 0; i < columns.names.size(); ++i) {
        out << (i != 0 ? ", OUTER_2." : "OUTER_2.") << columns.inner_names[i];
        // Gives a renamed column its own name back, as in OUTER_2.C_ORA_1 ID.
        if (columns.inner_names[i] != columns.names[i])
            out << ' ' << columns.names[i];
    }
    // Opens two parentheses, which write_rownum_bounds() closes after the query.
    out << " FROM (SELECT OUTER_1.*, ROWNUM AS RN_ORA FROM (";
}

void write_rownum_bounds(SqlWriter &out, int limit, int offset)
{
    // Limit 10 with offset 20 gives ROWNUM <= 30 and RN_ORA > 20, which is rows 21 to 30. The
    // lower bound has to be tested one level further out, on the stored number: ROWNUM counts the
    // rows that pass, so ROWNUM > 20 would never let a first row through.
    const LongInt last = LongInt{offset} + limit;
    // The sum is passed as an int when it survives the conversion, and as a LongInt otherwise.
    const int last_as_int = static_cast<int>(last);
    (out << ") OUTER_1 WHERE ROWNUM <= ").constant(last == last_as_int ? Value(last_as_int) : last);
    (out << ") OUTER_2 WHERE RN_ORA > ").constant(offset);
}

} // namespace

void SelectExprBackend::write(SqlWriter &out) const
{
    // A limit of 0 turns paging off, whatever the offset is.
    const int paging = pager_limit_ != 0 ? out.options().pager_model : no_paging;

    const WrappedColumns wrapped =
        paging == PAGER_ROWNUM ? wrapped_columns(select_expr_) : WrappedColumns();
    if (paging == PAGER_ROWNUM)
        write_rownum_start(out, wrapped);
    out << "SELECT ";
    if (paging == PAGER_FIRST_SKIP)
        write_first_skip(out, pager_limit_, pager_offset_);
    if (distinct_flag_)
        out << "DISTINCT ";
    // Also true when both lists are empty, that is without ROWNUM paging or with a nameless
    // column; the select list is then written unchanged.
    if (wrapped.inner_names == wrapped.names)
        out.expression(select_expr_);
    else
        write_renamed_columns(out, wrapped);
    write_clauses(out);
    if (paging == PAGER_LIMIT_OFFSET)
        write_limit_offset(out, pager_limit_, pager_offset_);
    if (paging == PAGER_LIMIT_COMMA)
        write_limit_comma(out, pager_limit_, pager_offset_);
    // A dialect without FOR UPDATE drops the lock mode without an error.
    if (!lock_mode_.empty() && out.options().has_for_update)
        out << " FOR " << lock_mode_;
    if (paging == PAGER_ROWNUM)
        write_rownum_bounds(out, pager_limit_, pager_offset_);
}

void SelectExprBackend::write_clauses(SqlWriter &out) const
{
    write_clause(out, " FROM ", from_expr_);
    write_clause(out, " WHERE ", where_expr_);
    write_clause(out, " GROUP BY ", group_by_expr_);
    // Checked on rendering rather than in having_(), because group_by_() may be called after it.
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
    // Reached with both values accepted, so a refused page leaves the previous one in place.
    pager_limit_ = limit;
    pager_offset_ = offset;
}

SelectExpr::SelectExpr(const Expression &select_expr)
    : Expression(new SelectExprBackend(select_expr))
{}

// Like the setters below, passes the value to the backend and returns this same handle, so that
// calls can be chained.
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
    // An empty mode means no lock, so for_update(false) also clears a mode set through
    // with_lockmode().
    return with_lockmode(flag ? "UPDATE" : "");
}

SelectExpr &SelectExpr::pager(int limit, int offset)
{
    select().pager(limit, offset);
    return *this;
}

} // namespace Zq
