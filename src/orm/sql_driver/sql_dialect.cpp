/*
 * Holds the answers a dialect gives unless its class overrides them. Most are neutral: an empty
 * string, false or no value. The rest assume a common form of SQL, such as CURRENT_TIMESTAMP and
 * paging by limit and offset.
 */
#include <orm/sql_dialect.h>

namespace Zq {

SqlDialect::SqlDialect(const String &name, const String &dual, bool has_sequences)
    : name_(name), dual_(dual), has_sequences_(has_sequences)
{}

SqlDialect::~SqlDialect() = default;

bool SqlDialect::parse_url_tail(const String &, StringDict &)
{
    // False makes SqlDriver::parse_url_tail() use the general parser.
    return false;
}

bool SqlDialect::native_driver_eats_slash()
{
    return true;
}

String SqlDialect::select_last_inserted_id(const String &) const
{
    // There is no neutral SQL to return here, so a dialect whose ids are read back this way must
    // override it.
    throw SqlDialectError("No autoincrement flag");
}

bool SqlDialect::fk_internal()
{
    return false;
}

bool SqlDialect::commit_ddl()
{
    return false;
}

bool SqlDialect::has_for_update()
{
    return true;
}

String SqlDialect::suffix_create_table() const
{
    return {};
}

String SqlDialect::primary_key_flag() const
{
    return {};
}

String SqlDialect::autoinc_flag() const
{
    return {};
}

bool SqlDialect::autoinc_replaces(const Value &) const
{
    return false;
}

String SqlDialect::sysdate_func() const
{
    return "CURRENT_TIMESTAMP";
}

bool SqlDialect::explicit_null()
{
    return false;
}

String SqlDialect::not_null_default(const String &null_clause, const String &default_clause) const
{
    const bool both = !null_clause.empty() && !default_clause.empty();
    // The default comes first: "DEFAULT 0" and "NOT NULL" give "DEFAULT 0 NOT NULL". If either is
    // empty, no blank is added.
    return default_clause + (both ? " " : "") + null_clause;
}

int SqlDialect::pager_model()
{
    return PAGER_LIMIT_OFFSET;
}

String SqlDialect::unsized_string_type(bool is_indexed, bool)
{
    // An indexed column gets the shorter length; the second flag has no effect here.
    return sql_type_name(Value::STRING) + (is_indexed ? "(255)" : "(4000)");
}

String SqlDialect::key_collation() const
{
    return {};
}

std::optional<Value> SqlDialect::param_stand_in(const Value &, const std::function<bool()> &) const
{
    return std::nullopt;
}

bool SqlDialect::reads_as_text(int) const
{
    return false;
}

Value SqlDialect::value_of_text(int, String text) const
{
    // The requested type is ignored and the text itself becomes the value.
    return text;
}

std::size_t SqlDialect::max_name_length() const
{
    return 0;
}

String SqlDialect::lock_wait_stmt(int) const
{
    return {};
}

} // namespace Zq
