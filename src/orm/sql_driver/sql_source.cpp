/*
 * Holds the description of a data source as a dictionary, in which keys beginning with "&" are the
 * parts of the URL and the rest are options. A URL is split by the driver that it names, its parts
 * are put under fixed keys, and format() joins them again to make the source's ID. The functions
 * at the end read the options.
 */
#include <orm/sql_source.h>

#include <orm/sql_driver.h>
#include <util/errors.h>
#include <util/string_utils.h>
#include <util/text_convert.h>
#include <util/url.h>

namespace Zq {

SqlSource::SqlSource() : SqlSource("", "", "", "", "", "") {}

SqlSource::SqlSource(const String &url)
{
    String proto, proto_ext, tail;
    StrUtils::parse_url_proto(url, proto, proto_ext, tail);
    const String dialect_name = StrUtils::str_to_upper(proto);
    const String driver_name = proto_ext.empty() ? "DEFAULT" : StrUtils::str_to_upper(proto_ext);
    // Runs before "&dialect" and "&driver" are set, so those values override anything the driver
    // puts there.
    sql_driver(driver_name)->parse_url_tail(dialect_name, tail, *this);
    set("&dialect", dialect_name);
    set("&driver", driver_name);

    if (empty_key("&db")) {
        // A host alone is a database name: with host "sales" and neither port nor path, "&db"
        // becomes "sales". Otherwise the path is taken.
        const bool bare_name = !empty_key("&host") && empty_key("&port") && empty_key("&path");
        set("&db", pop(bare_name ? "&host" : "&path", ""));
    }
    for (const char *key : {"&user", "&passwd", "&host", "&port"})
        if (!has(key))
            set(key, "");
    set("&id", format(true));
}

SqlSource::SqlSource(const String &id, const String &driver, const String &dialect,
                     const String &db, const String &user, const String &passwd)
    : StringDict{{"&id", id},     {"&driver", driver}, {"&dialect", dialect}, {"&db", db},
                 {"&user", user}, {"&passwd", passwd}, {"&host", ""},         {"&port", ""}}
{}

int SqlSource::port() const
{
    return get_as<int>("&port", 0);
}

String SqlSource::format(bool hide_passwd) const
{
    // Works on a copy, so the keys added for format_url() never reach the source.
    StringDict parts = *this;
    parts.set("&proto", StrUtils::str_to_lower(parts["&dialect"]));
    if (parts["&driver"] != "DEFAULT")
        parts.set("&proto_ext", StrUtils::str_to_lower(parts["&driver"]));
    const String database = parts["&db"];
    // The SQLite driver reads all that follows "://" as the file name, encoded or not.
    if (parts["&driver"] == "SQLITE")
        return parts["&proto"] + "+sqlite://" + database;
    // Without a database the host and port name the source.
    if (!database.empty())
        parts.set(StrUtils::look_like_absolute_path(database) ? "&path" : "&host", database);
    return StrUtils::format_url(parts, hide_passwd);
}

int int_option(const StringDict &source, const String &name, int fallback)
{
    // Only a missing option gives the fallback; a present one that does not parse raises
    // ValueError.
    if (!source.has(name))
        return fallback;
    int value;
    if (!parse_number(source.get(name), value))
        throw ValueError("url parse error: option " + name);
    return value;
}

std::vector<String> SqlSource::options() const
{
    std::vector<String> names;
    for (const auto &[key, value] : *this)
        if (!StrUtils::starts_with(key, "&"))
            names.push_back(key);
    return names;
}

} // namespace Zq
