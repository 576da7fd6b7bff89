/*
 * Runs the SQLite driver against a real database file and checks what reaches SQLite and what
 * comes back. The fixture opens the handle itself and lends it to a connection, so a test can ask
 * SQLite directly about compiled statements and open transactions. A second connection, opened by
 * URL on the same file, plays the part of another user who holds locks or changes the schema. The
 * conversion tests fetch the same rows twice, plainly and for a type, and compare the results cell
 * by cell. The StatementReuse tests count compiled statements and their runs to check when a
 * statement is shared, kept or dropped.
 */
#include "orm/sql_driver/queries.h"
#include "support/expect_error.h"
#include "support/scratch_folder.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>

namespace Zq {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

/// A connection on a handle that the test can look into.
class SQLiteDriverTest : public testing::Test {
protected:
    SQLiteDriverTest()
    {
        sqlite3_open(folder.path("test.db").c_str(), &db);
        conn = std::make_unique<SqlConnection>("SQLITE", "SQLITE", db);
        conn->exec_direct("PRAGMA synchronous = OFF");
        create_numbers(*conn, 3);
    }

    // The connection has to go first, since the handle belongs to the fixture and the connection
    // may still have statements on it. sqlite3_close returns SQLITE_BUSY while an unfinalized
    // statement remains, which makes each test a check for leaked statements too.
    ~SQLiteDriverTest() override
    {
        conn.reset();
        EXPECT_EQ(sqlite3_close(db), SQLITE_OK) << "A statement was left on the handle.";
    }

    SqlConnection second_connection() const
    {
        return SqlConnection("sqlite+sqlite://" + folder.path("test.db"));
    }

    /// For each compiled statement that the handle has with this text, how often it has run.
    std::vector<int> runs_of(const String &sql) const
    {
        std::vector<int> runs;
        // A null statement asks for the first one on the handle, and null comes back after the
        // last. An empty text matches all of them. The final 0 leaves the counter as it is, so
        // later calls still see the running total.
        for (sqlite3_stmt *stmt = nullptr; (stmt = sqlite3_next_stmt(db, stmt));)
            if (sql.empty() || sql == sqlite3_sql(stmt))
                runs.push_back(sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_RUN, 0));
        return runs;
    }

    // RAISE(ROLLBACK) ends the whole transaction inside SQLite, without the connection having
    // asked for it. Row 4 is inserted in the same transaction and is lost along with row 13.
    void make_sqlite_roll_back()
    {
        conn->exec_direct("CREATE TRIGGER NO_13 BEFORE INSERT ON NUMBERS WHEN NEW.N = 13 "
                          "BEGIN SELECT RAISE(ROLLBACK, 'unlucky'); END");
        change(*conn, "INSERT INTO NUMBERS VALUES (4)");
        EXPECT_ERROR(change(*conn, "INSERT INTO NUMBERS VALUES (13)"), DBError, "unlucky");
    }

    ScratchFolder folder;
    sqlite3 *db = nullptr;
    std::unique_ptr<SqlConnection> conn;
};

TEST_F(SQLiteDriverTest, ReportsErrorsInSQLitesOwnWords)
{
    EXPECT_ERROR(SqlConnection("sqlite+sqlite://" + folder.path("no/such.db")), DBError,
                 "unable to open database file");
    EXPECT_ERROR(conn->prepare("SELECT * FROM MISSING"), DBError, "no such table: MISSING");
    // SQLite reports success and gives a null statement for a text that is just a comment, so
    // there is no message of its own to match.
    EXPECT_THROW(conn->prepare(" -- nothing"), DBError);
    // The query has one placeholder; binding the second value is what SQLite refuses.
    EXPECT_ERROR(texts(*conn, "SELECT ?", {1, 2}), DBError, "column index out of range");
    EXPECT_THROW(SqlConnection("SQLITE", "SQLITE", nullptr).exec_direct("SELECT 1"), DBError);
}

TEST_F(SQLiteDriverTest, AnErrorInALaterRowIsRaisedWhenThatRowIsFetched)
{
    // For N = 1 the argument is -9223372036854775807, whose absolute value still fits in 64 bits.
    // For N = 2 it is -9223372036854775808, which has no positive counterpart, so the second row
    // fails.
    conn->prepare("SELECT abs(-9223372036854775806 - N) FROM NUMBERS");
    conn->exec();
    EXPECT_TRUE(conn->fetch_row());
    // Another query runs to its end between the two fetches, and must neither swallow the pending
    // error nor receive it.
    texts(*conn, all_numbers);
    EXPECT_ERROR(conn->fetch_row(), DBError, "integer overflow");
}

