#include <orm/metadata_errors.h>

namespace Zq {

MetaDataError::MetaDataError(const String &message) : RunTimeError(message) {}

BadAttributeName::BadAttributeName(const String &object, const String &attribute)
    : MetaDataError("Bad attribute name '" + attribute + "' of object '" + object + "'")
{}

BadColumnName::BadColumnName(const String &table, const String &column)
    : MetaDataError("Bad column name '" + column + "' while constructing metadata '" + table + "'")
{}

ColumnNotFoundInMetaData::ColumnNotFoundInMetaData(const String &table, const String &column)
    : MetaDataError("Column '" + column + "' not found in metadata '" + table + "'")
{}

TableWithoutColumns::TableWithoutColumns(const String &table)
    : MetaDataError("Table '" + table + "' has no columns in metadata")
{}

BadTableName::BadTableName(const String &table) : MetaDataError("Bad table name '" + table + "'") {}

BadName::BadName(const String &kind, const String &name)
    : MetaDataError("Bad " + kind + " name '" + name + "'")
{}

TableNotFoundInMetaData::TableNotFoundInMetaData(const String &table)
    : MetaDataError("Table '" + table + "' not found in metadata")
{}

ClassNotFoundInMetaData::ClassNotFoundInMetaData(const String &class_name)
    : MetaDataError("Class '" + class_name + "' not found in metadata")
{}

FkNotFoundInMetaData::FkNotFoundInMetaData(const String &master_table, const String &slave_table)
    : MetaDataError("Foreign key from table '" + slave_table + "' to table '" + master_table +
                    "' not found in metadata")
{}

RowNotLinkedToTable::RowNotLinkedToTable()
    : MetaDataError("RowData object is not linked to any table")
{}

ReadOnlyColumn::ReadOnlyColumn(const String &table, const String &column)
    : MetaDataError("Column '" + column + "' in table '" + table + "' is READ-ONLY")
{}

TableHasNoSurrogatePK::TableHasNoSurrogatePK(const String &table)
    : MetaDataError("Table '" + table + "' has no surrogate primary key")
{}

IntegrityCheckFailed::IntegrityCheckFailed(const String &message) : MetaDataError(message) {}

NullPointer::NullPointer(const String &message) : ValueError(message) {}

} // namespace Zq
