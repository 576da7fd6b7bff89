/*
 * Constructs the library's errors with sample arguments and compares their complete messages.
 */
#include <orm/orm_errors.h>
#include <orm/relation.h>

#include <gtest/gtest.h>

namespace Zq {
namespace {

TEST(OrmErrors, ComposeTheirMessages)
{
    // The pair stores a plain ORMError, so every derived error is cut down to its base class here.
    // The message must therefore be composed during construction and kept in the base; a what()
    // that a derived class overrides would be lost. Optional arguments lengthen the text: with a
    // key, CascadeDeleteError goes on after "Master-Slave" with that key and the relation's
    // property, "slaves".
    const std::pair<ORMError, String> cases[] = {
        {NullPK("T"), "Null PK given for table: T"},
        {CascadeDeleteError(Relation(Relation::ONE2MANY, "Master", {}, "Slave", {})),
         "Cascade delete error: Master-Slave"},
        {CascadeDeleteError(
             Relation(Relation::ONE2MANY, "Master", {{"property", "slaves"}}, "Slave", {}),
             {"M", {{"ID", 7}}}),
         "Cascade delete error: Master-Slave: Key('M', {'ID': 7, } has slaves in slaves"},
        {BadTypeCast("T", "C", "x", "Integer"), "Can't cast column T.C = \"x\" to type Integer"},
        {StringTooLong("T", "C", 2, "abc"),
         "Can't set value of T.C with 'abc', having max length 2"},
        {DataObjectAlreadyInSession({"A", {{"X", 10}}}),
         "DataObject is already registered in the identity map: Key('A', {'X': 10, }"},
        {OutOfManagedList(5, 3),
         "Trying to access index 5 that falls out of ManagedList of size 3"},
        {NoCreator("T"), "Domain object creator for entity 'T' not found"},
        {CycleDetected(), "Cycle detected in the graph of objects"},
        {NoDataObject(), "No ROW data is associated with DomainObject"},
        {NoDataObject("C.p has no slave"),
         "No ROW data is associated with DomainObject: C.p has no slave"},
        {NoSessionBaseGiven(), "No session given to the WeakObject"},
        {AlreadySavedInAnotherSession(), "Object has been already saved in some other session"},
        {CouldNotSaveEmptyObject(), "Attempt to save an empty object failed"},
        {InvalidIterator(), "Trying to use an invalid iterator"},
    };
    // The expected message is a String, so this compares the characters and not two pointers.
    for (const auto &[error, message] : cases)
        EXPECT_EQ(error.what(), message);
}

} // namespace
} // namespace Zq
