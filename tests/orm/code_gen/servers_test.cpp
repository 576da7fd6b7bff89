/*
 * Creates tables from generated DDL in real databases, fills them, and checks that generated
 * queries, pages, keys and defaults behave alike across dialects. One schema, its inserts and the
 * query list serve both the parameterised tests, which work over a connection, and the Firebird
 * tests, which send one script and read its output. A second schema, made only of awkward default
 * texts, is used in the same two ways. Expected results depend on the exact rows inserted, so the
 * inserts and the lists of ids must be changed together.
 */
#include "support/database.h"
#include "support/xml_schema.h"

#include <orm/ddl_generator.h>
#include <orm/filters.h>

#include <boost/make_shared.hpp>
#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <sstream>

// The generated DDL and the paging of each dialect, run by real databases.

namespace Zq {
namespace {

// NODE refers to itself and shares a sequence with OTHER. PAIR_USE names the two parts of PAIR's
// key in the opposite order, so the foreign key must match columns by name and not by position.
// KEYLESS has no primary key, and its index is on a text without a size. CLIENT and PURCHASE have
// two column names in common, which the join test relies on.
const String everything = R"(
    <table name="NODE" sequence="SHARED_IDS">
        <column name="ID" type="longint"><primary-key/></column>
        <column name="PARENT_ID" type="longint"><foreign-key table="NODE"/></column>
        <column name="WHOLE" type="integer" default="-7" null="false"/>
        <column name="LABEL" type="string" size="20" default="it's"><index>I_LABEL</index></column>
        <column name="PRICE" type="decimal" default="12.25"/>
        <column name="RATIO" type="float" default="0.123456789"/>
        <column name="MADE" type="datetime" default="sysdate"/>
        <column name="NOTE" type="string"/>
        <column name="TAG" type="string" default="none"/>
    </table>
    <table name="OTHER" sequence="SHARED_IDS">
        <column name="ID" type="integer"><primary-key/></column>
    </table>
    <table name="PAIR">
        <column name="CODE" type="string"><primary-key/></column>
        <column name="NUM" type="integer"><primary-key/></column>
    </table>
    <table name="PAIR_USE" autoinc="true">
        <column name="ID" type="longint"><primary-key/></column>
        <column name="PAIR_NUM" type="integer"><foreign-key table="PAIR" key="NUM"/></column>
        <column name="PAIR_CODE" type="string"><foreign-key table="PAIR" key="CODE"/></column>
    </table>
    <table name="KEYLESS">
        <column name="LINE" type="string"><index>I_LINE</index></column>
    </table>
    <table name="CLIENT">
        <column name="CLIENT_ID" type="integer"><primary-key/></column>
        <column name="NAME" type="string" size="10"/>
    </table>
    <table name="PURCHASE">
        <column name="PURCHASE_ID" type="integer"><primary-key/></column>
        <column name="CLIENT_ID" type="integer"><foreign-key table="CLIENT"/></column>
        <column name="NAME" type="string" size="10"/>
    </table>)";

// Stored in NOTE, a column without a size, and later compared as a whole in queries().
const String long_text(3000, 'x');

std::vector<String> good_inserts()
{
    // Masters come before the rows that refer to them: node 1 is the parent of all the other
    // nodes, and PAIR is filled before PAIR_USE. The codes 'a' and 'A' with the same number are
    // accepted only if keys are compared with regard to case.
    std::vector<String> inserts = {
        "INSERT INTO NODE (ID, NOTE) VALUES (1, '" + long_text + "')",
        "INSERT INTO PAIR (CODE, NUM) VALUES ('a', 1)",
        "INSERT INTO PAIR (CODE, NUM) VALUES ('b', 2)",
        "INSERT INTO PAIR (CODE, NUM) VALUES ('A', 1)",
        "INSERT INTO PAIR (CODE, NUM) VALUES ('\xF0\x9F\x8D\x90', 4)",
        "INSERT INTO PAIR_USE (ID, PAIR_CODE, PAIR_NUM) VALUES (1, 'b', 2)",
        "INSERT INTO KEYLESS (LINE) VALUES ('text')",
    };
    // Ids go in from 9 down to 2, so a query that lost its ordering would be likely to show it.
    for (int id = 9; id > 1; --id)
        inserts.push_back("INSERT INTO NODE (ID, PARENT_ID) VALUES (" + to_string(id) + ", 1)");
    for (int id = 1; id <= 3; ++id)
        inserts.push_back("INSERT INTO CLIENT VALUES (" + to_string(id) + ", 'c" + to_string(id) +
                          "')");
    // Purchases go round the clients: 1 belongs to client 2, 2 to client 3, 3 to client 1, and 7
    // to client 2 again.
    for (int id = 1; id <= 7; ++id)
        inserts.push_back("INSERT INTO PURCHASE VALUES (" + to_string(id) + ", " +
                          to_string(id % 3 + 1) + ", 'p" + to_string(id) + "')");
    return inserts;
}

// Each must fail against the rows of good_inserts(): the first names a parent 11 that does not
// exist, the second repeats a key.
const String bad_inserts[] = {
    "INSERT INTO NODE (ID, PARENT_ID) VALUES (10, 11)",
    "INSERT INTO PAIR (CODE, NUM) VALUES ('a', 1)",
    // Each half is in the master, but not in one row.
    "INSERT INTO PAIR_USE (ID, PAIR_CODE, PAIR_NUM) VALUES (2, 'a', 2)",
    // Keys differ in every byte.
    "INSERT INTO PAIR_USE (ID, PAIR_CODE, PAIR_NUM) VALUES (3, 'B', 2)",
};

SelectExpr node_ids(const Expression &filter)
{
    // A page is only well defined over a fixed order, so the ordering is part of the query and not
    // left to callers.
    const Expression id("ID");
    return SelectExpr(id).from_(Expression("NODE")).where_(filter).order_by_(id);
}

SelectExpr pair_nums(const Expression &filter)
{
    return SelectExpr(Expression("NUM"))
        .from_(Expression("PAIR"))
        .where_(filter)
        .order_by_(Expression("NUM"));
}

/// Queries over the inserted rows, and the ids that each must give.
std::vector<std::pair<Expression, String>> queries()
{
    // Row 1 was inserted with a NOTE and row 2 with a PARENT_ID, so all the columns tested here
    // got their defaults. RATIO is compared within a tolerance because it is a floating-point
    // number.
    const Expression with_defaults("WHOLE = -7 AND LABEL = 'it''s' AND PRICE = 12.25 AND "
                                   "ABS(RATIO - 0.123456789) < 1e-12 AND MADE IS NOT NULL AND "
                                   "TAG = 'none' AND ID < 3");
    // Leaves the eight ids 2 to 9 for the pages to be cut from.
    const Expression beyond_first = Expression("ID") > 1;
    // The pager takes a limit, then an offset: pager(2, 3) skips 2, 3 and 4 and gives "5 6";
    // pager(5, 6) has only 8 and 9 left; pager(5, 8) skips all eight. Comparing with an empty
    // Value() must find the null parent of node 1. A comparison that ignored case would give "1 1"
    // for the code "A".
    return {
        {node_ids(with_defaults), "1 2"},
        {node_ids(Expression("NOTE") == long_text), "1"},
        {node_ids(Expression("PARENT_ID") == Value()), "1"},
        {node_ids(beyond_first).pager(3), "2 3 4"},
        {node_ids(beyond_first).pager(2, 3), "5 6"},
        {node_ids(beyond_first).distinct().pager(5, 6), "8 9"},
        {node_ids(beyond_first).pager(5, 8), ""},
        {pair_nums(Expression("CODE") == "A"), "1"},
        {pair_nums(Expression("CODE") == "\xF0\x9F\x8D\x90"), "4"},
    };
}

class GeneratedSqlTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        conn_ = connect();
        const XmlSchema schema(everything);
        SqlSchemaGenerator generator(schema, dialect());
        // The generator hands out one statement at a time and returns false when there are no
        // more, so each is executed on its own.
        for (String sql; generator.generate_next_statement(sql);)
            conn_->exec_direct(sql);
        for (const String &sql : good_inserts())
            conn_->exec_direct(sql);
        // Tests roll back after statements that fail; without this commit the first rollback could
        // take the rows with it.
        conn_->commit();
    }

    /// The first value of each row.
    String run(const Expression &query, bool collect_params)
    {
        // With collect_params, values travel in context.params to exec(); without it they are
        // written into the SQL as literals and params stays empty.
        const SqlGeneratorOptions options(true, collect_params, false, dialect()->pager_model());
        SqlGeneratorContext context;
        conn_->prepare(query.generate_sql(options, &context));
        std::vector<String> values;
        for (const ResultRow &row : conn_->exec(context.params))
            values.push_back(row.at(0).second.as_string());
        // No rows give an empty string, which is what queries() expects of a page past the end.
        return StrUtils::join_str(" ", values);
    }

    std::unique_ptr<SqlConnection> conn_;
};

