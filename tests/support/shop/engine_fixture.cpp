/*
 * Sets up an engine on a database with the tables of a schema, and gives tests short ways to fill
 * and query it. Each way of opening ends in the virtual open() that takes a Schema, so a derived
 * fixture can extend them all by overriding that one. The helpers for statements and queries keep
 * their own SQL out of the log that tests examine.
 */
#include "support/shop/engine_fixture.h"

#include <orm/schema_config.h>

#include <algorithm>

namespace Zq {

const Schema &shop_schema()
{
    // Loaded at the first call and then shared by the tests of the process, hence const for
    // callers.
    static Schema schema;
    if (schema.tbl_count() == 0)
        load_schema(SHOP_SCHEMA_FILE, schema);
    return schema;
}

void EngineFixture::open(const Schema &schema, std::unique_ptr<SqlConnection> conn)
{
    // Only a pointer is kept, so the schema must outlive its use by this fixture.
    schema_ = &schema;
    engine = std::make_unique<Engine>(Engine::READ_WRITE, std::move(conn));
    engine->create_schema(schema);
    engine->commit();
    // Echo and logger are attached after the tables are created and committed, so that DDL does
    // not reach the log.
    engine->set_echo(true);
    engine->set_logger(log.logger());
}

void EngineFixture::open_in_memory(const Schema &schema)
{
    open(schema, std::make_unique<SqlConnection>("sqlite+sqlite://:memory:"));
}

void EngineFixture::open_in_memory(const String &elements)
{
    open(elements, std::make_unique<SqlConnection>("sqlite+sqlite://:memory:"));
}

void EngineFixture::open(const String &elements, std::unique_ptr<SqlConnection> conn)
{
    auto schema = std::make_unique<XmlSchema>(elements);
    open(*schema, std::move(conn));
    // Replaced last: until open() has switched over, the previous engine may still refer to the
    // old schema. The move leaves the Schema object where it is, so schema_ stays valid.
    own_schema_ = std::move(schema);
}

void EngineFixture::run(const String &sql)
{
    engine->exec_proc(sql);
    engine->commit();
    log.clear();
}

void EngineFixture::given(const String &target, const std::vector<String> &value_lists)
{
    // Each row is committed by itself, so earlier rows stay if a later one fails.
    for (const String &values : value_lists)
        run("INSERT INTO " + target + " VALUES (" + values + ")");
}

std::vector<String> EngineFixture::rows(const String &query)
{
    SqlConnection &conn = *engine->get_conn();
    conn.init_logger(nullptr);
    std::vector<String> texts;
    for (const ResultRow &row : engine->select_iter(Expression(query))) {
        String text;
        // Every value brings a leading space, and substr(1) drops the first: 1, ann and a null
        // give " 1 ann NULL", then "1 ann NULL".
        for (const auto &column : row)
            text += ' ' + column.second.nvl("NULL").as_string();
        texts.push_back(text.substr(1));
    }
    conn.init_logger(engine->logger());
    // Sorting lets tests compare rows without an ORDER BY, whatever order the server returns.
    std::sort(texts.begin(), texts.end());
    return texts;
}

std::vector<String> EngineFixture::committed_rows(const String &query)
{
    // Discards uncommitted writes of this engine, so what is still found had been committed.
    engine->rollback();
    return rows(query);
}

} // namespace Zq
