#pragma once

#include <orm/export.h>
#include <util/errors.h>
#include <util/string_type.h>

#include <string_view>

namespace Zq {

/// Root of the errors of the schema model.
class ZQORM_API MetaDataError : public RunTimeError {
public:
    explicit MetaDataError(const String &message);
};

class ZQORM_API BadAttributeName : public MetaDataError {
public:
    BadAttributeName(const String &object, const String &attribute);
};

class ZQORM_API BadColumnName : public MetaDataError {
public:
    BadColumnName(const String &table, const String &column);
};

class ZQORM_API ColumnNotFoundInMetaData : public MetaDataError {
public:
    ColumnNotFoundInMetaData(const String &table, const String &column);
};

class ZQORM_API TableWithoutColumns : public MetaDataError {
public:
    explicit TableWithoutColumns(const String &table);
};

class ZQORM_API BadTableName : public MetaDataError {
public:
    explicit BadTableName(const String &table);
};

/// A name, other than that of a table or a column, that cannot go into SQL as a name: an alias, a
/// sequence or an index.
class ZQORM_API BadName : public MetaDataError {
public:
    BadName(const String &kind, const String &name);
};

class ZQORM_API TableNotFoundInMetaData : public MetaDataError {
public:
    explicit TableNotFoundInMetaData(const String &table);
};

class ZQORM_API ClassNotFoundInMetaData : public MetaDataError {
public:
    explicit ClassNotFoundInMetaData(const String &class_name);
};

class ZQORM_API FkNotFoundInMetaData : public MetaDataError {
public:
    FkNotFoundInMetaData(const String &master_table, const String &slave_table);
};

class ZQORM_API RowNotLinkedToTable : public MetaDataError {
public:
    RowNotLinkedToTable();
};

class ZQORM_API ReadOnlyColumn : public MetaDataError {
public:
    ReadOnlyColumn(const String &table, const String &column);
};

class ZQORM_API TableHasNoSurrogatePK : public MetaDataError {
public:
    explicit TableHasNoSurrogatePK(const String &table);
};

class ZQORM_API IntegrityCheckFailed : public MetaDataError {
public:
    explicit IntegrityCheckFailed(const String &message);
};

class ZQORM_API NullPointer : public ValueError {
public:
    explicit NullPointer(const String &message);
};

/// Returns `pointer`.
/// @throws NullPointer with `description` as its message if the pointer is null.
template <class T>
T *check_not_null(T *pointer, std::string_view description)
{
    if (!pointer)
        throw NullPointer(String(description));
    return pointer;
}

} // namespace Zq
