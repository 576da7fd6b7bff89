// URLs and connection sources: what parses formats as text that parses back the same, the id of a
// source names it alone, without its password or an option that holds one, and an ODBC source
// holds only options that its connections can read.

#include "check.h"

#include <orm/sql_errors.h>
#include <orm/sql_source.h>
#include <util/string_utils.h>
#include <util/text_convert.h>
#include <util/url.h>

#include <cstdint>
#include <optional>

using namespace Zq;

namespace {

/// The parts that formatting writes: those that are not empty, and every option.
StringDict written_parts(const StringDict &parts)
{
    StringDict written;
    for (const auto &[key, value] : parts)
        if (!value.empty() || key[0] != '&')
            written.set(key, value);
    return written;
}

void check_url(const String &url)
{
    StringDict parts;
    try {
        parts = StrUtils::parse_url(url);
    } catch (const ValueError &) {
        return;
    }
    const String text = StrUtils::format_url(parts, false);
    const StringDict again = StrUtils::parse_url(text);
    FUZZ_CHECK(written_parts(again) == written_parts(parts));
    FUZZ_CHECK(StrUtils::format_url(again, false) == text);
}

bool names_password(const String &key)
{
    const String name = StrUtils::str_to_lower(key);
    return name == "pwd" || name == "password" || name == "passwd";
}

bool reads_as_number(const SqlSource &source, const String &option)
{
    int number;
    return !source.has(option) || parse_number(source.get(option), number);
}

void check_source(const String &url)
{
    std::optional<SqlSource> source;
    try {
        source.emplace(url);
    } catch (const ValueError &) {
        return;
    } catch (const DBError &) { // An unknown driver or dialect.
        return;
    }
    if (source->driver() != "SQLITE") {
        FUZZ_CHECK(reads_as_number(*source, "timeout"));
        FUZZ_CHECK(reads_as_number(*source, "autocommit"));
    }

    const SqlSource by_id(source->id());
    FUZZ_CHECK(by_id.id() == source->id());
    SqlSource with_password = by_id;
    SqlSource other_password = *source;
    with_password.set("&passwd", source->passwd());
    other_password.set("&passwd", source->passwd() + "x");
    for (const String &option : source->options()) {
        FUZZ_CHECK(by_id.has(option) != names_password(option));
        if (names_password(option)) {
            with_password.set(option, source->get(option));
            other_password.set(option, source->get(option) + "x");
        }
    }
    FUZZ_CHECK(static_cast<const StringDict &>(with_password) == *source);
    FUZZ_CHECK(static_cast<const StringDict &>(SqlSource(source->format(false))) == *source);
    FUZZ_CHECK(other_password.format(true) == source->id());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const String url(reinterpret_cast<const char *>(data), size);
    check_url(url);
    check_source(url);
    return 0;
}
