#include <util/url.h>

#include "support/expect_error.h"

namespace Zq::StrUtils {
namespace {

TEST(UrlTest, ParsesAndFormatsBack)
{
    const std::pair<String, StringDict> cases[] = {
        {"mysql+odbc://u%41:p+w@db.example:123/test_db?x1=a&y=b%26b#q%20w",
         {{"&proto", "mysql"},
          {"&proto_ext", "odbc"},
          {"&user", "u%41"},
          {"&passwd", "p+w"},
          {"&host", "db.example"},
          {"&port", "123"},
          {"&path", "/test_db"},
          {"x1", "a"},
          {"y", "b&b"},
          {"&anchor", "q w"}}},
        {"sqlite://C:/docs%20etc/a.db", {{"&proto", "sqlite"}, {"&path", "C:/docs etc/a.db"}}},
        {"sqlite:///tmp/a.db", {{"&proto", "sqlite"}, {"&path", "/tmp/a.db"}}},
        {"sqlite://./a.db", {{"&proto", "sqlite"}, {"&host", "."}, {"&path", "/a.db"}}},
        {"pg://user@", {{"&proto", "pg"}, {"&user", "user"}, {"&host", ""}}},
    };
    for (const auto &[url, parts] : cases) {
        EXPECT_EQ(parse_url(url), parts);
        EXPECT_EQ(format_url(parts, false), url);
    }
}

TEST(UrlTest, ToleratesOddQueries)
{
    EXPECT_EQ(parse_url("pg://h?k=a=b&&z&="),
              (StringDict{{"&proto", "pg"}, {"&host", "h"}, {"k", "a=b"}, {"z", ""}}));
}

TEST(UrlTest, FormatsOnlyWhatBelongsInTheText)
{
    EXPECT_EQ(format_url(parse_url("pg://user:secret@host"), true), "pg://user@host");
    EXPECT_EQ(format_url(parse_url("pg://host?PWD=a&a=1&password=b&PassWd=c&pwd2=d"), true),
              "pg://host?a=1&pwd2=d");
    EXPECT_EQ(format_url({{"&proto", "pg"}, {"&passwd", "x"}, {"&port", "1"}}, false), "pg://");
    EXPECT_ERROR(format_url({}), KeyError, "&proto");
}

TEST(UrlTest, RefusesMalformedUrls)
{
    for (const char *url : {"", "mysql:/host", "a://b://c", "a+b+c://x", "a://u@v@h", "a://u:p:q@h",
                            "a://h#a#b", "a://h?a?b"})
        EXPECT_ERROR(parse_url(url), ValueError, "url parse error") << url;
}

TEST(UrlTest, RefusesPartsThatFormattingWouldDrop)
{
    // Each of these would be written back as another URL, or as a part of it.
    for (const char *url : {"pg://:5432/db", "pg://:secret@h/db", "pg://h/db#", "pg://h?%26host=x",
                            "pg://h?%26db=x", "pg://h?%26=x"})
        EXPECT_ERROR(parse_url(url), ValueError, "url parse error") << url;

    // The empty forms of the same parts lose nothing.
    EXPECT_EQ(parse_url("pg://:@hh:/db"), (StringDict{{"&proto", "pg"},
                                                      {"&user", ""},
                                                      {"&passwd", ""},
                                                      {"&host", "hh"},
                                                      {"&port", ""},
                                                      {"&path", "/db"}}));
}

TEST(UrlTest, APathThatHoldsTheSchemeSeparatorFormatsToTheSamePath)
{
    const StringDict parts = parse_url("pg://h/a%3A//b:/c");
    EXPECT_EQ(parts.get("&path"), "/a://b:/c");
    EXPECT_EQ(format_url(parts), "pg://h/a%3A//b:/c");
}

TEST(UrlTest, PercentEncodes)
{
    EXPECT_EQ(url_encode(" !abc@\xef\r~:/"), "%20%21abc%40%EF%0D~%3A%2F");
    EXPECT_EQ(url_encode("C:/a+b", true), "C:/a%2Bb");
    EXPECT_EQ(url_decode("a+b%2b%eF"), "a b+\xef");
    EXPECT_ERROR(url_decode("%4"), ValueError, "url_decode: short read");
    EXPECT_ERROR(url_decode("%G1"), ValueError, "invalid hex digit");
}

} // namespace
} // namespace Zq::StrUtils
