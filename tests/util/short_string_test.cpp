/*
 * Checks that a text and its flag come back unchanged on both sides of the in-place capacity.
 */
#include <util/short_string.h>

#include <gtest/gtest.h>

namespace Zq {
namespace {

TEST(ShortStringTest, KeepsTextsOfAnyLengthWithTheirFlag)
{
    const String longest_in_place(ShortString::capacity, 'p');
    // One character beyond the capacity is the first length that does not fit in place. The
    // explicit 3 keeps the NUL inside the last text.
    for (const String &text : {String(), String("client"), longest_in_place, longest_in_place + "h",
                               String(300, 'h'), String("a\0b", 3)})
        for (bool flag : {false, true}) {
            const ShortString kept(text, flag);
            EXPECT_EQ(kept.view(), text) << text.size();
            EXPECT_EQ(kept.str(), text);
            EXPECT_EQ(kept.flag(), flag) << text.size();
        }
    EXPECT_EQ(ShortString().view(), "");
    EXPECT_FALSE(ShortString().flag());
}

} // namespace
} // namespace Zq
