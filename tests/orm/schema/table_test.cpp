#include "support/expect_error.h"

#include <orm/key_text.h>
#include <orm/table.h>

namespace Zq {
namespace {

using testing::ElementsAre;

TEST(Column, DerivesTheNamesThatItIsNotGiven)
{
    const Column derived("ORM_TEST");
    EXPECT_EQ(derived.xml_name(), "orm-test");
    EXPECT_EQ(derived.prop_name(), "orm_test");
    EXPECT_EQ(mk_xml_name("ORM_TEST", "-"), "");
    EXPECT_EQ(mk_xml_name("ORM_TEST", "A_b"), "A_b");
}

TEST(Table, FindsAColumnUnderThreeSpellings)
{
    Table table("T");
    table << Column("X") << Column("MixedCase");
    for (const char *name : {"MixedCase", "MIXEDCASE", "mixedcase"})
        EXPECT_EQ(table.idx_by_name(name), 1u);
    EXPECT_ERROR(table["mixedCase"], ColumnNotFoundInMetaData,
                 "Column 'mixedCase' not found in metadata 'T'");
    EXPECT_EQ(&table[0].table(), &table);
    EXPECT_ERROR(table.schema(), NullPointer, "get table's schema");
}

TEST(Table, RefusesAColumnNameThatIsNoIdentifier)
{
    Table table("T");
    for (const String name : {"", "1A", "A B"})
        EXPECT_ERROR(table << Column(name), BadColumnName,
                     "Bad column name '" + name + "' while constructing metadata 'T'");
    EXPECT_EQ(table.size(), 0u);
}

TEST(Table, ReplacingAColumnKeepsItsPlaceAndTheKeyTrue)
{
    const auto key_column = [](const char *name) {
        return Column(name, Value::LONGINT, 0, Column::PK);
    };
    Table table("T");
    table << Column("A") << key_column("Bb") << key_column("C");

    table << key_column("bB");
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(table.idx_by_name("bB"), 1u);
    EXPECT_THAT(table.pk_fields(), ElementsAre("bB", "C"));

    table << Column("BB") << key_column("a");
    EXPECT_THAT(table.pk_fields(), ElementsAre("C", "a"));
    EXPECT_THAT(table.pk_indices(), ElementsAre(2u, 0u));
}

TEST(Table, ASurrogateKeyIsOneIntegerColumn)
{
    Table table("T");
    table << Column("X", Value::LONGINT);
    EXPECT_ERROR(table.mk_key(1), TableHasNoSurrogatePK, "Table 'T' has no surrogate primary key");
    table << Column("Y", Value::STRING, 0, Column::PK);
    EXPECT_THROW(table.get_surrogate_pk(), TableHasNoSurrogatePK);

    table << Column("Y", Value::INTEGER, 0, Column::PK);
    const Key key = table.mk_key(10);
    EXPECT_EQ(key2str(key), "Key('T', {'Y': 10, }");
    EXPECT_EQ(key.second.at(0).second.get_type(), Value::LONGINT);

    table << Column("Z", Value::INTEGER, 0, Column::PK);
    EXPECT_THROW(table.get_surrogate_pk(), TableHasNoSurrogatePK);
}

TEST(Table, MakesKeysFromThePositionsOfItsKeyColumns)
{
    Table table("T");
    table << Column("A", Value::STRING, 0, Column::PK) << Column("B", Value::FLOAT)
          << Column("C", Value::LONGINT, 0, Column::PK);

    Key key{"OLD", {{"P", 1}, {"Q", 2}, {"R", 3}}};
    EXPECT_TRUE(table.mk_key(Values{"it's", Value(), 3}, key));
    EXPECT_EQ(key2str(key), "Key('T', {'A': 'it''s', 'C': 3, }");
    EXPECT_FALSE(table.mk_key(Values{Value(), 2, 3}, key));
    EXPECT_EQ(key2str(key), "Key('T', {'A': NULL, 'C': 3, }");
    EXPECT_EQ(key2str(table.mk_key({{"C", "a"}, {"B", 2}, {"A", Value()}})),
              "Key('T', {'A': 'a', 'C': NULL, }");

    std::vector<int> types{Value::FLOAT};
    table.mk_sample_key(types, key);
    EXPECT_EQ(key2str(key), "Key('T', {'A': '0', 'C': 0, }");
    EXPECT_THAT(types, ElementsAre(Value::FLOAT, Value::STRING, Value::LONGINT));
}

} // namespace
} // namespace Zq
