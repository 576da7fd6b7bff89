// The process-wide dialects and drivers. Each registry gets its built-in items in its constructor,
// before any other thread can see it.

#include "holder_order.h"
#include "sql_driver/builtin_dialects.h"
#include "sql_driver/name_registry.h"
#include "sql_driver/odbc/odbc_driver.h"
#include "sql_driver/sqlite/sqlite_driver.h"

#include <util/singleton.h>

namespace Zq {

namespace {

// The built-in dialects enter through the same add() as those registered later.
struct DialectRegistry : NameRegistry<SqlDialect> {
    DialectRegistry()
    {
        for (auto &dialect : make_builtin_dialects())
            add(std::move(dialect));
    }
};

struct DriverRegistry : NameRegistry<SqlDriver> {
    DriverRegistry()
    {
        add(make_odbc_driver());
        add(make_sqlite_driver());
    }
};

// Objects with an init priority are constructed before the plain namespace-scope objects of the
// same binary, so static initializers there can already use the registries.
[[gnu::init_priority(InitOrder::dialect_holder)]] SingletonHolder<DialectRegistry> dialects;
[[gnu::init_priority(InitOrder::driver_holder)]] SingletonHolder<DriverRegistry> drivers;

} // namespace

// Never returns null: an unknown name throws, and the message lists the registered names, such as
// "A, B" for two of them.
SqlDialect *sql_dialect(const String &name)
{
    if (SqlDialect *dialect = dialects.instance()->lookup(name))
        return dialect;
    String known;
    for (const String &each : list_sql_dialects())
        known += (known.empty() ? "" : ", ") + each;
    throw SqlDialectError("Unknown dialect: " + name + " (known: " + known + ")");
}

bool register_sql_dialect(std::unique_ptr<SqlDialect> dialect)
{
    return dialects.instance()->add(std::move(dialect));
}

std::vector<String> list_sql_dialects()
{
    return dialects.instance()->names();
}

SqlDriver *sql_driver(const String &name)
{
    // An empty name and "DEFAULT" both select "ODBC". The comparison is case-sensitive, so
    // "default" is looked up as a name of its own.
    const bool unnamed = name.empty() || name == "DEFAULT";
    if (SqlDriver *driver = drivers.instance()->lookup(unnamed ? "ODBC" : name))
        return driver;
    throw SqlDriverError("Unknown driver: " + name);
}

bool register_sql_driver(std::unique_ptr<SqlDriver> driver)
{
    // The caller gives up the driver, and gets back the registry's answer.
    return drivers.instance()->add(std::move(driver));
}

std::vector<String> list_sql_drivers()
{
    return drivers.instance()->names();
}

} // namespace Zq
