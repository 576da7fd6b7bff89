/*
 * Tests a decimal number of at most 18 digits: reading, printing, arithmetic, comparison, rounding
 * and stream input and output. Most tests run a table of texts through one operation and compare
 * the shortest printed form, in which trailing zeros are dropped. Two helpers serve the tables:
 * one picks an operator by its character, the other collects stream output. Failures are checked
 * as closely as results, since a refused operation must leave its operand as it was.
 */
#include <util/decimal.h>

#include "support/expect_error.h"

#include <climits>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <tuple>

namespace Zq {
namespace {

// The largest value that fits: adding 1 to it overflows.
constexpr char NINES[] = "999999999999999999";

// Changes the left operand and returns a reference to it, so a caller can check either. Any
// character other than +, - and * divides.
Decimal &apply(Decimal &a, char operation, const Decimal &b)
{
    switch (operation) {
    case '+':
        return a += b;
    case '-':
        return a -= b;
    case '*':
        return a *= b;
    default:
        return a /= b;
    }
}

template <class... Items>
String streamed(const Items &...items)
{
    // All items share one stream, so a precision set by an early item still holds for later ones,
    // while a width applies to the next output alone.
    std::ostringstream out;
    (out << ... << items);
    return out.str();
}

TEST(DecimalTest, ReadsTextAndPrintsItsShortestForm)
{
    // Spaces may separate groups of digits. The comma at the end is a decimal point with nothing
    // after it, as in the "-2,5" of the last test.
    const std::pair<String, String> cases[] = {
        {"12.30", "12.3"},
        {"-0", "0"},
        {"0.000", "0"},
        {"-.05", "-0.05"},
        {"1200", "1200"},
        {" -999 999 999 999 999 999,", "-999999999999999999"},
        {"+00.999999999999999999 ", "0.999999999999999999"},
        {"-0.000000000000000001", "-0.000000000000000001"},
    };
    for (const auto &[text, shortest] : cases)
        EXPECT_EQ(Decimal(text).str(), shortest);
    // 1020 with 2 places is 10.20, which is stored as 102 with 1 place. A zero loses all its
    // places.
    EXPECT_EQ(Decimal(1020, 2).get_value(), 102);
    EXPECT_EQ(Decimal(1020, 2).get_precision(), 1);
    EXPECT_EQ(Decimal(0, 5).get_precision(), 0);
}

TEST(DecimalTest, RefusesWhatItCannotHold)
{
    for (const char *text : {"", ".", "-+10", "10e3", "1.2.3", "-10.a", "0.0000000000000000001"})
        EXPECT_ERROR(Decimal{text}, DecimalInvalidFormat, "Decimal exception: invalid format");
    // Digits are counted before trailing zeros are dropped: 1 with 18 zeros after the point has 19
    // digits and overflows, though its value is just 1.
    for (const char *text : {"1000000000000000000", "1.999999999999999999", "1.000000000000000000"})
        EXPECT_ERROR(Decimal{text}, DecimalOverflow, "Decimal exception: overflow");
    EXPECT_THROW(Decimal(1000000000000000000LL, 1), DecimalInvalidFormat);
    EXPECT_THROW(Decimal(LLONG_MIN, 0), DecimalInvalidFormat);
    // The number of places must lie between 0 and 18.
    EXPECT_THROW(Decimal(10, 19), DecimalInvalidFormat);
    EXPECT_THROW(Decimal(10, -1), DecimalInvalidFormat);
}

TEST(DecimalTest, TakesSixDigitsOfADouble)
{
    // Six places are kept, so 1.0000004 becomes 1. That leaves 12 digits before the point: 1e12
    // has 13 and would need 19 in all.
    EXPECT_EQ(Decimal(10.2).str(), "10.2");
    EXPECT_EQ(Decimal(1.0000004).str(), "1");
    EXPECT_EQ(Decimal(-999999999999.5).str(), "-999999999999.5");
    for (const double x : {1e12, -1e300})
        EXPECT_THROW(Decimal{x}, DecimalOverflow);
    for (const double x : {NAN, INFINITY})
        EXPECT_THROW(Decimal{x}, DecimalInvalidFormat);
}

TEST(DecimalTest, Calculates)
{
    // Quotients are cut, not rounded: 2 / 3 ends in 6, and half of the smallest positive number is
    // 0. Likewise 1 / 0.333333333333333333 is slightly more than 3, but the excess lies beyond the
    // digits kept.
    const std::tuple<String, char, String, String> cases[] = {
        {"0.75", '+', "1.25", "2"},
        {"10", '-', "10.01", "-0.01"},
        {NINES, '-', "1", "999999999999999998"},
        {"178.234", '*', "345.89", "61649.35826"},
        {"-1", '*', NINES, "-999999999999999999"},
        {"0", '/', "3", "0"},
        {"-4.2", '/', "-2", "2.1"},
        {"4", '/', "3", "1.33333333333333333"},
        {"2", '/', "3", "0.66666666666666666"},
        {"456.654", '/', "-0.2358", "-1936.61577608142"},
        {"0.05", '/', "2", "0.025"},
        {"-0.02", '/', "3", "-0.006666666666666666"},
        {"0.000000000000000001", '/', "2", "0"},
        {"100000000000000000", '/', "0.5", "200000000000000000"},
        {"1000000000000", '/', "0.123456789", "8100000073710.00067"},
        {"1", '/', "0.333333333333333333", "3"},
    };
    for (const auto &[a, operation, b, result] : cases) {
        Decimal x(a);
        EXPECT_EQ(apply(x, operation, Decimal(b)).str(), result) << a << operation << b;
    }
}

TEST(DecimalTest, AFailedCalculationChangesNothing)
{
    // Some results would fit, yet a step on the way does not. For 100000000000000000 - 0.1, the
    // first operand needs a 19th digit to reach one decimal place. For 0.0000000005 * 0.000000002,
    // the places add up to 10 + 9 = 19, although the product is 1 in the 18th place.
    const std::tuple<String, char, String, String> cases[] = {
        {NINES, '+', "1", "overflow"},
        {"-1", '-', NINES, "overflow"},
        {"100000000000000000", '-', "0.1", "overflow"},
        {"1000000000", '*', "1000000000", "overflow"},
        {NINES, '*', NINES, "overflow"},
        {"0.0000000005", '*', "0.000000002", "invalid format"},
        {"1", '/', "0", "divizion by zero"},
        {"100000000000000000", '/', "0.1", "overflow"},
        {NINES, '/', "0.000000000000000001", "overflow"},
    };
    for (const auto &[a, operation, b, error] : cases) {
        Decimal x(a);
        // The captures are given names of their own because C++17 does not let a lambda capture a
        // structured binding directly. Decimal(b) is built here, outside the checked call, so an
        // error in reading it cannot pass for the expected one.
        const auto calculate = [&x, op = operation, y = Decimal(b)] { apply(x, op, y); };
        EXPECT_ERROR(calculate(), DecimalException, "Decimal exception: " + error);
        // Compares with the input text, so the left operands in the table must be in their
        // shortest form.
        EXPECT_EQ(x.str(), a);
    }
}

TEST(DecimalTest, IncrementsAndDecrements)
{
    Decimal x("10.2");
    EXPECT_EQ((x++).str(), "10.2");
    EXPECT_EQ((++x).str(), "12.2");
    EXPECT_EQ((x--).str(), "12.2");
    EXPECT_EQ((--x).str(), "10.2");
}

TEST(DecimalTest, ComparesAnyTwoNumbers)
{
    // Must stay strictly ascending, since positions in the array supply the expected signs.
    // Bringing the largest number and one with 18 places to a common scale would take about 36
    // digits, more than 64 bits hold.
    const Decimal ascending[] = {-Decimal(NINES), Decimal(-1, 18), 0, Decimal(1) / 3, 100,
                                 Decimal(NINES)};
    for (const Decimal &a : ascending)
        for (const Decimal &b : ascending)
            EXPECT_EQ(a.cmp(b), (&a > &b) - (&a < &b)) << a.str() << " with " << b.str();
}

TEST(DecimalTest, RoundsHalvesAwayFromZero)
{
    const std::tuple<String, int, String> cases[] = {
        {"100.994", 2, "100.99"}, {"100.995", 2, "101"}, {"-2.5", 0, "-3"},
        {"-0.4", 0, "0"},         {"1.5", 18, "1.5"},    {"0.999999999999999999", 0, "1"}};
    for (const auto &[text, digits, rounded] : cases) {
        Decimal x(text);
        // The const overload returns a rounded copy and leaves x alone; the call on the plain x
        // below rounds in place.
        EXPECT_EQ(std::as_const(x).round(digits).str(), rounded);
        EXPECT_EQ(x.str(), text);
        x.round(digits);
        EXPECT_EQ(x.str(), rounded);
    }
    EXPECT_THROW(Decimal().round(19), DecimalInvalidFormat);
}

TEST(DecimalTest, SplitsIntoUnsignedParts)
{
    EXPECT_EQ(Decimal("-33.44").ipart(), 33);
    // The fraction is scaled to the requested number of digits and loses its sign: .44 with 3
    // digits is 440. Surplus digits are rounded, so .345 with 2 digits gives 35.
    EXPECT_EQ(Decimal("-33.44").fpart(3), 440);
    EXPECT_EQ(Decimal("12.345").fpart(2), 35);
    EXPECT_EQ(Decimal(25).fpart(18), 0);
    EXPECT_THROW(Decimal().fpart(-1), DecimalInvalidFormat);
}

TEST(DecimalTest, FollowsTheFlagsOfANarrowStream)
{
    using std::setprecision;
    const Decimal almost_one("0.999999999999999999");
    // The precision sets the number of places: missing ones are filled with zeros, surplus ones
    // rounded away, which turns eighteen nines into 1 at 17 places.
    EXPECT_EQ(streamed(setprecision(2), Decimal(25)), "25.00");
    EXPECT_EQ(streamed(setprecision(23), almost_one), "0.99999999999999999900000");
    EXPECT_EQ(streamed(setprecision(17), almost_one), "1.00000000000000000");
    EXPECT_EQ(streamed(setprecision(0), std::setw(7), std::setfill('_'), Decimal(-10)), "____-10");
    // With std::fixed, the precision is ignored and the shortest form printed.
    EXPECT_EQ(streamed(setprecision(1), std::fixed, Decimal("20.123")), "20.123");
    // showpos puts a plus before 0.01 even though it prints as 0.0, while a true zero gets a
    // space.
    EXPECT_EQ(streamed(setprecision(1), std::showpos, Decimal("0.01"), Decimal(), Decimal(-1)),
              "+0.0 0.0-1.0");

    std::wostringstream wide;
    // On a wide stream, only the width shows here: six decimals appear despite the precision of 1,
    // and there is no plus. 1.500000 takes 8 characters, so one space fills the 9.
    wide << setprecision(1) << std::showpos << std::setw(9) << Decimal("1.5");
    EXPECT_EQ(wide.str(), L" 1.500000");
}

TEST(DecimalTest, ReadsAWordOrFailsTheStream)
{
    Decimal x;
    std::istringstream narrow(" 1000000.11 qwe");
    EXPECT_TRUE(narrow >> x);
    // The word qwe fails the stream, and x keeps the number read before it.
    EXPECT_FALSE(narrow >> x);
    EXPECT_EQ(x.str(), "1000000.11");

    // A comma is read as the decimal point. The second word starts with a digit but is refused as
    // a whole because of the letter after it.
    std::wistringstream wide(L"-2,5 1\u00e9");
    EXPECT_TRUE(wide >> x);
    EXPECT_FALSE(wide >> x);
    EXPECT_EQ(x.str(), "-2.5");
}

} // namespace
} // namespace Zq
