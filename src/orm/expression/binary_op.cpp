#include <orm/expression.h>

#include "expression/sql_writer.h"

// A condition built in a loop is as deep as it is long, so nothing here recurses from one binary
// node into another.

namespace Zq {

namespace {

Expression connect(const Expression &a, const char *op, const Expression &b)
{
    if (a.is_empty())
        return b;
    if (b.is_empty())
        return a;
    return BinaryOpExpr(a, op, b);
}

} // namespace

BinaryOpExprBackend::BinaryOpExprBackend(const Expression &expr1, const String &op,
                                         const Expression &expr2)
    : expr1_(expr1), expr2_(expr2), op_(op)
{}

BinaryOpExprBackend::~BinaryOpExprBackend()
{
    dismantle(std::move(expr1_));
    dismantle(std::move(expr2_));
}

BinaryOpExprBackend *BinaryOpExprBackend::as_binary(const Expression &expr)
{
    return SqlWriter::is_binary(expr) ? static_cast<BinaryOpExprBackend *>(expr.backend())
                                      : nullptr;
}

/// Rotates the nodes that nothing else holds to the right, and frees each once it has no such node
/// on its left.
void BinaryOpExprBackend::dismantle(Expression expr) noexcept
{
    const auto unshared = [](const Expression &e) {
        BinaryOpExprBackend *node = as_binary(e);
        return node && node->ref_count() == 1 ? node : nullptr;
    };
    while (BinaryOpExprBackend *node = unshared(expr)) {
        Expression next;
        if (BinaryOpExprBackend *left = unshared(node->expr1_)) {
            next = std::exchange(node->expr1_, std::move(left->expr2_));
            left->expr2_ = std::move(expr);
        } else {
            next = std::move(node->expr2_);
        }
        expr = std::move(next);
    }
}

void BinaryOpExprBackend::write(SqlWriter &out) const
{
    // What is open: the left operand of a node, after which its operator and right operand come;
    // or a right operand, after which comes `test` (empty, or the IS NULL test of a null left).
    struct Open {
        const BinaryOpExprBackend *left_of;
        std::string_view test;
    };
    std::vector<Open> open;
    const auto descend_left = [&](const BinaryOpExprBackend *node) {
        while (const BinaryOpExprBackend *left = as_binary(node->expr1_)) {
            out << '(';
            open.push_back({std::exchange(node, left), {}});
        }
        return node;
    };

    const BinaryOpExprBackend *node = descend_left(this);
    for (std::string_view test = node->write_left(out);;) {
        if (const BinaryOpExprBackend *right = as_binary(node->expr2_)) {
            if (test.empty())
                node->write_operator(out);
            out << '(';
            open.push_back({nullptr, test});
            node = descend_left(right);
            test = node->write_left(out);
            continue;
        }
        if (test.empty())
            node->write_operator_and_right(out);
        else
            out.operand(node->expr2_) << test;
        for (node = nullptr, test = {}; !node; open.pop_back()) {
            if (open.empty())
                return;
            out << ')' << open.back().test;
            node = open.back().left_of;
        }
    }
}

std::string_view BinaryOpExprBackend::null_test() const
{
    if (op_ == "=")
        return " IS NULL";
    if (op_ == "<>")
        return " IS NOT NULL";
    return {};
}

std::string_view BinaryOpExprBackend::write_left(SqlWriter &out) const
{
    const SqlWriter::Mark before_left = out.mark();
    out.operand(expr1_);
    const std::string_view test = null_test();
    if (test.empty() || !out.wrote_null(expr1_, before_left))
        return {};
    out.take_back(before_left);
    return test;
}

void BinaryOpExprBackend::write_operator(SqlWriter &out) const
{
    out << ' ' << op_ << ' ';
}

void BinaryOpExprBackend::write_operator_and_right(SqlWriter &out) const
{
    const SqlWriter::Mark before_operator = out.mark();
    write_operator(out);
    const SqlWriter::Mark before_right = out.mark();
    out.operand(expr2_);

    if (const std::string_view test = null_test();
        !test.empty() && out.wrote_null(expr2_, before_right)) {
        out.take_back(before_operator);
        out << test;
    }
}

BinaryOpExpr::BinaryOpExpr(const Expression &expr1, const String &op, const Expression &expr2)
    : Expression(new BinaryOpExprBackend(expr1, op, expr2))
{}

Expression operator&&(const Expression &a, const Expression &b)
{
    return connect(a, "AND", b);
}

Expression operator||(const Expression &a, const Expression &b)
{
    return connect(a, "OR", b);
}

} // namespace Zq
