/*
 * Compares the DDL generated for the supported dialects with the expected SQL, at three levels:
 * whole scripts written to a file or to standard output, the sequence of statements from
 * SqlSchemaGenerator, and single pieces of a table from SqlTableGenerator. Schemas come from XML
 * where the relations between tables matter, and are built from Table and Column objects where a
 * test needs direct control of names and flags. Failures are tested for what they leave behind as
 * well as for their message, since a script may replace an older one.
 */
#include "support/expect_error.h"
#include "support/scratch_folder.h"
#include "support/xml_schema.h"

#include <orm/ddl_generator.h>
#include <orm/sql_dialect.h>

#include <boost/make_shared.hpp>

#include <functional>
#include <sstream>

namespace Zq {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

// T_ORDER stands before the table it refers to, so a correct script has to reorder the two. Both
// name the same sequence, which must still be created once.
const String shop = R"(
    <table name="T_ORDER" sequence="S_ID">
        <column name="ID" type="longint"><primary-key/></column>
        <column name="CLIENT_ID" type="longint">
            <foreign-key table="T_CLIENT"/><index>I_CLIENT</index>
        </column>
    </table>
    <table name="T_CLIENT" sequence="S_ID">
        <column name="ID" type="longint"><primary-key/></column>
        <column name="NAME" type="string" size="100" null="false"/>
        <column name="DT" type="datetime" default="sysdate"/>
    </table>)";

// Goes through a file because export_ddl() takes a file name and returns no text.
String script(const String &elements, const String &dialect)
{
    const ScratchFolder folder;
    XmlSchema(elements).export_ddl(folder.path("schema.sql"), dialect);
    return folder.read("schema.sql");
}

// SQLite cannot add a foreign key to an existing table, so the constraint stands inside CREATE
// TABLE and T_CLIENT has to come first. AUTOINCREMENT replaces the sequence, which leaves no trace
// in the script.
TEST(DdlScript, SqliteDeclaresKeysInsideItsTables)
{
    EXPECT_EQ(script(shop, "SQLITE"), R"(-- DBTYPE=SQLITE

CREATE TABLE T_CLIENT (
    ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
    NAME VARCHAR(100) NOT NULL,
    DT TIMESTAMP DEFAULT (datetime('now', 'localtime'))
);

CREATE TABLE T_ORDER (
    ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
    CLIENT_ID INTEGER
    , FOREIGN KEY (CLIENT_ID) REFERENCES T_CLIENT(ID)
);

CREATE INDEX I_CLIENT ON T_ORDER(CLIENT_ID);

)");
}

// Foreign keys follow once both tables exist, so they could refer in either direction. S_ID
// appears once, though two tables name it.
TEST(DdlScript, OracleAddsForeignKeysThenIndexesThenEachSequenceOnce)
{
    EXPECT_EQ(script(shop, "ORACLE"), R"(-- DBTYPE=ORACLE

CREATE TABLE T_CLIENT (
    ID NUMBER(20) NOT NULL,
    NAME VARCHAR2(100) NOT NULL,
    DT DATE DEFAULT SYSDATE
    , PRIMARY KEY (ID)
);

CREATE TABLE T_ORDER (
    ID NUMBER(20) NOT NULL,
    CLIENT_ID NUMBER(20)
    , PRIMARY KEY (ID)
);

ALTER TABLE T_ORDER ADD FOREIGN KEY (CLIENT_ID) REFERENCES T_CLIENT(ID);

CREATE INDEX I_CLIENT ON T_ORDER(CLIENT_ID);

CREATE SEQUENCE S_ID;

)");
}

// The new table and the generator are each committed before the script goes on. A table without a
// primary key is accepted too.
TEST(DdlScript, InterbaseCommitsAfterEveryStatement)
{
    EXPECT_EQ(script("<table name='T' sequence='S'><column name='A' type='integer'/></table>",
                     "INTERBASE"),
              "-- DBTYPE=INTERBASE\n\nCREATE TABLE T (\n    A INTEGER\n);\n\nCOMMIT;\n\n"
              "CREATE GENERATOR S;\n\nCOMMIT;\n\n");
}

