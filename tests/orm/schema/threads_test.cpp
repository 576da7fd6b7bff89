// A checked schema is only read, so threads may share it without locks.

#include "support/xml_schema.h"

#include <orm/ddl_generator.h>
#include <orm/filters.h>
#include <orm/sql_dialect.h>

#include <gtest/gtest.h>

#include <future>
#include <sstream>

namespace Zq {
namespace {

constexpr int THREADS = 8;

const String elements = R"(
    <table name="M" class="M">
        <column name="A" type="integer"><primary-key/></column>
        <column name="B" type="string"><primary-key/></column>
    </table>
    <table name="S" class="S" sequence="IDS">
        <column name="ID" type="longint"><primary-key/></column>
        <column name="UP" type="longint"><foreign-key table="S"/><index>I_UP</index></column>
        <column name="MB" type="string"><foreign-key table="M" key="B"/></column>
        <column name="MA" type="integer"><foreign-key table="M" key="A"/></column>
    </table>
    <relation type="one-to-many"><one class="M"/><many class="S"/></relation>)";

/// Everything that reads the whole schema, in one text.
String everything_read(const Schema &schema)
{
    String text = MetaDataConfig(schema).save_xml();
    for (const String &dialect : list_sql_dialects()) {
        std::ostringstream ddl;
        SqlSchemaGenerator(schema, sql_dialect(dialect)).generate(ddl);
        text += ddl.str();
    }
    const Expression joined = schema.join_expr({"S", "M"});
    return text + make_select(schema, joined, schema["s"]["ID"] == 1).get_sql();
}

TEST(SharedSchema, ReadsTheSameInEveryThread)
{
    const auto checked = [] {
        auto schema = std::make_unique<XmlSchema>(elements);
        schema->check_cycles();
        return schema;
    };
    const String expected = everything_read(*checked());

    const auto shared = checked();
    std::vector<std::future<String>> threads;
    for (int i = 0; i < THREADS; ++i)
        threads.push_back(std::async(std::launch::async, [&] { return everything_read(*shared); }));
    for (auto &thread : threads)
        EXPECT_EQ(thread.get(), expected);
}

} // namespace
} // namespace Zq