TEST_P(GeneratedSqlTest, QueriesAndPagesFindTheirRows)
{
    for (const auto &[query, ids] : queries()) {
        // The same query runs first with literals and then with parameters, as the two take
        // different paths through the generator and the server.
        EXPECT_EQ(run(query, false), ids) << query.get_sql();
        EXPECT_EQ(run(query, true), ids) << query.get_sql();
    }
}

TEST_P(GeneratedSqlTest, PagesOfAJoinAreThoseOfTheWholeJoin)
{
    const XmlSchema schema(everything);
    // Both tables have CLIENT_ID and NAME, so a page built by wrapping the join in a subquery has
    // to cope with duplicate column names.
    const Expression join = JoinExpr(Expression("CLIENT"), Expression("PURCHASE"),
                                     Expression("CLIENT.CLIENT_ID = PURCHASE.CLIENT_ID"));
    const auto rows = [&](int limit, int offset) {
        const SqlGeneratorOptions options(true, true, false, dialect()->pager_model());
        SqlGeneratorContext context;
        const SelectExpr select = make_select(
            schema, join, Expression(), Expression("PURCHASE.PURCHASE_ID"), false, limit, offset);
        conn_->prepare(select.generate_sql(options, &context));
        ResultRows fetched;
        for (const ResultRow &row : conn_->exec(context.params))
            fetched.push_back(row);
        return fetched;
    };
    // Zero for both limit and offset means no paging, which gives the whole join to compare the
    // pages with.
    const ResultRows all = rows(0, 0);
    // The test stops here on any other count, since the lines below index the first row and step
    // up to five rows in.
    ASSERT_EQ(all.size(), 7u);
    std::vector<String> names;
    for (const auto &[name, value] : all[0])
        names.push_back(name);
    EXPECT_THAT(names,
                testing::ElementsAre("CLIENT_ID", "NAME", "PURCHASE_ID", "CLIENT_ID", "NAME"));
    // Purchase 1 belongs to client 2, so "p1" at position 4 is the purchase's name; mixing up the
    // two NAME columns would give "c2".
    EXPECT_EQ(all[0].at(4).second.as_string(), "p1");

    // Rows hold column names as well as values, so a page with an extra or renamed column fails
    // too. Skipping two of the seven rows and taking three gives purchases 3, 4 and 5.
    EXPECT_EQ(rows(3, 2), ResultRows(all.begin() + 2, all.begin() + 5));
    // The limit reaches past the end: only purchases 6 and 7 are left.
    EXPECT_EQ(rows(10, 5), ResultRows(all.begin() + 5, all.end()));
}