TEST_F(SQLiteDriverTest, FetchesEveryValueAsTheTextThatSQLiteWouldGive)
{
    // The values lie on both sides of the points where SQLite changes notation: 0.0001 and 1e14
    // are written out, 1e-5 and 1e15 with an exponent. -9e999 overflows to negative infinity.
    for (const char *number : {"10", "-9223372036854775807", "0.0", "2.0", "-0.5", "0.0001", "1e-5",
                               "1.25e-7", "1e14", "1e15", "1.5e300", "1.0 / 3", "-9e999"}) {
        const Value fetched = first_column(*conn, String("SELECT ") + number).at(0);
        EXPECT_EQ(fetched.get_type(), Value::STRING);
        EXPECT_THAT(texts(*conn, String("SELECT CAST(") + number + " AS TEXT)"),
                    ElementsAre(fetched.as_string()));
    }
    // SQLite returns a null pointer for a blob of no bytes, yet the cell must arrive as an empty
    // text and not as NULL.
    EXPECT_THAT(texts(*conn, "SELECT x''"), ElementsAre(""));
}

/// The cell as a reader that converts it to `type` sees it: a value, or the conversion's error.
String as_converted(Value cell, int type)
{
    try {
        cell.fix_type(type);
        // The type's name is part of the result, so equal texts of different types do not pass as
        // equal.
        String text = Value::get_type_name(cell.get_type()) + " ";
        if (cell.get_type() != Value::FLOAT)
            return text + cell.nvl("NULL").as_string();
        char digits[32];
        // Without a precision, to_chars writes the shortest digits that read back as the same
        // double, so two floats that differ in their last bit give different texts.
        return text.append(digits, std::to_chars(digits, digits + 32, cell.read_as_float()).ptr);
    } catch (const std::exception &error) {
        // A failed conversion becomes a text as well, so both ways of fetching must fail with the
        // same message.
        return String("error ") + error.what();
    }
}

/// Fetches the rows of `query` both plainly and for `type`, and checks that each cell fetched for
/// the type is the plain one converted.
void expect_fetched_as_converted(SqlConnection &conn, const String &query, int type)
{
    // Eight entries are more than the columns of any query passed in here; the widest has four.
    const std::vector<int> types(8, type);
    const auto plain = conn.new_cursor(), typed = conn.new_cursor();
    plain->prepare(query);
    typed->prepare(query);
    plain->exec();
    typed->exec();
    ResultRow row, typed_row;
    for (int n = 0; plain->fetch_into(row); ++n) {
        ASSERT_TRUE(typed->fetch_into(typed_row, types));
        for (std::size_t i = 0; i < row.size(); ++i) {
            EXPECT_EQ(row[i].first, typed_row[i].first);
            // The typed cell is converted too, so the driver may answer with some other type as
            // long as it converts to the same result.
            EXPECT_EQ(as_converted(typed_row[i].second, type), as_converted(row[i].second, type))
                << "row " << n << ", column " << i << " as " << Value::get_type_name(type);
        }
    }
    // Both cursors must end at the same row.
    EXPECT_FALSE(typed->fetch_into(typed_row, types));
}

TEST_F(SQLiteDriverTest, ACellFetchedForATypeConvertsAsItsTextWould)
{
    // The three columns have different affinities, so one value can be stored in several ways: the
    // text "12" becomes a real in F and an integer in D, and stays a text in UNTYPED.
    change(*conn, "CREATE TABLE T (F DOUBLE PRECISION, D NUMERIC, UNTYPED)");
    const Values cells = {10,
                          LongInt{-9223372036854775807},
                          LongInt{3000000000},
                          2.0,
                          0.1,
                          -0.5,
                          1e-5,
                          1e15,
                          1.5e300,
                          1.0 / 3,
                          123.45,
                          Decimal("0.1"),
                          Decimal("12345678901234.5678"),
                          Decimal("999999999999999999"),
                          "12",
                          " 7",
                          "1.50",
                          "abc",
                          "",
                          "2006-01-02T03:04:05",
                          Value()};
    for (const Value &cell : cells)
        change(*conn, "INSERT INTO T VALUES (?, ?, ?)", {cell, cell, cell});
    // SQLite does this sum itself and gets 0.30000000000000004, which has more digits than its
    // text shows.
    change(*conn, "INSERT INTO T VALUES (0.1 + 0.2, 0.1 + 0.2, 0.1 + 0.2)");
    // The range also takes in INVALID and the code just past FLOAT, where an error on both sides
    // counts as agreement.
    for (int type = Value::INVALID; type <= Value::FLOAT + 1; ++type)
        expect_fetched_as_converted(*conn, "SELECT F, D, UNTYPED, D * 3 FROM T", type);
}

