/*
 * Builds a column definition and refuses one that a configuration could not hold. The constructor
 * fills the fields first, then has the names checked, then swaps the default value for what its
 * own text reads back as. Both checks throw out of the constructor, so a refused definition leaves
 * no object behind. set_fk_name() repeats the name check for the one field that it changes later.
 */
#include <orm/column.h>

#include "schema/default_text.h"
#include "schema/sql_name.h"

#include <util/string_utils.h>
#include <util/xml_writer.h>

#include <limits>

namespace Zq {

namespace {

void check_names(const Column &column)
{
    if (!StrUtils::is_id(column.name()))
        throw BadColumnName(column.name());
    if (!is_sql_name_or_none(column.index_name()))
        throw BadName("index", column.index_name());
    if (!is_sql_name_or_none(column.fk_table_name()))
        throw BadTableName(column.fk_table_name());
    if (!is_sql_name_or_none(column.fk_name()))
        throw BadColumnName(column.fk_table_name(), column.fk_name());
}

/// What a configuration could not hold, so that a schema built in code saves as one that loads.
/// Returns the default as that configuration holds it, so that the loaded schema is the same.
Value checked_definition(const Column &column)
{
    const String &name = column.name();
    const int type = column.type();
    // Relies on the numeric order of the Value type constants: INTEGER must stay the lowest and
    // FLOAT the highest.
    if (type < Value::INTEGER || type > Value::FLOAT)
        throw MetaDataError("Bad type " + to_string(type) + " of column '" + name + "'");
    if (column.size() > 0 && type != Value::STRING)
        throw MetaDataError("Column '" + name + "' has a size but is no String");
    // Held as std::size_t, yet bounded by int: with a 32-bit int 2147483647 passes and 2147483648
    // throws.
    if (column.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw MetaDataError("Size " + to_string(column.size()) + " of column '" + name +
                            "' is too large");
    const Value &default_value = column.default_value();
    if (default_value.is_null())
        return default_value;
    const String text = default_text(default_value);
    try {
        XmlWriter::check_text(text);
    } catch (const ValueError &error) {
        throw MetaDataError("Wrong default value for " + Value::get_type_name(type) + " column '" +
                            name + "': " + error.what());
    }
    // The type may change here: the string "12" as the default of an Integer column comes back as
    // the LongInt 12.
    std::optional<Value> read = read_default(text, type);
    if (!read)
        throw MetaDataError("Wrong default value '" + default_value.as_string() + "' for " +
                            Value::get_type_name(type) + " column '" + name + "'");
    return std::move(*read);
}

} // namespace

// A given "-" asks for no XML name and gives an empty string, another given name is kept, and an
// empty one is derived, so ORDER_ID becomes order-id.
String mk_xml_name(const String &name, const String &xml_name)
{
    if (xml_name == "-")
        return String();
    if (!xml_name.empty())
        return xml_name;
    return StrUtils::translate(name, [](char c) { return c == '_' ? '-' : StrUtils::to_lower(c); });
}

Column::Column(const String &name, int type, std::size_t size, int flags,
               const Value &default_value, const String &fk_table_name, const String &fk_name,
               const String &xml_name, const String &prop_name, const String &index_name)
    : type_(type), flags_(flags), size_(size), name_(name), xml_name_(mk_xml_name(name, xml_name)),
      prop_name_(prop_name.empty() ? StrUtils::str_to_lower(name) : prop_name),
      index_name_(index_name), fk_table_name_(fk_table_name), fk_name_(fk_name),
      default_value_(default_value)
{
    check_names(*this);
    default_value_ = checked_definition(*this);
}

void Column::set_fk_name(const String &fk_name)
{
    // Checked before the assignment, so a refused name leaves the old one in place.
    if (!is_sql_name_or_none(fk_name))
        throw BadColumnName(fk_table_name_, fk_name);
    fk_name_ = fk_name;
}

} // namespace Zq
