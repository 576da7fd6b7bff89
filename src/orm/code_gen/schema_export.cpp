#include "code_gen/output.h"

#include <orm/ddl_generator.h>
#include <orm/schema_config.h>

namespace Zq {

void Schema::export_ddl(const String &file_name, const String &dialect_name) const
{
    generate_ddl(*this, file_name, dialect_name);
}

void Schema::export_xml(const String &file_name) const
{
    write_file(file_name, MetaDataConfig(*this).save_xml());
}

} // namespace Zq
