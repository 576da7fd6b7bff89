#pragma once

#include <orm/export.h>
#include <util/errors.h>
#include <util/string_type.h>

#include <string_view>

namespace Zq {

/// Root of the errors of the schema model, raised for a schema that is built or used wrongly.
class ZQORM_API MetaDataError : public RunTimeError {
public:
    explicit MetaDataError(const String &message);
};

/// A relation asked for an attribute, such as "property" of one side, that it was not given.
class ZQORM_API BadAttributeName : public MetaDataError {
public:
    BadAttributeName(const String &object, const String &attribute);
};

/// A column name that cannot go into SQL, given to a column, a table or a ColumnExpr; one that
/// differs from another of the table only in letter case; or a column in a relation's `key` that
/// is no foreign key to its master. `why`, when given, follows the quoted start after ": ".
class ZQORM_API BadColumnName : public MetaDataError {
public:
    BadColumnName(const String &table, const String &column, const String &why = String());
    /// Of a column that belongs to no table yet.
    explicit BadColumnName(const String &column);
};

/// A table asked for a column by a name that it does not have.
class ZQORM_API ColumnNotFoundInMetaData : public MetaDataError {
public:
    ColumnNotFoundInMetaData(const String &table, const String &column);
};

/// A table without columns added to a schema.
class ZQORM_API TableWithoutColumns : public MetaDataError {
public:
    explicit TableWithoutColumns(const String &table);
};

/// A table name that cannot go into SQL: of a table, of a foreign key's table, or given to a
/// ColumnExpr or join_expr(); or one that differs from another of the schema only in letter case.
/// `why`, when given, follows the quoted start after ": ".
class ZQORM_API BadTableName : public MetaDataError {
public:
    explicit BadTableName(const String &table, const String &why = String());
};

/// A name, other than that of a table or a column, that cannot go into SQL as a name: an alias, a
/// sequence or an index; or any name of a schema that is longer than a database keeps. `why`, when
/// given, follows the quoted start after ": ".
class ZQORM_API BadName : public MetaDataError {
public:
    BadName(const String &kind, const String &name, const String &why = String());
};

/// A schema asked for a table by a name that it does not have.
class ZQORM_API TableNotFoundInMetaData : public MetaDataError {
public:
    explicit TableNotFoundInMetaData(const String &table);
};

/// A class, as a relation names its sides, that no table of the schema has.
class ZQORM_API ClassNotFoundInMetaData : public MetaDataError {
public:
    explicit ClassNotFoundInMetaData(const String &class_name);
};

/// A relation whose slave has no foreign key to the whole key of its master.
class ZQORM_API FkNotFoundInMetaData : public MetaDataError {
public:
    FkNotFoundInMetaData(const String &master_table, const String &slave_table);
};

/// Not raised by the library.
class ZQORM_API RowNotLinkedToTable : public MetaDataError {
public:
    RowNotLinkedToTable();
};

/// A write of a column marked read-only, or of a key that a saved object already has.
class ZQORM_API ReadOnlyColumn : public MetaDataError {
public:
    ReadOnlyColumn(const String &table, const String &column);
};

/// A table asked for its surrogate key, which it lacks unless its key is one integer column: to
/// make an object from an id, to generate a key, or for a foreign key that names no key column.
class ZQORM_API TableHasNoSurrogatePK : public MetaDataError {
public:
    explicit TableHasNoSurrogatePK(const String &table);
};

/// A schema whose check finds a foreign key to a table or column that it does not have, or tables
/// that refer to each other in a cycle.
class ZQORM_API IntegrityCheckFailed : public MetaDataError {
public:
    explicit IntegrityCheckFailed(const String &message);
};

/// A null given where a table or a relation is needed, or a column, table or relation asked for
/// the table or schema that it was never stored in.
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
