#pragma once

#include <orm/schema.h>
#include <orm/schema_config_errors.h>
#include <util/element_tree.h>
#include <util/text_convert.h>

#include <cstddef>
#include <exception>
#include <set>

namespace Zq {

/// The XML form of a schema. Copies share the element tree.
class ZQORM_API MetaDataConfig {
public:
    /// @throws ParseError if the text is not well-formed XML.
    explicit MetaDataConfig(const String &xml_text);
    /// @throws AssertError if the schema has a relation that is not one-to-many.
    explicit MetaDataConfig(const Schema &schema);

    /// Adds the tables and relations to `schema`, which keeps those read before an error.
    /// Relations that are not one-to-many are dropped.
    /// @throws MetaDataError, mostly an XMLConfigError; ValueBadCast if a size is not a number.
    void parse(Schema &schema);
    String save_xml() const;

    /// False for a table that parse() has read without a class.
    bool need_generation(const String &table_name) const;

private:
    std::set<String> tables_without_class_;
    ElementTree::ElementPtr root_;
};

/// The largest configuration file that is read.
inline constexpr std::size_t MAX_CONFIG_SIZE = 64 << 20;

/// Appends the file's content to `text`. Returns false, at once, for what is not a regular file or
/// is larger than MAX_CONFIG_SIZE, and if the file cannot be read.
ZQORM_API bool load_xml_file(const String &path, String &text);

/// Reads a configuration file into `schema`, then runs Schema::fill_fkeys() and, with `check`,
/// Schema::check_cycles().
/// @throws XMLConfigError if load_xml_file() cannot read the file, and the errors of those steps.
ZQORM_API void load_schema(const String &path, Schema &schema, bool check = true);

/// Converts the text of an element into `value`.
/// @throws ParseError
template <class T>
void element_int_value(const ElementTree::ElementPtr &element, T &value)
{
    try {
        from_string(element->get_text(), value);
    } catch (const std::exception &) {
        throw ParseError("Wrong element value for '" + element->name_ + "'");
    }
}

} // namespace Zq