TEST(DdlScript, GoesToStandardOutputWithoutAFileName)
{
    // The capture must start before the export and is ended by fetching the text. An empty schema
    // still gives the line that names the dialect.
    testing::internal::CaptureStdout();
    Schema().export_ddl("", "SQLITE");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "-- DBTYPE=SQLITE\n\n");
}

TEST(DdlScript, AFailureIsReportedAndLeavesAnOlderScriptAlone)
{
    const ScratchFolder folder;
    folder.write("old.sql", "old");
    // 64 characters, one more than PostgreSQL keeps; the table is added to the schema further
    // down, for the last failure.
    const auto long_named = boost::make_shared<Table>(String(64, 'T'));
    *long_named << Column("A", Value::LONGINT);
    Schema schema;

    // Two different moments of failure: the first file cannot be opened, as its folder is missing,
    // while /dev/full opens normally and rejects what is written. The second is noticed just if
    // the result of writing is checked.
    const std::pair<String, String> failures[] = {
        {folder.path("missing/new.sql"), ": No such file or directory"},
        {"/dev/full", ": No space left on device"}};
    for (const auto &[path, cause] : failures)
        EXPECT_ERROR(generate_ddl(schema, path, "MYSQL"), CodeGenError,
                     "Can't write to file: " + path + cause);
    // A wrong dialect and a name that is too long must both be found before the file is opened for
    // writing, as opening it would already empty the older script.
    EXPECT_ERROR(generate_ddl(schema, folder.path("old.sql"), "DB2"), SqlDialectError,
                 "Unknown dialect: DB2 (known: INTERBASE, MYSQL, ORACLE, POSTGRES, SQLITE)");
    EXPECT_THROW(generate_ddl(schema << long_named, folder.path("old.sql"), "POSTGRES"), BadName);
    EXPECT_EQ(folder.read("old.sql"), "old");
}

TEST(SqlSchemaGenerator, ACopyContinuesOnItsOwn)
{
    const XmlSchema schema(shop);
    SqlSchemaGenerator original(schema, sql_dialect("MYSQL"));
    String sql;
    // The first statement creates T_CLIENT, as the referenced table goes first.
    ASSERT_TRUE(original.generate_next_statement(sql));
    EXPECT_THAT(sql,
                testing::EndsWith("\t, PRIMARY KEY (ID)\n) ENGINE=INNODB DEFAULT CHARSET=utf8mb4"));

    // Taken after one statement, so the copy has to carry the position along. The original is then
    // run to its end; if the two shared their state, the copy would have nothing left to give
    // instead of T_ORDER.
    SqlSchemaGenerator copy = original;
    while (original.generate_next_statement(sql))
        continue;
    ASSERT_TRUE(copy.generate_next_statement(sql));
    EXPECT_THAT(sql, testing::StartsWith("CREATE TABLE T_ORDER"));
}

