// Every kind of value into every database, and back.

#include "orm/sql_driver/queries.h"
#include "support/database.h"
#include "support/expect_error.h"

#include <cmath>
#include <limits>

namespace Zq {
namespace {

using testing::ElementsAre;

// Each test runs once for every database that all_databases() gives. The table T stays in place
// after round_trip, so a test can go on to query what it stored.
class StoredValues : public DatabaseTest {
protected:
    /// Stores the values through one prepared statement, with a NULL before and after each, and
    /// returns them as they are fetched.
    Values round_trip(const String &column_type, const Values &values)
    {
        // A test may call this several times with different column types.
        conn->exec_direct("DROP TABLE IF EXISTS T");
        conn->exec_direct("CREATE TABLE T (ID INTEGER, V " + column_type + ")");
        conn->prepare("INSERT INTO T VALUES (?, ?)");
        int id = 0;
        for (const Value &value : values) {
            // The NULLs make the one statement switch between NULL and a value at each step, so a
            // length or type left from the previous execution would show. Two values take the IDs
            // 2 and 4 among five rows.
            conn->exec({++id, Value()});
            conn->exec({++id, value});
        }
        conn->exec({++id, Value()});
        conn->commit();

        const Values rows = first_column(*conn, "SELECT V FROM T ORDER BY ID");
        Values fetched;
        for (size_t i = 0; i < rows.size(); ++i) {
            // Counting from 0, the odd rows hold the values. A value that came back as NULL, or a
            // NULL that came back as a value, is reported here.
            EXPECT_EQ(rows[i].is_null(), i % 2 == 0) << "row " << i;
            if (i % 2 == 1)
                fetched.push_back(rows[i]);
        }
        return fetched;
    }

    void expect_kept(const String &column_type, const Values &values)
    {
        Values fetched = round_trip(column_type, values);
        // The loop below indexes both lists by the same position.
        ASSERT_EQ(fetched.size(), values.size());
        for (size_t i = 0; i < values.size(); ++i) {
            // Taken before the conversion, so a failure shows what the database really returned,
            // cut short because some samples run to thousands of bytes.
            const String text = fetched[i].as_string().substr(0, 40);
            // A database may return a number or a date as text, so the comparison is made in the
            // type of the value that was sent.
            fetched[i].fix_type(values[i].get_type());
            EXPECT_TRUE(fetched[i] == values[i]) << "value " << i << " came back as " << text;
        }
    }

    String type(int code) const { return dialect()->sql_type_name(code); }

