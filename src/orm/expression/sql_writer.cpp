/*
 * Renders an expression tree into one growing string, adding parentheses where an operand needs
 * them and collecting constants as parameters if the options ask for it. Nodes write into the
 * writer and call it back for their children. Text, parameter list and counter have to stay in
 * step, so mark() and take_back() record and restore them together.
 */
#include "expression/sql_writer.h"

namespace Zq {

namespace {

bool is_placeholder(std::string_view text)
{
    return text == "?" || (!text.empty() && text.front() == ':' && is_number_or_object_name(text));
}

} // namespace

String sql_constant(const Value &value, const SqlGeneratorOptions &options,
                    SqlGeneratorContext *context)
{
    if (!options.collect_params)
        return value.sql_str();
    // With nowhere to put the value, just the placeholder is written.
    if (!context)
        return "?";
    // Values are added in the order of their placeholders. The counter is raised before it is
    // used, so starting from 0 the first one is :1.
    context->params.push_back(value);
    ++context->counter;
    return options.numbered_params ? ':' + to_string(context->counter) : "?";
}

void ExpressionBackend::write(SqlWriter &out) const
{
    // This and CompositeBackend::generate_sql() are defined through each other, so a backend must
    // override one of them: a leaf generate_sql(), a composite node write(). Overriding neither in
    // a composite would recurse without end.
    out << generate_sql(out.options(), out.context());
}

String CompositeBackend::generate_sql(const SqlGeneratorOptions &options,
                                      SqlGeneratorContext *context) const
{
    return SqlWriter::render(*this, options, context);
}

String SqlWriter::render(const ExpressionBackend &node, const SqlGeneratorOptions &options,
                         SqlGeneratorContext *context)
{
    SqlWriter out(options, context);
    node.write(out);
    // A member is not moved on return by itself, so without std::move the whole text would be
    // copied.
    return std::move(out.text_);
}

SqlWriter::Shape SqlWriter::shape_of(const Expression &expr)
{
    // Plain text has no node to ask, so operand() has to look at the text itself.
    return expr.backend() ? expr.backend()->shape() : Shape::Unknown;
}

bool SqlWriter::is_binary(const Expression &expr)
{
    return shape_of(expr) == Shape::Binary;
}

std::string_view SqlWriter::text_from(std::size_t start) const
{
    // The view points into text_ and must not be used after more is written.
    return std::string_view(text_).substr(start);
}

SqlWriter &SqlWriter::constant(const Value &value)
{
    return *this << sql_constant(value, options_, context_);
}

SqlWriter &SqlWriter::expression(const Expression &expr)
{
    if (!expr.backend())
        return *this << expr.sql_;
    expr.backend()->write(*this);
    return *this;
}

SqlWriter &SqlWriter::operand(const Expression &expr)
{
    const Shape shape = shape_of(expr);
    // Nodes of a known shape get parentheses without a scan of their text, which would otherwise
    // be repeated at each level of nesting.
    if (shape != Shape::Unknown && shape != Shape::List)
        return (*this << '(').expression(expr) << ')';

    const std::size_t start = size();
    expression(expr);
    // A list of one item is a list all the same, as the right operand of IN.
    const std::string_view text = text_from(start);
    // A list holding just 5 becomes (5), although the number alone would need no parentheses. The
    // opening one is inserted where the operand began, as the need for it shows only afterwards.
    if (shape == Shape::List ? !is_in_parentheses(text) : needs_parentheses(text))
        text_.insert(start, 1, '(') += ')';
    return *this;
}

SqlWriter &SqlWriter::list_item(const Expression &expr)
{
    // A sub-select needs parentheses between commas; other items, such as a + b, are written
    // without.
    return shape_of(expr) == Shape::Query ? operand(expr) : expression(expr);
}

SqlWriter::Mark SqlWriter::mark() const
{
    return context_ ? Mark{size(), context_->params.size(), context_->counter} : Mark{size(), 0, 0};
}

bool SqlWriter::wrote_null(const Expression &expr, const Mark &start) const
{
    std::string_view text = text_from(start.text_size);
    // A list of one null item reads NULL as well.
    if (shape_of(expr) == Shape::List && is_in_parentheses(text))
        text = text.substr(1, text.size() - 2);
    if (!is_placeholder(text))
        return text == "NULL";
    // Without a context the value behind the placeholder was not kept, so the operand is rendered
    // again with default options.
    if (!context_)
        return expr.get_sql() == "NULL";
    // The count must have grown since the mark; otherwise the placeholder came from plain text and
    // the last parameter belongs to something else.
    return context_->params.size() > start.param_count && context_->params.back().is_null();
}

void SqlWriter::take_back(const Mark &mark)
{
    text_.resize(mark.text_size);
    if (context_) {
        // The parameters go together with their placeholders, or later values would be bound to
        // the wrong ones. Restoring the counter lets the next placeholder reuse the number.
        context_->params.resize(mark.param_count);
        context_->counter = mark.counter;
    }
}

} // namespace Zq
