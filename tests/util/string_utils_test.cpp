/*
 * Checks the small text helpers: classifying, changing case, trimming, escaping, splitting and
 * joining. The two ways of splitting differ: by a whole delimiter empty parts are kept, by single
 * characters they are dropped.
 */
#include <util/string_utils.h>

#include "scoped_env.h"

#include <gtest/gtest.h>

#include <tuple>

namespace Zq::StrUtils {
namespace {

using Parts = std::vector<String>;

TEST(StringUtilsTest, RecognisesIdentifiersPathsAndEnds)
{
    EXPECT_TRUE(is_id("_x1"));
    for (const char *text : {"", "1x", "a-b", "\xc3\xa9"})
        EXPECT_FALSE(is_id(text)) << text;
    // A drive letter needs a colon and a forward slash after it, so "C:" and a backslash path do
    // not count.
    EXPECT_TRUE(look_like_absolute_path("/") && look_like_absolute_path("c:/"));
    for (const char *text : {"", "C:", "C:\\db", "1:/db", "./db"})
        EXPECT_FALSE(look_like_absolute_path(text)) << text;
    EXPECT_TRUE(starts_with("abc", "ab") && starts_with("", "") && ends_with("abc", "bc"));
    EXPECT_FALSE(starts_with("ab", "abc") || ends_with("bc", "abc") || ends_with("abc", "ab"));
}

TEST(StringUtilsTest, TransformsOnlyAscii)
{
    // The backquote and the brace are the neighbours of a and z in ASCII, as @ and [ are of A and
    // Z, so a range one too wide would show.
    EXPECT_EQ(str_to_upper("az_`{\xe9"), "AZ_`{\xe9");
    EXPECT_EQ(str_to_lower("AZ_@[\xc9"), "az_@[\xc9");
    // Only the end is trimmed, and a vertical tab stops the trimming.
    EXPECT_EQ(trim_trailing_space(" \ta b\v \r\n"), "a b\v");
    EXPECT_EQ(trim_trailing_space("  "), "");
    // The first delimiter decides, and without one the result is empty.
    EXPECT_EQ(substr_after("a::b::c", "::"), "b::c");
    EXPECT_EQ(substr_after("abc", "::"), "");
    // Quoting only wraps the text; the quote inside it is not escaped.
    EXPECT_EQ(brackets(comma(quote("a'"), dquote(""))), "('a'', \"\")");
}

TEST(StringUtilsTest, Escapes)
{
    // The last byte stands in an ordinary literal because a raw one would keep \xe9 as four
    // characters.
    EXPECT_EQ(c_string_escape("'\"\\\n\r\t\x1b\x7f\xe9"), R"(\'\"\\\n\r\t\x1b\x7f)"
                                                          "\xe9");
    EXPECT_EQ(html_escape("<b>&\"'"), "&lt;b&gt;&amp;&quot;'");
    // Entries come out in key order with bare keys and escaped, quoted values.
    EXPECT_EQ(dict2str({{"b", "\"\n"}, {"a", ""}}), R"({a: "", b: "\"\n"})");
    EXPECT_EQ(dict2str({}), "{}");
}

TEST(StringUtilsTest, SplitsByATextKeepingEmptyParts)
{
    // Joining the parts gives the text back in each case. An empty text is one empty part, and an
    // empty delimiter splits nothing.
    const std::tuple<String, String, Parts> cases[] = {{"a<-b<-c", "<-", {"a", "b", "c"}},
                                                       {"", ",", {""}},
                                                       {",b,", ",", {"", "b", ""}},
                                                       {"ab", "", {"ab"}}};
    for (const auto &[text, delimiter, expected] : cases) {
        Parts parts;
        EXPECT_EQ(split_str(text, delimiter, parts), expected);
        EXPECT_EQ(join_str(delimiter, parts), text);
    }
    EXPECT_EQ(join_str(",", {}), "");
}

TEST(StringUtilsTest, SplitsByCharactersDroppingEmptyParts)
{
    // Parts are appended after "old". A limit of 2 yields two parts: "b", then the rest "c,d,"
    // with its delimiters, while the ones before it are skipped. -1 sets no limit.
    const std::tuple<String, int, Parts> cases[] = {{",a.,b,c.", -1, {"old", "a", "b", "c"}},
                                                    {",,..", 0, {"old"}},
                                                    {",b,,c,d,", 2, {"old", "b", "c,d,"}},
                                                    {",b,c", 1, {"old", "b,c"}}};
    for (const auto &[text, limit, expected] : cases) {
        Parts parts{"old"};
        EXPECT_EQ(split_str_by_chars(text, ".,", parts, limit), expected);
    }
    Parts parts;
    EXPECT_EQ(split_path("/usr//bin/", parts), (Parts{"usr", "bin"}));
}

TEST(StringUtilsTest, ReadsTheEnvironment)
{
    // An unset variable reads as an empty text.
    EXPECT_EQ(xgetenv("ZQ_TEST_VARIABLE"), "");
    const ScopedEnv variable("ZQ_TEST_VARIABLE", "set");
    EXPECT_EQ(xgetenv("ZQ_TEST_VARIABLE"), "set");
}

} // namespace
} // namespace Zq::StrUtils
