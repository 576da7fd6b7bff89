/*
 * Provides the column, constant, unary, join and list nodes of an SQL expression tree, and the
 * handles that create them. An Expression is either plain SQL text or a handle to a backend node,
 * and rendering picks between the two. Composite nodes write themselves into one SqlWriter that is
 * passed down the tree; it decides on parentheses, so a node adds just its own keywords and
 * separators. The names of a column node are checked when it is built, so rendering does not check
 * them again.
 */
#include <orm/expression.h>

#include "expression/sql_writer.h"
#include "schema/sql_name.h"

#include <orm/metadata_errors.h>
#include <orm/table.h>

namespace Zq {

namespace {

void check_alias(const String &alias)
{
    // The alias is empty when a column has none, as in the constructor from a Column, so "none"
    // has to pass here.
    if (!is_sql_name_or_none(alias))
        throw BadName("alias", alias);
}

} // namespace

Expression::Expression(const Column &column)
    : backend_(new ColumnExprBackend(column.table().name(), column.name(), String()))
{}

String Expression::generate_sql(const SqlGeneratorOptions &options,
                                SqlGeneratorContext *context) const
{
    // Plain text comes out as it is: the options do not change it, and a ? inside it adds nothing
    // to the context.
    return backend_ ? backend_->generate_sql(options, context) : sql_;
}

String Expression::get_sql() const
{
    // With no context nothing is collected, so a constant comes out either as a literal or as a
    // bare ?, as the default options say.
    return generate_sql(SqlGeneratorOptions(), nullptr);
}

ColumnExprBackend::ColumnExprBackend(const String &table_name, const String &column_name,
                                     const String &alias)
    : table_name_(table_name), column_name_(column_name), alias_(alias)
{
    if (!is_sql_name_or_none(table_name))
        throw BadTableName(table_name);
    if (!is_sql_name_or_none(column_name))
        throw BadColumnName(table_name, column_name);
    check_alias(alias);
}

// Leaves column_name_ empty, which is how write() knows that it has to render expr_.
ColumnExprBackend::ColumnExprBackend(const Expression &expr, const String &alias)
    : expr_(expr), alias_(alias)
{
    check_alias(alias);
}

void ColumnExprBackend::write(SqlWriter &out) const
{
    // The wrapped expression goes through operand(), so the text a + b with the alias S becomes (a
    // + b) S.
    if (column_name_.empty())
        out.operand(expr_);
    else if (table_name_.empty())
        out << column_name_;
    else
        out << table_name_ << '.' << column_name_;
    // write_renamed_columns() cuts this suffix off by its length, one space plus the alias, so the
    // two must change together.
    if (!alias_.empty())
        out << ' ' << alias_;
}

ColumnExpr::ColumnExpr(const String &table_name, const String &column_name, const String &alias)
    : Expression(new ColumnExprBackend(table_name, column_name, alias))
{}

ColumnExpr::ColumnExpr(const Expression &expr, const String &alias)
    : Expression(new ColumnExprBackend(expr, alias))
{}

String ConstExprBackend::generate_sql(const SqlGeneratorOptions &options,
                                      SqlGeneratorContext *context) const
{
    // A leaf returns its text directly; ExpressionBackend::write() passes it on to the writer when
    // the constant is part of a larger expression.
    return sql_constant(value_, options, context);
}

ConstExpr::ConstExpr(const Value &value) : Expression(new ConstExprBackend(value)) {}

UnaryOpExprBackend::UnaryOpExprBackend(bool prefix, const String &op, const Expression &expr)
    : prefix_(prefix), op_(op), expr_(expr)
{}

void UnaryOpExprBackend::write(SqlWriter &out) const
{
    // The operand brings its own parentheses: a negated comparison reads NOT (A = 1).
    if (prefix_)
        (out << op_ << ' ').operand(expr_);
    else
        out.operand(expr_) << ' ' << op_;
}

UnaryOpExpr::UnaryOpExpr(bool prefix, const String &op, const Expression &expr)
    : Expression(new UnaryOpExprBackend(prefix, op, expr))
{}

Expression operator!(const Expression &a)
{
    // Negating "no condition" gives "no condition"; otherwise a NOT with nothing after it would be
    // rendered.
    if (a.is_empty())
        return a;
    return UnaryOpExpr(true, "NOT", a);
}

JoinExprBackend::JoinExprBackend(const Expression &expr1, const Expression &expr2,
                                 const Expression &cond)
    : expr1_(expr1), expr2_(expr2), cond_(cond)
{}

void JoinExprBackend::write(SqlWriter &out) const
{
    // A join on the left is put in parentheses, so a chain reads (A JOIN B ON (...)) JOIN C ON
    // (...).
    out.operand(expr1_) << " JOIN ";
    out.operand(expr2_) << " ON ";
    out.operand(cond_);
}

JoinExpr::JoinExpr(const Expression &expr1, const Expression &expr2, const Expression &cond)
    : Expression(new JoinExprBackend(expr1, expr2, cond))
{}

void ExpressionListBackend::write(SqlWriter &out) const
{
    // The writer may already hold text such as SELECT, so "nothing written yet" is measured from
    // here. Items at the front that render as nothing therefore leave no comma behind.
    const std::size_t start = out.size();
    for (const Expression &item : items_) {
        if (out.size() != start)
            out << ", ";
        out.list_item(item);
    }
}

ExpressionList::ExpressionList() : Expression(new ExpressionListBackend) {}

ExpressionList::ExpressionList(const Expression &item) : ExpressionList()
{
    // The delegated constructor has already created the backend that append() adds to.
    append(item);
}

ExpressionList::ExpressionList(const Expression &item1, const Expression &item2) : ExpressionList()
{
    *this << item1 << item2;
}

ExpressionList::ExpressionList(const Expression &item1, const Expression &item2,
                               const Expression &item3)
    : ExpressionList()
{
    *this << item1 << item2 << item3;
}

ExpressionList::ExpressionList(const std::vector<String> &items) : ExpressionList()
{
    // Each string is taken as SQL text, neither quoted as a constant nor checked as a name.
    for (const String &sql : items)
        append(Expression(sql));
}

// The items come out in the order of the set, not in the order in which they were inserted.
ExpressionList::ExpressionList(const std::set<String> &items)
    : ExpressionList(std::vector<String>(items.begin(), items.end()))
{}

} // namespace Zq