TEST_P(GeneratedSqlTest, KeysAreEnforced)
{
    for (const String &sql : bad_inserts) {
        EXPECT_THROW(conn_->exec_direct(sql), DBError) << sql;
        // PostgreSQL refuses every further statement in a transaction that has failed, so without
        // this the next insert would throw for the wrong reason.
        conn_->rollback();
    }
}

TEST_P(GeneratedSqlTest, TheDatabaseSuppliesKeys)
{
    // Where there are sequences, the key is drawn from one explicitly; elsewhere a NULL key asks
    // the server to number the row.
    conn_->exec_direct(dialect()->has_sequences()
                           ? "INSERT INTO OTHER (ID) VALUES (" +
                                 dialect()->seq_next_value_expr("SHARED_IDS") + ")"
                           : "INSERT INTO OTHER (ID) VALUES (NULL)");
    // The earlier inserts gave their ids explicitly and took nothing from SHARED_IDS, so the first
    // value is still 1.
    EXPECT_EQ(run(Expression("SELECT ID FROM OTHER"), false), "1");
}

/// Whether the value came back equal, a NaN as a NaN.
bool same(Value fetched, const Value &written)
{
    // No written value is null, so a null here means that the server lost it, for example by
    // storing a NaN as NULL.
    if (fetched.is_null())
        return false;
    // A driver may return another type than was sent; the copy is converted first so that values
    // of one type are compared.
    fetched.fix_type(written.get_type());
    // A NaN is unequal even to itself, so == would report a mismatch for a correct result.
    if (written.get_type() == Value::FLOAT && std::isnan(written.as_float()))
        return std::isnan(fetched.as_float());
    return fetched == written;
}