TEST(SqlTableGenerator, DefinesAColumnInTheWordsOfEachDialect)
{
    // The arguments after the type are size, flags and default. Without NULLABLE the column is NOT
    // NULL, and a default of 0 is a real default, different from having none.
    const Column zero("X", Value::INTEGER, 0, 0, 0);
    const Column text("X", Value::STRING, 0, Column::NULLABLE);
    // Marked nullable on purpose: being part of the primary key wins, and the definition says NOT
    // NULL.
    const Column key("X", Value::LONGINT, 0, Column::PK | Column::NULLABLE);
    const Column text_fk("X", Value::STRING, 40, Column::NULLABLE, Value(), "M", "CODE");
    const Column decimal("X", Value::DECIMAL, 0, Column::NULLABLE);
    // The default is given as text or number and the column's type decides how it is written:
    // "sysdate" becomes the current time for a DATETIME but stays a quoted word for a STRING.
    const auto with_default = [](int type, const Value &value) {
        return Column("X", type, 0, Column::NULLABLE, value);
    };
    // The dialects differ in more than type names. MySQL writes NULL out and puts the default
    // after it, PostgreSQL puts the default before NOT NULL. A backslash, which MySQL may read as
    // an escape, is avoided by hexadecimal bytes: a, backslash, b are 61, 5C, 62. The number
    // 3.14159265 checks that no digits are lost; a stream's usual six would give 3.14159.
    const struct {
        String dialect;
        Column column;
        String definition;
    } cases[] = {
        {"POSTGRES", zero, "X INTEGER DEFAULT 0 NOT NULL"},
        {"MYSQL", zero, "X INT NOT NULL DEFAULT 0"},
        {"MYSQL", key, "X BIGINT NOT NULL AUTO_INCREMENT"},
        {"POSTGRES", key, "X BIGINT NOT NULL"},
        {"MYSQL", text, "X LONGTEXT NULL"},
        {"MYSQL", text_fk, "X VARCHAR(40) COLLATE utf8mb4_bin NULL"},
        {"POSTGRES", text_fk, "X VARCHAR(40)"},
        {"MYSQL", decimal, "X DECIMAL(36, 18) NULL"},
        {"ORACLE", decimal, "X NUMBER(36, 18)"},
        {"INTERBASE", decimal, "X DECIMAL(16, 6)"},
        {"MYSQL", with_default(Value::DATETIME, "sysdate"),
         "X DATETIME(3) NULL DEFAULT CURRENT_TIMESTAMP(3)"},
        {"ORACLE", text, "X VARCHAR2(4000)"},
        {"SQLITE", with_default(Value::STRING, "sysdate"), "X VARCHAR DEFAULT 'sysdate'"},
        {"POSTGRES", with_default(Value::STRING, "it's"), "X VARCHAR DEFAULT 'it''s'"},
        {"ORACLE", with_default(Value::FLOAT, 0.5), "X NUMBER DEFAULT 0.5"},
        {"ORACLE", with_default(Value::FLOAT, 3.14159265), "X NUMBER DEFAULT 3.14159265"},
        {"MYSQL", with_default(Value::STRING, "a\\b"),
         "X VARCHAR(255) NULL DEFAULT _utf8mb4 X'615C62'"},
        {"ORACLE", with_default(Value::STRING, "a\\"), "X VARCHAR2(4000) DEFAULT ('a' || CHR(92))"},
    };
    Table table("T");
    // Needed for the AUTO_INCREMENT of the MySQL key; the same setting adds nothing to the
    // PostgreSQL column.
    table.set_autoinc(true);
    for (const auto &[dialect, column, definition] : cases) {
        std::ostringstream out;
        SqlTableGenerator(table, sql_dialect(dialect)).gen_typed_column(out, column);
        EXPECT_EQ(out.str(), definition);
    }
}

// CODE gets the binary collation as a key, SHORT_NAME because a foreign key refers to it, and
// NOTE, which is neither, keeps the default. The referring columns must match, since MySQL refuses
// a foreign key between text columns of different collations. M_CODE has no size and gets 255.
TEST(SqlTableGenerator, MysqlComparesBothEndsOfEveryKeyByteForByte)
{
    const String ddl = script(R"(
        <table name="M">
            <column name="CODE" type="string" size="8"><primary-key/></column>
            <column name="SHORT_NAME" type="string" size="8"/>
            <column name="NOTE" type="string" size="8"/>
        </table>
        <table name="S">
            <column name="M_CODE" type="string"><foreign-key table="M" key="CODE"/></column>
            <column name="M_NAME" type="string" size="8"><foreign-key table="M" key="SHORT_NAME"/></column>
        </table>)",
                              "MYSQL");
    for (const char *definition :
         {"CODE VARCHAR(8) COLLATE utf8mb4_bin NOT NULL,",
          "SHORT_NAME VARCHAR(8) COLLATE utf8mb4_bin NULL,", "NOTE VARCHAR(8) NULL\n",
          "M_CODE VARCHAR(255) COLLATE utf8mb4_bin NULL,",
          "M_NAME VARCHAR(8) COLLATE utf8mb4_bin NULL\n"})
        EXPECT_THAT(ddl, HasSubstr(definition));
}

