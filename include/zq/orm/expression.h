#pragma once

#include <orm/column.h>
#include <orm/expression_backend.h>
#include <orm/sql_text.h>

#include <set>
#include <string_view>
#include <vector>

namespace Zq {

/// A fragment of SQL: raw text, or a tree of nodes that copies share.
/// An expression and all its copies belong to one thread at a time.
class ZQORM_API Expression {
public:
    Expression() = default;
    /// Raw SQL, used verbatim. Never build it from outside input: compare with a Value instead.
    explicit Expression(String sql) : sql_(std::move(sql)) {}
    /// "TABLE.COLUMN".
    /// @throws NullPointer if the column belongs to no table; BadTableName, BadColumnName as
    /// ColumnExpr.
    Expression(const Column &column);
    explicit Expression(IntrusivePtr<ExpressionBackend> backend) : backend_(std::move(backend)) {}

    /// `context` may be null.
    String generate_sql(const SqlGeneratorOptions &options, SqlGeneratorContext *context) const;
    /// The text with default options, which write constants as literals. Meant for display.
    String get_sql() const;

    bool is_empty() const { return !backend() && sql_.empty(); }
    /// Null for raw text.
    ExpressionBackend *backend() const { return backend_.get(); }

protected:
    /// The node of a front class such as ColumnExpr.
    /// @throws AssertError if another kind of expression was assigned to the base class.
    template <class Node>
    Node &node() const
    {
        auto *node_of_own_kind = dynamic_cast<Node *>(backend());
        ZQ_ASSERT(node_of_own_kind);
        return *node_of_own_kind;
    }

private:
    friend class SqlWriter;

    // The text comes first: assigning the node may destroy the expression being assigned from.
    String sql_;
    IntrusivePtr<ExpressionBackend> backend_;
};

/// The node of a ColumnExpr: "table.column alias", or another expression with an alias.
class ZQORM_API ColumnExprBackend final : public CompositeBackend {
public:
    ColumnExprBackend(const String &table_name, const String &column_name, const String &alias);
    ColumnExprBackend(const Expression &expr, const String &alias);

    const String &alias() const { return alias_; }

private:
    void write(SqlWriter &out) const override;

    Expression expr_;
    String table_name_;
    String column_name_;
    String alias_;
};

/// A column or another expression, with an optional alias. The names are names, never SQL: each
/// is empty or made of parts joined by ".", every part an ASCII letter or "_" followed by letters,
/// digits, "_" or "$".
class ZQORM_API ColumnExpr : public Expression {
public:
    /// @throws BadTableName, BadColumnName, BadName for the alias
    ColumnExpr(const String &table_name, const String &column_name, const String &alias = String());
    /// @throws BadName for the alias
    explicit ColumnExpr(const Expression &expr, const String &alias = String());

    const String &alias() const { return node<ColumnExprBackend>().alias(); }
};

/// The node of a ConstExpr, which renders through sql_constant().
class ZQORM_API ConstExprBackend final : public ExpressionBackend {
public:
    explicit ConstExprBackend(const Value &value) : value_(value) {}

    String generate_sql(const SqlGeneratorOptions &, SqlGeneratorContext *) const override;
    const Value &const_value() const { return value_; }

private:
    Value value_;
};

/// A value: a parameter when the statement is run, a literal when it is displayed.
class ZQORM_API ConstExpr : public Expression {
public:
    ConstExpr() : ConstExpr(Value()) {}
    explicit ConstExpr(const Value &value);

    const Value &const_value() const { return node<ConstExprBackend>().const_value(); }
};

/// The node of a UnaryOpExpr.
class ZQORM_API UnaryOpExprBackend final : public CompositeBackend {
public:
    UnaryOpExprBackend(bool prefix, const String &op, const Expression &expr);

    bool prefix() const { return prefix_; }
    const String &op() const { return op_; }
    const Expression &expr() const { return expr_; }

private:
    Shape shape() const override { return Shape::Compound; }
    void write(SqlWriter &out) const override;

    bool prefix_;
    String op_;
    Expression expr_;
};

/// An operator before its operand (`prefix`) or after it, as in "NOT (...)" or "total DESC". The
/// operator is raw SQL, used verbatim; an operand that is compound is put in parentheses.
class ZQORM_API UnaryOpExpr : public Expression {
public:
    UnaryOpExpr(bool prefix, const String &op, const Expression &expr);

    bool prefix() const { return node<UnaryOpExprBackend>().prefix(); }
    const String &op() const { return node<UnaryOpExprBackend>().op(); }
    const Expression &expr() const { return node<UnaryOpExprBackend>().expr(); }
};

/// The node of a BinaryOpExpr. It writes and destroys a chain of any length without recursion.
class ZQORM_API BinaryOpExprBackend final : public CompositeBackend {
public:
    BinaryOpExprBackend(const Expression &expr1, const String &op, const Expression &expr2);
    ~BinaryOpExprBackend() override;

    const String &op() const { return op_; }
    const Expression &expr1() const { return expr1_; }
    const Expression &expr2() const { return expr2_; }

private:
    Shape shape() const override { return Shape::Binary; }
    void write(SqlWriter &out) const override;
    /// " IS NULL" for "=", " IS NOT NULL" for "<>", else empty.
    std::string_view null_test() const;
    /// Writes the left operand, unless it is a null that null_test() takes the place of.
    /// @returns the test that follows the right operand then, else empty.
    std::string_view write_left(SqlWriter &out) const;
    void write_operator(SqlWriter &out) const;
    void write_operator_and_right(SqlWriter &out) const;