TEST_P(GeneratedSqlTest, ExtremeValuesComeBackEqualOrAreRefused)
{
    using Limits = std::numeric_limits<double>;
    const decimal_numerator nines = 999'999'999'999'999'999;
    const bool finite_only = has_quirk(finite_floats_only);
    struct Case {
        const char *column;
        Value value;
        // Permits an error but does not demand one: a value that is accepted must still come back
        // equal.
        bool may_be_refused;
    };
    std::vector<Case> cases = {
        {"PRICE", Decimal(nines), false},
        {"PRICE", Decimal(-nines), false},
        {"RATIO", Limits::max(), false},
        {"RATIO", -Limits::max(), false},
        {"RATIO", Limits::infinity(), finite_only},
        {"RATIO", -Limits::infinity(), finite_only},
        {"RATIO", Limits::quiet_NaN(), finite_only},
        {"NOTE", String(1 << 20, 'y'), has_quirk(unsized_texts_bounded)},
    };
    // Eighteen nines are more digits than a double can hold exactly, so servers that keep decimals
    // as doubles are spared this case.
    if (!has_quirk(decimals_are_doubles))
        cases.push_back({"PRICE", Decimal(-nines, 18), false});

    // Well above the ids 1 to 9 already in NODE. It is raised before each insert, so the first
    // case gets 101, and a refused case uses up its id as well.
    int id = 100;
    for (const auto &[column, value, may_be_refused] : cases) {
        const String shown = String(column) + " = " + value.as_string().substr(0, 30);
        conn_->prepare(String("INSERT INTO NODE (ID, ") + column + ") VALUES (?, ?)");
        // Only the insert and its commit are covered; an error while reading the value back is not
        // taken for a refusal.
        try {
            conn_->exec({++id, value});
            conn_->commit();
        } catch (const DBError &error) {
            EXPECT_TRUE(may_be_refused) << shown << ": " << error.what();
            conn_->rollback();
            // A refusal must leave no row behind, not even one with the value cut short.
            EXPECT_EQ(run(Expression("SELECT ID FROM NODE WHERE ID = " + to_string(id)), false),
                      "");
            continue;
        }
        conn_->prepare(String("SELECT ") + column + " FROM NODE WHERE ID = ?");
        Values fetched;
        for (const ResultRow &row : conn_->exec({id}))
            fetched.push_back(row.at(0).second);
        // Stops before fetched[0] is read if the row is missing.
        ASSERT_EQ(fetched.size(), 1u) << shown;
        EXPECT_TRUE(same(fetched[0], value))
            << shown << " came back as " << fetched[0].nvl("NULL").as_string().substr(0, 30);
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, GeneratedSqlTest, all_databases(), database_name);

/// Texts that a server could read as escapes, and others that a literal must keep as they stand.
const String backslashed[] = {"a\\b",
                              "ends\\",
                              "\\",
                              "it's\\",
                              "\\'",
                              "\\n",
                              "\\\\",
                              "''",
                              "a\nb\r\n",
                              "\t",
                              "\xc3\xa9\xe2\x82\xac",
                              "%_",
                              "",
                              "a?b\\?",
                              ":1 $1",
                              "-- x",
                              "/* y"};

/// A table whose columns D0, D1, ... have those texts as their defaults.
const Schema &defaults_schema()
{
    static Schema schema;
    // The schema is static and filled on the first call only; later calls, from any test, get the
    // same object.
    if (schema.tbl_count() == 0) {
        auto table = boost::make_shared<Table>("DEFAULTS");
        *table << Column("ID", Value::LONGINT, 0, Column::PK);
        for (std::size_t i = 0; i < std::size(backslashed); ++i)
            *table << Column("D" + to_string(i), Value::STRING, 20, Column::NULLABLE,
                             backslashed[i]);
        schema << table;
    }
    return schema;
}

/// D0 || '|' || D1 || ..., which gives the texts joined by "|".
String joined_defaults(const char *join_operator)
{
    std::vector<String> columns;
    for (std::size_t i = 0; i < std::size(backslashed); ++i)
        columns.push_back("D" + to_string(i));
    // The operator stands on both sides of the separator: "||" gives D0 || '|' || D1, and ","
    // gives D0 , '|' , D1, which serves as an argument list for CONCAT().
    return StrUtils::join_str(String(" ") + join_operator + " '|' " + join_operator + ' ', columns);
}

using TextDefaultsTest = DatabaseTest;
INSTANTIATE_TEST_SUITE_P(Databases, TextDefaultsTest, all_databases(), database_name);

TEST_P(TextDefaultsTest, AreKeptByEveryServerOfTheDialect)
{
    // Under each setting, a server reads a backslash in '' as an escape or as itself.
    std::vector<String> settings{""};
    if (database().server == Database::mariadb)
        settings.push_back("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')");
    if (database().server == Database::postgres)
        settings.push_back("SET standard_conforming_strings = off");
    // The empty text shows up as two bars in a row, so a default that was lost or turned into a
    // blank changes the result.
    const String expected = StrUtils::join_str(
        "|", std::vector<String>(std::begin(backslashed), std::end(backslashed)));

    for (const String &setting : settings) {
        SCOPED_TRACE(setting);
        // A new connection each time keeps one round's session setting from reaching the next.
        const auto conn = connect();
        // Must come before the DDL, because the setting decides how the literals in its DEFAULT
        // clauses are read.
        if (!setting.empty())
            conn->exec_direct(setting);
        SqlSchemaGenerator generator(defaults_schema(), dialect());
        for (String sql; generator.generate_next_statement(sql);)
            conn->exec_direct(sql);
        // Only the key is given, so every other column takes its default.
        conn->exec_direct("INSERT INTO DEFAULTS (ID) VALUES (1)");
        // MySQL joins texts with CONCAT() unless its sql_mode says otherwise.
        conn->prepare(dialect()->get_name() == "MYSQL"
                          ? "SELECT CONCAT(" + joined_defaults(",") + ") FROM DEFAULTS"
                          : "SELECT " + joined_defaults("||") + " FROM DEFAULTS");
        String fetched;
        for (const ResultRow &row : conn->exec())
            fetched = row.at(0).second.as_string();
        EXPECT_EQ(fetched, expected);
        // The next round creates the same table again, which would fail if this one remained.
        conn->exec_direct("DROP TABLE DEFAULTS");
        conn->commit();
    }
}

TEST(TextDefaultsOnFirebird, AreKeptAsTheyStand)
{
    std::ostringstream script;
    SqlSchemaGenerator(defaults_schema(), sql_dialect("INTERBASE")).generate(script);
    // The angle brackets mark where the joined text begins and ends within the rest of isql's
    // output.
    script << "INSERT INTO DEFAULTS (ID) VALUES (1);\nSET HEADING OFF;\nSELECT '<' || "
           << joined_defaults("||") << " || '>' FROM DEFAULTS;\n";
    const CommandResult result = run_in_firebird(script.str());
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // isql drops a carriage return from its input, even within a literal.
    EXPECT_THAT(result.out,
                testing::HasSubstr("<a\\b|ends\\|\\|it's\\|\\'|\\n|\\\\|''|a\nb\n|"
                                   "\t|\xc3\xa9\xe2\x82\xac|%_||a?b\\?|:1 $1|-- x|/* y>"));
}

CommandResult run_on_filled_firebird(const String &statement)
{
    // Schema, rows and statement go in as one script. The closing semicolon is added here, so the
    // statement must come without its own, though statements inside it carry theirs.
    std::ostringstream script;
    SqlSchemaGenerator(XmlSchema(everything), sql_dialect("INTERBASE")).generate(script);
    for (const String &sql : good_inserts())
        script << sql << ";\n";
    script << "SET HEADING OFF;\n" << statement << ";\n";
    return run_in_firebird(script.str());
}

TEST(GeneratedSqlOnFirebird, QueriesAndPagesFindTheirRows)
{
    // A script has no way to pass parameters, so values are written as literals and no context is
    // needed.
    const SqlGeneratorOptions options(true, false, false, sql_dialect("INTERBASE")->pager_model());
    String statements;
    String expected;
    for (const auto &[query, ids] : queries()) {
        // RDB$DATABASE holds exactly one row, so this prints a single bar after each query's ids
        // and keeps neighbouring results apart.
        statements += query.generate_sql(options, nullptr) + ";\nSELECT '|' FROM RDB$DATABASE;\n";
        // A query without rows adds only its bar: ids "8 9" followed by an empty page make "8 9 |
        // | ".
        expected += ids + (ids.empty() ? "| " : " | ");
    }
    // Advances the sequence by one; no insert in the script has used it, so the last word must be
    // 1.
    const CommandResult result =
        run_on_filled_firebird(statements + "SELECT GEN_ID(SHARED_IDS, 1) FROM RDB$DATABASE");

    ASSERT_EQ(result.exit_code, 0) << result.err;
    std::vector<String> words;
    // Splitting at blanks and line feeds and joining again with single blanks evens out isql's
    // column padding and empty lines.
    EXPECT_EQ(StrUtils::join_str(" ", StrUtils::split_str_by_chars(result.out, " \n", words)),
              expected + "1");
}

TEST(GeneratedSqlOnFirebird, KeysAreEnforced)
{
    // Each statement gets a script of its own, so one failure cannot hide another. The words
    // looked for are common to Firebird's messages for primary and foreign keys.
    for (const String &sql : bad_inserts)
        EXPECT_THAT(run_on_filled_firebird(sql).err, testing::HasSubstr("violation of")) << sql;
}

} // namespace
} // namespace Zq
