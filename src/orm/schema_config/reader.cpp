/*
 * Turns an XML schema configuration into the tables and relations of a Schema. load_schema() reads
 * the file within a size limit, has the text parsed into an element tree, adds what the tree
 * describes, and only then completes the foreign keys and, if asked, checks for cycles. The parse
 * functions each handle one kind of element or attribute and throw on input they refuse. Nothing
 * is rolled back then, so tables and relations added before the error stay in the schema.
 */
#include <orm/schema_config.h>

#include "schema/default_text.h"
#include "schema_config/type_word.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

namespace Zq {

namespace {

using ElementTree::Element;
using ElementTree::ElementPtr;

ElementPtr parse_xml(const String &xml_text)
{
    try {
        return ElementTree::parse(xml_text);
    } catch (const std::exception &error) {
        // Whatever standard exception the XML parser throws becomes a ParseError, so callers can
        // handle it like the other configuration errors.
        throw ParseError(String("XML tree parse error: ") + error.what());
    }
}

String mandatory_attr(const Element &element, const String &name)
{
    String value = element.get_attr(name);
    if (value.empty())
        throw MandatoryAttributeAbsent(element.name_, name);
    return value;
}

[[noreturn]] void refuse_child(const Element &parent, const Element &child)
{
    throw ParseError("Unknown element '" + child.name_ + "' found during parse of element '" +
                     parent.name_ + "'");
}

int parse_type(const String &text, const String &column)
{
    // Letter case is ignored, so "LongInt" gives LONGINT. The error below still quotes the text as
    // it was written.
    const String word = StrUtils::str_to_lower(text);
    for (int type = Value::INTEGER; type <= Value::FLOAT; ++type)
        if (word == type_word(type))
            return type;
    throw WrongColumnType(text, column);
}

Value parse_default(const String &text, int type, const String &column)
{
    if (std::optional<Value> value = read_default(text, type))
        return std::move(*value);
    if (type == Value::DATETIME)
        throw ParseError("Wrong default value for datetime element '" + column + "'");
    // A bad default of a LONGINT column is reported under the word for INTEGER.
    const String kind = type == Value::LONGINT ? type_word(Value::INTEGER) : type_word(type);
    throw ParseError("Wrong default value '" + text + "' for " + kind + " element '" + column +
                     "'");
}

std::size_t parse_size(const Element &element, const String &column)
{
    int size = 0;
    if (element.has_attr("size"))
        from_string(element.get_attr("size"), size);
    // 0 alone stands for no limit.
    if (size < 0)
        throw ParseError("Wrong size '" + element.get_attr("size") + "' for element '" + column +
                         "'");
    // Negative sizes must be refused before this cast, which would turn -1 into the largest
    // std::size_t.
    return static_cast<std::size_t>(size);
}

Column parse_column(const Element &element)
{
    const String name = mandatory_attr(element, "name");
    const int type = parse_type(mandatory_attr(element, "type"), name);
    // The presence of the attribute decides, not its content, so default="" still goes to
    // parse_default() instead of meaning no default.
    const Value default_value = element.has_attr("default")
                                    ? parse_default(element.get_attr("default"), type, name)
                                    : Value();
    const std::size_t size = parse_size(element, name);

    int flags = 0;
    String fk_table_name;
    String fk_name;
    String index_name;
    for (const ElementPtr &child : element.children_) {
        if (child->name_ == "read-only") {
            flags |= Column::RO;
        } else if (child->name_ == "primary-key") {
            flags |= Column::PK;
        } else if (child->name_ == "foreign-key") {
            // Neither name is looked up here, so the referenced table may stand later in the file.
            // The key may be left out, which leaves fk_name empty for now.
            fk_table_name = mandatory_attr(*child, "table");
            fk_name = child->get_attr("key");
        } else if (child->name_ == "index") {
            index_name = child->get_text();
        }
    }
    // Columns are nullable unless null is exactly "false", and a key column is never marked so,
    // even with null="true". This has to follow the loop, since the key mark is a child element.
    if (!(flags & Column::PK) && element.get_attr("null") != "false")
        flags |= Column::NULLABLE;

    if (size > 0 && type != Value::STRING)
        throw InvalidCombination("Size musn't me used for not a String type");
    return Column(name, type, size, flags, default_value, fk_table_name, fk_name,
                  element.get_attr("xml-name"), element.get_attr("property"), index_name);
}

Table::Ptr parse_table(const Element &element)
{
    auto table = boost::make_shared<Table>(mandatory_attr(element, "name"),
                                           element.get_attr("xml-name"), element.get_attr("class"));
    table->set_seq_name(element.get_attr("sequence"));
    // The attribute's presence alone turns this on, whatever its value.
    table->set_autoinc(element.has_attr("autoinc"));
    for (const ElementPtr &child : element.children_) {
        if (child->name_ != "column")
            refuse_child(element, *child);
        // A name may occur twice: the later column takes the earlier one's place. The writer
        // relies on this to record a key whose order differs from the column order.
        table->add_column(parse_column(*child));
    }
    return table;
}

int parse_cascade(const Element &relation)
{
    // A missing attribute means "restrict". Unlike column types, these words must match in letter
    // case.
    const String text = relation.attrib_.get("cascade", "restrict");
    if (text == "restrict")
        return Relation::Restrict;
    if (text == "set-null")
        return Relation::Nullify;
    if (text == "delete")
        return Relation::Delete;
    throw ParseError("Unknown 'cascade' value: " + text);
}

struct RelationSide {
    String class_name;
    Relation::AttrMap attrs;
};

RelationSide parse_relation_side(const Element &element, std::initializer_list<String> attr_names)
{
    RelationSide side{mandatory_attr(element, "class"), {}};
    // Attributes that are present but empty are kept, so that a written relation reads back equal
    // to itself.
    for (const String &name : attr_names)
        if (element.has_attr(name))
            side.attrs[name] = element.get_attr(name);
    return side;
}

/// Null for a relation that is not one-to-many.
Relation::Ptr parse_relation(const Element &element)
{
    const String type = mandatory_attr(element, "type");
    // The cascade is checked before the type, so an unknown word is refused even in a relation
    // that is then skipped.
    const int cascade = parse_cascade(element);
    if (type != "one-to-many")
        return nullptr;

    // An empty optional marks a side not yet seen. If a side is repeated, the last one counts.
    std::optional<RelationSide> one;
    std::optional<RelationSide> many;
    for (const ElementPtr &child : element.children_) {
        if (child->name_ == "one")
            one = parse_relation_side(*child, {"property", "use-list"});
        else if (child->name_ == "many")
            many = parse_relation_side(*child, {"property", "order-by", "key"});
        else
            refuse_child(element, *child);
    }
    // A side without a class would be bound to a table without one.
    for (const auto &[side, name] : {std::pair(&one, "one"), std::pair(&many, "many")})
        if (!*side)
            throw ParseError(String("Element '") + name +
                             "' not found during parse of element 'relation'");
    // The "one" side becomes side 0 and the "many" side 1, the numbering that the writer uses too.
    return boost::make_shared<Relation>(Relation::ONE2MANY, one->class_name, one->attrs,
                                        many->class_name, many->attrs, cascade);
}

} // namespace

MetaDataConfig::MetaDataConfig(const String &xml_text) : root_(parse_xml(xml_text)) {}

void MetaDataConfig::parse(Schema &schema)
{
    if (root_->name_ != "schema")
        throw ParseError("Unknown element '" + root_->name_ +
                         "' found during parse of root element, 'schema' expected");

    for (const ElementPtr &child : root_->children_) {
        if (child->name_ == "table") {
            if (!child->has_attr("class"))
                tables_without_class_.insert(mandatory_attr(*child, "name"));
            schema.add_table(parse_table(*child));
        } else if (child->name_ == "relation") {
            if (const Relation::Ptr relation = parse_relation(*child))
                schema.add_relation(relation);
        } else {
            refuse_child(*root_, *child);
        }
    }
}

// True for any name that parse() has not recorded as lacking a class, even an unknown one, so the
// answer means something only after parse().
bool MetaDataConfig::need_generation(const String &table_name) const
{
    return tables_without_class_.count(table_name) == 0;
}

bool load_xml_file(const String &path, String &text)
{
    // A device or a pipe may never end, or never begin; a folder opens like a file.
    std::error_code error;
    // These overloads report failure through the error code instead of throwing, and a failed
    // file_size() returns the largest value, which the limit refuses as well.
    if (!std::filesystem::is_regular_file(path, error) ||
        std::filesystem::file_size(path, error) > MAX_CONFIG_SIZE || error)
        return false;

    std::ifstream file(path);
    String content;
    char block[4096];
    // The last block is usually short: read() fails but gcount() still tells how much arrived. A
    // file of 5000 bytes gives 4096, then 904, then 0, which ends the loop.
    while (content.size() <= MAX_CONFIG_SIZE &&
           (file.read(block, sizeof block) || file.gcount() > 0))
        content.append(block, static_cast<std::size_t>(file.gcount()));

    // The file may have grown since its size was asked.
    if (!file.is_open() || file.bad() || content.size() > MAX_CONFIG_SIZE)
        return false;
    // The caller's text is touched only after a complete read, and is added to, not replaced.
    text += content;
    return true;
}

void load_schema(const String &path, Schema &schema, bool check)
{
    String xml_text;
    if (!load_xml_file(path, xml_text))
        throw XMLConfigError("Can't read file: " + path);
    MetaDataConfig(xml_text).parse(schema);
    // Foreign keys must be completed before check_cycles(), which looks up the referenced field by
    // name. That call also sets the table depths, so they are not set here when check is false.
    schema.fill_fkeys();
    if (check)
        schema.check_cycles();
}

} // namespace Zq
