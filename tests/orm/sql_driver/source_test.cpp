#include <orm/sql_errors.h>
#include <orm/sql_source.h>

#include "support/expect_error.h"

namespace Zq {
namespace {

TEST(SqlSource, ReadsUrlsAndNamesItselfWithoutThePassword)
{
    const struct {
        String url, dialect, driver, db, user, passwd, host;
        int port;
        String id;
    } cases[] = {
        {"sqlite+sqlite://./shop.db", "SQLITE", "SQLITE", "./shop.db", "", "", "", 0,
         "sqlite+sqlite://./shop.db"},
        {"SQLite+Sqlite://me@host/a?b", "SQLITE", "SQLITE", "me@host/a?b", "", "", "", 0,
         "sqlite+sqlite://me@host/a?b"},
        {"mysql+odbc://scott:tiger@dsn?timeout=5", "MYSQL", "ODBC", "dsn", "scott", "tiger", "", 0,
         "mysql+odbc://scott@dsn?timeout=5"},
        {"postgres://u@db.example:5432/base", "POSTGRES", "DEFAULT", "/base", "u", "", "db.example",
         5432, "postgres://u@db.example:5432/base"},
        {"sqlite://x", "SQLITE", "DEFAULT", "x", "", "", "", 0, "sqlite://x"},
    };
    for (const auto &c : cases) {
        const SqlSource s(c.url);
        EXPECT_EQ(std::tie(s.dialect(), s.driver(), s.db(), s.user(), s.passwd(), s.host(), s.id()),
                  std::tie(c.dialect, c.driver, c.db, c.user, c.passwd, c.host, c.id));
        EXPECT_EQ(s.port(), c.port) << c.url;
    }
}

TEST(SqlSource, KeepsOptionsApartAndShowsThePasswordOnlyOnRequest)
{
    const String url = "mysql+odbc://scott:tiger@dsn?autocommit=1&timeout=5#top";
    const SqlSource source(url);
    EXPECT_THAT(source.options(), testing::ElementsAre("autocommit", "timeout"));
    EXPECT_EQ(source.format(false), url);
    EXPECT_FALSE(source.has("&proto"));
}

TEST(SqlSource, RefusesBadUrls)
{
    EXPECT_ERROR(SqlSource("scott:tiger@dsn"), ValueError, "url parse error");
    EXPECT_ERROR(SqlSource("mysql+foo://dsn"), SqlDriverError, "Unknown driver: FOO");
    EXPECT_ERROR(SqlSource("foo://a@b@c"), SqlDialectError, "Unknown dialect: FOO");
    EXPECT_EQ(SqlSource("foo+sqlite://file").dialect(), "FOO");
}

TEST(SqlSource, ComparesByIdAlone)
{
    const SqlSource a("a", "odbc", "x", "db", "u", "one");
    EXPECT_TRUE(a == SqlSource("a", "", "", "", "", "two"));
    EXPECT_TRUE(a < SqlSource("b", "", "", "", "", ""));

    SqlSource blank;
    EXPECT_EQ(blank.size(), 8u);
    blank.set("&port", "abc");
    EXPECT_EQ(blank.port(), 0);
    blank.pop("&id");
    EXPECT_ERROR((void)(a == blank), KeyError, "&id");
}

} // namespace
} // namespace Zq
