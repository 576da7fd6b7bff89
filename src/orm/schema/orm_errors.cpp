/*
 * Puts together the messages of the errors about mapped objects, their keys, sessions and lists.
 * The constructors pass finished text to ORMError, which hands it to RunTimeError and not to
 * MetaDataError, so a handler for metadata errors does not catch these.
 */
#include <orm/orm_errors.h>

#include <orm/key_text.h>
#include <orm/relation.h>

namespace Zq {

ORMError::ORMError(const String &message) : RunTimeError(message) {}

ObjectNotFoundByKey::ObjectNotFoundByKey(const String &message) : ORMError(message) {}

NullPK::NullPK(const String &table) : ORMError("Null PK given for table: " + table) {}

// Names the relation only: sides A and B give "Cascade delete error: A-B".
CascadeDeleteError::CascadeDeleteError(const Relation &relation)
    : ORMError("Cascade delete error: " + relation.side(0) + "-" + relation.side(1))
{}

// Adds the master's key and the property of side 0: with sides A and B and the property bs, the
// text goes on after "A-B" with the key and "has slaves in bs".
CascadeDeleteError::CascadeDeleteError(const Relation &relation, const Key &master)
    : ORMError("Cascade delete error: " + relation.side(0) + "-" + relation.side(1) + ": " +
               key2str(master) + " has slaves in " + relation.property(0))
{}

CycleDetected::CycleDetected() : ORMError("Cycle detected in the graph of objects") {}

BadTypeCast::BadTypeCast(const String &table, const String &column, const String &value,
                         const String &type)
    : ORMError("Can't cast column " + table + "." + column + " = \"" + value + "\" to type " + type)
{}

// The value goes into the text in full, whatever its length; max_length is the limit, not the
// length of the value.
StringTooLong::StringTooLong(const String &table, const String &column, int max_length,
                             const String &value)
    : ORMError("Can't set value of " + table + "." + column + " with '" + value +
               "', having max length " + to_string(max_length))
{}

DataObjectAlreadyInSession::DataObjectAlreadyInSession(const Key &key)
    : ORMError("DataObject is already registered in the identity map: " + key2str(key))
{}

NoDataObject::NoDataObject() : ORMError("No ROW data is associated with DomainObject") {}

NoDataObject::NoDataObject(const String &where)
    : ORMError("No ROW data is associated with DomainObject: " + where)
{}

NoSessionBaseGiven::NoSessionBaseGiven() : ORMError("No session given to the WeakObject") {}

AlreadySavedInAnotherSession::AlreadySavedInAnotherSession()
    : ORMError("Object has been already saved in some other session")
{}

CouldNotSaveEmptyObject::CouldNotSaveEmptyObject()
    : ORMError("Attempt to save an empty object failed")
{}

// Both numbers are signed, so a negative index shows as it was given, such as -1 for a list of
// size 2.
OutOfManagedList::OutOfManagedList(int index, int size)
    : ORMError("Trying to access index " + to_string(index) +
               " that falls out of ManagedList of size " + to_string(size))
{}

InvalidIterator::InvalidIterator() : ORMError("Trying to use an invalid iterator") {}

NoCreator::NoCreator(const String &table)
    : ORMError("Domain object creator for entity '" + table + "' not found")
{}

} // namespace Zq