    static BinaryOpExprBackend *as_binary(const Expression &expr);
    static void dismantle(Expression expr) noexcept;

    Expression expr1_;
    Expression expr2_;
    String op_;
};

/// An operator between two operands, such as "=", "LIKE" or "AND": raw SQL, used verbatim. The
/// comparison operators and && and || below build these. With a null on either side, "=" is
/// written as IS NULL and "<>" as IS NOT NULL. A chain of these, such as a condition built in a
/// loop, may be of any length.
class ZQORM_API BinaryOpExpr : public Expression {
public:
    BinaryOpExpr(const Expression &expr1, const String &op, const Expression &expr2);

    const String &op() const { return node<BinaryOpExprBackend>().op(); }
    const Expression &expr1() const { return node<BinaryOpExprBackend>().expr1(); }
    const Expression &expr2() const { return node<BinaryOpExprBackend>().expr2(); }
};

/// The node of a JoinExpr.
class ZQORM_API JoinExprBackend final : public CompositeBackend {
public:
    JoinExprBackend(const Expression &expr1, const Expression &expr2, const Expression &cond);

    const Expression &expr1() const { return expr1_; }
    const Expression &expr2() const { return expr2_; }
    const Expression &cond() const { return cond_; }

private:
    Shape shape() const override { return Shape::Compound; }
    void write(SqlWriter &out) const override;

    Expression expr1_;
    Expression expr2_;
    Expression cond_;
};

/// "expr1 JOIN expr2 ON cond".
class ZQORM_API JoinExpr : public Expression {
public:
    JoinExpr(const Expression &expr1, const Expression &expr2, const Expression &cond);

    const Expression &expr1() const { return node<JoinExprBackend>().expr1(); }
    const Expression &expr2() const { return node<JoinExprBackend>().expr2(); }
    const Expression &cond() const { return node<JoinExprBackend>().cond(); }
};

/// The node of an ExpressionList, which all copies of the list share.
class ZQORM_API ExpressionListBackend final : public CompositeBackend {
public:
    void append(const Expression &item) { items_.push_back(item); }
    int size() const { return static_cast<int>(items_.size()); }
    /// @throws AssertError if there is no such item.
    const Expression &item(int n) const
    {
        ZQ_ASSERT_AS(n >= 0 && n < size(), "n >= 0 && (size_t)n < items_.size()");
        return items_[static_cast<std::size_t>(n)];
    }

private:
    Shape shape() const override { return Shape::List; }
    void write(SqlWriter &out) const override;

    std::vector<Expression> items_;
};

/// Expressions separated by commas, each written as it is: an order such as "A DESC, B" keeps its
/// meaning. Only a sub-select is put in parentheses. As an operand, as of IN, the list is in
/// parentheses, even of one item. Appending changes every copy of the list.
class ZQORM_API ExpressionList : public Expression {
public:
    ExpressionList();
    explicit ExpressionList(const Expression &item);
    ExpressionList(const Expression &item1, const Expression &item2);
    ExpressionList(const Expression &item1, const Expression &item2, const Expression &item3);
    /// Each string is raw SQL.
    explicit ExpressionList(const std::vector<String> &items);
    explicit ExpressionList(const std::set<String> &items);

    void append(const Expression &item) { node<ExpressionListBackend>().append(item); }
    ExpressionList &operator<<(const Expression &item)
    {
        append(item);
        return *this;
    }

    int size() const { return node<ExpressionListBackend>().size(); }
    /// @throws AssertError if there is no such item.
    const Expression &item(int n) const { return node<ExpressionListBackend>().item(n); }
    const Expression &operator[](int n) const { return item(n); }
};

/// With one operand empty the result is the other, so a condition can grow from an empty start.
ZQORM_API Expression operator&&(const Expression &a, const Expression &b);
ZQORM_API Expression operator||(const Expression &a, const Expression &b);
/// No condition stays no condition: the negation of an empty expression is empty.
ZQORM_API Expression operator!(const Expression &a);

// Comparisons take an Expression or a Column on one side, and either of those or a Value on the
// other. Text converts only to a Value, so in `column == text` it is a parameter and never SQL.
#define ZQ_COMPARE(op, sql, Left, LeftExpr, Right, RightExpr)                                      \
    inline Expression operator op(const Left &a, const Right &b)                                   \
    {                                                                                              \
        return BinaryOpExpr(LeftExpr(a), sql, RightExpr(b));                                       \
    }
#define ZQ_COMPARISON(op, sql)                                                                     \
    ZQ_COMPARE(op, sql, Expression, Expression, Expression, Expression)                            \
    ZQ_COMPARE(op, sql, Expression, Expression, Column, Expression)                                \
    ZQ_COMPARE(op, sql, Expression, Expression, Value, ConstExpr)                                  \
    ZQ_COMPARE(op, sql, Column, Expression, Expression, Expression)                                \
    ZQ_COMPARE(op, sql, Column, Expression, Column, Expression)                                    \
    ZQ_COMPARE(op, sql, Column, Expression, Value, ConstExpr)                                      \
    ZQ_COMPARE(op, sql, Value, ConstExpr, Expression, Expression)                                  \
    ZQ_COMPARE(op, sql, Value, ConstExpr, Column, Expression)

ZQ_COMPARISON(==, "=")
ZQ_COMPARISON(!=, "<>")
ZQ_COMPARISON(>, ">")
ZQ_COMPARISON(<, "<")
ZQ_COMPARISON(>=, ">=")
ZQ_COMPARISON(<=, "<=")

#undef ZQ_COMPARISON
#undef ZQ_COMPARE

} // namespace Zq
