#include <util/value.h>

#include "scoped_env.h"
#include "support/expect_error.h"

#include <climits>
#include <cmath>
#include <tuple>

namespace Zq {
namespace {

const DateTime MOMENT = dt_make(2006, 11, 16, 15, 5, 10);
const String LONG_TEXT(100, 'x');

Values one_of_each_type()
{
    return {Value(), 345, 12LL, LONG_TEXT, Decimal("1.25"), MOMENT, 1.5};
}

String cast_message(const String &value, const String &target)
{
    return "Can't cast value '" + value + "' to type " + target;
}

TEST(ValueTest, KnowsItsType)
{
    const char *names[] = {"Invalid", "Integer",  "LongInt", "String",
                           "Decimal", "DateTime", "Float"};
    int type = 0;
    for (const Value &value : one_of_each_type()) {
        EXPECT_EQ(value.get_type(), type);
        EXPECT_EQ(Value::get_type_name(type), names[type]);
        ++type;
    }
    EXPECT_EQ(Value::get_type_name(-1), "UnknownType");
    EXPECT_EQ(Value::get_type_name(7), "UnknownType");
    EXPECT_TRUE(Value(static_cast<const char *>(nullptr)).is_null());
    EXPECT_FALSE(Value("").is_null());
    EXPECT_EQ(Value(12LL).read_as<LongInt>(), 12);
    EXPECT_THROW(Value(12).read_as<LongInt>(), AssertError);
}

TEST(ValueTest, CopiesMovesAndSwapsBetweenAllTypes)
{
    const auto same = [](const Value &a, const Value &b) {
        return a.get_type() == b.get_type() && a == b;
    };
    for (const Value &a : one_of_each_type()) {
        for (const Value &b : one_of_each_type()) {
            Value x = a, y = b;
            swap(x, y);
            EXPECT_TRUE(same(x, b) && same(y, a));
            x = a;
            y = Value(b);
            EXPECT_TRUE(same(x, a) && same(y, b));
        }
        Value x = a;
        Value &alias = x;
        x = alias;
        x.swap(alias);
        EXPECT_TRUE(same(x, a));
    }
}

TEST(ValueTest, MovingKeepsTheTextWhereItIs)
{
    Value source = LONG_TEXT;
    const void *text = source.read_as_string().data();
    Value target = 1;
    target = Value(std::move(source));
    EXPECT_EQ(target.read_as_string().data(), text);
}

TEST(ValueTest, PrintsAsTextAndAsSql)
{
    const std::tuple<Value, String, String> cases[] = {
        {-123, "-123", "-123"},
        {1LL << 40, "1099511627776", "1099511627776"},
        {"a'sd'", "a'sd'", "'a''sd'''"},
        {Decimal("123.450"), "123.45", "123.45"},
        {123.456789, "123.457", "123.457"},
        {dt_make(2006, 11, 16, 15, 5, 10, 7), "2006-11-16T15:05:10", "'2006-11-16 15:05:10'"},
    };
    for (const auto &[value, text, sql] : cases) {
        EXPECT_EQ(value.as_string(), text);
        EXPECT_EQ(value.sql_str(), sql);
    }
}

TEST(ValueTest, NullConvertsToNothing)
{
    Value null;
    EXPECT_ERROR(null.as_string(), ValueIsNull, "Trying to get value of null");
    EXPECT_THROW(null.as_integer(), ValueIsNull);
    EXPECT_THROW(null.as_longint(), ValueIsNull);
    EXPECT_THROW(null.as_float(), ValueIsNull);
    EXPECT_THROW(null.as_decimal(), ValueIsNull);
    EXPECT_THROW(null.as_date_time(), ValueIsNull);
    EXPECT_EQ(null.sql_str(), "NULL");
    EXPECT_EQ(null.nvl(5).as_integer(), 5);
    EXPECT_EQ(Value(0).nvl(5).as_integer(), 0);
}

TEST(ValueTest, WholeNumbersConvertToIntegers)
{
    const std::pair<Value, int> cases[] = {{"-123", -123},       {LongInt{INT_MIN}, INT_MIN},
                                           {Decimal(120), 120},  {-123.0, -123},
                                           {1234567.0, 1234567}, {2147483647.0, INT_MAX}};
    for (const auto &[value, number] : cases) {
        EXPECT_EQ(value.as_integer(), number);
        EXPECT_EQ(value.as_longint(), number);
    }
    EXPECT_EQ(Value(-0x1p63).as_longint(), LLONG_MIN);
}

TEST(ValueTest, OtherValuesDoNotConvertToIntegers)
{
    for (const Value &value :
         Values{"ab", "", "1.0", Decimal("12.3"), 12.5, 123456.7, 0x1p63, NAN, MOMENT}) {
        EXPECT_ERROR(value.as_integer(), ValueBadCast, cast_message(value.as_string(), "Integer"));
        EXPECT_ERROR(value.as_longint(), ValueBadCast, cast_message(value.as_string(), "LongInt"));
    }
    for (const Value &value : Values{"2147483648", Decimal(-2147483649LL), 0x1p31})
        EXPECT_ERROR(value.as_integer(), ValueBadCast, cast_message(value.as_string(), "Integer"));
    EXPECT_ERROR(Value(1LL << 31).as_integer(), ValueBadCast,
                 cast_message("2147483648LL", "Integer"));
}

TEST(ValueTest, ConvertsToFloat)
{
    const std::pair<Value, double> cases[] = {
        {"12.30", 12.3}, {"", 0}, {7, 7}, {1LL << 40, 0x1p40}, {Decimal("-1234.5678"), -1234.5678}};
    for (const auto &[value, number] : cases)
        EXPECT_EQ(value.as_float(), number);
    EXPECT_ERROR(Value("1.5x").as_float(), ValueBadCast, cast_message("1.5x", "Float"));
    EXPECT_THROW(Value(MOMENT).as_float(), ValueBadCast);
}

TEST(ValueTest, ConvertsToTheNearestDecimal)
{
    const std::pair<Value, String> cases[] = {
        {1234, "1234"},
        {-999999999999999999LL, "-999999999999999999"},
        {"012.30", "12.3"},
        {" -1 000,50 ", "-1000.5"},
        {"", "0"},
        {"0x10", "16"},
        {"1.2345678e-05", "0.000012345678"},
        {"1.0e-11", "0.00000000001"},
        {"-1.23456789012346E+15", "-1234567890123460"},
        {"123456789.500000000000", "123456789.5"},
        {"123456789012345678000e-3", "123456789012345678"},
        {"0.000000000000000000000012e24", "12"},
        {"1.234567890123456784", "1.23456789012345678"},
        {"-1.234567890123456785", "-1.23456789012345679"},
        {"9.999999999999999999", "10"},
        {"0.01234567890123456749", "0.012345678901234567"},
        {"5e-19", "0.000000000000000001"},
        {"4.9e-19", "0"},
        {"1e-99999999999999999999", "0"},
        {"0e99999999999999999999", "0"},
        {12345.67, "12345.67"},
        {123456789.0, "123456789"},
        {-0.1, "-0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e17, "100000000000000000"},
        {1.5e-18, "0.000000000000000002"},
        {5e-324, "0"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(value.as_decimal().str(), text) << value.as_string();
}

TEST(ValueTest, NonNumbersAndHugeNumbersDoNotConvertToDecimal)
{
    for (const Value &value :
         Values{"ab", " ", ".", "1e", "e5", "1e5x", "1.2.3", "nan", "inf", "1e18",
                "1000000000000000000", "999999999999999999.5", "1e99999999999999999999", LLONG_MIN,
                1e18, NAN, -INFINITY, MOMENT})
        EXPECT_ERROR(value.as_decimal(), ValueBadCast, cast_message(value.as_string(), "Decimal"));
}

TEST(ValueTest, ConvertsToLocalDateTime)
{
    const ScopedEnv zone("TZ", "EAST-3");
    for (const Value &value : Values{MOMENT, "2006-11-16 15:05:10", 1163678710LL, "1163678710"})
        EXPECT_EQ(value.as_date_time(), MOMENT) << value.as_string();

    const DateTime before = now();
    const DateTime sysdate = Value("sysdate").as_date_time();
    EXPECT_TRUE(before <= sysdate && sysdate <= now());

    const std::pair<String, String> failures[] = {
        {"ab", "value error: extra characters left"},
        {"2006-02-30", "value error: extra characters left"},
        {"", "value error: can't cast an empty string"},
        {"-1", "struct tm"},
        {"9223372036854775807", "struct tm"},
    };
    for (const auto &failure : failures)
        EXPECT_ERROR(Value(failure.first).as_date_time(), ValueBadCast,
                     cast_message(failure.first, failure.second));
}

TEST(ValueTest, FixTypeConvertsOrChangesNothing)
{
    for (int type = Value::INVALID; type <= Value::FLOAT; ++type) {
        Value value = "1234", null;
        value.fix_type(type);
        null.fix_type(type);
        EXPECT_EQ(value.get_type(), type);
        EXPECT_TRUE(null.is_null());
    }
    Value value = "12.3";
    EXPECT_THROW(value.fix_type(Value::INTEGER), ValueBadCast);
    value.fix_type(99);
    EXPECT_EQ(value.read_as<String>(), "12.3");
    value.fix_type(Value::DECIMAL);
    EXPECT_EQ(value.read_as<Decimal>(), Decimal(123, 1));
}

TEST(ValueTest, OrdersLikeTypesByValueAndUnlikeTypesByText)
{
    const std::pair<Value, Value> ascending[] = {
        {Value(), INT_MIN},
        {Value(), ""},
        {9, 10},
        {9, 10LL},
        {LLONG_MIN, LLONG_MAX},
        {"ab", "abc"},
        {"z", "\xc3\xa9"},
        {Decimal("9.5"), Decimal(10)},
        {1.0000001, 1.0000002},
        {MOMENT, dt_make(2006, 11, 16, 15, 5, 10, 1)},
        {MOMENT, DateTime()},
        {10, 9.5},
        {Decimal(10), 9},
    };
    for (const auto &[low, high] : ascending) {
        EXPECT_TRUE(low < high && low != high && high.cmp(low) > 0) << low.sql_str();
        EXPECT_TRUE(low == low && high == high);
    }
    EXPECT_TRUE(Value(1) == Value("1"));
    EXPECT_TRUE(Value(NAN) == Value(1.0));
}

TEST(ValueTest, EmptyKeyMeansThatNoValueIsNull)
{
    EXPECT_TRUE(empty_key({"T", {}}));
    EXPECT_TRUE(empty_key({"T", {{"A", 1}, {"B", ""}}}));
    EXPECT_FALSE(empty_key({"T", {{"A", 1}, {"B", Value()}}}));
}

} // namespace
} // namespace Zq