// The generator itself indents with tabs; the four blanks in the scripts above come from a later
// step. With neither automatic numbering nor a sequence, the key stands in a clause of its own.
TEST(SqlTableGenerator, WritesATableOutsideASchemaUnderItsQualifiedName)
{
    Table table("main.T");
    table << Column("ID", Value::LONGINT, 0, Column::PK);
    std::ostringstream out;
    SqlTableGenerator(table, sql_dialect("SQLITE")).gen_create_table(out);
    EXPECT_EQ(out.str(), "CREATE TABLE main.T (\n\tID INTEGER NOT NULL\n\t, PRIMARY KEY (ID)\n)");
}

/// The DDL of a schema of one table, whose key column has the names given.
String ddl(const String &dialect, const String &column, const String &index = "",
           const String &fk_table = "", const String &fk_column = "", const String &sequence = "")
{
    // The tables named as foreign key targets are not added to the schema; the generator writes
    // the reference from the column's own data, which is enough to test names.
    auto table = boost::make_shared<Table>("T");
    table->set_seq_name(sequence);
    *table << Column(column, Value::LONGINT, 0, Column::PK, Value(), fk_table, fk_column, "", "",
                     index);
    Schema schema;
    schema << table;
    std::ostringstream out;
    SqlSchemaGenerator(schema, sql_dialect(dialect)).generate(out);
    return out.str();
}

TEST(SqlSchemaGenerator, RefusesANameThatTheDatabaseWouldCut)
{
    // The longest name PostgreSQL keeps whole, and the one below is a single character beyond it.
    // The cases try a name at each place where it can enter the DDL.
    const String longest(63, 'N');
    const String too_long = longest + 'N';
    const struct {
        String kind;
        String name;
        // A function, so that the DDL is generated inside EXPECT_ERROR below, where the exception
        // is caught, and not while the array is being filled.
        std::function<String()> generate;
    } cases[] = {
        {"column", too_long, [&] { return ddl("POSTGRES", too_long); }},
        {"index", too_long, [&] { return ddl("POSTGRES", "ID", too_long); }},
        {"table", "public." + too_long,
         [&] { return ddl("POSTGRES", "ID", "", "public." + too_long, "ID"); }},
        {"column", too_long, [&] { return ddl("POSTGRES", "ID", "", "U", too_long); }},
        {"sequence", too_long, [&] { return ddl("POSTGRES", "ID", "", "", "", too_long); }},
        {"column", String(65, 'N'), [] { return ddl("MYSQL", String(65, 'N')); }},
        {"column", String(129, 'N'), [] { return ddl("ORACLE", String(129, 'N')); }},
    };
    for (const auto &[kind, name, generate] : cases)
        EXPECT_ERROR(generate(), BadName,
                     StartsWith("Bad " + kind + " name '" + name + "': longer than the "));
    EXPECT_ERROR(ddl("POSTGRES", too_long), BadName,
                 "Bad column name '" + too_long +
                     "': longer than the 63 characters that POSTGRES keeps");

    // The limit holds for each part of a qualified name: "public." with 63 characters is 70 long
    // and passes, as does a schema name of 63 before ".T".
    EXPECT_THAT(ddl("POSTGRES", longest, "public." + longest, longest + ".T", "ID", longest),
                HasSubstr("CREATE INDEX public." + longest));
    // The largest lengths accepted by MySQL and Oracle, the counterparts of the 65 and 129 that
    // are refused above.
    EXPECT_THAT(ddl("MYSQL", String(64, 'N')), HasSubstr(String(64, 'N') + " BIGINT"));
    EXPECT_THAT(ddl("ORACLE", String(128, 'N')), HasSubstr(String(128, 'N') + " NUMBER(20)"));
    for (const String dialect : {"SQLITE", "INTERBASE"})
        EXPECT_THAT(ddl(dialect, String(200, 'N')), HasSubstr(String(200, 'N'))) << dialect;
}

