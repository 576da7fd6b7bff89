// Rows that the database's own client wrote, read and written by the library, and rows that the
// library wrote, as the client reads them.

#include <orm/data_object.h>
#include <orm/engine.h>
#include <orm/session.h>

#include "support/database.h"
#include "support/xml_schema.h"

#include <gmock/gmock.h>

namespace Zq {
namespace {

class ClientRows : public DatabaseTest {
protected:
    /// The client's output, after it has run the SQL without an error.
    String client(const String &sql) const
    {
        const CommandResult result = run_client(sql);
        EXPECT_EQ(result.exit_code, 0) << sql << '\n' << result.err;
        return result.out;
    }

    /// A session on tables that are already there.
    void open(const String &elements)
    {
        session.reset();
        schema_ = std::make_unique<XmlSchema>(elements);
        engine_ = std::make_unique<Engine>(Engine::READ_WRITE, connect());
        session = std::make_unique<Session>(*schema_, engine_.get());
    }

    DataObject::Ptr add(const String &table, const std::vector<std::pair<String, Value>> &fields)
    {
        DataObject::Ptr object = DataObject::create_new((*schema_)[table], DataObject::New);
        for (const auto &[name, value] : fields)
            object->set(name, value);
        session->save(object);
        return object;
    }

private:
    std::unique_ptr<XmlSchema> schema_;
    std::unique_ptr<Engine> engine_;

protected:
    std::unique_ptr<Session> session;
};

/// What SQLite's own forms and functions mean to the library, through either driver.
class SQLiteClientRows : public ClientRows {};
INSTANTIATE_TEST_SUITE_P(Databases, SQLiteClientRows, only_databases({"sqlite", "sqlite_odbc"}),
                         database_name);

TEST_P(SQLiteClientRows, APlainIntegerKeyIsGeneratedAsTheRowId)
{
    client("CREATE TABLE ITEM (ID INTEGER PRIMARY KEY, NAME VARCHAR(20));"
           "INSERT INTO ITEM VALUES (5, 'shell');");
    open(R"(<table name="ITEM" autoinc="true">
                <column name="ID" type="longint"><primary-key/></column>
                <column name="NAME" type="string" size="20"/>
            </table>)");
    const DataObject::Ptr first = add("ITEM", {{"NAME", "first"}});
    const DataObject::Ptr second = add("ITEM", {{"NAME", "second"}});
    session->commit();

    EXPECT_EQ(first->get("ID").as_longint(), 6);
    EXPECT_EQ(second->get("ID").as_longint(), 7);
    EXPECT_EQ(client("SELECT ID, NAME FROM ITEM ORDER BY ID;"), "5\tshell\n6\tfirst\n7\tsecond\n");
}

} // namespace
} // namespace Zq
