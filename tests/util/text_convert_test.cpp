/*
 * Checks number formatting and the strict reading of numbers, where the whole text must be used up
 * and leading blanks are allowed but trailing ones are not.
 */
#include <util/text_convert.h>

#include "support/expect_error.h"

#include <util/errors.h>

#include <cfloat>
#include <climits>

namespace Zq {
namespace {

using ::testing::EndsWith;

TEST(TextConvertTest, WritesNumbers)
{
    // The smallest values have no positive counterpart in their type, so negating before printing
    // would overflow.
    EXPECT_EQ(to_string(INT_MIN), "-2147483648");
    EXPECT_EQ(to_string(UINT_MAX), "4294967295");
    EXPECT_EQ(to_string(LLONG_MIN), "-9223372036854775808");
    // Doubles keep six significant digits: 12345678 becomes 1.23457e+07.
    const std::pair<double, String> cases[] = {
        {-1.23, "-1.23"},   {100000, "100000"}, {12345678, "1.23457e+07"},
        {0.0001, "0.0001"}, {1e-5, "1e-05"},    {-DBL_MIN, "-2.22507e-308"}};
    for (const auto &[number, text] : cases)
        EXPECT_EQ(to_string(number), text);
}

TEST(TextConvertTest, ReadsAnIntegerUpToTheEndOfTheText)
{
    int x = 0;
    EXPECT_EQ(from_string("-123", x), -123);
    // A leading zero does not mean octal, which would give 10.
    EXPECT_EQ(from_string(" \t+012", x), 12);
    // 2147483648 is one more than the largest 32-bit int and is reported like any other unreadable
    // text.
    for (const char *text : {"12 ", "12a", "-", "+-1", "++1", " ", "1.0", "2147483648"})
        EXPECT_ERROR(from_string(text, x), ValueBadCast,
                     EndsWith("value error: extra characters left"));
    EXPECT_ERROR(from_string("", x), ValueBadCast,
                 EndsWith("value error: can't cast an empty string"));
}

TEST(TextConvertTest, ReadsADoubleUpToTheEndOfTheText)
{
    double x = 0;
    // An empty text is 0 here, though it is an error for an integer. 0x1.8p1 is 1.5 * 2 = 3, and
    // 1e-999 underflows to 0 without an error.
    const std::pair<String, double> cases[] = {
        {"-1.23", -1.23}, {"", 0}, {" +.5e1", 5}, {"0x1.8p1", 3}, {"1e-999", 0}};
    for (const auto &[text, number] : cases)
        EXPECT_EQ(from_string(text, x), number);
    for (const char *text : {"1.5x", "1.5 ", "1,5", " ", "1e"})
        EXPECT_ERROR(from_string(text, x), ValueBadCast,
                     EndsWith("value error: extra characters left"));
}

} // namespace
} // namespace Zq
