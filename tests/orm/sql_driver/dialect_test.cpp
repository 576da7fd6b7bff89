/*
 * Checks the SQL that the dialects write, first as exact text and then by running it. The plain
 * tests look a dialect up by name and need no connection, except that the Firebird test joins the
 * generated pieces into a script and runs it. DialectOnServer puts the same kinds of pieces into
 * statements for each configured database and reads the results back. A changed spelling therefore
 * has to satisfy both the expected strings and the servers.
 */
#include "orm/sql_driver/queries.h"
#include "support/database.h"
#include "support/expect_error.h"

namespace Zq {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

const DateTime moment = dt_make(2006, 11, 16, 15, 5, 10);

TEST(SqlDialect, SpellsSequencesOrRefusesThem)
{
    // Gives the four spellings in the order current value, next value, create, drop. On the way it
    // checks that a dialect with sequences refuses to look up the last inserted id.
    const auto spellings = [](const char *name) {
        SqlDialect &d = *sql_dialect(name);
        EXPECT_ERROR(d.select_last_inserted_id("T"), SqlDialectError, "No autoincrement flag");
        return Texts{d.seq_curr_value_expr("S"), d.seq_next_value_expr("S"),
                     d.sequence_create_stmt("S"), d.sequence_drop_stmt("S")};
    };
    EXPECT_THAT(spellings("ORACLE"),
                ElementsAre("S.CURRVAL", "S.NEXTVAL", "CREATE SEQUENCE S", "DROP SEQUENCE S"));
    EXPECT_THAT(spellings("POSTGRES"), ElementsAre("CURRVAL('S')", "NEXTVAL('S')",
                                                   "CREATE SEQUENCE S", "DROP SEQUENCE S"));
    EXPECT_THAT(spellings("INTERBASE"), ElementsAre("GEN_ID(S, 0)", "GEN_ID(S, 1)",
                                                    "CREATE GENERATOR S", "DROP GENERATOR S"));

    // Dialects without sequences must refuse all four operations, whatever name they are given.
    // Pointers to members let one loop cover them.
    for (const char *name : {"MYSQL", "SQLITE"})
        for (const auto operation :
             {&SqlDialect::seq_curr_value_expr, &SqlDialect::seq_next_value_expr,
              &SqlDialect::sequence_create_stmt, &SqlDialect::sequence_drop_stmt})
            EXPECT_ERROR((sql_dialect(name)->*operation)(""), SqlDialectError,
                         "No sequences, please");
}

TEST(SqlDialect, HasNoColumnTypeForOtherCodes)
{
    for (const String &name : list_sql_dialects())
        for (const int code : {-1, 0, 7})
            EXPECT_ERROR(sql_dialect(name)->sql_type_name(code), SqlDialectError, "Bad type");
}

TEST(SqlDialect, OrdersTheClausesOfAColumn)
{
    // Oracle's grammar wants DEFAULT before NOT NULL, hence the swap.
    EXPECT_EQ(sql_dialect("ORACLE")->not_null_default("NOT NULL", "DEFAULT 0"),
              "DEFAULT 0 NOT NULL");
    EXPECT_EQ(sql_dialect("MYSQL")->not_null_default("NOT NULL", "DEFAULT 0"),
              "NOT NULL DEFAULT 0");
    // An empty clause must not leave a stray space behind.
    EXPECT_EQ(sql_dialect("MYSQL")->not_null_default("", "DEFAULT 0"), "DEFAULT 0");
    EXPECT_EQ(sql_dialect("SQLITE")->not_null_default("", ""), "");
}

TEST(SqlDialect, WritesLiterals)
{
    EXPECT_EQ(sql_dialect("ORACLE")->sql_literal(moment), "timestamp'2006-11-16 15:05:10'");
    EXPECT_EQ(sql_dialect("ORACLE")->sql_literal(Value()), "NULL");
    // A backslash is written so that every server of the dialect keeps it, whatever its settings.
    EXPECT_EQ(sql_dialect("MYSQL")->sql_literal("it's\\"), "_utf8mb4 X'697427735C'");
    // In an E'' string a backslash is an escape whatever standard_conforming_strings says, so the
    // doubled one is read back as one.
    EXPECT_EQ(sql_dialect("POSTGRES")->sql_literal("it's\\"), R"(E'it''s\\')");
    // Each backslash is taken out of the quotes as CHR(92) and joined to the rest with ||, while
    // the quote at the end is doubled as usual.
    EXPECT_EQ(sql_dialect("ORACLE")->sql_literal(R"(\a\\b')"),
              "(CHR(92) || 'a' || CHR(92) || CHR(92) || 'b''')");
    // Without a backslash in the text, these dialects keep to the plain form with doubled quotes.
    for (const char *name : {"MYSQL", "POSTGRES", "ORACLE"})
        EXPECT_EQ(sql_dialect(name)->sql_literal("it's"), "'it''s'") << name;
    // SQLite has no backslash escapes, so only the quote is doubled.
    EXPECT_EQ(sql_dialect("SQLITE")->sql_literal("it's\\"), R"('it''s\')");
}

TEST(SqlDialect, FirebirdTakesTheInterbaseSpellings)
{
    SqlDialect &d = *sql_dialect("INTERBASE");
    // The text column is written apart from the loop because its type needs a length. Every other
    // column is named after its type code, so C1 and C5 in the script depend on the codes in
    // Value.
    String columns = "S " + d.sql_type_name(Value::STRING) + "(9)";
    for (const int type :
         {Value::INTEGER, Value::LONGINT, Value::DECIMAL, Value::DATETIME, Value::FLOAT})
        columns += ", C" + to_string(type) + ' ' + d.sql_type_name(type);
    // The table and the generator are committed before the insert uses them. A new generator
    // stands at 0, so its next value is 1, and 1 + 4710 gives the 4711 looked for below.
    const CommandResult result = run_in_firebird(
        "CREATE TABLE T (" + columns + ");" + d.sequence_create_stmt("G") + "; COMMIT;" +
        "INSERT INTO T (C1, C5) VALUES (" + d.seq_next_value_expr("G") + " + 4710, " +
        d.sql_literal(moment) + "); SELECT C1, C5 FROM T, " + d.dual_name() + "; COMMIT;" +
        d.sequence_drop_stmt("G") + ";\n");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("4711 2006-11-16 15:05:10"));
    // Shows that a failing script is reported through the exit code, without which the check for 0
    // above would prove nothing.
    EXPECT_NE(run_in_firebird("SELECT * FROM MISSING;\n").exit_code, 0);
}

