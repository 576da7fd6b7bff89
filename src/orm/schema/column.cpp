#include <orm/column.h>

#include <util/string_utils.h>

namespace Zq {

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
{}

} // namespace Zq
