#pragma once

#include <orm/export.h>
#include <util/dict.h>
#include <util/string_type.h>

#include <vector>

namespace Zq {

/// Names one database and holds all that is needed to connect to it.
/// Keys that begin with "&" are reserved; every other key is an option for the driver.
class ZQORM_API SqlSource : public StringDict {
public:
    /// All reserved keys, each empty.
    SqlSource();

    /// Parses `dialect[+driver]://...`; the driver decides how the rest reads.
    /// The id is the URL without its password, and without any option that names one.
    /// @throws ValueError if the URL is malformed, or holds an option that the driver cannot read.
    /// @throws SqlDriverError, SqlDialectError if it names an unknown driver or dialect.
    explicit SqlSource(const String &url);

    SqlSource(const String &id, const String &driver, const String &dialect, const String &db,
              const String &user, const String &passwd);

    /// These seven raise KeyError if their key has been removed.
    const String &id() const { return get("&id"); }
    const String &driver() const { return get("&driver"); }
    const String &dialect() const { return get("&dialect"); }
    const String &db() const { return get("&db"); }
    const String &user() const { return get("&user"); }
    const String &passwd() const { return get("&passwd"); }
    const String &host() const { return get("&host"); }

    /// 0 if the port is missing or not a number.
    int port() const;

    /// The source as a URL.
    String format(bool hide_passwd = true) const;

    /// The names of the driver options, sorted.
    std::vector<String> options() const;

    /// Sources compare by their ids alone.
    bool operator==(const SqlSource &other) const { return id() == other.id(); }
    bool operator!=(const SqlSource &other) const { return !(*this == other); }
    bool operator<(const SqlSource &other) const { return id() < other.id(); }
};

/// The driver option `name` of `source` as an integer, or `fallback` if there is none.
/// @throws ValueError "url parse error" with the name if the value is not an integer.
ZQORM_API int int_option(const StringDict &source, const String &name, int fallback);

} // namespace Zq
