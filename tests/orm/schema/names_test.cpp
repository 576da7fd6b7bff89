// Names go into SQL as they stand, so every place that writes one takes only a text that each
// dialect reads as a name and as nothing else.

#include "support/expect_error.h"
#include "support/xml_schema.h"

#include <orm/expression.h>
#include <orm/schema.h>

#include <boost/make_shared.hpp>

namespace Zq {
namespace {

// A name is one or more parts joined by dots. A part starts with a letter or an underscore, and
// "$" and digits may follow: "a.b._c" has three such parts.
const String accepted[] = {"purchase", "_memo", "T1", "a$", "a$b", "main.purchase", "a.b._c"};

// Names such as "1a", "a.1" and "a.$b" fail on the first character of a part, and "a..b" on an
// empty part. The last entry passes its length, since without it the string would end at the zero
// byte and be the acceptable name "a".
const String refused[] = {
    "memo; DELETE FROM tag", "a b", "a--", "a/*", "a,b", "a'b", "a\"b", "a`b", "a[b]", "f(a)", "*",
    "t.*", "a=b", "1a", "a.1", "$a", "a.$b", ":1", "?", "@a",
    // MySQL reads the rest of the statement after "#" as a comment.
    "a#", "#a", "a.", ".a", "a..b", "\xC3\xA9t\xC3\xA9", "a\nb", String("a\0b", 3)};

Table::Ptr table_with(const Column &column, const String &sequence = String())
{
    // The sequence is set first, so a bad one throws here and the table never reaches the schema
    // that the caller wants to add it to.
    auto table = boost::make_shared<Table>("T");
    table->set_seq_name(sequence);
    *table << column;
    return table;
}

// Places all three names in one column, so that a test can use one name for all of them or spoil a
// single one.
Column with_index_and_key(const String &index, const String &fk_table, const String &fk_column)
{
    return Column("C", Value::LONGINT, 0, 0, Value(), fk_table, fk_column, "", "", index);
}

TEST(SqlNames, AreWrittenAsTheyStand)
{
    const Expression expr("COUNT(*)");
    for (const String &name : accepted) {
        EXPECT_EQ(ColumnExpr(name, name, name).get_sql(), name + '.' + name + ' ' + name);
        EXPECT_EQ(ColumnExpr(expr, name).get_sql(), "(COUNT(*)) " + name);
        EXPECT_EQ(Schema().join_expr({name}).get_sql(), name);
        // A new schema for every name, because table_with calls its table T each time.
        Schema schema;
        EXPECT_NO_THROW(schema << table_with(with_index_and_key(name, name, name), name)) << name;
        Table table(name);
        table.set_name(name);
        EXPECT_EQ(table.name(), name);
    }
}

TEST(SqlNames, AnythingElseIsRefusedBeforeItIsUsed)
{
    const Expression expr("COUNT(*)");
    Schema schema;
    schema << table_with(Column("ID", Value::LONGINT));
    // This table and the column below outlive the loop, so the checks at the end can tell whether
    // any refused name was stored before the exception.
    Table renamed("T");
    Column foreign_key("C", Value::LONGINT, 0, 0, Value(), "T");
    for (const String &bad : refused) {
        EXPECT_THROW(ColumnExpr(bad, "C"), BadTableName);
        EXPECT_THROW(ColumnExpr("T", bad), BadColumnName);
        EXPECT_THROW(ColumnExpr("T", "C", bad), BadName);
        EXPECT_THROW(ColumnExpr(expr, bad), BadName);
        EXPECT_THROW(schema.join_expr({bad}), BadTableName);
        // The bad name comes second here, so checking only the first table of the list would not
        // be enough.
        EXPECT_THROW(schema.join_expr({"T", bad}), BadTableName);

        EXPECT_THROW(schema << table_with(Column("ID", Value::LONGINT), bad), BadName);
        EXPECT_THROW(table_with(with_index_and_key(bad, "", "")), BadName);
        EXPECT_THROW(table_with(with_index_and_key("", bad, "ID")), BadTableName);
        EXPECT_THROW(table_with(with_index_and_key("", "T", bad)), BadColumnName);
        EXPECT_THROW(Column(bad, Value::LONGINT), BadColumnName);
        // Braces are needed: with round brackets this statement would declare a new variable
        // called bad.
        EXPECT_THROW(Table{bad}, BadTableName);
        EXPECT_THROW(renamed.set_name(bad), BadTableName);
        EXPECT_THROW(renamed.set_seq_name(bad), BadName);
        EXPECT_THROW(foreign_key.set_fk_name(bad), BadColumnName);
    }
    EXPECT_EQ(schema.table("T").seq_name(), "");
    EXPECT_EQ(renamed.name(), "T");
    EXPECT_EQ(renamed.seq_name(), "");
    EXPECT_EQ(foreign_key.fk_name(), "");
}

TEST(SqlNames, AreNamedInTheError)
{
    // Alias, sequence and index names share the type BadName, so only the message tells which kind
    // of name was refused.
    const String bad = "x y";
    EXPECT_ERROR(ColumnExpr(bad, "C"), BadTableName, "Bad table name 'x y'");
    EXPECT_ERROR(ColumnExpr("T", bad), BadColumnName,
                 "Bad column name 'x y' while constructing metadata 'T'");
    EXPECT_ERROR(ColumnExpr("T", "C", bad), BadName, "Bad alias name 'x y'");
    EXPECT_ERROR(Schema() << table_with(Column("ID", Value::LONGINT), bad), BadName,
                 "Bad sequence name 'x y'");
    EXPECT_ERROR(table_with(with_index_and_key(bad, "", "")), BadName, "Bad index name 'x y'");
}

TEST(SqlNames, OfAConfigurationAreCheckedAsTheyAreRead)
{
    const auto read = [](const String &table_attributes, const String &column_children) {
        // The schema is built only to be read and is dropped at once; a bad name throws from its
        // constructor. Table U comes first and gives the foreign keys below a table to refer to.
        XmlSchema{"<table name='U'><column name='ID' type='longint'/></table><table name='T' " +
                  table_attributes + "><column name='C' type='longint'>" + column_children +
                  "</column></table>"};
    };
    EXPECT_NO_THROW(read("sequence='app.t_seq'", "<index>I_C$1</index><foreign-key table='U'/>"));
    EXPECT_THROW(read("sequence='S; DELETE FROM U'", ""), BadName);
    EXPECT_THROW(read("", "<index>I C</index>"), BadName);
    // No table of this name exists either, but the error is about the form of the name.
    EXPECT_THROW(read("", "<foreign-key table='U--'/>"), BadTableName);
    EXPECT_THROW(read("", "<foreign-key table='U' key='ID)'/>"), BadColumnName);
}

} // namespace
} // namespace Zq
