// Rows that the database's own client wrote, read and written by the library, and rows that the
// library wrote, as the client reads them.

#include <orm/data_object.h>
#include <orm/engine.h>
#include <orm/filters.h>
#include <orm/orm_errors.h>
#include <orm/session.h>

#include "support/database.h"
#include "support/xml_schema.h"
#include "util/scoped_env.h"

#include <gmock/gmock.h>

namespace Zq {
namespace {

using testing::AnyOf;
using testing::ElementsAre;

// Exchanges rows with the database's own client in both directions: client() runs SQL text in the
// client and returns its output, while open(), query() and add() work through a Session on the
// same database. open() comes before query() and add(), since both use the schema and the session
// that it builds. Tables come either from the client's SQL or from create_schema() after open().
// Whatever the library has written is committed before the client is asked for it. The derived
// suites add nothing to the fixture and differ in the databases on which they run.
class ClientRows : public DatabaseTest {
protected:
    /// The client's output, after it has run the SQL without an error.
    String client(const String &sql) const
    {
        const CommandResult result = run_client(sql);
        // EXPECT rather than ASSERT, because the fatal form works only in a function that returns
        // void. After an error the output is still returned and the test goes on.
        EXPECT_EQ(result.exit_code, 0) << sql << '\n' << result.err;
        return result.out;
    }

    /// A session on tables that are already there.
    void open(const String &elements)
    {
        // The old session goes first, since it was built on the schema and the engine that the
        // next lines replace and destroy.
        session.reset();
        schema_ = std::make_unique<XmlSchema>(elements);
        engine_ = std::make_unique<Engine>(Engine::READ_WRITE, connect());
        session = std::make_unique<Session>(*schema_, engine_.get());
    }

    /// The objects of a table's rows that match, by their first column.
    ObjectList query(const String &table, const Expression &where = Expression())
    {
        ObjectList objects;
        // Sorting by the first column gives the rows a fixed order, on which the tests rely when
        // they take at(0) or compare lists of ids.
        session->load_collection(objects, Expression(table), where,
                                 Expression((*schema_)[table].column(0).name()));
        return objects;
    }