TEST_F(SQLiteDriverTest, AREALFetchedAsADecimalIsTheDecimalOfItsText)
{
    change(*conn, "CREATE TABLE T (F DOUBLE PRECISION, D NUMERIC)");
    // The neighbours of 1e-4 and 1e14 test the change of notation. The double just below 1e-4
    // still reads 0.0001 once rounded to 15 digits.
    std::vector<double> reals = {0.0,
                                 -0.0,
                                 1e-4,
                                 std::nextafter(1e-4, 0.0),
                                 std::nextafter(1e-4, 1.0),
                                 1e14,
                                 std::nextafter(1e14, 0.0),
                                 99999999999999.9,
                                 9999999999999.99,
                                 0.1 + 0.2,
                                 1.0 / 3,
                                 2.5,
                                 5e-324,
                                 1e300};
    // The seed is fixed, so each run tests the same numbers.
    std::mt19937_64 random(7);
    // The limits run from 10 to 10^17, and the last multiplication gives 10^18, which still fits
    // in 64 bits. With 21 numbers of places each, that makes 357 rounds of three reals.
    for (LongInt limit = 10; limit <= 100'000'000'000'000'000; limit *= 10)
        for (int places = 0; places <= 20; ++places) {
            const auto mantissa =
                static_cast<LongInt>(random() % static_cast<std::uint64_t>(limit));
            // A mantissa of 1234 with 2 places gives 12.34.
            const double real = static_cast<double>(mantissa) / std::pow(10.0, places);
            reals.insert(reals.end(), {real, -real, std::nextafter(real, 0.0)});
        }
    // Raw bits reach the whole range of exponents. They may also form a NaN, which SQLite stores
    // as NULL, and both ways of fetching must agree on that too.
    for (int i = 0; i < 300; ++i) {
        const auto bits = random();
        double real = 0;
        std::memcpy(&real, &bits, sizeof real);
        reals.push_back(real);
    }
    for (const double real : reals)
        change(*conn, "INSERT INTO T VALUES (?, ?)", {real, real});
    // D * 1 is an expression, for which SQLite reports no declared column type.
    expect_fetched_as_converted(*conn, "SELECT F, D, D * 1 FROM T", Value::DECIMAL);
}

TEST_F(SQLiteDriverTest, KeepsAnyFloatBitForBitAndAnyDecimalOfFifteenDigits)
{
    change(*conn, "CREATE TABLE T (F DOUBLE PRECISION, UNTYPED, D NUMERIC)");
    std::mt19937_64 random(1);
    for (int i = 0; i < 2000; ++i) {
        const auto bits = random();
        double real = 0;
        std::memcpy(&real, &bits, sizeof real);
        // NaN is unequal to itself and would fail the comparisons below. The replacement lies
        // between 0 and about 18447, and every odd round uses it to test ordinary magnitudes.
        if (i % 2 == 1 || !std::isfinite(real))
            real = static_cast<double>(bits) / 1e15;
        // A double keeps any 15 significant digits, which is why the numerator stays below 10^15.
        // The places go from 0 to 18.
        const Decimal decimal(static_cast<LongInt>(bits % 1'000'000'000'000'000), i % 19);
        // The fixed ROWID makes each round overwrite the single row, so the first row read below
        // is the current one.
        change(*conn, "REPLACE INTO T (ROWID, F, UNTYPED, D) VALUES (1, ?, ?, ?)",
               {real, real, decimal});
        ASSERT_EQ(first_column(*conn, "SELECT F FROM T").at(0).as_float(), real);
        ASSERT_EQ(first_column(*conn, "SELECT UNTYPED FROM T").at(0).as_float(), real);
        ASSERT_EQ(first_column(*conn, "SELECT ?", {real}).at(0).as_float(), real);
        ASSERT_EQ(first_column(*conn, "SELECT D FROM T").at(0).as_decimal(), decimal);
    }
}

TEST_F(SQLiteDriverTest, ADecimalColumnKeepsWholeNumbersAndHidesBinaryNoise)
{
    // Eighteen nines fit in a 64-bit integer and stay exact, where a double would round them to
    // 10^18. The sum is 0.30000000000000004 in binary and reads 0.3 at 15 digits.
    change(*conn, "CREATE TABLE T (D NUMERIC)");
    change(*conn, "INSERT INTO T VALUES (?), (? + 0.2)",
           {Decimal("999999999999999999"), Decimal("0.1")});
    EXPECT_THAT(texts(*conn, "SELECT D FROM T"), ElementsAre("999999999999999999", "0.3"));
}

TEST_F(SQLiteDriverTest, WritesMillisecondsOnlyWhenThereAreSome)
{
    // Sixty milliseconds are padded to .060, since .60 would mean 600.
    EXPECT_THAT(texts(*conn, "SELECT ? UNION ALL SELECT ?",
                      {dt_make(2006, 1, 2, 3, 4, 5), dt_make(2006, 1, 2, 3, 4, 5, 60)}),
                ElementsAre("2006-01-02 03:04:05", "2006-01-02 03:04:05.060"));
}

TEST_F(SQLiteDriverTest, ATextParameterIsWholeAndOutlivesTheCallersValue)
{
    // The explicit length of 27 carries the text past its embedded zero byte.
    const String text("a long text with a \0 inside", 27);
    conn->prepare("SELECT ? FROM NUMBERS");
    // The list of values is a temporary that is gone after this line, while the rows are fetched
    // on the next one.
    conn->exec({text});
    EXPECT_EQ(*conn->fetch_rows(), ResultRows(3, {{"?", text}}));
}

TEST_F(SQLiteDriverTest, RecoversFromARollbackThatSQLiteMadeByItself)
{
    make_sqlite_roll_back();
    // SQLite has no transaction left here and would refuse a plain ROLLBACK, but the connection's
    // own rollback has to succeed.
    conn->rollback();
    // Row 5 must vanish with the next rollback, which shows that the connection had begun a new
    // transaction for it.
    change(*conn, "INSERT INTO NUMBERS VALUES (5)");
    conn->rollback();
    change(*conn, "INSERT INTO NUMBERS VALUES (6)");
    conn->commit();
    EXPECT_THAT(texts(*conn, all_numbers), ElementsAre("1", "2", "3", "6"));
}

TEST_F(SQLiteDriverTest, NeverCommitsTheRestOfATransactionThatSQLiteRolledBack)
{
    make_sqlite_roll_back();
    // This insert comes after the loss of row 4 but before the caller has rolled back. Storing it
    // would keep half of a transaction, so the commit must fail and row 5 must be absent at the
    // end.
    change(*conn, "INSERT INTO NUMBERS VALUES (5)");
    EXPECT_ERROR(conn->commit(), DBError, "cannot commit - no transaction is active");
    conn->rollback();
    EXPECT_THAT(texts(*conn, all_numbers), ElementsAre("1", "2", "3"));
}

TEST_F(SQLiteDriverTest, AWriteThatFoundTheDatabaseLockedDoesNotBlockTheCommit)
{
    SqlConnection other = second_connection();
    // The uncommitted insert holds the write lock on the file.
    change(other, "INSERT INTO NUMBERS VALUES (4)");
    conn->begin_trans();
    conn->prepare("INSERT INTO NUMBERS VALUES (5)");
    EXPECT_ERROR(conn->exec(), DBError, "database is locked");
    // With the other lock released, just the failed statement, still prepared on this connection,
    // could stand in the way of the commit.
    other.rollback();
    EXPECT_NO_THROW(conn->commit());
}

TEST_F(SQLiteDriverTest, HandsBackAnAttachedHandleOpenAndOutsideItsTransaction)
{
    EXPECT_EQ(conn->get_source().id(), "#raw_connection");
    conn->begin_trans();
    conn.reset();
    // Autocommit is on when no transaction is open, so the one begun above must have been ended.
    EXPECT_TRUE(sqlite3_get_autocommit(db));
    EXPECT_EQ(sqlite3_exec(db, all_numbers.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
}

TEST_F(SQLiteDriverTest, EnforcesForeignKeysOnlyOnADatabaseThatItOpens)
{
    const char *const enforced = "PRAGMA foreign_keys";
    SqlConnection opened = second_connection();
    EXPECT_THAT(texts(opened, enforced), ElementsAre("1"));

    EXPECT_THAT(texts(*conn, enforced), ElementsAre("0"));
    sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    EXPECT_THAT(texts(*conn, enforced), ElementsAre("1"));
}

using StatementReuse = SQLiteDriverTest;

TEST_F(StatementReuse, CompilesOnceAcrossCursorsAndTransactions)
{
    for (int i = 0; i < 3; ++i) {
        change(*conn, all_numbers);
        conn->commit();
        change(*conn, all_numbers);
        conn->rollback();
    }
    // Three rounds with two runs each make six, all on a single statement.
    EXPECT_THAT(runs_of(all_numbers), ElementsAre(6));
}

TEST_F(StatementReuse, GivesACursorWithinAnotherAStatementOfItsOwn)
{
    // The inner query has the same text while the outer one is still being stepped. Sharing a
    // statement would restart the outer rows.
    const auto outer = conn->new_cursor();
    outer->prepare(all_numbers);
    Texts pairs;
    for (const ResultRow &row : outer->exec())
        for (const String &inner : texts(*conn, all_numbers))
            pairs.push_back(row.at(0).second.as_string() + inner);
    EXPECT_THAT(pairs, ElementsAre("11", "12", "13", "21", "22", "23", "31", "32", "33"));
}

TEST_F(StatementReuse, KeepsOnlyTheRecentlyUsed)
{
    // This cursor stays open through the loop, and its three rows must still be there afterwards,
    // however many other statements are dropped.
    conn->prepare("SELECT N + 100 FROM NUMBERS");
    conn->exec();
    for (int i = 0; i < 1000; ++i) {
        texts(*conn, "SELECT " + to_string(i));
        texts(*conn, all_numbers);
    }
    EXPECT_LT(runs_of("").size(), 200u);
    // The text is used in every round, so it stays among the recent ones: one statement with 1000
    // runs, not several with fewer.
    EXPECT_THAT(runs_of(all_numbers), ElementsAre(1000));
    EXPECT_EQ(conn->fetch_rows()->size(), 3u);
}

TEST_F(StatementReuse, LeavesNoLockRowOrValueToTheNextCursor)
{
    const String sql = "SELECT ? FROM NUMBERS";
    conn->prepare(sql);
    conn->exec({"secret"});
    // Clearing must end the read, or its lock would stop the other connection's DELETE.
    conn->clear();
    second_connection().exec_direct("DELETE FROM NUMBERS WHERE N > 1");

    conn->prepare(sql);
    // Prepared but not executed, the reused statement must not offer a row from its earlier run.
    EXPECT_FALSE(conn->fetch_row());
    conn->clear();
    // No value is passed, so the parameter is NULL; a binding left over from before would show
    // "secret". One row remains after the DELETE.
    EXPECT_THAT(texts(*conn, sql), ElementsAre("NULL"));
}

TEST_F(StatementReuse, SeesColumnsThatAnotherConnectionChanged)
{
    // This leaves a compiled statement that knows a single column, N, so names and count must be
    // read afresh after the change.
    texts(*conn, "SELECT * FROM NUMBERS");
    second_connection().exec_direct("ALTER TABLE NUMBERS RENAME N TO M; "
                                    "ALTER TABLE NUMBERS ADD EXTRA DEFAULT 7");
    conn->prepare("SELECT * FROM NUMBERS");
    conn->exec();
    EXPECT_THAT(*conn->fetch_row(), ElementsAre(Pair("M", Value("1")), Pair("EXTRA", Value("7"))));
}

TEST_F(StatementReuse, PreparingFailsOnceTheTableIsGone)
{
    const std::function<void()> removals[] = {
        [&] { conn->exec_direct("DROP TABLE T"); },
        [&] { change(*conn, "DROP TABLE T"); },
        [&] { conn->rollback(); },
    };
    for (const auto &remove_table : removals) {
        change(*conn, "CREATE TABLE T (N)");
        EXPECT_THAT(texts(*conn, "SELECT N FROM T"), IsEmpty());
        remove_table();
        // A statement kept from the query above must not let this succeed and put the error off
        // until execution.
        EXPECT_ERROR(conn->prepare("SELECT N FROM T"), DBError, "no such table: T");
    }
}

} // namespace
} // namespace Zq
