#pragma once

#include <orm/export.h>
#include <util/ref_count.h>
#include <util/string_type.h>
#include <util/value.h>

#include <vector>

namespace Zq {

class SqlWriter;

/// What the dialect and the driver allow in one rendering of an expression.
struct SqlGeneratorOptions {
    explicit SqlGeneratorOptions(bool has_for_update = true, bool collect_params = false,
                                 bool numbered_params = false, int pager_model = 0)
        : pager_model(pager_model), has_for_update(has_for_update), collect_params(collect_params),
          numbered_params(numbered_params)
    {}

    int pager_model;      ///< One of the PAGER_* codes of <orm/sql_dialect.h>.
    bool has_for_update;  ///< Without it a SELECT drops its lock mode.
    bool collect_params;  ///< Constants become placeholders, and their values go to the context.
    bool numbered_params; ///< Given a context, placeholders are :1, :2, ... instead of ?.
};

/// The parameters collected by a rendering, in the order of their placeholders.
struct SqlGeneratorContext {
    explicit SqlGeneratorContext(int counter = 0) : counter(counter) {}

    std::vector<Value> params;
    int counter; ///< The number of the last placeholder. Raise it when writing one of your own.
};

/// A constant as SQL: its literal, or a placeholder whose value is appended to `context`.
ZQORM_API String sql_constant(const Value &value, const SqlGeneratorOptions &options,
                              SqlGeneratorContext *context);

/// One node of an expression. A new kind of node has only generate_sql() to implement.
class ZQORM_API ExpressionBackend : public RefCountBase {
public:
    /// `context` may be null.
    virtual String generate_sql(const SqlGeneratorOptions &options,
                                SqlGeneratorContext *context) const = 0;

protected:
    /// What is known of a node's text without looking at it.
    enum class Shape {
        Unknown,
        Compound, ///< Needs parentheses as an operand.
        Binary,   ///< A Compound that is a BinaryOpExprBackend.
        Query,    ///< A Compound that is a SELECT: in parentheses even as a list item.
        List,     ///< Items separated by commas: in parentheses as an operand, even of one item,
                  ///< unless it is one item in parentheses already.
    };

private:
    // The library's own nodes append to one buffer, which keeps rendering linear at any depth.
    friend class SqlWriter;

    virtual Shape shape() const { return Shape::Unknown; }
    virtual void write(SqlWriter &out) const;
};

/// The base of the library's nodes that have operands: their generate_sql() runs their write().
class ZQORM_API CompositeBackend : public ExpressionBackend {
public:
    String generate_sql(const SqlGeneratorOptions &options,
                        SqlGeneratorContext *context) const final;

private:
    void write(SqlWriter &out) const override = 0;
};

} // namespace Zq
