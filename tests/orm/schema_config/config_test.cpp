#include "support/expect_error.h"
#include "support/schema_dump.h"
#include "support/scratch_folder.h"
#include "support/xml_schema.h"

#include <orm/code_gen_error.h>
#include <orm/ddl_generator.h>
#include <orm/sql_dialect.h>
#include <util/decimal.h>

#include <boost/make_shared.hpp>

#include <cmath>
#include <sstream>

#include <sys/stat.h>

namespace Zq {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

const String parse_error = "XML config parse error, details: ";

String in_table(const String &columns)
{
    return "<table name='T'>" + columns + "</table>";
}

Column read_column(const String &attrs, const String &children = "")
{
    return XmlSchema(in_table("<column name='C' " + attrs + ">" + children + "</column>"))["T"][0];
}

TEST(ConfigReader, ReadsDefaultsByTheTypeOfTheColumn)
{
    const struct {
        String attrs;
        int type;
        Value default_value;
    } cases[] = {
        {"type='Integer' default='-7'", Value::INTEGER, LongInt{-7}},
        {"type='longint'", Value::LONGINT, Value()},
        {"type='string' default=''", Value::STRING, ""},
        {"type='decimal' default='1.50'", Value::DECIMAL, Decimal("1.5")},
        {"type='datetime' default='SysDate'", Value::DATETIME, "sysdate"},
        {"type='FLOAT' default='0.123456789'", Value::FLOAT, 0.123456789},
    };
    for (const auto &[attrs, type, default_value] : cases) {
        SCOPED_TRACE(attrs);
        const Column column = read_column(attrs);
        EXPECT_EQ(column.type(), type);
        EXPECT_EQ(column.default_value().get_type(), default_value.get_type());
        EXPECT_EQ(column.default_value(), default_value);
    }
}

TEST(ConfigReader, ReadsFlagsAndSizes)
{
    EXPECT_EQ(read_column("type='float' null='False'", "<other/>").flags(), Column::NULLABLE);
    EXPECT_EQ(read_column("type='float' null='false'", "<read-only/>").flags(), Column::RO);
    EXPECT_EQ(read_column("type='float' null='true'", "<primary-key/>").flags(), Column::PK);
    EXPECT_EQ(read_column("type='string' size='10'").size(), 10u);
    EXPECT_EQ(read_column("type='string' size='0'").size(), 0u);
    EXPECT_EQ(read_column("type='float' size='0'").size(), 0u);
    // Only 0 stands for no limit.
    for (const String size : {"-1", "-5"})
        EXPECT_ERROR(read_column("type='string' size='" + size + "'"), ParseError,
                     parse_error + "Wrong size '" + size + "' for element 'C'");
    EXPECT_THROW(read_column("type='string' size='ten'"), ValueBadCast);
}

TEST(ConfigReader, ReadsTablesAndOnlyOneToManyRelations)
{
    MetaDataConfig config(R"(<schema>
        <table name="A" class="Aa" autoinc="false"><column name="X" type="float"/></table>
        <relation type="many-to-many"><whatever/></relation>
        <relation type="one-to-many">
            <one class="Old" property="old"/><one class="Aa" use-list="false" key="ignored"/>
            <many class="Aa"/>
        </relation>
        <table name="B_C"><column name="X" type="float"/></table>
    </schema>)");
    Schema schema;
    config.parse(schema);

    EXPECT_TRUE(schema["A"].autoinc());
    EXPECT_FALSE(schema["B_C"].autoinc());
    EXPECT_EQ(schema["B_C"].xml_name(), "b-c");
    EXPECT_TRUE(config.need_generation("A"));
    EXPECT_FALSE(config.need_generation("B_C"));
    ASSERT_EQ(schema.rel_count(), 1u);
    EXPECT_TRUE((*schema.rel_begin())
                    ->eq(Relation(Relation::ONE2MANY, "Aa", {{"use-list", "false"}}, "Aa", {})));
}

TEST(ConfigReader, NamesTheMandatoryAttributeThatIsAbsentOrEmpty)
{
    const struct {
        String xml, element, attribute;
    } cases[] = {
        {"<table name='' class='T'/>", "table", "name"},
        {in_table("<column/>"), "column", "name"},
        {in_table("<column name='C'/>"), "column", "type"},
        {in_table("<column name='C' type='float'><foreign-key/></column>"), "foreign-key", "table"},
        {"<relation/>", "relation", "type"},
        {"<relation type='one-to-many'><one/></relation>", "one", "class"},
        {"<relation type='one-to-many'><many class=''/></relation>", "many", "class"},
    };
    for (const auto &bad : cases)
        EXPECT_ERROR(XmlSchema{bad.xml}, MandatoryAttributeAbsent,
                     "Mandatory attribyte '" + bad.attribute +
                         "' not found or empty while parsing element '" + bad.element + "'");
}

TEST(ConfigReader, RefusesWhatItDoesNotUnderstand)
{
    const auto with_default = [](const String &type, const String &text) {
        return in_table("<column name='C' type='" + type + "' default='" + text + "'/>");
    };
    const std::pair<String, String> cases[] = {
        {"<view/>", "Unknown element 'view' found during parse of element 'schema'"},
        {in_table("<col/>"), "Unknown element 'col' found during parse of element 'table'"},
        {"<relation type='one-to-many'><few/></relation>",
         "Unknown element 'few' found during parse of element 'relation'"},
        {"<relation type='other' cascade=''/>", "Unknown 'cascade' value: "},
        {with_default("longint", "1.5"), "Wrong default value '1.5' for integer element 'C'"},
        {with_default("decimal", "x"), "Wrong default value 'x' for decimal element 'C'"},
        {with_default("float", "1x"), "Wrong default value '1x' for float element 'C'"},
        {with_default("datetime", "2020-01-01"), "Wrong default value for datetime element 'C'"},
    };
    for (const auto &bad : cases)
        EXPECT_ERROR(XmlSchema{bad.first}, ParseError, parse_error + bad.second);

    Schema schema;
    EXPECT_ERROR(MetaDataConfig("<tables/>").parse(schema), ParseError,
                 parse_error + "Unknown element 'tables' found during parse of root element, "
                               "'schema' expected");
    EXPECT_ERROR(MetaDataConfig{""}, ParseError,
                 parse_error +
                     "XML tree parse error: xmlParseMemory failed: line 1: Document is empty");
    EXPECT_ERROR(MetaDataConfig("<schema>\n  <table name='T'>\n</schema>"), ParseError,
                 parse_error + "XML tree parse error: xmlParseMemory failed: line 3: Opening and "
                               "ending tag mismatch: table line 2 and schema");
    for (const auto &[xml, message] : std::initializer_list<std::pair<String, String>>{
             {"<relation type='one-to-many'><many class='T'/></relation>",
              "Element 'one' not found during parse of element 'relation'"},
             {"<relation type='one-to-many'><one class='T'/></relation>",
              "Element 'many' not found during parse of element 'relation'"},
         })
        EXPECT_ERROR(XmlSchema{xml}, ParseError, parse_error + message);
    EXPECT_ERROR(XmlSchema{in_table("<column name='C' type='float'/>") +
                           "<table name='t'><column name='C' type='float'/></table>"},
                 BadTableName, "Bad table name 't': differs from 'T' only in letter case");
    EXPECT_ERROR(
        XmlSchema{in_table("<column name='Ab' type='float'/><column name='aB' type='float'/>")},
        BadColumnName,
        "Bad column name 'aB' while constructing metadata 'T': differs from 'Ab' only in letter "
        "case");
    EXPECT_ERROR(read_column("type='long'"), WrongColumnType,
                 "Type 'long' is unknown and not supported while parsing field 'C'");
    EXPECT_ERROR(read_column("type='longint' size='10'"), InvalidCombination,
                 "Invalid element-attribute combination, details: "
                 "Size musn't me used for not a String type");
}

TEST(ConfigReader, ConvertsTheTextOfAnElement)
{
    int size = 0;
    element_int_value(ElementTree::parse("<size>12</size>"), size);
    EXPECT_EQ(size, 12);
    EXPECT_ERROR(element_int_value(ElementTree::parse("<size>a</size>"), size), ParseError,
                 parse_error + "Wrong element value for 'size'");
}

TEST(ConfigWriter, WritesASchemaBuiltInCode)
{
    const auto a = boost::make_shared<Table>("A", "", "A");
    *a << Column("X", Value::LONGINT, 0, Column::PK)
       << Column("Y", Value::DATETIME, 0, Column::NULLABLE, "sysdate");
    const auto c = boost::make_shared<Table>("C", "", "C");
    *c << Column("X", Value::LONGINT, 0, Column::PK | Column::RO)
       << Column("AX", Value::LONGINT, 0, 0, Value(), "A", "X");
    Schema schema;
    schema << c << a;
    Relation relation(Relation::ONE2MANY, "A", {{"property", "cs"}}, "C", {{"property", "a"}});
    schema.add_relation(boost::make_shared<Relation>(relation));

    EXPECT_EQ(MetaDataConfig(schema).save_xml(),
              R"(<schema><table class="A" name="A" xml-name="a">)"
              R"(<column name="X" property="x" type="longint"><primary-key/></column>)"
              R"(<column default="sysdate" name="Y" property="y" type="datetime"/></table>)"
              R"(<table class="C" name="C" xml-name="c">)"
              R"(<column name="X" property="x" type="longint"><read-only/><primary-key/></column>)"
              R"(<column name="AX" null="false" property="ax" type="longint">)"
              R"(<foreign-key key="X" table="A"/></column></table>)"
              R"(<relation cascade="restrict" type="one-to-many"><one class="A" property="cs"/>)"
              R"(<many class="C" property="a"/></relation></schema>)"
              "\n");

    relation = Relation(Relation::MANY2MANY, "A", {}, "C", {});
    schema.add_relation(boost::make_shared<Relation>(relation));
    EXPECT_ERROR(MetaDataConfig{schema}, AssertError,
                 HasSubstr("rel.type() == Relation::ONE2MANY"));
}

String ddl_in_every_dialect(const Schema &schema)
{
    std::ostringstream script;
    for (const char *dialect : {"SQLITE", "POSTGRES", "MYSQL", "ORACLE", "INTERBASE"})
        SqlSchemaGenerator(schema, sql_dialect(dialect)).generate(script);
    return script.str();
}

TEST(ConfigFile, AColumnBuiltInCodeSavesAsOneThatLoadsEqual)
{
    const int types[] = {Value::INTEGER, Value::LONGINT,  Value::STRING,
                         Value::DECIMAL, Value::DATETIME, Value::FLOAT};
    const Value defaults[] = {Value(),
                              0,
                              -5,
                              LongInt(-9223372036854775807LL - 1),
                              "",
                              " ",
                              "5",
                              "-5",
                              " 5",
                              "+5",
                              "1e3",
                              "sysdate",
                              "SYSDATE",
                              0.1,
                              -0.0,
                              1e300,
                              1.0 / 3,
                              std::nan(""),
                              HUGE_VAL,
                              Decimal("-12.50"),
                              Decimal("999999999999999.99"),
                              "a'b",
                              "a\\b",
                              "line\nbreak\r\n",
                              "\t",
                              "\xc3\xa9",
                              String("a\0b", 3),
                              "\x01",
                              "\xff",
                              "&<>\"'",
                              dt_make(2006, 11, 16)};
    int taken = 0;
    for (const int type : types)
        for (const std::size_t size : {0, 255})
            for (const Value &value : defaults) {
                Schema schema;
                try {
                    auto table = boost::make_shared<Table>("T");
                    *table << Column("ID", Value::LONGINT, 0, Column::PK)
                           << Column("C", type, size, Column::NULLABLE, value);
                    schema << table;
                } catch (const MetaDataError &) {
                    continue;
                }
                ++taken;
                SCOPED_TRACE(MetaDataConfig(schema).save_xml());
                Schema again;
                MetaDataConfig(MetaDataConfig(schema).save_xml()).parse(again);
                again.fill_fkeys();
                EXPECT_EQ(dump_schema(again), dump_schema(schema));
                EXPECT_EQ(ddl_in_every_dialect(again), ddl_in_every_dialect(schema));
            }
    // So that the loop cannot pass by taking none.
    EXPECT_EQ(taken, 105);
}

TEST(ConfigFile, EverythingSurvivesARoundTrip)
{
    const String xml =
        R"(<schema><table autoinc="true" class="N" name="NODE" sequence="S" xml-name="-">)"
        R"(<column name="id" type="longint" xml-name="i-d"><primary-key/></column>)"
        R"(<column name="UP" property="up_id" type="longint" xml-name="-">)"
        R"(<foreign-key key="id" table="NODE"/><index>I_UP</index></column>)"
        R"(<column default="&lt;'&amp;" name="s" size="9" type="string"/>)"
        R"(<column default="0.1" name="f" type="float"/>)"
        R"(<column default="1234567" name="g" type="float"/>)"
        R"(<column default="0.30000000000000004" name="h" type="float"/></table>)"
        R"(<relation cascade="set-null" type="one-to-many"><one class="N" use-list="false"/>)"
        R"(<many class="N" key="UP" order-by="s DESC"/></relation>)"
        R"(<relation cascade="delete" type="one-to-many"><one class="N"/><many class="N"/>)"
        "</relation></schema>\n";
    const ScratchFolder folder;
    folder.write("in.xml", "<!--" + String(10000, ' ') + "-->" + xml);

    Schema schema;
    load_schema(folder.path("in.xml"), schema);
    schema.export_xml(folder.path("out.xml"));
    EXPECT_EQ(folder.read("out.xml"), xml);
}

TEST(ConfigFile, WhatLoadsSavesAsTextThatLoadsEqual)
{
    const String key = "<column name='ID' type='longint'><primary-key/></column>";
    const String masters = "<table name='A' class='A'>" + key + "</table>";
    const String cases[] = {
        // A property or XML name that is the column's name, or the class, but not the derived one.
        "<table name='T' class='T'><column name='ID' type='longint' property='ID'/></table>",
        "<table name='T_X' class='t_x' xml-name='t_x'><column name='A_B' type='float' "
        "xml-name='a_b'/></table>",
        // A key order that differs from the order of the columns.
        in_table("<column name='A' type='longint'/><column name='B' type='longint'>"
                 "<primary-key/></column><column name='A' type='longint'><primary-key/></column>"),
        // A foreign key that cannot be completed, to a table without a surrogate key.
        "<table name='M'><column name='K' type='string'><primary-key/></column></table>" +
            in_table("<column name='MK' type='string'><foreign-key table='M'/></column>"),
        // Relation attributes that are empty, or that mean nothing.
        masters + "<table name='B' class='B'><column name='A_ID' type='longint'><foreign-key "
                  "table='A'/></column></table><relation type='one-to-many'><one class='A' "
                  "property='' use-list='0'/><many class='B' property='' key='' "
                  "order-by=''/></relation><relation type='one-to-many'><one class='A' "
                  "use-list='true'/><many class='B'/></relation>",
    };
    for (const String &xml : cases) {
        SCOPED_TRACE(xml);
        const XmlSchema loaded(xml);
        const String saved = MetaDataConfig(loaded).save_xml();
        Schema again;
        MetaDataConfig(saved).parse(again);
        again.fill_fkeys();
        EXPECT_EQ(dump_schema(again), dump_schema(loaded)) << saved;
    }
}

TEST(ConfigFile, IsCheckedOnlyOnRequest)
{
    const ScratchFolder folder;
    folder.write("dangling.xml", R"(<schema><table name="T">
        <column name="C" type="longint"><foreign-key table="GONE" key="X"/></column>
    </table></schema>)");
    Schema schema;
    EXPECT_NO_THROW(load_schema(folder.path("dangling.xml"), schema, false));
    EXPECT_THROW(load_schema(folder.path("dangling.xml"), schema, true), IntegrityCheckFailed);
}

TEST(ConfigFile, ReportsAFailureToReadOrWrite)
{
    const ScratchFolder folder;
    Schema schema;
    ASSERT_EQ(mkfifo(folder.path("fifo.xml").c_str(), 0600), 0);
    const String just_fits = folder.path("just_fits.xml"), too_large = folder.path("large.xml");
    String schema_text = "<schema>" + in_table("<column name='C' type='integer'/>") + "</schema>\n";
    while (schema_text.size() + 8 <= MAX_CONFIG_SIZE)
        schema_text += "<!---->\n";
    folder.write("just_fits.xml", schema_text.append(MAX_CONFIG_SIZE - schema_text.size(), ' '));
    folder.write("large.xml", "<schema/>");
    std::filesystem::resize_file(too_large, MAX_CONFIG_SIZE + 1);
    std::filesystem::create_symlink(just_fits, folder.path("link.xml"));

    for (const String &path : {folder.path("missing.xml"), folder.path(), String("/dev/zero"),
                               folder.path("fifo.xml"), too_large})
        EXPECT_ERROR(load_schema(path, schema), XMLConfigError, "Can't read file: " + path);
    for (const String &path : {just_fits, folder.path("link.xml")}) {
        Schema read;
        load_schema(path, read);
        EXPECT_EQ(read.tbl_count(), 1u);
    }
    for (const String &path : {folder.path("missing/out.xml"), String("/dev/full")})
        EXPECT_ERROR(schema.export_xml(path), CodeGenError,
                     testing::StartsWith("Can't write to file: " + path + ": "));
}

} // namespace
} // namespace Zq
