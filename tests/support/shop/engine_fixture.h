#pragma once

#include <orm/engine.h>

#include <gmock/gmock.h>

#include "support/database.h"
#include "support/sql_log.h"
#include "support/xml_schema.h"

namespace Zq {

/// The schema of shop.xml.
const Schema &shop_schema();

/// An engine that logs its SQL, on a database that has the schema's tables and enforces their
/// foreign keys. Use it, or a fixture derived from it, through InMemory or OnEachDatabase.
class EngineFixture {
public:
    virtual ~EngineFixture() = default;

protected:
    virtual const Schema &default_schema() { return shop_schema(); }
    virtual void open(const Schema &schema, std::unique_ptr<SqlConnection> conn);
    void open_in_memory(const Schema &schema);
    /// Starts afresh with a schema of the test's own: see XmlSchema.
    void open_in_memory(const String &elements);
    /// The same on `conn`, whose database may hold the tables of another schema as well.
    void open(const String &elements, std::unique_ptr<SqlConnection> conn);

    const Schema &schema() const { return *schema_; }
    const Table &table(const String &name) const { return schema_->table(name); }

    /// Runs and commits a statement, then empties the log.
    void run(const String &sql);
    /// Inserts rows, each given as a list of literals, into "TABLE" or "TABLE (COLUMN, ...)".
    void given(const String &target, const std::vector<String> &value_lists);

    /// The rows of a query as sorted texts such as "1 ann NULL". The query is not logged.
    std::vector<String> rows(const String &query);
    /// The same after a rollback.
    std::vector<String> committed_rows(const String &query);

    SqlLog log;
    std::unique_ptr<Engine> engine;

private:
    std::unique_ptr<XmlSchema> own_schema_;
    const Schema *schema_ = nullptr;
};

/// For behaviour that does not depend on the database.
template <class Fixture>
class InMemory : public testing::Test, protected Fixture {
protected:
    void SetUp() override { this->open_in_memory(this->default_schema()); }
};

template <class Fixture>
class OnEachDatabase : public DatabaseTest, protected Fixture {
protected:
    void SetUp() override { this->open(this->default_schema(), connect()); }
};

} // namespace Zq
