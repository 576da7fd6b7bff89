// The schema configuration: a schema that loads and binds has the same checks and the same DDL in
// every dialect as the schema that its saved text loads into, and equals it; and a text that loads
// holds nothing that the reader refuses.

#include "check.h"
#include "support/schema_dump.h"

#include <orm/ddl_generator.h>
#include <orm/schema_config.h>
#include <orm/sql_dialect.h>
#include <orm/sql_errors.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>

using namespace Zq;

namespace {

/// What the checks and the DDL of every dialect make of the schema, failures included.
String outcome(Schema &schema)
{
    String text;
    try {
        schema.check_cycles();
        text = "checked\n";
    } catch (const MetaDataError &error) {
        text = String("not checked: ") + error.what() + "\n";
    }
    for (const String &dialect : list_sql_dialects()) {
        std::ostringstream ddl;
        try {
            SqlSchemaGenerator(schema, sql_dialect(dialect)).generate(ddl);
            text += ddl.str();
        } catch (const BaseError &error) {
            text += dialect + " refuses: " + error.what() + "\n";
        }
    }
    return text;
}

/// Names that differ only in letter case, a size below 0 or a Float default that is not finite,
/// which no configuration may hold.
bool holds_what_is_refused(const String &text)
{
    // The same name again replaces the earlier one.
    using Spellings = std::map<String, String>;
    const auto other_spelling = [](Spellings &seen, const ElementTree::Element &element) {
        const String name = element.get_attr("name");
        return seen.emplace(StrUtils::str_to_upper(name), name).first->second != name;
    };
    const ElementTree::ElementPtr root = ElementTree::parse(text);
    Spellings tables;
    for (const auto &table : root->children_) {
        if (table->name_ != "table")
            continue;
        if (other_spelling(tables, *table))
            return true;
        Spellings columns;
        for (const auto &column : table->children_) {
            if (int size = 0; other_spelling(columns, *column) ||
                              (parse_number(column->get_attr("size"), size) && size < 0))
                return true;
            if (double number = 0; StrUtils::str_to_lower(column->get_attr("type")) == "float" &&
                                   parse_number(column->get_attr("default"), number) &&
                                   !std::isfinite(number))
                return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Schema loaded;
    try {
        MetaDataConfig(String(reinterpret_cast<const char *>(data), size)).parse(loaded);
        loaded.fill_fkeys();
    } catch (const BaseError &) {
        return 0;
    }
    FUZZ_CHECK(!holds_what_is_refused(String(reinterpret_cast<const char *>(data), size)));
    const String saved = MetaDataConfig(loaded).save_xml();
    Schema again;
    MetaDataConfig(saved).parse(again);
    again.fill_fkeys();

    FUZZ_CHECK(outcome(again) == outcome(loaded));
    FUZZ_CHECK(dump_schema(again) == dump_schema(loaded));
    FUZZ_CHECK(MetaDataConfig(again).save_xml() == saved);
    return 0;
}
