#include "support/expect_error.h"
#include "support/xml_schema.h"

#include <orm/expression.h>

#include <boost/make_shared.hpp>

namespace Zq {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

/// A table with a class of its own name and the key X.
String table(const String &name, const String &more_columns = "")
{
    return "<table name='" + name + "' class='" + name +
           "'><column name='X' type='longint'><primary-key/></column>" + more_columns + "</table>";
}

String reference(const String &column, const String &master, const String &key = "")
{
    return "<column name='" + column + "' type='longint'><foreign-key table='" + master +
           "' key='" + key + "'/></column>";
}

String relation(const String &master, const String &slave, const String &slave_attrs = "")
{
    return "<relation type='one-to-many'><one class='" + master + "' property='slaves'/>" +
           "<many class='" + slave + "' " + slave_attrs + "/></relation>";
}

const String a_above_c = table("A") + table("C", reference("AX", "A")) + relation("A", "C");
const String composite_a = table("A", "<column name='Y' type='longint'><primary-key/></column>");

Table::Ptr new_table(const String &name)
{
    auto made = boost::make_shared<Table>(name, "", name);
    *made << Column("X", Value::LONGINT, 0, Column::PK);
    return made;
}

TEST(Schema, FindsATableUnderThreeSpellingsAndByClass)
{
    Schema schema;
    schema << new_table("MixedCase") << new_table("A");
    for (const char *name : {"MixedCase", "MIXEDCASE", "mixedcase"})
        EXPECT_EQ(&schema[name], &schema.find_table_by_class("MixedCase"));
    EXPECT_EQ(schema.tbl_count(), 2u);
    EXPECT_EQ(schema.tbl_begin()->first, "A");
    EXPECT_ERROR(schema["mixedCase"], TableNotFoundInMetaData,
                 "Table 'mixedCase' not found in metadata");
    EXPECT_ERROR(schema.find_table_by_class("a"), ClassNotFoundInMetaData,
                 "Class 'a' not found in metadata");
}

TEST(Schema, RefusesATableWithABadNameOrNoColumns)
{
    Schema schema;
    EXPECT_ERROR(schema << new_table("1A"), BadTableName, "Bad table name '1A'");
    EXPECT_ERROR(schema << new_table("main.A"), BadTableName, "Bad table name 'main.A'");
    EXPECT_ERROR(schema << boost::make_shared<Table>("A"), TableWithoutColumns,
                 "Table 'A' has no columns in metadata");
    EXPECT_EQ(schema.tbl_count(), 0u);

    const Table::Ptr first = new_table("Ab");
    schema << first;
    for (const char *name : {"AB", "ab", "aB"})
        EXPECT_ERROR(schema << new_table(name), BadTableName,
                     "Bad table name '" + String(name) +
                         "': differs from 'Ab' only in letter case");
    schema << new_table("Ab");
    EXPECT_EQ(schema.tbl_count(), 1u);
    EXPECT_EQ(first->get_schema(), nullptr);
    EXPECT_EQ(schema["AB"].name(), "Ab");
}

TEST(Schema, ReplacingATableUnbindsItsRelations)
{
    XmlSchema schema(a_above_c);
    const Relation &relation = **schema.rel_begin();
    schema << new_table("A");
    EXPECT_ERROR(relation.table(0), NullPointer, "get relation's table");
    schema.fill_fkeys();
    EXPECT_EQ(&relation.table(0), &schema["a"]);
}

TEST(Schema, FilesEachDistinctRelationOnceUnderEachOfItsClasses)
{
    const XmlSchema schema(table("A", reference("UP", "A")) + table("C", reference("AX", "A")) +
                           relation("A", "A", "property='up'") + relation("A", "C") +
                           relation("A", "C") + relation("A", "C", "property='a'"));
    ASSERT_EQ(schema.rel_count(), 3u);
    EXPECT_EQ(std::distance(schema.rels_lower_bound("A"), schema.rels_upper_bound("A")), 3);

    const auto nth = [&](int n) { return schema.rel_begin()[n].get(); };
    EXPECT_EQ(schema.find_relation("A"), nth(0));
    EXPECT_EQ(schema.find_relation("A", "slaves", "C"), nth(1));
    EXPECT_EQ(schema.find_relation("C", "a", "A", 1), nth(2));
    EXPECT_EQ(schema.find_relation("C", "a", "A", 0), nullptr);
    EXPECT_ERROR(nth(1)->attr(1, "property"), BadAttributeName,
                 "Bad attribute name 'property' of object 'relation'");
}

TEST(ForeignKeys, OneThatNamesOnlyATableGetsItsSurrogateKey)
{
    EXPECT_EQ(XmlSchema(a_above_c)["C"]["AX"].fk_name(), "X");
    EXPECT_FALSE(XmlSchema(composite_a + table("C", reference("AX", "A")))["C"]["AX"].has_fk());
    EXPECT_THROW(XmlSchema(table("C", reference("AX", "A"))), TableNotFoundInMetaData);
}

TEST(ForeignKeys, PairWithTheMastersKeyByWhatTheyReference)
{
    const String slave = table("C", reference("AY", "A", "y") + reference("AX", "A", "X"));
    for (const char *attrs : {"", "key='AY,AX'", "key='ax,ay'"}) {
        const XmlSchema schema(composite_a + slave + relation("A", "C", attrs));
        const Relation &bound = **schema.rel_begin();
        EXPECT_THAT(bound.fk_fields(), ElementsAre("AX", "AY"));
        EXPECT_THAT(bound.fk_indices(), ElementsAre(2u, 1u));
        EXPECT_EQ(bound.join_condition().get_sql(), "(A.X = C.AX) AND (A.Y = C.AY)");
    }
}

TEST(ForeignKeys, ARelationNeedsOneThatReferencesExactlyTheMastersKey)
{
    const String plain_a = table("A", "<column name='Y' type='longint'/>");
    for (const String &tables : {
             plain_a + table("C"),
             plain_a + table("C", reference("AY", "A", "Y")),
             plain_a + table("C", reference("A1", "A") + reference("A2", "A")),
             composite_a + table("C", reference("AX", "A", "X")),
             composite_a + table("C", reference("A1", "A", "X") + reference("A2", "A", "X")),
         })
        EXPECT_ERROR(XmlSchema(tables + relation("A", "C")), FkNotFoundInMetaData,
                     "Foreign key from table 'C' to table 'A' not found in metadata")
            << tables;
}

TEST(ForeignKeys, TheKeyAttributeChoosesAmongThem)
{
    const auto with_key = [](const String &key) {
        const XmlSchema schema(
            table("A") +
            table("C", reference("A1", "A") + reference("A2", "A") + reference("UP", "C")) +
            relation("A", "C", "key='" + key + "'"));
        return (*schema.rel_begin())->fk_fields();
    };
    EXPECT_THAT(with_key("a2"), ElementsAre("A2"));
    for (const char *key : {"X", "UP"})
        EXPECT_THROW(with_key(key), BadColumnName) << key;
    for (const char *key : {"A3", "A1, A2", "A1,"})
        EXPECT_THROW(with_key(key), ColumnNotFoundInMetaData) << key;
}

/// Such as "A1 B2".
String depths(const String &tables)
{
    XmlSchema schema(tables);
    schema.check_cycles();
    std::vector<String> found;
    for (auto entry = schema.tbl_begin(); entry != schema.tbl_end(); ++entry)
        found.push_back(entry->first + to_string(entry->second->get_depth()));
    return StrUtils::join_str(" ", found);
}

TEST(CheckCycles, MeasuresDepthsFromTheTablesWithoutForeignKeys)
{
    const String up = reference("UP", "A");
    EXPECT_EQ(depths(table("D") + table("A", reference("DX", "D")) + table("C", up) +
                     table("B", reference("CX", "C"))),
              "A2 B4 C3 D1");
    EXPECT_EQ(depths(table("D") + table("A", reference("DX", "D") + up)), "A2 D1");
    EXPECT_EQ(depths(table("A", up) + table("B", up)), "A0 B0");
    EXPECT_EQ(depths(table("A") + table("B", up + reference("CX", "C")) + table("C", up)),
              "A1 B3 C2");
    EXPECT_EQ(depths(""), "");
}

TEST(CheckCycles, RefusesEveryCycleAndNamesItsTables)
{
    const String pair = table("B", reference("AX", "A")) + table("A", reference("BX", "B"));
    const std::pair<String, String> cases[] = {
        // Whether or not anything leads to the cycle.
        {pair, "A -> B -> A"},
        {pair + table("C", reference("AX", "A")), "A -> B -> A"},
        {pair + table("D") + table("C", reference("AX", "A") + reference("DX", "D")),
         "A -> B -> A"},
        {table("D") + table("A", reference("DX", "D") + reference("BX", "B")) +
             table("B", reference("AX", "A")),
         "A -> B -> A"},
        {table("S", reference("UP", "S")) + table("Z", reference("PX", "P")) +
             table("P", reference("QX", "Q") + reference("SX", "S")) +
             table("Q", reference("UP", "Q") + reference("ZX", "Z")),
         "P -> Q -> Z -> P"},
    };
    for (const auto &[tables, cycle] : cases)
        EXPECT_ERROR(depths(tables), IntegrityCheckFailed,
                     "Cyclic references in DB schema found: " + cycle)
            << tables;
}

TEST(CheckCycles, RefusesDanglingReferences)
{
    const std::pair<String, String> cases[] = {
        {table("C", reference("AX", "A", "X")), "Table 'A' not found as foreign key for 'C'"},
        {table("A") + table("C", reference("AX", "A", "Q")),
         "Field 'Q of table 'A' not found as foreign key-field' of table 'C'"},
    };
    for (const auto &bad : cases)
        EXPECT_ERROR(depths(bad.first), IntegrityCheckFailed, bad.second);
}

TEST(Schema, JoinsTablesAlongTheirRelations)
{
    const XmlSchema schema(a_above_c + table("E", reference("CX", "C")) + relation("C", "E") +
                           "<table name='PLAIN'><column name='X' type='float'/></table>");
    EXPECT_TRUE(schema.join_expr({}).is_empty());
    EXPECT_EQ(schema.join_expr({"C", "A"}).get_sql(), "C JOIN A ON (A.X = C.AX)");
    EXPECT_EQ(schema.join_expr({"A", "C", "E"}).get_sql(),
              "(A JOIN C ON (A.X = C.AX)) JOIN E ON (C.X = E.CX)");
    for (const char *unrelated : {"E", "PLAIN"})
        EXPECT_ERROR(schema.join_expr({"A", unrelated}), AssertError, HasSubstr("r != NULL"));
    EXPECT_ERROR(Relation(Relation::ONE2MANY, "A", {}, "C", {}).join_condition(), AssertError,
                 HasSubstr("table1_ && table2_"));
}

TEST(Schema, EachTableKeepsTheRelationsInWhichItsClassStandsOnEachSide)
{
    XmlSchema schema(table("A", reference("UP", "A")) + table("C", reference("AX", "A")) +
                     relation("A", "A", "property='up'") + relation("A", "C"));
    const auto nth = [&](int n) { return schema.rel_begin()[n].get(); };
    const Table &a = schema["A"], &c = schema["C"];
    EXPECT_THAT(a.relations_on(0), ElementsAre(nth(0), nth(1)));
    EXPECT_THAT(a.relations_on(1), ElementsAre(nth(0)));
    EXPECT_THAT(c.relations_on(0), IsEmpty());
    EXPECT_THAT(c.relations_on(1), ElementsAre(nth(1)));

    // Tables and relations that come later, a second table of one class, and a class renamed.
    Table::Ptr twin = new_table("TWIN");
    twin->set_class_name("C");
    schema << twin;
    EXPECT_THAT(twin->relations_on(1), ElementsAre(nth(1)));
    const auto c_above_a = [] {
        return boost::make_shared<Relation>(Relation::ONE2MANY, "C",
                                            Relation::AttrMap{{"property", "as"}}, "A",
                                            Relation::AttrMap{{"property", "c"}});
    };
    schema.add_relation(c_above_a());
    schema.add_relation(c_above_a());
    EXPECT_THAT(a.relations_on(1), ElementsAre(nth(0), nth(2)));
    EXPECT_THAT(c.relations_on(0), ElementsAre(nth(2)));
    EXPECT_THAT(twin->relations_on(0), ElementsAre(nth(2)));
    twin->set_class_name("A");
    EXPECT_THAT(twin->relations_on(0), ElementsAre(nth(0), nth(1)));
    EXPECT_THAT(twin->relations_on(1), ElementsAre(nth(0), nth(2)));

    // A table answers for the schema it is bound to, and for none once it has left.
    {
        Schema assigned;
        assigned = schema;
        schema.add_relation(boost::make_shared<Relation>(
            Relation::ONE2MANY, "C", Relation::AttrMap{}, "C", Relation::AttrMap{}));
        EXPECT_THAT(c.relations_on(0), ElementsAre(nth(2)));
        assigned.add_relation(schema.rel_begin()[3]);
        EXPECT_THAT(c.relations_on(0), ElementsAre(nth(2), nth(3)));
        EXPECT_THAT(c.relations_on(1), ElementsAre(nth(1), nth(3)));
    }
    EXPECT_ERROR(c.relations_on(0), NullPointer, "get table's schema");
}

TEST(Schema, AnAssignedSchemaOutlivesItsSourceAndUnbindsWhenItGoes)
{
    Table::Ptr table;
    Relation::Ptr relation;
    {
        Schema assigned;
        assigned = XmlSchema(a_above_c);
        EXPECT_EQ(&assigned["c"].schema(), &assigned);
        EXPECT_EQ(assigned.join_expr({"C", "A"}).get_sql(), "C JOIN A ON (A.X = C.AX)");
        table = assigned.tbl_begin()->second;
        relation = *assigned.rel_begin();
    }
    EXPECT_EQ(table->get_schema(), nullptr);
    EXPECT_EQ(relation->get_table(0), nullptr);
    EXPECT_EQ(relation->get_table(1), nullptr);
    EXPECT_THAT(relation->fk_fields(), ElementsAre("AX"));
}

} // namespace
} // namespace Zq
