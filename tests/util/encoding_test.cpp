/*
 * Checks conversions between narrow and wide strings, both the ASCII-only ones and those through a
 * named locale, which must give the whole text or throw.
 */
#include <util/encoding.h>

#include "support/expect_error.h"

namespace Zq {
namespace {

constexpr char UTF8[] = "C.UTF-8";

TEST(EncodingTest, FastConversionsTakeOnlyAscii)
{
    EXPECT_EQ(fast_widen("abc\x7f"), L"abc\x7f");
    EXPECT_EQ(fast_narrow(L"abc"), "abc");
    // 0x80 is the first byte above ASCII. NUL is refused too, although it is ASCII.
    for (const std::string &text : {std::string("a\x80"), std::string(1, '\0')})
        EXPECT_ERROR(fast_widen(text), std::runtime_error, "non ascii detected, fast_widen failed");
    EXPECT_ERROR(fast_narrow(L"\u0141"), std::runtime_error,
                 "non ascii detected, fast_narrow failed");
}

TEST(EncodingTest, ConvertsTextOfAnyLengthThroughALocale)
{
    // The leading NUL shows that the length counts, not a terminator. Each round adds 6 bytes for
    // 3 characters, so any internal buffer limit up to 2401 bytes gets crossed.
    std::string narrow(1, '\0');
    std::wstring wide(1, L'\0');
    for (int i = 0; i < 400; ++i) {
        narrow += "a\xc3\xa9\xe2\x82\xac";
        wide += L"a\u00e9\u20ac";
        ASSERT_EQ(str_widen(narrow, UTF8), wide);
        ASSERT_EQ(str_narrow(wide, UTF8), narrow);
    }
}

TEST(EncodingTest, NeverReturnsAPartOfTheText)
{
    // The second text is a euro sign cut after two of its three bytes.
    for (const char *text : {"a\xff", "a\xe2\x82"})
        EXPECT_ERROR(str_widen(text, UTF8), std::runtime_error,
                     "error converting string to wstring");
    EXPECT_ERROR(str_narrow(L"a\u20ac", "C"), std::runtime_error,
                 "error converting wstring to string");
    // An unknown locale is an error even when there is nothing to convert.
    EXPECT_THROW(str_narrow(L"", "no such locale"), std::runtime_error);
}

TEST(EncodingTest, HasADefaultLocale)
{
    EXPECT_EQ(get_locale(""), "rus_rus.866");
    EXPECT_EQ(get_locale_enc(), "866");
}

} // namespace
} // namespace Zq