    // Saves without a commit, so that a test can put several rows into one transaction. A value
    // that set() refuses throws before save(), so such an object never reaches the session.
    DataObject::Ptr add(const String &table, const std::vector<std::pair<String, Value>> &fields)
    {
        DataObject::Ptr object = DataObject::create_new((*schema_)[table], DataObject::New);
        for (const auto &[name, value] : fields)
            object->set(name, value);
        session->save(object);
        return object;
    }

private:
    // Members are destroyed in reverse order of declaration, so the schema and the engine have to
    // stand before the session that uses them.
    std::unique_ptr<XmlSchema> schema_;
    std::unique_ptr<Engine> engine_;

protected:
    std::unique_ptr<Session> session;
};

/// What SQLite's own forms and functions mean to the library, through either driver.
class SQLiteClientRows : public ClientRows {};
INSTANTIATE_TEST_SUITE_P(Databases, SQLiteClientRows, only_databases({"sqlite", "sqlite_odbc"}),
                         database_name);

// A key left to SQLite is the largest one in the table plus one: after row 5 come 6 and 7. The log
// starts at 100 so that its ids cannot be mistaken for those of ITEM: were the trigger's id taken
// for the row's, the first object would get 101 instead of 6.
TEST_P(SQLiteClientRows, APlainIntegerKeyIsGeneratedAsTheRowId)
{
    // The trigger's insert elsewhere does not become the new row's id.
    client("CREATE TABLE ITEM (ID INTEGER PRIMARY KEY, NAME VARCHAR(20));"
           "INSERT INTO ITEM VALUES (5, 'shell');"
           "CREATE TABLE LOG (ID INTEGER PRIMARY KEY AUTOINCREMENT, ITEM_ID INTEGER);"
           "INSERT INTO LOG VALUES (100, 5);"
           "CREATE TRIGGER LOG_ITEM AFTER INSERT ON ITEM "
           "BEGIN INSERT INTO LOG (ITEM_ID) VALUES (NEW.ID); END;");
    open(R"(<table name="ITEM" autoinc="true">
                <column name="ID" type="longint"><primary-key/></column>
                <column name="NAME" type="string" size="20"/>
            </table>)");
    // Neither object is given an ID, so the ones read below come from the insert.
    const DataObject::Ptr first = add("ITEM", {{"NAME", "first"}});
    const DataObject::Ptr second = add("ITEM", {{"NAME", "second"}});
    session->commit();

    EXPECT_EQ(first->get("ID").as_longint(), 6);
    EXPECT_EQ(second->get("ID").as_longint(), 7);
    EXPECT_EQ(client("SELECT ID, NAME FROM ITEM ORDER BY ID;"), "5\tshell\n6\tfirst\n7\tsecond\n");
    EXPECT_EQ(client("SELECT ID, ITEM_ID FROM LOG ORDER BY ID;"), "100\t5\n101\t6\n102\t7\n");
}

// The SQLite tests create this table through the client with `create_events`; the test for every
// database lets create_schema() do it. The columns have to agree in both.
const String events = R"(
    <table name="EVENTS">
        <column name="ID" type="longint"><primary-key/></column>
        <column name="NAME" type="string" size="20"/>
        <column name="MADE" type="datetime"/>
        <column name="SEEN" type="datetime"/>
    </table>)";

// SQLite gives a TIMESTAMP column numeric affinity: a date-time text is stored just as it is
// written, and an integer stays an integer.
const String create_events = "CREATE TABLE EVENTS (ID INTEGER PRIMARY KEY, NAME VARCHAR(20), MADE "
                             "TIMESTAMP, SEEN TIMESTAMP);";

std::vector<LongInt> ids(const ObjectList &objects)
{
    std::vector<LongInt> found;
    for (const DataObject::Ptr &object : objects)
        found.push_back(object->get("ID").as_longint());
    return found;
}

TEST_P(SQLiteClientRows, DateTimesCompareWithThoseThatSQLiteWrites)
{
    // Row 2 lies one second before the bound of the test and row 3 a quarter of a second after it.
    // SQLite compares texts byte by byte, and a space sorts before 'T', so a bound written as
    // '2024-01-01T00:00:00' would lie above all the rows here.
    client(create_events + "INSERT INTO EVENTS (ID, MADE) VALUES "
                           "(1, '2024-01-01 00:00:00'), (2, '2023-12-31 23:59:59'), "
                           "(3, '2024-01-01 00:00:00.250'), (4, datetime('2024-01-01 12:00'));");
    open(events);
    const Expression made("MADE");
    EXPECT_THAT(ids(query("EVENTS", made >= Value(dt_make(2024, 1, 1)))), ElementsAre(1, 3, 4));
    // Row 3 shares the second but not the milliseconds, so it must not match.
    EXPECT_THAT(ids(query("EVENTS", made == Value(dt_make(2024, 1, 1)))), ElementsAre(1));
    EXPECT_THAT(ids(query("EVENTS", made == Value(dt_make(2024, 1, 1, 0, 0, 0, 250)))),
                ElementsAre(3));
    EXPECT_THAT(ids(query("EVENTS", made == Value(dt_make(2024, 1, 1, 12, 0, 0)))), ElementsAre(4));
}

TEST_P(SQLiteClientRows, DateTimesAreWrittenInSQLitesOwnForm)
{
    client(create_events);
    open(events);
    add("EVENTS", {{"ID", 1}, {"MADE", dt_make(1962, 5, 6, 7, 8, 9)}});
    add("EVENTS", {{"ID", 2}, {"MADE", dt_make(2099, 12, 31, 23, 59, 59, 7)}});
    session->commit();
    // The first row equals the bound, so it is found only if its text does not sort below what
    // datetime() gives. A whole second is written without a fraction, and 7 milliseconds keep
    // their leading zeros as .007.
    EXPECT_EQ(client("SELECT MADE FROM EVENTS WHERE MADE >= datetime('1962-05-06 07:08:09') "
                     "ORDER BY ID;"),
              "1962-05-06 07:08:09\n2099-12-31 23:59:59.007\n");
}

TEST_P(SQLiteClientRows, EveryFormOfADateTimeReadsAsTheSameTime)
{
    client(create_events +
           "INSERT INTO EVENTS (ID, MADE) VALUES "
           "(1, '2024-01-02T03:04:05'), (2, '2024-01-02 03:04:05'), "
           "(3, '2024-01-02 03:04:05.000'), (4, '2024-01-02T03:04:05.000'), "
           "(5, datetime('2024-01-02 03:04:05')), (6, '2024-01-02 03:04:05.250'), "
           "(7, '2024-01-02T03:04:05.250'), (8, '2024-01-02'), (9, date('2024-01-02')), "
           "(10, '2024-01-02 03:04:05.25'), (11, '2024-01-02T03:04:05.250000'), "
           "(12, '2024-01-02 03:04');");
    open(events);
    const DateTime whole = dt_make(2024, 1, 2, 3, 4, 5),
                   with_millisec = dt_make(2024, 1, 2, 3, 4, 5, 250), day = dt_make(2024, 1, 2);
    // One entry per ID, in the order in which query() sorts. The digits after the point are a
    // fraction, so the .25 of row 10 means 250 milliseconds, not 25. A date alone is midnight, and
    // missing seconds are zero.
    const std::vector<DateTime> expected{
        whole,         whole, whole, whole,         whole,         with_millisec,
        with_millisec, day,   day,   with_millisec, with_millisec, dt_make(2024, 1, 2, 3, 4)};
    const ObjectList objects = query("EVENTS");
    // Fatal, because the loop indexes `expected` by the position of each object.
    ASSERT_EQ(objects.size(), expected.size());
    for (size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(objects[i]->get("MADE").as_date_time(), expected[i]) << "row " << i + 1;
}

TEST_P(SQLiteClientRows, ADateTimeThatIsNoneIsRefusedAndNeverTakenForNull)
{
    // SQLite keeps any value in any column: here seconds since the epoch, and texts that are no
    // date-time or one that SQLite's ODBC driver reads in its own way.
    const ScopedEnv utc("TZ", "UTC");
    client(create_events + "INSERT INTO EVENTS (ID, MADE) VALUES "
                           "(1, 1704164645), (2, '2024-01-02 3:04:05'), (3, ''), (4, 'soon'), "
                           "(5, '2024-13-02 03:04:05'), (6, '24-01-02'), (7, NULL);");
    open(events);
    // The stored integer counts from the epoch in UTC; with TZ set to UTC the expected time is the
    // same on every machine.
    EXPECT_EQ(query("EVENTS", Expression("ID") == Value(1)).at(0)->get("MADE"),
              Value(dt_make(2024, 1, 2, 3, 4, 5)));
    // Each row is queried alone, because the load throws at a bad value and one query for all
    // would show a single refusal. The empty text of row 3 is refused too; only the real NULL of
    // row 7 reads as null.
    for (int id = 2; id <= 6; ++id)
        EXPECT_THROW(query("EVENTS", Expression("ID") == Value(id)), ValueBadCast) << "row " << id;
    EXPECT_TRUE(query("EVENTS", Expression("ID") == Value(7)).at(0)->get("MADE").is_null());
}

TEST_P(SQLiteClientRows, AnUpdateLeavesTheDateTimesThatItDidNotChangeAsTheyWere)
{
    // One date-time has a fraction and the other has none, so an update that wrote both back in
    // one fixed form would alter the text of at least one.
    client(create_events + "INSERT INTO EVENTS VALUES "
                           "(1, 'shell', '2024-01-01 00:00:00', '2024-01-01 10:00:00.250');");
    open(events);
    // The temporary list is gone after this statement; the commit finds the changed object through
    // the session.
    query("EVENTS").at(0)->set("NAME", "library");
    session->commit();
    EXPECT_EQ(client("SELECT NAME, MADE, SEEN FROM EVENTS;"),
              "library\t2024-01-01 00:00:00\t2024-01-01 10:00:00.250\n");
}

TEST_P(SQLiteClientRows, TheCurrentTimeByDefaultIsLocalTime)
{
    // Nine hours from UTC, so that a default in UTC would be far off.
    const ScopedEnv tokyo("TZ", "Asia/Tokyo");
    const String stamps = R"(
        <table name="STAMPS">
            <column name="ID" type="longint"><primary-key/></column>
            <column name="MADE" type="datetime" default="sysdate"><read-only/></column>
        </table>)";
    open(stamps);
    session->create_schema();
    session->commit();
    client("INSERT INTO STAMPS (ID) VALUES (1);");
    // Neither row is given a MADE: the client's row takes the default of the table that
    // create_schema() made, and this one has to end up with the same kind of time.
    add("STAMPS", {{"ID", 2}});
    session->commit();

    // Tokyo is ahead of UTC, so a default in UTC would be nine hours old and fall below this
    // bound.
    const Expression made_since_a_minute_ago =
        Expression("MADE") >= Value(dt_add_seconds(now(), -60));
    EXPECT_THAT(ids(query("STAMPS", made_since_a_minute_ago)), ElementsAre(1, 2));
    // The lower bound alone would accept a stamp in the future; one second is left as slack.
    for (const DataObject::Ptr &stamp : query("STAMPS"))
        EXPECT_LE(stamp->get("MADE").as_date_time(), dt_add_seconds(now(), 1));
}

/// Rows of every database's client in the library's own tables.
class AnyClientRows : public ClientRows {};
INSTANTIATE_TEST_SUITE_P(Databases, AnyClientRows, all_databases(), database_name);

TEST_P(AnyClientRows, APageOfAJoinHoldsTheObjectsOfTheWholeJoin)
{
    // Each key is named like the key that it references, as in most databases.
    open(R"(<table name="CLIENT">
                <column name="CLIENT_ID" type="integer"><primary-key/></column>
                <column name="NAME" type="string" size="10"/>
            </table>
            <table name="PURCHASE">
                <column name="PURCHASE_ID" type="integer"><primary-key/></column>
                <column name="CLIENT_ID" type="integer"><foreign-key table="CLIENT"/></column>
                <column name="NAME" type="string" size="10"/>
            </table>)");
    session->create_schema();
    session->commit();
    client("INSERT INTO CLIENT VALUES (1, 'ann');"
           "INSERT INTO CLIENT VALUES (2, 'bob');"
           "INSERT INTO PURCHASE VALUES (10, 2, 'tea');"
           "INSERT INTO PURCHASE VALUES (11, 1, 'jam');"
           "INSERT INTO PURCHASE VALUES (12, 2, 'oats');"
           "INSERT INTO PURCHASE VALUES (13, 1, 'figs');");
    // CLIENT_ID and NAME occur in both tables, so a select that is cut into pages has to keep
    // columns of the same name apart.
    const Expression join = JoinExpr(Expression("CLIENT"), Expression("PURCHASE"),
                                     Expression("CLIENT.CLIENT_ID = PURCHASE.CLIENT_ID"));
    // Each row holds one object per table, in the order of the table names passed to
    // load_collection(): row[0] is the client and row[1] the purchase.
    const auto page = [&](int limit, int offset) {
        std::vector<String> rows;
        for (const ObjectList &row : session->load_collection(
                 {"CLIENT", "PURCHASE"},
                 make_select(session->schema(), join, Expression(), Expression("PURCHASE.NAME"),
                             false, limit, offset)))
            rows.push_back(row[0]->get("NAME").as_string() + ' ' + row[1]->get("NAME").as_string());
        return StrUtils::join_str(", ", rows);
    };
    // Sorted by purchase, the names are figs, jam, oats, tea. A limit and offset of 0 give the
    // whole join; (2, 1) skips figs and takes two; (5, 3) asks for more than is left and gets the
    // last row.
    EXPECT_EQ(page(0, 0), "ann figs, ann jam, bob oats, bob tea");
    EXPECT_EQ(page(2, 1), "ann jam, bob oats");
    EXPECT_EQ(page(5, 3), "bob tea");
}

TEST_P(AnyClientRows, ADateBeforeTheYearsOfADateTimeIsRefusedAsAValue)
{
    open(events);
    session->create_schema();
    session->commit();
    // Row 1 is the last second before the range that can be read, and row 3 is the first moment
    // within it.
    client("INSERT INTO EVENTS (ID, MADE) VALUES (1, '1399-12-31 23:59:59');"
           "INSERT INTO EVENTS (ID, MADE) VALUES (2, '1000-01-01 00:00:00');"
           "INSERT INTO EVENTS (ID, MADE) VALUES (3, '1400-01-01 00:00:00');");
    for (int id = 1; id <= 2; ++id)
        EXPECT_THROW(query("EVENTS", Expression("ID") == Value(id)), ValueBadCast) << "row " << id;
    EXPECT_EQ(query("EVENTS", Expression("ID") == Value(3)).at(0)->get("MADE"),
              Value(dt_make(1400, 1, 1)));
}

// Takes a text rather than a char, since one character may be several bytes in UTF-8. Zero or
// fewer times give an empty text.
String repeated(const String &text, int times)
{
    String result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

TEST_P(AnyClientRows, ASizeCountsCharactersAsTheDatabaseDoes)
{
    const String names = R"(
        <table name="NAMES">
            <column name="ID" type="longint"><primary-key/></column>
            <column name="NAME" type="string" size="40"/>
        </table>)";
    open(names);
    session->create_schema();
    session->commit();
    // `longest` is 40 characters but 80 bytes, so a size counted in bytes would refuse it.
    // `too_long` is one character more.
    const String longest = repeated("é", 40), too_long = longest + "é";
    client("INSERT INTO NAMES VALUES (1, '" + longest + "');");
    // The client may report an error here, which client() would turn into a failure of the test;
    // hence the plain run_client(), whose result is ignored.
    if (!has_quirk(loose_column_types)) {
        // Out of strict mode, MariaDB keeps what fits.
        run_client("INSERT INTO NAMES VALUES (9, '" + too_long + "');");
        // Empty output means that the database refused the row, and 40 characters that it cut the
        // text. The row is deleted so that it does not show up in the final list.
        EXPECT_THAT(client("SELECT NAME FROM NAMES WHERE ID = 9; DELETE FROM NAMES WHERE ID = 9;"),
                    AnyOf("", longest + '\n'));
    }

    EXPECT_EQ(query("NAMES").at(0)->get("NAME"), longest);
    add("NAMES", {{"ID", 2}, {"NAME", longest}});
    // Also 40 characters, though 140 bytes in UTF-8 and 60 units in UTF-16, so only a count of
    // whole characters lets it pass.
    add("NAMES", {{"ID", 3}, {"NAME", repeated("😀", 20) + repeated("世", 20)}});
    EXPECT_THROW(add("NAMES", {{"ID", 4}, {"NAME", too_long}}), StringTooLong);
    session->commit();
    EXPECT_EQ(client("SELECT NAME FROM NAMES ORDER BY ID;"),
              longest + '\n' + longest + '\n' + repeated("😀", 20) + repeated("世", 20) + '\n');
}

/// MariaDB's rows in the library's own tables.
class MysqlClientRows : public ClientRows {};
INSTANTIATE_TEST_SUITE_P(Databases, MysqlClientRows, only_databases({"mysql"}), database_name);

TEST_P(MysqlClientRows, EveryDateDecimalCharacterAndKeyIsKept)
{
    // CODE is the primary key, so 'abc' and 'ABC' can both be inserted only if the table that
    // create_schema() makes tells upper from lower case.
    open(R"(<table name="ITEM">
                <column name="CODE" type="string" size="10"><primary-key/></column>
                <column name="PRICE" type="decimal"/>
                <column name="BORN" type="datetime"/>
                <column name="MADE" type="datetime" default="sysdate"/>
            </table>)");
    session->create_schema();
    session->commit();
    client("INSERT INTO ITEM (CODE, PRICE, BORN) VALUES "
           "('abc', 0.1234567, '1962-03-04 05:06:07.089'), "
           "('ABC', 12345678901.5, '2100-01-01 00:00:00.999'), "
           "('\xF0\x9F\x8D\x90', -999999999999999999, NULL), "
           "('x', 0.000000000000000001, NULL);");
    // In the byte order of CODE: capitals, small letters, then the four-byte character. Decimal(1,
    // 18) is 1 shifted by 18 decimal places, the smallest price inserted.
    const std::vector<std::tuple<String, Decimal, Value>> expected = {
        {"ABC", Decimal("12345678901.5"), dt_make(2100, 1, 1, 0, 0, 0, 999)},
        {"abc", Decimal("0.1234567"), dt_make(1962, 3, 4, 5, 6, 7, 89)},
        {"x", Decimal(1, 18), Value()},
        {"\xF0\x9F\x8D\x90", -Decimal(999'999'999'999'999'999LL), Value()},
    };
    std::vector<std::tuple<String, Decimal, Value>> read;
    for (const ObjectList &row :
         session->load_collection(Expression("ITEM"), Expression(), Expression("CODE"))) {
        read.emplace_back(row[0]->get("CODE").as_string(), row[0]->get("PRICE").as_decimal(),
                          row[0]->get("BORN"));
        // The insert names no MADE, so the value is the column's default. The absolute value
        // allows for a difference either way.
        const auto age = now() - row[0]->get("MADE").as_date_time();
        EXPECT_LT(std::abs(age.total_seconds()), 60) << "the default is the local time";
    }
    EXPECT_EQ(read, expected);
    ObjectList upper;
    // A comparison that ignored case would find 'abc' as well.
    session->load_collection(upper, Expression("ITEM"), Expression("CODE") == "ABC");
    ASSERT_EQ(upper.size(), 1u);
    EXPECT_EQ(upper[0]->get("CODE").as_string(), "ABC");

    add("ITEM",
        {{"CODE", "Abc"}, {"PRICE", -Decimal(1, 18)}, {"BORN", dt_make(1901, 1, 1, 0, 0, 0, 1)}});
    session->commit();
    // A third spelling of the same letters: the client must find just this row, with all 18
    // decimals and the single millisecond kept.
    EXPECT_EQ(client("SELECT CODE, PRICE, BORN FROM ITEM WHERE CODE = 'Abc';"),
              "Abc\t-0.000000000000000001\t1901-01-01 00:00:00.001\n");
}

} // namespace
} // namespace Zq
