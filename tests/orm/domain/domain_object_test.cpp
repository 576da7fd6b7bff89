// The handle that every generated class derives from.

#include "domain_fixture.h"
#include "support/xml_schema.h"

namespace Zq {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using DomainObjectTest = InMemory<DomainFixture>;

TEST_F(DomainObjectTest, AnEmptyObjectRefusesWhatNeedsARow)
{
    // Reading, writing, saving, navigating and deleting each need a row, so a default-constructed
    // handle answers them with NoDataObject. Asking whether it is empty and copying it need no row
    // and work.
    DomainObject empty;
    EXPECT_TRUE(empty.is_empty());
    EXPECT_ERROR(empty.get(0), NoDataObject, "No ROW data is associated with DomainObject");
    EXPECT_THROW(empty.set("NAME", "x"), NoDataObject);
    EXPECT_THROW(empty.save(*session), NoDataObject);
    EXPECT_THROW(empty.get_slaves("orders"), NoDataObject);
    EXPECT_THROW(empty.delete_object(), NoDataObject);
    EXPECT_TRUE(DomainObject(empty).is_empty());

    // The master of an object without a row is as empty as the object itself.
    const Domain::Order no_order{DataObject::Ptr()};
    // The owner holder still yields an object when the order has no row, so a caller can follow
    // the link and ask is_empty() without a null check. Reading a value through it throws.
    EXPECT_TRUE(no_order.owner->is_empty());
    EXPECT_TRUE(DomainObject(*no_order.owner).is_empty());
    EXPECT_THROW(no_order.owner->get(0), NoDataObject);
}

TEST_F(DomainObjectTest, CopiesShareTheRowAndAssignmentRebinds)
{
    given_ann_and_bob();
    const DomainObject ann(*session, "T_CLIENT", 1);
    DomainObject handle(ann);
    EXPECT_EQ(handle.status(), DataObject::Ghost);
    EXPECT_EQ(handle.get_session(), session.get());

    // The write lands in the row shared with ann, and the assignment after it points handle at
    // Bob's row without touching Ann's. That is why ann reads "anne" and is Dirty although it was
    // never written through.
    handle.set("NAME", "anne");
    handle = DomainObject(*session, table("T_CLIENT").mk_key(2));
    EXPECT_EQ(handle.get(1), "bob");
    EXPECT_EQ(ann.get(1), "anne");
    EXPECT_EQ(ann.status(), DataObject::Dirty);

    handle.detach(*session);
    EXPECT_EQ(handle.get_session(), nullptr);
}

TEST_F(DomainObjectTest, ComparesByRawValuesWithEmptyObjectsFirst)
{
    // The position in the array is the expected order. T_TICKET stands before T_CLIENT at the same
    // ID, so tables do not sort by name. The lazy client 1 precedes the one named "a" because its
    // name is not loaded for the comparison.
    const DomainObject ascending[] = {DomainObject(), DomainObject(make("T_TICKET", {{"ID", 1}})),
                                      DomainObject(lazy("T_CLIENT", 1)),
                                      DomainObject(make("T_CLIENT", {{"ID", 1}, {"NAME", "a"}})),
                                      DomainObject(lazy("T_CLIENT", 2))};
    // Subtracting the two pointer tests gives the expected sign. For the first and the fourth
    // element it is 0 - 1 = -1, with the operands swapped it is 1, and for an element against
    // itself it is 0.
    for (const DomainObject &a : ascending)
        for (const DomainObject &b : ascending)
            EXPECT_EQ(a.cmp(b), (&a > &b) - (&a < &b));

    EXPECT_EQ(ascending[2].cmp(DomainObject(make("T_CLIENT", {{"ID", 1}}))), 0);
    EXPECT_THAT(log.statements(), IsEmpty());
}

TEST_F(DomainObjectTest, LinksAndNavigatesByPropertyName)
{
    // One order is linked from the slave's side and the other from the master's, and both must end
    // up in the same list.
    DomainObject client(schema(), "T_CLIENT"), first(table("T_ORDER")), second(table("T_ORDER"));
    first.link_to_master(client, "owner");
    client.link_to_slave(second, "orders");
    for (DomainObject *object : {&client, &first, &second})
        object->save(*session);
    session->commit();

    // A fresh session makes the links come from the stored rows, not from the objects that were
    // linked above.
    new_session();
    const DomainObject owner = DomainObject(*session, "T_ORDER", 1).get_master("owner");
    EXPECT_EQ(&owner.get_table(), &table("T_CLIENT"));
    Values ids;
    for (const DomainObject &order : owner.get_slaves("orders"))
        ids.push_back(order.get("ID"));
    EXPECT_THAT(ids, ElementsAre(1, 2));
}

TEST(DomainObjectById, IsTheSessionsObjectForTheKeyThatTheIdMakes)
{
    const XmlSchema schema(R"(
        <table name="LONG"><column name="ID" type="longint"><primary-key/></column></table>
        <table name="INT"><column name="ID" type="integer"><primary-key/></column></table>
        <table name="PAIR">
          <column name="A" type="integer"><primary-key/></column>
          <column name="B" type="integer"><primary-key/></column>
        </table>)");
    Session session(schema);
    // The same number 7 has to become a key of the column's own type in both tables, otherwise the
    // lookup by id would miss the object that the session keeps for mk_key(7). Reading the key
    // column leaves the object a Ghost.
    for (const char *name : {"LONG", "INT"}) {
        SCOPED_TRACE(name);
        const Table &table = schema.table(name);
        const DomainObject by_id(session, name, 7);
        EXPECT_EQ(by_id.get_data_object(), session.get_lazy(table.mk_key(7)));
        EXPECT_EQ(DomainObject(session, name, 7).get_data_object(), by_id.get_data_object());
        EXPECT_EQ(by_id.get(0).get_type(), table.column(0).type());
        EXPECT_EQ(by_id.status(), DataObject::Ghost);
    }
    // A single number cannot fill a key of two columns, so the table is refused before an object
    // is made.
    EXPECT_ERROR(DomainObject(session, "PAIR", 7), TableHasNoSurrogatePK,
                 "Table 'PAIR' has no surrogate primary key");
}

} // namespace
} // namespace Zq
