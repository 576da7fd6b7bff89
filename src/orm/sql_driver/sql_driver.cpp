/*
 * Provides the default behaviour of drivers and their backends, so that a driver overrides only
 * what it does differently. Optional abilities answer with "unknown" or "no", and typed fetching
 * falls back to the plain kind. URL tails and numbered parameters are handled here for all
 * drivers.
 */
#include <orm/sql_driver.h>

#include <orm/sql_markers.h>
#include <util/string_utils.h>
#include <util/url.h>

namespace Zq {

SqlCursorBackend::~SqlCursorBackend() = default;

void SqlCursorBackend::bind_params(const std::vector<int> &) {}

long long SqlCursorBackend::row_count()
{
    return -1;
}

bool SqlCursorBackend::fetch_into(ResultRow &row)
{
    // Relies on fetch_row(), so a backend whose fetch_row() calls fetch_into() must override this
    // one, or the two would call each other forever.
    const auto fetched = fetch_row();
    if (!fetched)
        return false;
    row = std::move(*fetched);
    for (auto &[name, value] : row)
        name = StrUtils::str_to_upper(std::move(name));
    return true;
}

bool SqlCursorBackend::fetch_typed_into(ResultRow &row, const std::vector<int> &)
{
    return fetch_into(row);
}

void SqlCursorBackend::close() {}

SqlConnectionBackend::~SqlConnectionBackend() = default;

bool SqlConnectionBackend::in_transaction()
{
    return false;
}

bool SqlConnectionBackend::is_dead()
{
    return false;
}

SqlDriver::SqlDriver(const String &name) : name_(name) {}

SqlDriver::~SqlDriver() = default;

void SqlDriver::parse_url_tail(const String &dialect_name, const String &url_tail,
                               StringDict &source)
{
    // The dialect has the first say; the general parser runs only if it declines.
    if (!sql_dialect(dialect_name)->parse_url_tail(url_tail, source))
        StrUtils::parse_url_tail(url_tail, source);
}

bool SqlDriver::explicit_begin_trans_required()
{
    return true;
}

bool SqlDriver::numbered_params()
{
    return false;
}

String SqlDriver::convert_to_numbered_params(const String &sql)
{
    std::vector<int> positions;
    String first_id;
    if (!find_subst_signs(sql, positions, first_id))
        throw DBError("SQL syntax error");
    std::vector<String> parts;
    split_by_subst_sign(sql, positions, parts);
    String numbered = parts.front();
    // Each part after the first follows a sign: "a=", " AND b=" and "" become "a=:1 AND b=:2".
    for (size_t i = 1; i < parts.size(); ++i)
        numbered += ':' + to_string(i) + parts[i];
    return numbered;
}

} // namespace Zq