TEST(SqlTableGenerator, WritesConstraintsAndIndexesAsLines)
{
    const XmlSchema schema(shop);
    std::ostringstream out;
    // Adds nothing to the output, since SQLite has its foreign keys inside CREATE TABLE. The
    // expected text therefore starts with the index, and the ALTER TABLE comes from the MySQL
    // call.
    SqlTableGenerator(schema["T_ORDER"], sql_dialect("SQLITE")).gen_fk_constraints(out);
    SqlTableGenerator(schema["T_ORDER"], sql_dialect("SQLITE")).gen_create_indexes(out);
    SqlTableGenerator(schema["T_ORDER"], sql_dialect("MYSQL")).gen_fk_constraints(out);
    EXPECT_EQ(out.str(),
              "CREATE INDEX I_CLIENT ON T_ORDER(CLIENT_ID);\n"
              "ALTER TABLE T_ORDER ADD FOREIGN KEY (CLIENT_ID) REFERENCES T_CLIENT(ID);\n");
}

TEST(SqlTableGenerator, GathersTheColumnsOfACompositeForeignKey)
{
    // Each column references the part of the master's key that its name begins with.
    const auto keys_of = [](const std::vector<String> &columns, const String &key_attr = "") {
        // M has the key (A, B) and an extra column U outside it, so a reference to U can never be
        // part of the composite key.
        String xml = R"(<table name="M" class="M">
            <column name="A" type="integer"><primary-key/></column>
            <column name="B" type="integer"><primary-key/></column>
            <column name="U" type="integer"/></table><table name="S" class="S">)";
        // The first letter picks the master's column: "B1" refers to B, "U" to U.
        for (const String &name : columns)
            xml += "<column name='" + name + "' type='integer'><foreign-key table='M' key='" +
                   name[0] + "'/></column>";
        xml += "</table>";
        // The relation's key lists the slave columns that belong together, for cases where the
        // names and their order do not settle it.
        if (!key_attr.empty())
            xml += "<relation type='one-to-many'><one class='M'/><many class='S' key='" + key_attr +
                   "'/></relation>";
        return script(xml, "SQLITE");
    };
    // Matches from the last column to the end of the table, so a third constraint, or the two in
    // another order, would fail.
    const auto lines = [](const String &first, const String &second) {
        return HasSubstr("INTEGER\n    , FOREIGN KEY " + first + "\n    , FOREIGN KEY " + second +
                         "\n);");
    };
    EXPECT_THAT(keys_of({"B1", "U", "A1"}), HasSubstr("    , PRIMARY KEY (A, B)\n"));
    // Declared as B1, U, A1, yet the pair is written in the order of the master's key, and U gets
    // a constraint of its own.
    EXPECT_THAT(keys_of({"B1", "U", "A1"}),
                lines("(A1, B1) REFERENCES M(A, B)", "(U) REFERENCES M(U)"));
    // Two columns for the same part of the key cannot share a constraint, so each stands alone.
    EXPECT_THAT(keys_of({"A1", "A2"}), lines("(A1) REFERENCES M(A)", "(A2) REFERENCES M(A)"));
    // Without further hints the first A goes with the first B and the second with the second.
    EXPECT_THAT(keys_of({"A1", "B1", "A2", "B2"}),
                lines("(A1, B1) REFERENCES M(A, B)", "(A2, B2) REFERENCES M(A, B)"));
    // The relation ties B1 to A2 and overrides the order of declaration; A1 and B2 are left and
    // form the other pair.
    EXPECT_THAT(keys_of({"A1", "B1", "A2", "B2"}, "B1,A2"),
                lines("(A1, B2) REFERENCES M(A, B)", "(A2, B1) REFERENCES M(A, B)"));
    // One A for two Bs: the column is shared and appears in both constraints.
    EXPECT_THAT(keys_of({"A", "B1", "B2"}),
                lines("(A, B1) REFERENCES M(A, B)", "(A, B2) REFERENCES M(A, B)"));
}

} // namespace
} // namespace Zq
