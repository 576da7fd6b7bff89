/*
 * Builds SELECT statements with the chained setters of SelectExpr and compares the rendered text
 * under different locking and paging options. The setters change the select they are called on and
 * return it, and rendering puts the clauses into SQL order whatever the order of the calls. The
 * remaining tests cover the functions around it: KeyFilter turns a key into a condition,
 * find_all_tables gathers table names from an expression, and make_select combines these table
 * names with a schema to list the columns.
 */
#include "rendering.h"
#include "support/expect_error.h"
#include "support/xml_schema.h"

#include <orm/filters.h>
#include <orm/orm_errors.h>
#include <orm/sql_dialect.h>

#include <climits>

namespace Zq {
namespace {

const Expression A("A");
const Expression T("T");

TEST(Select, WritesItsClausesAndParametersInOrder)
{
    SelectExpr select(ExpressionList(A, ConstExpr(1)));
    // Taken before any clause is set, yet rendered below with all of them: copies of a select
    // share their state.
    const SelectExpr copy = select;
    // The setters run roughly backwards on purpose of the check below: numbers follow the place in
    // the text, so the column list has :1, the join :2, the sub-select :3 and HAVING :4.
    select.order_by_(Expression("A DESC"))
        .having_(Expression("COUNT(*)") > 4)
        .group_by_(ExpressionList(A, Expression("B")))
        .where_(BinaryOpExpr(A, "IN", SelectExpr(ConstExpr(3))))
        .from_(JoinExpr(T, Expression("U"), A == 2))
        .distinct();
    EXPECT_EQ(with_params(copy, true),
              "SELECT DISTINCT A, :1 FROM T JOIN U ON (A = :2) WHERE A IN (SELECT :3) "
              "GROUP BY A, B HAVING (COUNT(*)) > :4 ORDER BY A DESC <- 1 <- 2 <- 3 <- 4");
}

TEST(Select, RefusesHavingWithoutGroupBy)
{
    // The setter accepts this, as GROUP BY may still be set after HAVING; the error comes when the
    // text is rendered.
    const SelectExpr select = SelectExpr(A).from_(T).having_(A > 1);
    EXPECT_ERROR(select.get_sql(), BadSQLOperation, "Trying to use HAVING without GROUP BY clause");
}

TEST(Select, LocksOnlyWhereTheDialectCan)
{
    SelectExpr select = SelectExpr(A).from_(T).for_update();
    EXPECT_TRUE(select.for_update_flag());
    EXPECT_EQ(select.get_sql(), "SELECT A FROM T FOR UPDATE");
    // A dialect that cannot lock rows gets the plain select, without an error.
    EXPECT_EQ(select.generate_sql(SqlGeneratorOptions(false), nullptr), "SELECT A FROM T");
    // The lock mode replaces the update lock on the same object, so the flag reads false
    // afterwards; for_update(false) then removes the SHARE lock too.
    EXPECT_EQ(select.with_lockmode("SHARE").get_sql(), "SELECT A FROM T FOR SHARE");
    EXPECT_FALSE(select.for_update_flag());
    EXPECT_EQ(select.for_update(false).get_sql(), "SELECT A FROM T");
}

TEST(Select, PagesInEachSyntax)
{
    const String body = "DISTINCT A FROM T WHERE A = ?";
    // ROWNUM counts rows as they are produced, so a direct test for more than 10 would match
    // nothing. The middle select therefore caps the rows at limit plus offset and names the count
    // RN_ORA, and the outer one drops the first rows: for 5 and 10 it keeps counts 11 to 15.
    const String rownum =
        "SELECT OUTER_2.A FROM (SELECT OUTER_1.*, ROWNUM AS RN_ORA FROM (SELECT " + body +
        " FOR UPDATE) OUTER_1 WHERE ROWNUM <= ?) OUTER_2 WHERE RN_ORA > ?";
    // Parameters follow their place in the text, so FIRST and SKIP bind 5 and 10 ahead of the 1
    // from WHERE. INT_MAX plus 10 gives 2147483657, so the sum needs more than 32 bits. In the
    // last two rows, a limit of 0 and a pager number without a syntax both leave the select
    // unpaged.
    const struct {
        int pager, limit, offset;
        String sql;
    } cases[] = {
        {PAGER_LIMIT_OFFSET, 5, 10,
         "SELECT " + body + " LIMIT ? OFFSET ? FOR UPDATE <- 1 <- 5 <- 10"},
        {PAGER_LIMIT_OFFSET, 5, 0,
         "SELECT " + body + " LIMIT ? OFFSET ? FOR UPDATE <- 1 <- 5 <- 0"},
        {PAGER_LIMIT_COMMA, 5, 10, "SELECT " + body + " LIMIT ?, ? FOR UPDATE <- 1 <- 10 <- 5"},
        {PAGER_LIMIT_COMMA, 5, 0, "SELECT " + body + " LIMIT ? FOR UPDATE <- 1 <- 5"},
        {PAGER_FIRST_SKIP, 5, 10, "SELECT FIRST ? SKIP ? " + body + " FOR UPDATE <- 5 <- 10 <- 1"},
        {PAGER_FIRST_SKIP, 5, 0, "SELECT FIRST ? " + body + " FOR UPDATE <- 5 <- 1"},
        {PAGER_ROWNUM, 5, 10, rownum + " <- 1 <- 15 <- 10"},
        {PAGER_ROWNUM, 5, 0, rownum + " <- 1 <- 5 <- 0"},
        {PAGER_ROWNUM, INT_MAX, 10, rownum + " <- 1 <- 2147483657 <- 10"},
        {PAGER_ROWNUM, 0, 10, "SELECT " + body + " FOR UPDATE <- 1"},
        {4, 5, 10, "SELECT " + body + " FOR UPDATE <- 1"},
    };
    // One select serves all the cases, as each call of pager replaces the page set before.
    SelectExpr select = SelectExpr(A).distinct().from_(T).where_(A == 1).for_update();
    for (const auto &[pager, limit, offset, sql] : cases)
        EXPECT_EQ(with_params(select.pager(limit, offset), false, pager), sql);
}

TEST(Select, RefusesANegativePageAndKeepsTheOneBefore)
{
    const XmlSchema schema(R"(<table name="T"><column name="ID" type="longint"/></table>)");
    SelectExpr select = SelectExpr(A).from_(T).pager(5, 10);
    // Only the first pair names its type, from which the type of the list is deduced.
    for (const auto &[limit, offset] : {std::pair{-1, 0}, {0, -1}, {5, -1}, {INT_MIN, INT_MIN}}) {
        EXPECT_ERROR(select.pager(limit, offset), BadSQLOperation,
                     "Negative limit or offset of a page: limit " + to_string(limit) + ", offset " +
                         to_string(offset));
        EXPECT_THROW(make_select(schema, T, {}, {}, false, limit, offset), BadSQLOperation);
    }
    // Both numbers have to be checked before either is stored. Had the limit 0 of the pair 0 and
    // -1 been kept, this text would have lost its page.
    EXPECT_EQ(select.get_sql(), "SELECT A FROM T LIMIT 5 OFFSET 10");
}

TEST(Select, ShowsEachPagingSyntaxWithLiteralNumbers)
{
    const SelectExpr select = SelectExpr(Expression("A, B"))
                                  .from_(T)
                                  .order_by_(ExpressionList(A, Expression("B")))
                                  .pager(5, 10);
    const String body = "A, B FROM T ORDER BY A, B";
    const std::pair<int, String> cases[] = {
        {PAGER_LIMIT_OFFSET, "SELECT " + body + " LIMIT 5 OFFSET 10"},
        {PAGER_LIMIT_COMMA, "SELECT " + body + " LIMIT 10, 5"},
        {PAGER_FIRST_SKIP, "SELECT FIRST 5 SKIP 10 " + body},
        {PAGER_ROWNUM, "SELECT OUTER_2.* FROM (SELECT OUTER_1.*, ROWNUM AS RN_ORA FROM (SELECT " +
                           body + ") OUTER_1 WHERE ROWNUM <= 15) OUTER_2 WHERE RN_ORA > 10"},
    };
    for (const auto &[pager, sql] : cases)
        EXPECT_EQ(select.generate_sql(SqlGeneratorOptions(true, false, false, pager), nullptr),
                  sql);
    // No pager is passed, and the default of 0 in with_params selects the LIMIT and OFFSET syntax.
    EXPECT_EQ(with_params(select, true), "SELECT " + body + " LIMIT :1 OFFSET :2 <- 5 <- 10");
}

TEST(Select, PagesByRownumUnderTheNamesThatTheColumnsHaveUnpaged)
{
    // Names that two columns share are replaced inside, where they would clash, and put back.
    const struct {
        // A replacement name carries the column's position: in the first row both ID columns clash
        // and become C_ORA_1 and C_ORA_3, while N in second place keeps its name. Case does not
        // tell names apart, so K and k clash in the second row, yet each gets its own spelling
        // back outside.
        Expression columns;
        String outer_list, inner_list;
    } cases[] = {
        {ExpressionList(ColumnExpr("T", "ID"), ColumnExpr("T", "N"), ColumnExpr("U", "ID")),
         "OUTER_2.C_ORA_1 ID, OUTER_2.N, OUTER_2.C_ORA_3 ID", "T.ID C_ORA_1, T.N, U.ID C_ORA_3"},
        {ExpressionList(ColumnExpr("T", "ID", "K"), ColumnExpr(Expression("U.k")),
                        Expression("id")),
         "OUTER_2.C_ORA_1 K, OUTER_2.C_ORA_2 k, OUTER_2.id", "T.ID C_ORA_1, U.k C_ORA_2, id"},
        {ColumnExpr("T", "ID", "K"), "OUTER_2.K", "T.ID K"},
        // Without a name for every column, the database names them.
        {ExpressionList(ColumnExpr("T", "ID"), Expression("COUNT(*)")), "OUTER_2.*",
         "T.ID, COUNT(*)"},
        {ExpressionList(ColumnExpr("T", "ID"), Expression("U.*")), "OUTER_2.*", "T.ID, U.*"},
    };
    const SqlGeneratorOptions options(true, false, false, PAGER_ROWNUM);
    for (const auto &[columns, outer_list, inner_list] : cases)
        EXPECT_EQ(
            SelectExpr(columns)
                .from_(Expression("T, U"))
                .order_by_(A)
                .pager(5, 10)
                .generate_sql(options, nullptr),
            "SELECT " + outer_list + " FROM (SELECT OUTER_1.*, ROWNUM AS RN_ORA FROM (SELECT " +
                inner_list +
                " FROM T, U ORDER BY A) OUTER_1 WHERE ROWNUM <= 15) OUTER_2 WHERE RN_ORA > 10");
}

TEST(KeyFilter, MatchesEveryColumnOfTheKey)
{
    // The null value of B becomes an IS NULL test, so three columns bind only two parameters.
    const Key key{"T", {{"Q", 1}, {"B", Value()}, {"D", "x"}}};
    EXPECT_EQ(with_params(KeyFilter(key)),
              "((T.Q = ?) AND (T.B IS NULL)) AND (T.D = ?) <- 1 <- 'x'");
    EXPECT_EQ(KeyFilter(key).key(), key);
    EXPECT_EQ((KeyFilter({"T", {{"ID", 1}}}) && A).get_sql(), "(T.ID = 1) AND A");

    // An empty condition would make a select leave out its WHERE and match every row, so a key
    // without columns is refused.
    EXPECT_ERROR(KeyFilter({"T", {}}), BadSQLOperation,
                 "cannot build key filter: no column in key of table T");
}

TEST(FindAllTables, AppendsTheNamesOfListsAndJoins)
{
    const Expression join = JoinExpr(JoinExpr(Expression("B"), T, A == 1), Expression("D"), A == 2);
    // Starts with an entry to show that names are added behind what is there. Joins are walked
    // from left to right, and the second A is kept as a duplicate.
    std::vector<String> tables{"Z"};
    find_all_tables(ExpressionList(A, join, A), tables);
    EXPECT_THAT(tables, testing::ElementsAre("Z", "A", "B", "T", "D", "A"));
    // A name followed by an alias is more than a table name, so this text is refused.
    EXPECT_ERROR(find_all_tables(Expression("T X"), tables), ORMError, "Not a table expression");
}

TEST(MakeSelect, SelectsEveryColumnUnderTheNamesOfTheSchema)
{
    const XmlSchema schema(R"(
        <table name="T"><column name="ID" type="longint"/><column name="N" type="string"/></table>
        <table name="U"><column name="X" type="float"/></table>)");
    EXPECT_EQ(make_select(schema, T).get_sql(), "SELECT T.ID, T.N FROM T");
    // The table is found without regard to case: FROM keeps the caller's "u", while the columns
    // use the schema's "U". Columns follow the order of the tables in FROM, not that of the
    // schema.
    EXPECT_EQ(
        make_select(schema, ExpressionList(Expression("u"), T), A == 1, A, true, 5, 10).get_sql(),
        "SELECT U.X, T.ID, T.N FROM u, T WHERE A = 1 ORDER BY A LIMIT 5 OFFSET 10 FOR UPDATE");
    EXPECT_THROW(make_select(schema, A), TableNotFoundInMetaData);
}

} // namespace
} // namespace Zq