    // The base class is constructed first and has made the database by the time this connects; the
    // connection is closed before the base class is destroyed.
    std::unique_ptr<SqlConnection> conn = connect();
};

template <class Number>
using Limits = std::numeric_limits<Number>;

TEST_P(StoredValues, Integers)
{
    expect_kept(type(Value::INTEGER), {0, -1, Limits<int>::min(), Limits<int>::max()});
    // 1LL << 32 is the first power of two that no longer fits in 32 bits.
    expect_kept(type(Value::LONGINT), {1LL << 32, Limits<LongInt>::min(), Limits<LongInt>::max()});
}

TEST_P(StoredValues, TextsOfAnyLengthAndScript)
{
    Values samples{"x", " it's \"?\" \\ \r\n ", "007", "Grüße, мир, 世界", "😀, 𝄞 and 𠜎"};
    // The sizes sit close to 256 and 512, where a buffer or a length field may end. The final z
    // shows whether the end of the text arrived.
    for (const size_t size : {10, 100, 254, 255, 256, 257, 510, 511, 512, 5000})
        samples.push_back(String(size - 1, 'a') + 'z');
    // Each of these characters takes three bytes in UTF-8. Prefixes of 0, 1 and 2 bytes shift
    // them, so a fixed boundary falls at each possible place within a character.
    for (String mixed : {"", "a", "aa"}) {
        for (int i = 0; i < 1000; ++i)
            mixed += "世";
        samples.push_back(mixed);
    }
    String emoji;
    // Four bytes each make 6000 bytes, which fits the column even where its size is counted in
    // bytes.
    for (int i = 0; i < 1500; ++i)
        emoji += "😀";
    samples.push_back(emoji);
    // An empty text must stay distinct from NULL, which round_trip checks by position.
    samples.push_back("");
    expect_kept(type(Value::STRING) + "(6000)", samples);
}

TEST_P(StoredValues, Decimals)
{
    Values samples{Decimal(0), Decimal(100), Decimal("-0.05"), Decimal("0.000001"),
                   Decimal("123456789.012345")};
    // The samples above have at most 15 digits, which a double can hold; those below need exact
    // decimals.
    if (!has_quirk(decimals_are_doubles)) {
        samples.insert(samples.end(), {Decimal("-9999999999.999999"), Decimal("0.1234567"),
                                       Decimal("12345678901.5")});
        // Eighteen digits with every number of places, and the smallest and largest of each.
        const String digits = "123456789012345678";
        // With 0 places the text ends in a point, "123456789012345678.", and with 18 it begins
        // with one, so parsing such forms is tested too.
        for (int places = 0; places <= 18; ++places) {
            const decimal_numerator nines = 999'999'999'999'999'999;
            samples.push_back(
                Decimal(digits.substr(0, 18 - places) + '.' + digits.substr(18 - places)));
            // With 2 places this is -9999999999999999.99, and the next sample is 0.01.
            samples.push_back(-Decimal(nines, places));
            samples.push_back(Decimal(1, places));
        }
    }
    expect_kept(type(Value::DECIMAL), samples);
}

TEST_P(StoredValues, DecimalsKeepEveryDigitInATextColumn)
{
    const Texts samples{"100",
                        "12.5",
                        "0.00001",
                        "1234567890.123456",
                        "-0.123456789012345678",
                        "999999999999999999"};
    Values decimals;
    for (const String &text : samples)
        decimals.push_back(Decimal(text));
    // The column returns exactly what was written into it, so 0.00001 must not have been sent as
    // 1e-5.
    EXPECT_EQ(round_trip("VARCHAR(30)", decimals), Values(samples.begin(), samples.end()));
    // The parameter must also compare equal to the stored text, and to that of one row alone.
    for (const Value &decimal : decimals)
        EXPECT_EQ(texts(*conn, "SELECT V FROM T WHERE V = ?", {decimal}).size(), 1u);
}

TEST_P(StoredValues, Floats)
{
    Values samples{0.0, 2.0, -12345.678, 1.5e-7, 1e300};
    // These need up to 17 significant digits to read back as the same double.
    if (!has_quirk(floats_lose_digits))
        samples.insert(samples.end(), {0.1 + 0.2, M_PI, 123456789012345678.0, Limits<double>::max(),
                                       Limits<double>::min()});
    expect_kept(type(Value::FLOAT), samples);
    expect_kept("VARCHAR(30)", {-12345.678, 0.5});

    if (has_quirk(finite_floats_only))
        return;
    expect_kept(type(Value::FLOAT), {Limits<double>::infinity(), -Limits<double>::infinity()});
    // NaN is unequal to itself, so expect_kept could not confirm it.
    EXPECT_TRUE(std::isnan(round_trip(type(Value::FLOAT), {std::nan("")}).at(0).as_float()));
}

TEST_P(StoredValues, DateTimes)
{
    // Years on either side of the 32-bit seconds since 1970, and near the ends of the calendar.
    Values samples{dt_make(2006, 11, 16, 15, 5, 10),
                   dt_make(2024, 2, 29),
                   dt_make(1962, 5, 6, 7, 8, 9),
                   dt_make(2100, 3, 1),
                   dt_make(1401, 1, 1),
                   dt_make(9999, 12, 31, 23, 59, 59)};
    if (!has_quirk(whole_seconds_only))
        samples.insert(samples.end(),
                       {dt_make(1999, 12, 31, 23, 59, 59, 7),
                        dt_make(1969, 12, 31, 23, 59, 59, 999), dt_make(1962, 5, 6, 7, 8, 9, 1),
                        dt_make(2099, 12, 31, 23, 59, 59, 500)});
    expect_kept(type(Value::DATETIME), samples);
    // This applies to both dialects that run on MariaDB, including the one whose usual column type
    // keeps whole seconds.
    if (database().server == Database::mariadb)
        expect_kept("DATETIME(3)", {dt_make(1999, 12, 31, 23, 59, 59, 7)});
    EXPECT_THROW(change(*conn, "UPDATE T SET V = ?", {DateTime()}), ValueBadCast);
}

TEST_P(StoredValues, FractionsCompareAsNumbersWithExpressions)
{
    // The values land in the rows with ID 2 and 4 and double to 19 and 20.5, so each bound below
    // separates them. The rows with NULL satisfy none of the conditions.
    round_trip(type(Value::DECIMAL), {Decimal("9.5"), Decimal("10.25")});
    // A bound sent as a text would fail on SQLite, which sorts any number before any text when an
    // expression has no affinity. One rounded to a whole number could let 19 through. The last
    // bound has 18 digits, more than a double can hold.
    for (const Value &bound : {Value(19.5), Value(Decimal(20)), Value(Decimal("19.5")),
                               Value(Decimal("19.5000000000000001"))})
        for (const char *condition :
             {"WHERE V * 2 > ?", "WHERE (?) <= V * 2", "WHERE V * 2 BETWEEN ? AND 30",
              "GROUP BY ID HAVING SUM(V) * 2 >= ?"})
            EXPECT_THAT(texts(*conn, String("SELECT ID FROM T ") + condition, {bound}),
                        ElementsAre("4"))
                << condition << " with " << bound.as_string();
}

TEST_P(StoredValues, AggregatesOfDecimalsAreDecimals)
{
    // SUM and AVG skip the three NULL rows, so the average is 300.3 / 2 and not 300.3 / 5.
    round_trip(type(Value::DECIMAL), {Decimal("100.1"), Decimal("200.2")});
    const auto aggregate = [&](const String &function) {
        return first_column(*conn, "SELECT " + function + " FROM T").at(0).as_decimal().str();
    };
    EXPECT_EQ(aggregate("SUM(V)"), "300.3");
    // A server may return an average with more places than its input has, and it must still read
    // as 150.15.
    EXPECT_EQ(aggregate("AVG(V)"), "150.15");
}

INSTANTIATE_TEST_SUITE_P(Databases, StoredValues, all_databases(), database_name);

} // namespace
} // namespace Zq
