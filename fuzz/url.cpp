// URLs and connection sources: what parses formats as text that parses back the same, and the id
// of a source names it alone, without its password.

#include "check.h"

#include <orm/sql_errors.h>
#include <orm/sql_source.h>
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
    const SqlSource by_id(source->id());
    FUZZ_CHECK(by_id.id() == source->id());
    SqlSource with_password = by_id;
    with_password.set("&passwd", source->passwd());
    FUZZ_CHECK(static_cast<const StringDict &>(with_password) == *source);
    FUZZ_CHECK(static_cast<const StringDict &>(SqlSource(source->format(false))) == *source);

    SqlSource other_password = *source;
    other_password.set("&passwd", source->passwd() + "x");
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
