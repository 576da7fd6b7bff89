#pragma once

#include <orm/expression.h>

#include <string_view>

namespace Zq {

/// Whether sql_parentheses_as_needed() would change the text.
bool needs_parentheses(std::string_view text);

/// One rendering of an expression: every node appends its text here, and is visited once.
class SqlWriter {
public:
    /// A point of the rendering, to which it can be taken back.
    struct Mark {
        std::size_t text_size;
        std::size_t param_count;
        int counter;
    };

    static String render(const ExpressionBackend &node, const SqlGeneratorOptions &options,
                         SqlGeneratorContext *context);
    static bool is_binary(const Expression &expr);

    const SqlGeneratorOptions &options() const { return options_; }
    SqlGeneratorContext *context() const { return context_; }
    std::size_t size() const { return text_.size(); }

    SqlWriter &operator<<(std::string_view text)
    {
        text_ += text;
        return *this;
    }
    SqlWriter &operator<<(char c)
    {
        text_ += c;
        return *this;
    }

    SqlWriter &constant(const Value &value);
    /// The expression as it is.
    SqlWriter &expression(const Expression &expr);
    /// The expression, in parentheses as needed.
    SqlWriter &operand(const Expression &expr);
    /// The expression as it is, unless it is a sub-select: nothing binds more loosely than the
    /// comma, and parentheses would change an item such as "A DESC" or "T.A X".
    SqlWriter &list_item(const Expression &expr);

    Mark mark() const;
    /// Whether `expr`, which is all that was written since `start`, reads NULL as a literal.
    bool wrote_null(const Expression &expr, const Mark &start) const;
    /// Drops the text and the parameters that came after `mark`.
    void take_back(const Mark &mark);

private:
    using Shape = ExpressionBackend::Shape;

    SqlWriter(const SqlGeneratorOptions &options, SqlGeneratorContext *context)
        : options_(options), context_(context)
    {}

    static Shape shape_of(const Expression &expr);
    std::string_view text_from(std::size_t start) const;

    const SqlGeneratorOptions &options_;
    SqlGeneratorContext *context_;
    String text_;
};

} // namespace Zq
