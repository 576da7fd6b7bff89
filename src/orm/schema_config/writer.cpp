#include <orm/schema_config.h>

#include "schema/default_text.h"
#include "schema_config/type_word.h"

#include <algorithm>

namespace Zq {

namespace {

using ElementTree::Element;
using ElementTree::ElementPtr;

void set_unless_empty(Element &element, const String &name, const String &value)
{
    if (!value.empty())
        element.attrib_[name] = value;
}

/// A name that the reader would derive by itself is left out only where it is the other name too,
/// which is where it always was left out.
bool derived(const String &value, const String &other_name, const String &derived_value)
{
    return value == other_name && value == derived_value;
}

void set_xml_name(Element &element, const String &xml_name, const String &name_in_code,
                  const String &name)
{
    if (xml_name.empty())
        element.attrib_["xml-name"] = "-";
    else if (!derived(xml_name, name_in_code, mk_xml_name(name)))
        element.attrib_["xml-name"] = xml_name;
}

/// The column as a `column` element; `key` in place of its own key mark.
void write_column(Element &element, const Column &column, bool key)
{
    element.attrib_["name"] = column.name();
    element.attrib_["type"] = type_word(column.type());
    if (column.size() != 0)
        element.attrib_["size"] = to_string(column.size());
    if (!derived(column.prop_name(), column.name(), StrUtils::str_to_lower(column.name())))
        set_unless_empty(element, "property", column.prop_name());
    set_xml_name(element, column.xml_name(), column.prop_name(), column.name());
    if (!column.default_value().is_null())
        element.attrib_["default"] = default_text(column.default_value());
    if (!column.is_nullable() && !key)
        element.attrib_["null"] = "false";

    if (column.is_ro())
        element.sub_element("read-only");
    if (key)
        element.sub_element("primary-key");
    // A foreign key that is still to be bound is kept as the reader found it.
    if (!column.fk_table_name().empty()) {
        Element &foreign_key = *element.sub_element("foreign-key");
        foreign_key.attrib_["table"] = column.fk_table_name();
        set_unless_empty(foreign_key, "key", column.fk_name());
    }
    if (!column.index_name().empty())
        element.sub_element("index", column.index_name());
}

bool key_in_column_order(const Table &table)
{
    return std::is_sorted(table.pk_indices().begin(), table.pk_indices().end());
}

void write_columns(Element &element, const Table &table)
{
    if (key_in_column_order(table)) {
        for (const Column &column : table)
            write_column(*element.sub_element("column"), column, column.is_pk());
        return;
    }
    // A column that replaces one of its name keeps that one's place, but joins the key after the
    // others. Such a key order is written as the steps that make it: every column in its place
    // outside the key, then each key column once more in key order.
    for (const Column &column : table)
        write_column(*element.sub_element("column"), column, false);
    for (const std::size_t key : table.pk_indices())
        write_column(*element.sub_element("column"), table.column(key), true);
}

void write_table(Element &element, const Table &table)
{
    element.attrib_["name"] = table.name();
    set_unless_empty(element, "class", table.class_name());
    set_unless_empty(element, "sequence", table.seq_name());
    set_xml_name(element, table.xml_name(), table.class_name(), table.name());
    if (table.autoinc())
        element.attrib_["autoinc"] = "true";
    write_columns(element, table);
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

    // The attributes are written as they stand, empty ones too, so that the relation reads back
    // equal to itself.
    const auto write_side = [&](int side, const char *name,
                                std::initializer_list<const char *> keys) {
        Element &side_element = *element.sub_element(name);
        side_element.attrib_["class"] = rel.side(side);
        for (const char *key : keys)
            if (rel.has_attr(side, key))
                side_element.attrib_[key] = rel.attr(side, key);
    };
    write_side(0, "one", {"property", "use-list"});
    write_side(1, "many", {"property", "key", "order-by"});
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
