// Statements, rows and transactions, the same on every database.

#include "orm/sql_driver/queries.h"
#include "support/database.h"
#include "support/expect_error.h"

#include <map>
#include <optional>

namespace Zq {
namespace {

using testing::_;
using testing::AllOf;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Property;
using testing::Throws;

class Statements : public DatabaseTest {
protected:
    // The default initializer of conn has already run when this body starts, so the table is
    // created over an open connection, and each test starts with the numbers 1 to 5.
    Statements() { create_numbers(*conn, 5); }

    // Returns 0 when there is no row. That cannot be mistaken for one of the initial numbers,
    // which start at 1.
    int next_number()
    {
        const auto row = conn->fetch_row();
        return row ? row->front().second.as_integer() : 0;
    }

    // Reads through a second connection, which sees only what the first has committed.
    Texts committed_above_five() { return texts(*connect(), "SELECT N FROM NUMBERS WHERE N > 5"); }

    std::unique_ptr<SqlConnection> conn = connect();
};

TEST_P(Statements, FetchingSomeRowsLosesNone)
{
    conn->prepare(all_numbers);
    conn->exec();
    // Zero rows means an empty result, not a null one, and uses up nothing. The next call takes 1
    // and 2, next_number() gets 3, and -1 takes all that is left, 4 and 5. Reading past the end
    // may be repeated.
    EXPECT_THAT(*conn->fetch_rows(0), IsEmpty());
    EXPECT_EQ(conn->fetch_rows(2)->size(), 2u);
    EXPECT_EQ(next_number(), 3);
    EXPECT_EQ(conn->fetch_rows(-1)->size(), 2u);
    EXPECT_EQ(next_number(), 0);
    EXPECT_EQ(next_number(), 0);
}

TEST_P(Statements, AQueryRunsAgainBeforeItsRowsAreRead)
{
    conn->prepare("SELECT N FROM NUMBERS WHERE N >= ? ORDER BY N");
    for (const int least : {2, 4, 1}) {
        // Each round leaves rows unread, so executing again must drop them. After 2 the next row
        // would be 3, but the round for 4 has to start at 4.
        conn->exec({least});
        EXPECT_EQ(next_number(), least);
    }
}

TEST_P(Statements, TwoCursorsReadTheSameQueryIndependently)
{
    conn->prepare(all_numbers);
    conn->exec();
    for (int n = 1; n <= 5; ++n) {
        // Runs the query to its end while the connection's own cursor stands in the middle of the
        // same rows. That cursor must still deliver n next.
        EXPECT_EQ(texts(*conn, all_numbers).size(), 5u);
        EXPECT_EQ(next_number(), n);
    }
}

TEST_P(Statements, WhatIsNoQueryHasNoRows)
{
    EXPECT_FALSE(conn->new_cursor()->fetch_row());
    conn->prepare(all_numbers);
    // A statement that is prepared but not executed has no rows, and fetching from it is no error.
    EXPECT_EQ(next_number(), 0);
    EXPECT_THAT(texts(*conn, "INSERT INTO NUMBERS VALUES (6)"), IsEmpty());
    EXPECT_THAT(texts(*conn, "UPDATE NUMBERS SET N = 0 WHERE N = ?", {99}), IsEmpty());
    conn->exec_direct("DELETE FROM NUMBERS WHERE N = 99");
    EXPECT_FALSE(conn->bad());

    EXPECT_ERROR(conn->new_cursor()->exec(), DBError, "No statement is prepared");
}

TEST_P(Statements, ARowTakesTheShapeOfEachQueryFetchedIntoIt)
{
    // Starts with more columns than the query has, so leftovers would show. The fetch must shrink
    // the row to two columns, replace names and values, and put the names in upper case.
    ResultRow row(3, {"STALE", "stale"});
    conn->prepare("SELECT NULL AS MixedCase, n FROM NUMBERS WHERE N = 2");
    ASSERT_TRUE(conn->exec().fetch_into(row));
    EXPECT_EQ(row, (ResultRow{{"MIXEDCASE", Value()}, {"N", 2}}));
}

TEST_P(Statements, OnlyCommittedWorkIsKept)
{
    change(*conn, "INSERT INTO NUMBERS VALUES (6)");
    EXPECT_TRUE(conn->activity());
    EXPECT_THAT(committed_above_five(), IsEmpty());
    conn->rollback();
    change(*conn, "INSERT INTO NUMBERS VALUES (7)");
    conn->commit();
    EXPECT_FALSE(conn->activity());
    change(*conn, "INSERT INTO NUMBERS VALUES (8)");
    // Destroying the connection abandons the open insert of 8. With 6 rolled back and 7 committed,
    // only 7 is left for the other connection to see.
    conn.reset();
    EXPECT_THAT(committed_above_five(), ElementsAre("7"));
}

TEST_P(Statements, AnErrorMarksTheConnectionBadAndARollbackKeepsItUsable)
{
    for (const char *sql : {"SELEKT", "SELECT * FROM MISSING", "INSERT INTO NUMBERS VALUES (1)"}) {
        // A rollback does not clear the bad mark, so each statement needs a fresh connection for
        // the check of bad() to mean anything.
        conn = connect();
        EXPECT_THROW(change(*conn, sql), DBError) << sql;
        EXPECT_TRUE(conn->bad());
        // PostgreSQL refuses all further statements in a failed transaction until it is rolled
        // back, so without this the count at the end would fail there.
        conn->rollback();
        EXPECT_THROW(conn->exec_direct(sql), DBError) << sql;
        conn->rollback();
        EXPECT_EQ(texts(*conn, all_numbers).size(), 5u);
    }
}

TEST_P(Statements, AMissingValueIsNeverTakenFromAnEarlierExecution)
{
    conn->prepare("SELECT N FROM NUMBERS WHERE N = ? OR N = ?");
    conn->exec({1, 2});
    try {
        // Gives one value for two markers. Were the 2 of the earlier execution kept for the second
        // marker, row 2 would match. With NULL there, the comparison is never true and no row
        // comes back.
        conn->exec({99});
    } catch (const DBError &) {
        // ODBC refuses the execution; SQLite takes NULL.
    }
    EXPECT_EQ(next_number(), 0);
}

TEST_P(Statements, ForeignKeysAreEnforced)
{
    conn->exec_direct("CREATE TABLE T (N INTEGER, FOREIGN KEY (N) REFERENCES NUMBERS (N))");
    change(*conn, "INSERT INTO T VALUES (5)");
    // SQLite normally ignores foreign keys unless a connection turns them on, so this insert fails
    // there only if connecting has done so.
    EXPECT_THROW(change(*conn, "INSERT INTO T VALUES (6)"), DBError);
}

TEST_P(Statements, AnErrorGivesTheCodesOfTheDatabase)
{
    struct Codes {
        String sqlstate;
        // Empty where the code is not compared.
        std::optional<long> native_code;
    };
    // PostgreSQL's driver numbers the errors its own way.
    const std::map<String, Codes> duplicate_key = {{"sqlite", {"", 19}},
                                                   {"sqlite_odbc", {"HY000", 19}},
                                                   {"postgres", {"23505", std::nullopt}},
                                                   {"mysql", {"23000", 1062}},
                                                   {"oracle", {"23000", 1062}}};
    // Throws for a database without an entry, so a database added to the suite needs its codes in
    // the map.
    const Codes &expected = duplicate_key.at(database().name);
    // Without an expected code the wildcard accepts whatever the error holds, even no code at all.
    const auto native_code = expected.native_code ? testing::Eq(expected.native_code)
                                                  : testing::Matcher<std::optional<long>>(_);
    EXPECT_THAT([&] { change(*conn, "INSERT INTO NUMBERS VALUES (1)"); },
                Throws<DBError>(AllOf(Property(&DBError::sqlstate, expected.sqlstate),
                                      Property(&DBError::native_code, native_code))));
}

INSTANTIATE_TEST_SUITE_P(Databases, Statements, all_databases(), database_name);

using SQLiteLocks = DatabaseTest;
INSTANTIATE_TEST_SUITE_P(Databases, SQLiteLocks, only_databases({"sqlite", "sqlite_odbc"}),
                         database_name);

TEST_P(SQLiteLocks, AreWaitedForFiveSecondsOrAsLongAsTheSourceSays)
{
    // A null pointer leaves the option out of the source, which yields the default of 5000
    // milliseconds. Each call opens its own connection and asks SQLite itself which timeout is in
    // force.
    const auto wait_with = [&](const char *busy_timeout) {
        SqlSource source(url());
        if (busy_timeout)
            source.set("busy_timeout", busy_timeout);
        SqlConnection conn(source);
        return texts(conn, "PRAGMA busy_timeout");
    };
    EXPECT_THAT(wait_with(nullptr), ElementsAre("5000"));
    EXPECT_THAT(wait_with("250"), ElementsAre("250"));
    EXPECT_THAT(wait_with("0"), ElementsAre("0"));
    // Signs, fractions, units and numbers too large for a 32-bit int are refused with an error
    // instead of being cut to something usable, such as 5 for "5s".
    for (const char *bad : {"", "x", "-1", "1.5", "5s", "99999999999"})
        EXPECT_ERROR(wait_with(bad), ValueError, "url parse error: option busy_timeout") << bad;
}

} // namespace
} // namespace Zq
