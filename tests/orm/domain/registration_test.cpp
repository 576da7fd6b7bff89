// What generated classes register while the program starts.

#include <orm/domain_factory.h>

#include "domain_fixture.h"

namespace Zq {
namespace {

using RegistrationTest = InMemory<DomainFixture>;

template <class T>
void register_as(const String &name)
{
    theDomainFactory().register_creator(name, CreatorPtr(new DomainCreator<T>));
}

// The pointer turns into true if the created object is a T and into false if it is of another
// class. A name without a creator throws NoCreator and gives no result.
template <class T>
bool creates(Session &session, const String &name)
{
    return dynamic_cast<T *>(theDomainFactory().create_object(session, name, 1).get());
}

Table::Ptr one_column_table(const String &name, const String &column)
{
    Table::Ptr table(new Table(name));
    *table << Column(column, Value::INTEGER);
    return table;
}

// Runs during static initialisation, before init_schema() closes the registration. The && fixes
// the order of the two calls, so "LATER" comes second and replaces the earlier table of the same
// name.
const bool accepted_at_start =
    DomainObject::register_table_meta(one_column_table("T_TWICE", "EARLIER")) &&
    DomainObject::register_table_meta(one_column_table("T_TWICE", "LATER"));

TEST_F(RegistrationTest, TheSchemaIsFilledOnceAndBound)
{
    EXPECT_TRUE(accepted_at_start);
    EXPECT_EQ(table("T_TWICE").column(0).name(), "LATER");
    EXPECT_EQ(schema().rel_count(), shop_schema().rel_count());
    EXPECT_EQ(schema().find_relation("Client", "orders")->get_table(1), &table("T_ORDER"));
    EXPECT_EQ(table("T_ORDER").get_depth(), 2);

    // Once the schema has been built, registering returns false and leaves it unchanged, so a
    // class registered this late would have no table.
    EXPECT_FALSE(DomainObject::register_table_meta(one_column_table("T_LATE", "A")));
    EXPECT_FALSE(DomainObject::register_relation_meta(*schema().rel_begin()));
    EXPECT_EQ(&init_schema(), &theSchema());
    EXPECT_EQ(theSchema().find_table("T_LATE"), nullptr);

    // The registered tables were handed over to the first schema, so a second one receives none.
    Schema another;
    DomainObject::save_registered(another);
    EXPECT_EQ(another.tbl_count(), 0u);
}

TEST_F(RegistrationTest, TheFirstCreatorOfANameWinsBeforeAndAfterTheFirstUse)
{
    register_as<Domain::Note>("T_CLIENT");
    EXPECT_TRUE(creates<Domain::Client>(*session, "T_CLIENT"));
    // Names are matched with their case, so the lower-case spelling finds no creator.
    EXPECT_THROW(creates<Domain::Client>(*session, "t_client"), NoCreator);

    register_as<Domain::Note>("late");
    register_as<Domain::Node>("late");
    EXPECT_TRUE(creates<Domain::Note>(*session, "late"));
}

TEST_F(RegistrationTest, ACreatedObjectIsTheSessionsOwnAndLoadsNothing)
{
    // No row 9 exists, and none is looked for: the object is a Ghost until a value is needed.
    const auto object = theDomainFactory().create_object(*session, "T_ORDER", 9);
    EXPECT_EQ(object->get_data_object(), lazy("T_ORDER", 9));
    EXPECT_EQ(object->status(), DataObject::Ghost);
}

} // namespace
} // namespace Zq
