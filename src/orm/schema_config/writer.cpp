#include <orm/schema_config.h>

#include "schema/default_text.h"
#include "schema_config/type_word.h"

namespace Zq {

namespace {

using ElementTree::Element;
using ElementTree::ElementPtr;

void set_unless_empty(Element &element, const String &name, const String &value)
{
    if (!value.empty())
        element.attrib_[name] = value;
}

void set_xml_name(Element &element, const String &xml_name, const String &name_in_code)
{
    if (xml_name.empty())
        element.attrib_["xml-name"] = "-";
    else if (xml_name != name_in_code)
        element.attrib_["xml-name"] = xml_name;
}

void write_column(Element &element, const Column &column)
{
    element.attrib_["name"] = column.name();
    element.attrib_["type"] = type_word(column.type());
    if (column.size() != 0)
        element.attrib_["size"] = to_string(column.size());
    if (column.prop_name() != column.name())
        set_unless_empty(element, "property", column.prop_name());
    set_xml_name(element, column.xml_name(), column.prop_name());
    if (!column.default_value().is_null())
        element.attrib_["default"] = default_text(column.default_value());
    if (!column.is_nullable() && !column.is_pk())
        element.attrib_["null"] = "false";

    if (column.is_ro())
        element.sub_element("read-only");
    if (column.is_pk())
        element.sub_element("primary-key");
    if (column.has_fk())
        element.sub_element("foreign-key")->attrib_ = {{"table", column.fk_table_name()},
                                                       {"key", column.fk_name()}};
    if (!column.index_name().empty())
        element.sub_element("index", column.index_name());
}

void write_table(Element &element, const Table &table)
{
    element.attrib_["name"] = table.name();
    set_unless_empty(element, "class", table.class_name());
    set_unless_empty(element, "sequence", table.seq_name());
    set_xml_name(element, table.xml_name(), table.class_name());
    if (table.autoinc())
        element.attrib_["autoinc"] = "true";
    for (const Column &column : table)
        write_column(*element.sub_element("column"), column);
}

const char *cascade_word(int cascade)
{
    switch (cascade) {
    case Relation::Restrict:
        return "restrict";
    case Relation::Nullify:
        return "set-null";
    default:
        return "delete";
    }
}

void write_relation(Element &element, const Relation &rel)
{
    ZQ_ASSERT(rel.type() == Relation::ONE2MANY);
    element.attrib_["type"] = "one-to-many";
    element.attrib_["cascade"] = cascade_word(rel.cascade());

    const auto attr = [&](int side, const String &name) {
        return rel.has_attr(side, name) ? rel.attr(side, name) : String();
    };

    Element &one = *element.sub_element("one");
    one.attrib_["class"] = rel.side(0);
    set_unless_empty(one, "property", attr(0, "property"));
    if (const String use_list = attr(0, "use-list"); use_list == "false" || use_list == "0")
        one.attrib_["use-list"] = "false";

    Element &many = *element.sub_element("many");
    many.attrib_["class"] = rel.side(1);
    for (const char *name : {"property", "key", "order-by"})
        set_unless_empty(many, name, attr(1, name));
}

} // namespace

MetaDataConfig::MetaDataConfig(const Schema &schema) : root_(ElementTree::new_element("schema"))
{
    for (auto entry = schema.tbl_begin(); entry != schema.tbl_end(); ++entry)
        write_table(*root_->sub_element("table"), *entry->second);
    for (auto relation = schema.rel_begin(); relation != schema.rel_end(); ++relation)
        write_relation(*root_->sub_element("relation"), **relation);
}

String MetaDataConfig::save_xml() const
{
    return root_->serialize();
}

} // namespace Zq
