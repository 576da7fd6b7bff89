#pragma once

#include <orm/export.h>
#include <util/errors.h>
#include <util/string_type.h>
#include <util/value.h>

namespace Zq {

class Relation;

/// Root of the errors of sessions and objects. Raised itself for a session without an engine, a
/// write or a link on an object marked for deletion, a FROM expression that is not a list of
/// tables, and a single slave that cannot be replaced since its foreign key is NOT NULL.
class ZQORM_API ORMError : public RunTimeError {
public:
    explicit ORMError(const String &message);
};

/// An object made from a key, or a list of slaves being counted, whose row the database lacks.
class ZQORM_API ObjectNotFoundByKey : public ORMError {
public:
    explicit ObjectNotFoundByKey(const String &message);
};

/// A flush that is to update or delete an object whose key is null.
class ZQORM_API NullPK : public ORMError {
public:
    explicit NullPK(const String &table);
};

/// A master that has slaves under a Relation::Restrict relation was to be deleted.
class ZQORM_API CascadeDeleteError : public ORMError {
public:
    explicit CascadeDeleteError(const Relation &relation);
    /// Names the master and its property that holds the slaves as well.
    CascadeDeleteError(const Relation &relation, const Key &master);
};

/// A link that would make an object its own master, directly or further up.
class ZQORM_API CycleDetected : public ORMError {
public:
    CycleDetected();
};

/// Not raised by the library.
class ZQORM_API BadTypeCast : public ORMError {
public:
    BadTypeCast(const String &table, const String &column, const String &value, const String &type);
};

/// A text written to a column that is longer than the column's size.
class ZQORM_API StringTooLong : public ORMError {
public:
    StringTooLong(const String &table, const String &column, int max_length, const String &value);
};

/// An object saved, or given a key, that another object of the session already has.
class ZQORM_API DataObjectAlreadyInSession : public ORMError {
public:
    explicit DataObjectAlreadyInSession(const Key &key);
};

/// A handle without a row behind it: an empty handle, a member of an object that has no row, a
/// member for one slave that has no slave.
class ZQORM_API NoDataObject : public ORMError {
public:
    NoDataObject();
    /// Says which handle it is after the message, such as "Client.profile has no slave".
    explicit NoDataObject(const String &where);
};

/// xmlize() of an object that belongs to no session.
class ZQORM_API NoSessionBaseGiven : public ORMError {
public:
    NoSessionBaseGiven();
};

/// Not raised by the library.
class ZQORM_API AlreadySavedInAnotherSession : public ORMError {
public:
    AlreadySavedInAnotherSession();
};

/// Not raised by the library.
class ZQORM_API CouldNotSaveEmptyObject : public ORMError {
public:
    CouldNotSaveEmptyObject();
};

/// Not raised by the library.
class ZQORM_API OutOfManagedList : public ORMError {
public:
    OutOfManagedList(int index, int size);
};

/// An iterator of a list of slaves that is read at the end, or moved on after the list lost the
/// slave that it would go to.
class ZQORM_API InvalidIterator : public ORMError {
public:
    InvalidIterator();
};

/// The domain factory asked for an object of a table that no generated class has registered.
class ZQORM_API NoCreator : public ORMError {
public:
    explicit NoCreator(const String &table);
};

} // namespace Zq
