/*
 * Builds expression trees from the library's operators and node classes and compares the SQL they
 * render to. The table-driven tests render a tree twice: get_sql writes values as literals, while
 * with_params writes placeholders and appends the collected parameters, so a single string shows
 * both the text and the binding order. Further tests cover comparison with null, columns that
 * belong to a table, empty operands, very long chains and lists whose copies share their items.
 * ID, A and B are constants shared by the tests, which combine them into new trees and leave them
 * unchanged.
 */
#include "rendering.h"
#include "support/expect_error.h"

#include <orm/select_expr.h>
#include <orm/table.h>

#include <algorithm>

namespace Zq {
namespace {

using testing::HasSubstr;

const Expression ID("ID");
const Expression A("A");
const Expression B("B");

/// A kind of node that the library knows nothing about.
class Call : public ExpressionBackend {
public:
    Call(String name, Expression argument) : name_(std::move(name)), argument_(std::move(argument))
    {}

    // Hands the same options and context on to the argument, so a constant inside the call is
    // bound in its place among the other parameters. The text comes back without outer
    // parentheses; the operator around it adds them, as in "A = (UPPER('x'))".
    String generate_sql(const SqlGeneratorOptions &options,
                        SqlGeneratorContext *context) const override
    {
        return name_ + "(" + argument_.generate_sql(options, context) + ")";
    }

private:
    String name_;
    Expression argument_;
};

TEST(SqlText, OnlySelfContainedTextStaysOutOfParentheses)
{
    // One run of word characters, one complete quoted string or one pair of brackets around
    // everything needs nothing more. In "(a(b)')c('d)" the inner ")" and "(" are quoted text; if
    // they were counted, the first bracket would seem to close before the c.
    for (const String text : {"", "?", ":1", "3.1415", "abz_ABZ#.xy09$", "''", "'a'''", "'a''b'",
                              "()", "(a(b)c(d))", "(a(b)')c('d)"})
        EXPECT_EQ(sql_parentheses_as_needed(text), text);
    // A bracket at both ends is not enough: in "(a(b))c(d)" the first one closes before the c.
    // Unbalanced quotes or brackets, a minus sign and bytes outside ASCII also call for
    // parentheses.
    for (const String text : {"-1", "2-1", "A B", "COUNT(*)", "\xC3\xA9", "'", "'a'b", "'a'b'",
                              "'a''", "(", "(a)bcd)", "(a(bcd)", "(a(b))c(d)", "a(bc)d", "(')"})
        EXPECT_EQ(sql_parentheses_as_needed(text), "(" + text + ")");
}

TEST(Expression, RendersWithLiteralsAndWithParameters)
{
    // The two texts can differ in their parentheses too: the literal -1 is written "(-1)", while
    // its placeholder "?" stands alone and the minus sign goes with the parameter.
    const struct {
        Expression expr;
        String literal;
        String executed;
    } cases[] = {
        {Expression(), "", ""},
        {ColumnExpr("", ""), "", ""},
        {ID == 1 || A <= "a", "(ID = 1) OR (A <= 'a')", "(ID = ?) OR (A <= ?) <- 1 <- 'a'"},
        {ID >= -1, "ID >= (-1)", "ID >= ? <- -1"},
        {!(1 < ID), "NOT (1 < ID)", "NOT (? < ID) <- 1"},
        {!Expression(), "", ""},
        {UnaryOpExpr(false, "DESC", A), "A DESC", "A DESC"},
        {(A == 1 && (B == 2 || ID)) && (B && (A || B == 3)),
         "((A = 1) AND ((B = 2) OR ID)) AND (B AND (A OR (B = 3)))",
         "((A = ?) AND ((B = ?) OR ID)) AND (B AND (A OR (B = ?))) <- 1 <- 2 <- 3"},
        {Expression("A OR B") && ID, "(A OR B) AND ID", "(A OR B) AND ID"},
        {BinaryOpExpr(ID, "IN", ExpressionList(ConstExpr(1), ConstExpr("it's"))),
         "ID IN (1, 'it''s')", "ID IN (?, ?) <- 1 <- 'it''s'"},
        // A list of one item is still a list, and a sub-select stays one.
        {BinaryOpExpr(ID, "IN", ExpressionList(ConstExpr(1))), "ID IN (1)", "ID IN (?) <- 1"},
        {BinaryOpExpr(ID, "IN", ExpressionList(SelectExpr(A).from_(Expression("T")))),
         "ID IN (SELECT A FROM T)", "ID IN (SELECT A FROM T)"},
        {JoinExpr(JoinExpr(A, B, ID == 1), Expression("C"), ID == 2),
         "(A JOIN B ON (ID = 1)) JOIN C ON (ID = 2)",
         "(A JOIN B ON (ID = ?)) JOIN C ON (ID = ?) <- 1 <- 2"},
        {A == Expression(new Call("UPPER", ConstExpr("x"))), "A = (UPPER('x'))",
         "A = (UPPER(?)) <- 'x'"},
    };
    for (const auto &[expr, literal, executed] : cases) {
        EXPECT_EQ(expr.get_sql(), literal);
        EXPECT_EQ(with_params(expr), executed);
    }
}

TEST(Expression, EqualityWithANullOnEitherSideBecomesIsNull)
{
    const Value null;
    // Four ways to write a null: a constant without a value, the bare keyword, a column made from
    // a null constant and a list whose only item is null.
    for (const Expression &nothing :
         std::vector<Expression>{ConstExpr(), Expression("NULL"), ColumnExpr(ConstExpr()),
                                 ExpressionList(ConstExpr())}) {
        // B gets :2 although two null tests stand before it, so these neither bind a parameter nor
        // use up a number.
        const String text = "(((A = :1) AND (ID IS NULL)) AND (ID IS NOT NULL)) AND (B = :2)";
        EXPECT_EQ(with_params(A == 1 && ID == nothing && ID != nothing && B == 2, true),
                  text + " <- 1 <- 2");
        EXPECT_EQ(with_params(A == 1 && nothing == ID && nothing != ID && B == 2, true),
                  text + " <- 1 <- 2");
        for (const Expression &test : {ID == nothing, nothing == ID}) {
            EXPECT_EQ(test.get_sql(), "ID IS NULL");
            // Parameters are asked for here but there is no context to collect them, and the null
            // still has to be recognised.
            EXPECT_EQ(test.generate_sql(SqlGeneratorOptions(true, true), nullptr), "ID IS NULL");
        }
        // Below a null on the left, the right operand may be a chain of its own.
        EXPECT_EQ(with_params(nothing != ((A == 1 || B == 2) && ID == nothing)),
                  "(((A = ?) OR (B = ?)) AND (ID IS NULL)) IS NOT NULL <- 1 <- 2");
        // The inner comparison becomes "(A = ?) IS NULL". That is an ordinary operand for the
        // outer one, which keeps its "=" because neither of its sides is null.
        EXPECT_EQ(with_params((nothing == (A == 1)) == (B == 2)),
                  "((A = ?) IS NULL) = (B = ?) <- 1 <- 2");
    }
    // Only equality and inequality turn into a null test; an ordering keeps its operator and binds
    // the null.
    EXPECT_EQ(with_params(ID > null), "ID > ? <- NULL");
    EXPECT_EQ(with_params(null < ID), "? < ID <- NULL");
    // With a null on both sides one of them remains as the operand, so one NULL is still bound. In
    // the next check the "?" is the right operand's own text, which is why no parameter follows
    // it.
    EXPECT_EQ(with_params(null == ConstExpr()), "? IS NULL <- NULL");
    EXPECT_EQ(with_params(null == Expression("?")), "? IS NULL");
    // A string value that happens to read NULL is bound as a string and is not taken for the
    // keyword; likewise a list of two items is no null, even if one of them is.
    EXPECT_EQ(with_params(ID == "NULL"), "ID = ? <- 'NULL'");
    EXPECT_EQ(with_params(ID == ExpressionList(A, ConstExpr())), "ID = (A, ?) <- NULL");
}

TEST(Expression, NumberedPlaceholdersContinueTheContextAndNeedOne)
{
    const SqlGeneratorOptions numbered(true, true, true);
    // The counter holds the last number given out, so starting from 2 the next placeholders are :3
    // and :4.
    SqlGeneratorContext context(2);
    EXPECT_EQ((ID == 1 && A != "a").generate_sql(numbered, &context), "(ID = :3) AND (A <> :4)");
    EXPECT_EQ(context.counter, 4);
    // Without a context there is no counter to continue, so the placeholder falls back to a plain
    // "?".
    EXPECT_EQ((ID == 1).generate_sql(numbered, nullptr), "ID = ?");
}

TEST(Expression, AnythingComparedWithAColumnIsAParameter)
{
    Table table("T");
    Column c("C", Value::STRING);
    // A column writes its table's name before its own, so rendering fails until the column has
    // been added to a table. This check has to come before the next statement, which gives c its
    // parent.
    EXPECT_ERROR(with_params(c == 1), NullPointer, "get column's parent table");
    table << c;

    // The whole string becomes one parameter, so the OR inside it cannot turn into SQL.
    EXPECT_EQ(with_params(c == "1 OR 1=1"), "T.C = ? <- '1 OR 1=1'");
    EXPECT_EQ(with_params(String("x") != c), "? <> T.C <- 'x'");
    EXPECT_EQ(with_params(c > 0), "T.C > ? <- 0");
    // This number does not fit in 32 bits and has to reach the parameter without being cut.
    EXPECT_EQ(with_params(c < 5000000000LL), "T.C < ? <- 5000000000");
    EXPECT_EQ(with_params(c >= 0.5), "T.C >= ? <- 0.5");
    EXPECT_EQ(with_params(Decimal("1.25") <= c), "? <= T.C <- 1.25");
    EXPECT_EQ(with_params(c == Value("2020-01-02 03:04:05").as_date_time()),
              "T.C = ? <- '2020-01-02 03:04:05'");
    EXPECT_EQ(with_params(c == c && c == A && ColumnExpr("U", "D") == c),
              "((T.C = T.C) AND (T.C = A)) AND (U.D = T.C)");
    // Text becomes an Expression or a Column only when the code says so. If a String converted
    // silently, a comparison could take it for SQL text instead of a value.
    static_assert(!std::is_convertible_v<String, Expression>);
    static_assert(!std::is_convertible_v<String, Column>);
}

TEST(Expression, AConditionGrowsFromAnEmptyStart)
{
    const Expression term = ID == 1;
    // Comparing backends checks for the very same node: joining with an empty condition adds no
    // wrapper around the term.
    EXPECT_EQ((Expression() && term).backend(), term.backend());
    EXPECT_EQ((term || Expression()).backend(), term.backend());
    EXPECT_TRUE((Expression() && Expression(String())).is_empty());
    EXPECT_TRUE((!Expression()).is_empty());
    EXPECT_EQ((!Expression() && term).backend(), term.backend());
    // The negation of nothing is still nothing, so the select leaves out WHERE instead of writing
    // a NOT without an operand.
    EXPECT_EQ(SelectExpr(ID).from_(A).where_(!Expression()).get_sql(), "SELECT ID FROM A");
}

TEST(Expression, ChainsOfAnyLengthRenderAndAreFreed)
{
    // Deep enough that one nested call per term, in rendering or in freeing the nodes, could
    // exhaust the stack.
    constexpr std::size_t terms = 200000;
    Expression left_deep;
    Expression right_deep;
    Expression halfway;
    for (std::size_t i = 0; i < terms; ++i) {
        left_deep = left_deep || ID == 1;
        right_deep = ID == 1 && right_deep;
        // Keeps the chain of the first three terms, whose nodes stay part of the growing
        // left_deep.
        if (i == 2)
            halfway = left_deep;
    }
    for (const Expression &chain : {left_deep, right_deep}) {
        SqlGeneratorContext context;
        const String sql = chain.generate_sql(SqlGeneratorOptions(true, true), &context);
        EXPECT_EQ(context.params.size(), terms);
        // Each of the n - 1 operators puts both of its operands in parentheses, and the outermost
        // result has none. Three terms, "((ID = 1) OR (ID = 1)) OR (ID = 1)", give 2 * 3 - 2 = 4
        // closing ones.
        EXPECT_EQ(std::count(sql.begin(), sql.end(), ')'), 2 * terms - 2);
    }

    // Frees the long chain from the top, which must stop at the nodes that halfway still holds.
    left_deep = Expression();
    EXPECT_EQ(halfway.get_sql(), "((ID = 1) OR (ID = 1)) OR (ID = 1)");
}

TEST(Expression, NestingOnTheRightOfEqualsDoesNotDoubleTheWork)
{
    // Every level adds two equalities, 200 in all. If each rendered its right side once to look
    // for a null and again to write it, the innermost 7 would be rendered about 2^200 times and
    // the test would not end.
    Expression nested = ConstExpr(7);
    for (int level = 0; level < 100; ++level)
        nested = A == ExpressionList(Expression(new Call("F", B == SelectExpr(nested))));
    EXPECT_THAT(with_params(nested), testing::EndsWith(") <- 7"));
}

TEST(Expression, CanBeAssignedItsOwnOperand)
{
    Expression expr = UnaryOpExpr(true, "NOT", Expression("a text too long for a short string"));
    // The new value is the operand held by the very node that this assignment releases, so it has
    // to be secured before the old node goes.
    expr = dynamic_cast<UnaryOpExprBackend &>(*expr.backend()).expr();
    EXPECT_EQ(expr.get_sql(), "a text too long for a short string");
}

TEST(ExpressionList, WritesItemsAsTheyAreAndOnlyASubSelectInParentheses)
{
    // Nothing binds more loosely than the comma, so parentheses could only change what an item
    // means: "(A DESC)" or "(U.*)" is refused, and "(A, B)" is a row.
    const Expression count("COUNT(*)");
    const struct {
        ExpressionList list;
        String literal;
        String executed;
    } cases[] = {
        {ExpressionList(UnaryOpExpr(false, "DESC", A), ID), "A DESC, ID", "A DESC, ID"},
        {ExpressionList(std::vector<String>{"A DESC", "U.*", "B, C"}), "A DESC, U.*, B, C",
         "A DESC, U.*, B, C"},
        {ExpressionList(ColumnExpr("T", "A", "X"), ColumnExpr(count, "N"), count),
         "T.A X, (COUNT(*)) N, COUNT(*)", "T.A X, (COUNT(*)) N, COUNT(*)"},
        {ExpressionList(ID == -1, !(A == "a"), ExpressionList(A, ConstExpr(2))),
         "ID = (-1), NOT (A = 'a'), A, 2", "ID = ?, NOT (A = ?), A, ? <- -1 <- 'a' <- 2"},
        {ExpressionList(SelectExpr(ID).from_(A).where_(B == 1), ConstExpr(2)),
         "(SELECT ID FROM A WHERE B = 1), 2", "(SELECT ID FROM A WHERE B = ?), ? <- 1 <- 2"},
        {ExpressionList(A, Expression(), B), "A, , B", "A, , B"},
    };
    for (const auto &[list, literal, executed] : cases) {
        EXPECT_EQ(list.get_sql(), literal);
        EXPECT_EQ(with_params(list), executed);
    }
    // An empty first item puts no comma before B, whereas an empty item in the middle leaves its
    // gap, as in "A, , B" above.
    EXPECT_EQ(SelectExpr(ExpressionList(Expression(), B)).get_sql(), "SELECT B");
    EXPECT_EQ(ExpressionList(std::set<String>{"B", "A"}).get_sql(), "A, B");
    // As the operand of a comparison the list does get parentheses around it, even with a single
    // item.
    EXPECT_EQ((ID == ExpressionList(UnaryOpExpr(true, "-", A))).get_sql(), "ID = (- A)");
}

TEST(ExpressionList, CopiesShareTheItems)
{
    ExpressionList list(A);
    const ExpressionList copy = list;
    // Adds to the items that both lists share, so the copy made earlier grows to two as well.
    list << B;
    ASSERT_EQ(copy.size(), 2);
    EXPECT_EQ(copy[1].get_sql(), "B");
    for (const int outside : {-1, 2})
        EXPECT_ERROR(copy[outside], AssertError, HasSubstr("n >= 0 && (size_t)n < items_.size()"));

    // Assigning through the base class puts a node that is no list into a list object. The list
    // methods have to notice this instead of treating the node as a list.
    static_cast<Expression &>(list) = A;
    EXPECT_THROW(list.size(), AssertError);
}

} // namespace
} // namespace Zq
