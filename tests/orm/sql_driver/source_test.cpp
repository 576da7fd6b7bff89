#include <orm/sql_errors.h>
#include <orm/sql_source.h>

#include "support/expect_error.h"

#include <set>

namespace Zq {
namespace {

using testing::HasSubstr;
using testing::Not;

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

TEST(SqlSource, TheIdNamesTheServerAndReadsBackAsTheSameSource)
{
    const char *urls[] = {
        "postgres://server:5432",
        "postgres://other:5433",
        "postgres://other",
        "postgres://u@other",
        "postgres://v:secret@other",
        "postgres://u@other:5433/base",
        "postgres://u@other:5433/base?timeout=5#x",
        "mysql+odbc://scott:tiger@dsn?timeout=5",
        "sqlite+sqlite:///tmp/a b.db",
        "sqlite+sqlite:///tmp/a%20b.db",
        "sqlite+sqlite://./a?b#c@d.db",
        "sqlite://C:/a%20b.db",
    };
    std::set<String> ids;
    for (const char *url : urls) {
        SCOPED_TRACE(url);
        const SqlSource source(url);
        EXPECT_TRUE(ids.insert(source.id()).second) << source.id();
        EXPECT_THAT(source.id(), Not(HasSubstr("secret")));
        EXPECT_THAT(source.id(), Not(HasSubstr("tiger")));

        SqlSource again(source.id());
        EXPECT_EQ(again.id(), source.id());
        again.set("&passwd", source.passwd());
        EXPECT_EQ(static_cast<const StringDict &>(again), source);
        EXPECT_EQ(static_cast<const StringDict &>(SqlSource(source.format(false))), source);
    }
    EXPECT_EQ(SqlSource("sqlite+sqlite:///tmp/a b.db").db(), "/tmp/a b.db");
    EXPECT_EQ(SqlSource("sqlite+sqlite:///tmp/a b.db").id(), "sqlite+sqlite:///tmp/a b.db");
    EXPECT_EQ(SqlSource("postgres://server:5432").id(), "postgres://server:5432");
}

TEST(SqlSource, RefusesAnOptionThatTheDriverReadsAndCannotParse)
{
    for (const char *url : {"mysql+odbc://dsn?autocommit=yes", "mysql+odbc://dsn?timeout=abc",
                            "mysql+odbc://dsn?timeout=5s", "mysql+odbc://dsn?timeout=",
                            "postgres://h/db?autocommit=99999999999"}) {
        EXPECT_ERROR(SqlSource{url}, ValueError, testing::StartsWith("url parse error: option "))
            << url;
    }
    const SqlSource source("mysql+odbc://dsn?autocommit=1&timeout=-1&other=yes");
    EXPECT_EQ(int_option(source, "timeout", 10), -1);
    EXPECT_EQ(int_option(source, "autocommit", 0), 1);
    EXPECT_EQ(int_option(source, "missing", 7), 7);
    EXPECT_ERROR(int_option(source, "other", 0), ValueError, "url parse error: option other");
}

TEST(SqlSource, AnOptionThatNamesAPasswordStaysOutOfTheId)
{
    const String url = "mysql+odbc://scott@dsn?PWD=tiger&Password=lion&passwd=cat&timeout=5";
    const SqlSource source(url);
    EXPECT_EQ(source.id(), "mysql+odbc://scott@dsn?timeout=5");
    EXPECT_EQ(source.format(), source.id());
    EXPECT_EQ(source.get("PWD"), "tiger");
    EXPECT_EQ(SqlSource(source.format(false)).get("Password"), "lion");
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
    for (const char *url : {"scott:tiger@dsn", "postgres://:5432/db", "postgres://:tiger@h",
                            "postgres://h#", "postgres://h?%26db=other"})
        EXPECT_ERROR(SqlSource{url}, ValueError, "url parse error") << url;
    EXPECT_ERROR(SqlSource("mysql+foo://dsn"), SqlDriverError, "Unknown driver: FOO");
    EXPECT_ERROR(SqlSource("foo://a@b@c"), SqlDialectError,
                 "Unknown dialect: FOO (known: INTERBASE, MYSQL, ORACLE, POSTGRES, SQLITE)");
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
