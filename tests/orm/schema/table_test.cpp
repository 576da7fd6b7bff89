#include "support/expect_error.h"

#include <orm/key_text.h>
#include <orm/table.h>

#include <cmath>
#include <functional>
#include <limits>

namespace Zq {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(Column, DerivesTheNamesThatItIsNotGiven)
{
    const Column derived("ORM_TEST", Value::STRING);
    EXPECT_EQ(derived.xml_name(), "orm-test");
    EXPECT_EQ(derived.prop_name(), "orm_test");
    EXPECT_EQ(mk_xml_name("ORM_TEST", "-"), "");
    EXPECT_EQ(mk_xml_name("ORM_TEST", "A_b"), "A_b");
}

TEST(Table, FindsAColumnUnderThreeSpellings)
{
    Table table("T");
    table << Column("X", Value::STRING) << Column("MixedCase", Value::STRING);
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
    for (const String name : {"", "1A", "A B", "a$", "T.A"})
        EXPECT_ERROR(Column(name, Value::STRING), BadColumnName, "Bad column name '" + name + "'");
    EXPECT_ERROR(table << Column(), BadColumnName,
                 "Bad column name '' while constructing metadata 'T'");
    EXPECT_EQ(table.size(), 0u);
}

TEST(Table, RefusesAColumnNameThatDiffersFromAnotherOnlyInLetterCase)
{
    Table table("T");
    table << Column("Ab", Value::STRING) << Column("C", Value::STRING);
    for (const char *name : {"AB", "ab", "aB"})
        EXPECT_ERROR(
            table << Column(name, Value::LONGINT, 0, Column::PK), BadColumnName,
            "Bad column name '" + String(name) +
                "' while constructing metadata 'T': differs from 'Ab' only in letter case");
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(table["ab"].type(), Value::STRING);
    EXPECT_THAT(table.pk_fields(), IsEmpty());
}

TEST(Table, ReplacingAColumnKeepsItsPlaceAndTheKeyTrue)
{
    const auto key_column = [](const char *name) {
        return Column(name, Value::LONGINT, 0, Column::PK);
    };
    Table table("T");
    table << Column("a", Value::STRING) << key_column("Bb") << key_column("C");

    table << key_column("Bb");
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(table.idx_by_name("BB"), 1u);
    EXPECT_THAT(table.pk_fields(), ElementsAre("Bb", "C"));

    table << Column("Bb", Value::STRING) << key_column("a");
    EXPECT_THAT(table.pk_fields(), ElementsAre("C", "a"));
    EXPECT_THAT(table.pk_indices(), ElementsAre(2u, 0u));
}

TEST(Table, RefusesANameThatIsNoNameWhereItIsSet)
{
    EXPECT_ERROR(Table("T; DROP TABLE U"), BadTableName, "Bad table name 'T; DROP TABLE U'");
    Table table("main.T");
    for (const String bad : {"", "T (ID) VALUES (1); DROP TABLE U; --", "a b", "1T"})
        EXPECT_ERROR(table.set_name(bad), BadTableName, "Bad table name '" + bad + "'");
    EXPECT_ERROR(table.set_seq_name("S; DROP TABLE U"), BadName,
                 "Bad sequence name 'S; DROP TABLE U'");
    EXPECT_EQ(table.name(), "main.T");
    EXPECT_EQ(table.seq_name(), "");

    table.set_seq_name("app.S_T");
    table.set_name("T");
    EXPECT_EQ(table.seq_name(), "app.S_T");
    EXPECT_EQ(table.name(), "T");

    Column column("C", Value::LONGINT, 0, 0, Value(), "U");
    EXPECT_ERROR(column.set_fk_name("ID) REFERENCES V(ID"), BadColumnName,
                 "Bad column name 'ID) REFERENCES V(ID' while constructing metadata 'U'");
    EXPECT_EQ(column.fk_name(), "");
}

TEST(Column, RefusesWhatAConfigurationCouldNotHold)
{
    const auto with_default = [](int type, const Value &value) {
        return [=] { Column("C", type, 0, 0, value); };
    };
    const struct {
        std::function<void()> make;
        String message;
    } cases[] = {
        {[] { Column("C"); }, "Bad type 0 of column 'C'"},
        {[] { Column("C", 7); }, "Bad type 7 of column 'C'"},
        {[] { Column("C", -1); }, "Bad type -1 of column 'C'"},
        {[] { Column("C", Value::LONGINT, 10); }, "Column 'C' has a size but is no String"},
        {[] { Column("C", Value::STRING, std::size_t(-1)); },
         "Size 18446744073709551615 of column 'C' is too large"},
        {with_default(Value::DATETIME, dt_make(2006, 11, 16)),
         "Wrong default value '2006-11-16T00:00:00' for DateTime column 'C'"},
        {with_default(Value::DATETIME, "now"), "Wrong default value 'now' for DateTime column 'C'"},
        {with_default(Value::INTEGER, "abc"), "Wrong default value 'abc' for Integer column 'C'"},
        {with_default(Value::LONGINT, 1.5), "Wrong default value '1.5' for LongInt column 'C'"},
        {with_default(Value::DECIMAL, "x"), "Wrong default value 'x' for Decimal column 'C'"},
        {with_default(Value::FLOAT, "1x"), "Wrong default value '1x' for Float column 'C'"},
        {with_default(Value::FLOAT, std::nan("")),
         "Wrong default value 'nan' for Float column 'C'"},
        {with_default(Value::FLOAT, -HUGE_VAL), "Wrong default value '-inf' for Float column 'C'"},
        {with_default(Value::STRING, String("a\0b", 3)),
         "Wrong default value for String column 'C': XML cannot hold the byte 0x00 at offset 1 "
         "of a text"},
        {with_default(Value::STRING, "\xff"),
         "Wrong default value for String column 'C': XML cannot hold the byte 0xFF at offset 0 "
         "of a text"},
    };
    for (const auto &[make, message] : cases)
        EXPECT_ERROR(make(), MetaDataError, message);

    // What is taken is kept as a configuration holds it.
    const struct {
        int type;
        Value given;
        Value kept;
    } taken[] = {
        {Value::INTEGER, "12", LongInt(12)},
        {Value::LONGINT, -7, LongInt(-7)},
        {Value::DATETIME, "sysdate", "sysdate"},
        {Value::DATETIME, "SysDate", "sysdate"},
        {Value::DECIMAL, Decimal("12.25"), Decimal("12.25")},
        {Value::FLOAT, "1e-3", 1e-3},
        {Value::STRING, 1.5, "1.5"},
    };
    for (const auto &[type, given, kept] : taken) {
        const Value value = Column("C", type, 0, 0, given).default_value();
        EXPECT_EQ(value.get_type(), kept.get_type()) << given.as_string();
        EXPECT_EQ(value, kept);
    }
    EXPECT_EQ(Column("C", Value::STRING, std::numeric_limits<int>::max()).size(),
              std::size_t(std::numeric_limits<int>::max()));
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
