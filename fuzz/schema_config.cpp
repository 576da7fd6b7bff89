// The schema configuration: a schema that loads and binds has the same checks and the same DDL in
// every dialect as the schema that its saved text loads into, and equals it.

#include "check.h"
#include "support/schema_dump.h"

#include <orm/ddl_generator.h>
#include <orm/schema_config.h>
#include <orm/sql_dialect.h>
#include <orm/sql_errors.h>

#include <cstdint>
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
    const String saved = MetaDataConfig(loaded).save_xml();
    Schema again;
    MetaDataConfig(saved).parse(again);
    again.fill_fkeys();

    FUZZ_CHECK(outcome(again) == outcome(loaded));
    FUZZ_CHECK(dump_schema(again) == dump_schema(loaded));
    FUZZ_CHECK(MetaDataConfig(again).save_xml() == saved);
    return 0;
}
