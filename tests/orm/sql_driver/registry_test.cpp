#include "orm/sql_driver/faulty_driver.h"
#include "support/expect_error.h"

#include <future>

namespace Zq {
namespace {

using testing::IsSupersetOf;

/// Takes the whole tail of a URL for the database.
struct HomemadeDialect : SqlDialect {
    explicit HomemadeDialect(const String &name) : SqlDialect(name, "", false) {}

    String seq_curr_value_expr(const String &) override { return {}; }
    String seq_next_value_expr(const String &) override { return {}; }
    String sql_literal(const Value &) override { return {}; }
    String sql_type_name(int) override { return {}; }
    String sequence_create_stmt(const String &) override { return {}; }
    String sequence_drop_stmt(const String &) override { return {}; }

    bool parse_url_tail(const String &tail, StringDict &source) override
    {
        source.set("&db", tail);
        return true;
    }
};

// CTest starts each test in a fresh process, so these threads race to fill the registries.
TEST(Registries, AreCompleteForEveryThreadFromTheFirstCall)
{
    std::promise<void> start;
    const std::shared_future<void> started = start.get_future();
    std::vector<std::future<void>> threads;
    for (int i = 0; i < 16; ++i)
        threads.push_back(std::async(std::launch::async, [started] {
            started.wait();
            EXPECT_THAT(list_sql_dialects(),
                        IsSupersetOf({"INTERBASE", "MYSQL", "ORACLE", "POSTGRES", "SQLITE"}));
            EXPECT_THAT(list_sql_drivers(), IsSupersetOf({"ODBC", "SQLITE"}));
        }));
    start.set_value();
}

TEST(Registries, LookUpExactNames)
{
    EXPECT_EQ(sql_driver(""), sql_driver("ODBC"));
    EXPECT_EQ(sql_driver("DEFAULT"), sql_driver("ODBC"));
    EXPECT_ERROR(sql_driver("odbc"), SqlDriverError, "Unknown driver: odbc");
    EXPECT_ERROR(sql_dialect("sqlite"), SqlDialectError,
                 "Unknown dialect: sqlite (known: INTERBASE, MYSQL, ORACLE, POSTGRES, SQLITE)");
}

TEST(Registries, TakeNewNamesOnly)
{
    EXPECT_FALSE(register_sql_dialect(std::make_unique<HomemadeDialect>("MYSQL")));
    EXPECT_EQ(sql_dialect("MYSQL")->dual_name(), "DUAL");
    EXPECT_FALSE(register_sql_driver(std::make_unique<FaultyDriver>("ODBC", nullptr)));
    EXPECT_FALSE(sql_driver("ODBC")->numbered_params());

    EXPECT_TRUE(register_sql_dialect(std::make_unique<HomemadeDialect>("MSSQL")));
    EXPECT_THAT(list_sql_dialects(), testing::ElementsAre("INTERBASE", "MSSQL", "MYSQL", "ORACLE",
                                                          "POSTGRES", "SQLITE"));
    EXPECT_EQ(SqlSource("mssql://a@b@c").db(), "a@b@c");
}

} // namespace
} // namespace Zq
