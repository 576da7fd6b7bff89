/*
 * Checks that values and log lines are written and read the same way while the global locales of
 * both C and C++ use German separators.
 */
#include "scoped_env.h"

#include <util/logging.h>
#include <util/value.h>

#include <gmock/gmock.h>

#include <clocale>
#include <locale>
#include <sstream>

namespace Zq {
namespace {

struct GermanNumbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

/// Makes both the C and the C++ library write 1234.5 as "1.234,5".
class LocaleTest : public ::testing::Test {
    void SetUp() override
    {
        // glibc looks up LOCPATH when setlocale loads the locale, so the variable is needed only
        // within this function.
        const ScopedEnv path("LOCPATH", TEST_LOCALE_DIR);
        // The locale owns the facet and deletes it. A locale built this way has no name, so the C
        // library needs its own setlocale call.
        std::locale::global(std::locale(std::locale::classic(), new GermanNumbers));
        ASSERT_TRUE(std::setlocale(LC_ALL, "de_DE.UTF-8"));
        // Without this check the tests would pass for nothing if the C locale had not changed.
        ASSERT_EQ(std::to_string(0.5), "0,500000");
    }

    // The classic locale has a name, so this resets the C library as well.
    void TearDown() override { std::locale::global(std::locale::classic()); }
};

TEST_F(LocaleTest, WritingIgnoresTheGlobalLocale)
{
    EXPECT_EQ(Value(1234567).sql_str(), "1234567");
    EXPECT_EQ(Value(1234.5).sql_str(), "1234.5");
    EXPECT_EQ(Value(Decimal(1234.5)).sql_str(), "1234.5");
    EXPECT_EQ(Value(dt_make(2006, 11, 16)).sql_str(), "'2006-11-16 00:00:00'");

    std::ostringstream out;
    LogAppender(out).append(LogRecord(LEVEL_INFO, "orm", ""));
    // A grouped process id such as 12.345 would not match.
    EXPECT_THAT(out.str(), ::testing::ContainsRegex(" [0-9]+/[0-9]+ INFO"));
}

TEST_F(LocaleTest, ReadingIgnoresTheGlobalLocale)
{
    EXPECT_EQ(Value("1234.5").as_float(), 1234.5);
    EXPECT_EQ(Value(" +1234.5").as_float(), 1234.5);
    EXPECT_EQ(Value("1.5e3").as_decimal(), Decimal(1500));
    // German rules would read these as 1234.5 and 1234, so both must be refused.
    EXPECT_THROW(Value("1234,5").as_float(), ValueBadCast);
    EXPECT_THROW(Value("1.234").as_integer(), ValueBadCast);
}

} // namespace
} // namespace Zq
