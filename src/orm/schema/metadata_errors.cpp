/*
 * Puts together the messages of the errors about tables, columns, relations and their names. Each
 * constructor builds its text from what it is given and hands it to its base. Apart from
 * NullPointer, which is a ValueError, they go through MetaDataError, so one handler can catch them
 * together.
 */
#include <orm/metadata_errors.h>

namespace Zq {

namespace {

// An empty reason adds nothing, not even the colon: "Bad table name 'A B'" ends there, while the
// reason "too long" makes it "Bad table name 'A B': too long".
String because(const String &why)
{
    return why.empty() ? why : ": " + why;
}

} // namespace

MetaDataError::MetaDataError(const String &message) : RunTimeError(message) {}

BadAttributeName::BadAttributeName(const String &object, const String &attribute)
    : MetaDataError("Bad attribute name '" + attribute + "' of object '" + object + "'")
{}

// The table comes first here, while the one-argument form takes the column alone.
BadColumnName::BadColumnName(const String &table, const String &column, const String &why)
    : MetaDataError("Bad column name '" + column + "' while constructing metadata '" + table + "'" +
                    because(why))
{}

BadColumnName::BadColumnName(const String &column)
    : MetaDataError("Bad column name '" + column + "'")
{}

ColumnNotFoundInMetaData::ColumnNotFoundInMetaData(const String &table, const String &column)
    : MetaDataError("Column '" + column + "' not found in metadata '" + table + "'")
{}

TableWithoutColumns::TableWithoutColumns(const String &table)
    : MetaDataError("Table '" + table + "' has no columns in metadata")
{}

BadTableName::BadTableName(const String &table, const String &why)
    : MetaDataError("Bad table name '" + table + "'" + because(why))
{}

// The kind is the word put before "name": "index" and "A B" give "Bad index name 'A B'".
BadName::BadName(const String &kind, const String &name, const String &why)
    : MetaDataError("Bad " + kind + " name '" + name + "'" + because(why))
{}

TableNotFoundInMetaData::TableNotFoundInMetaData(const String &table)
    : MetaDataError("Table '" + table + "' not found in metadata")
{}

ClassNotFoundInMetaData::ClassNotFoundInMetaData(const String &class_name)
    : MetaDataError("Class '" + class_name + "' not found in metadata")
{}

// The master is the first argument but comes last in the text, which reads from slave to master.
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