class DialectOnServer : public DatabaseTest {
protected:
    Texts select(const String &expression)
    {
        // A dialect with an empty dual name can select an expression without a table, so the FROM
        // is left out. Otherwise the named table is added.
        const String &dual = dialect()->dual_name();
        return texts(*conn, "SELECT " + expression + (dual.empty() ? "" : " FROM " + dual));
    }

    std::unique_ptr<SqlConnection> conn = connect();
};

TEST_P(DialectOnServer, GeneratesKeys)
{
    SqlDialect &d = *dialect();
    if (d.has_sequences()) {
        conn->exec_direct(d.sequence_create_stmt("S"));
        // The first value is taken and dropped, so the next must be 2. The current value is asked
        // for last because PostgreSQL and Oracle define it only after the session has drawn a
        // value, and asking must not advance the sequence.
        select(d.seq_next_value_expr("S"));
        EXPECT_THAT(select(d.seq_next_value_expr("S")), ElementsAre("2"));
        EXPECT_THAT(select(d.seq_curr_value_expr("S")), ElementsAre("2"));
        conn->exec_direct(d.sequence_drop_stmt("S"));
    } else {
        conn->exec_direct("CREATE TABLE T (ID " + d.sql_type_name(Value::LONGINT) +
                          " PRIMARY KEY " + d.autoinc_flag() + ")" + d.suffix_create_table());
        // A NULL key makes the database assign one, so the two rows get 1 and 2.
        change(*conn, "INSERT INTO T VALUES (NULL)");
        change(*conn, "INSERT INTO T VALUES (NULL)");
        // Has to run on the connection that made the inserts, as the last id is kept per
        // connection.
        EXPECT_THAT(texts(*conn, d.select_last_inserted_id("T")), ElementsAre("2"));
    }
}

TEST_P(DialectOnServer, TextLiteralsStayWithinTheirQuotes)
{
    // The stand-in for Oracle has MySQL's backslashes, which Oracle itself has not.
    const String text = dialect()->get_name() == "ORACLE" ? "it's' --" : "it's\\' --\\";
    // If the quote or the backslash were not escaped properly, the literal would end early and the
    // dashes would hide the rest as a comment. Getting the same text back rules that out, also for
    // a backslash right before the closing quote.
    EXPECT_THAT(select(dialect()->sql_literal(text)), ElementsAre(text));
}

INSTANTIATE_TEST_SUITE_P(Databases, DialectOnServer, all_databases(), database_name);

} // namespace
} // namespace Zq
