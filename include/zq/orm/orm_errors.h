#pragma once

#include <orm/export.h>
#include <util/errors.h>
#include <util/string_type.h>
#include <util/value.h>

namespace Zq {

class Relation;

/// Root of the errors of sessions and objects.
class ZQORM_API ORMError : public RunTimeError {
public:
    explicit ORMError(const String &message);
};

class ZQORM_API ObjectNotFoundByKey : public ORMError {
public:
    explicit ObjectNotFoundByKey(const String &message);
};

class ZQORM_API NullPK : public ORMError {
public:
    explicit NullPK(const String &table);
};

/// A master that has slaves under a Relation::Restrict relation was to be deleted.
class ZQORM_API CascadeDeleteError : public ORMError {
public:
    explicit CascadeDeleteError(const Relation &relation);
};

class ZQORM_API CycleDetected : public ORMError {
public:
    CycleDetected();
};

class ZQORM_API BadTypeCast : public ORMError {
public:
    BadTypeCast(const String &table, const String &column, const String &value, const String &type);
};

class ZQORM_API StringTooLong : public ORMError {
public:
    StringTooLong(const String &table, const String &column, int max_length, const String &value);
};

class ZQORM_API DataObjectAlreadyInSession : public ORMError {
public:
    explicit DataObjectAlreadyInSession(const Key &key);
};

class ZQORM_API NoDataObject : public ORMError {
public:
    NoDataObject();
};

class ZQORM_API NoSessionBaseGiven : public ORMError {
public:
    NoSessionBaseGiven();
};

class ZQORM_API AlreadySavedInAnotherSession : public ORMError {
public:
    AlreadySavedInAnotherSession();
};

class ZQORM_API CouldNotSaveEmptyObject : public ORMError {
public:
    CouldNotSaveEmptyObject();
};

class ZQORM_API OutOfManagedList : public ORMError {
public:
    OutOfManagedList(int index, int size);
};

class ZQORM_API InvalidIterator : public ORMError {
public:
    InvalidIterator();
};

class ZQORM_API NoCreator : public ORMError {
public:
    explicit NoCreator(const String &table);
};

} // namespace Zq
