// The members of generated classes: properties, holders and lists.

#include "domain_fixture.h"

namespace Zq {
namespace {

using namespace Domain;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;
using testing::UnorderedElementsAre;

class MembersTest : public InMemory<DomainFixture> {
protected:
    void SetUp() override
    {
        InMemory::SetUp();
        given_ann_and_bob();
    }

    // Collects the memos in list order, so callers can compare positions as well as content.
    // Walking the list also loads it, which turns a list that was merely counted into a complete
    // one.
    static std::vector<String> memos(ManagedList<Order> &list)
    {
        std::vector<String> found;
        for (Order &order : list)
            found.push_back(order.memo);
        return found;
    }
};

TEST_F(MembersTest, APropertyReadsAndWritesItsOwnColumn)
{
    Order order(*session, 1);
    EXPECT_EQ(order.total.value(), Decimal("1.5"));
    EXPECT_EQ(order.memo = "new", "new");
    EXPECT_EQ(order.get("MEMO"), "new");
    EXPECT_EQ(order.memo.value("none"), "new");
    // The length is checked on assignment, so the 21 characters are refused here and not at the
    // commit.
    EXPECT_THROW(order.memo = String(21, 'x'), StringTooLong);

    // One property has no object behind it, the other has one but reads column 0 as a type that
    // the column does not hold. Both are caught by an assertion when the property is used, not
    // when it is constructed.
    Property<int, 0> unbound(nullptr), mistyped(&order);
    EXPECT_ERROR(unbound.is_null(), AssertError, HasSubstr("pobj_ != NULL"));
    EXPECT_THROW(mistyped.value(), AssertError);
}

TEST_F(MembersTest, ANullPropertyHasOnlyTheDefaultItIsGiven)
{
    const Note note;
    EXPECT_TRUE(note.name.is_null());
    EXPECT_ERROR(note.name.value(), AssertError, HasSubstr("!v.is_null()"));

    // The default is a temporary that dies at the end of this statement. The reference stays
    // usable afterwards only if value() hands back a String of its own, whose life the const
    // reference then extends.
    const String &outlives_the_argument = note.name.value(String(40, 'x'));
    EXPECT_EQ(outlives_the_argument, String(40, 'x'));
}

TEST_F(MembersTest, AssigningOnePropertyToAnotherCopiesTheValue)
{
    Client ann(*session, 1), bob(*session, 2);
    // The value is copied at this moment and the two properties stay independent, so renaming Bob
    // on the next line leaves Ann's row with "bob".
    ann.name = bob.name;
    bob.name = "robert";
    session->commit();
    EXPECT_THAT(rows("SELECT ID, NAME FROM T_CLIENT"), ElementsAre("1 bob", "2 robert"));
}

TEST_F(MembersTest, AHolderOfAMasterFollowsTheLinkAndACopyOfItsObjectDoesNot)
{
    Order order(*session, 1);
    // The pointer is kept to show that the holder reuses one inner object whose row changes with
    // the link. The copy below it is bound to Ann's row for good and does not follow.
    const Client *held = order.owner.operator->();
    const Client former_owner(*held);

    // One assignment changes three things: the object that the holder shows, the CLIENT_ID column,
    // and the list of the new owner, which now contains the order.
    order.owner = Client::Holder(*session, 2);
    EXPECT_EQ(order.owner.operator->(), held);
    EXPECT_EQ(order.owner->name.value(), "bob");
    EXPECT_EQ(order.get("CLIENT_ID"), 2);
    EXPECT_TRUE(order.owner->orders.find(order) != order.owner->orders.end());
    EXPECT_EQ(former_owner.name.value(), "ann");

    // Rebinding the order makes its owner member resolve from the new row. Order 2 still belongs
    // to Ann, while order 1 has gone to Bob, so taking over the owner of order 1 moves order 2 to
    // Bob as well.
    order = Order(*session, 2);
    EXPECT_EQ(order.owner->name.value(), "ann");
    order.owner = Order(*session, 1).owner;
    session->commit();
    EXPECT_THAT(rows("SELECT CLIENT_ID FROM T_ORDER"), ElementsAre("2", "2"));
}

TEST_F(MembersTest, TakingOverAnAbsentMasterClearsTheForeignKey)
{
    // The new order has no master, and assigning its empty holder stores NULL instead of failing.
    // It is saved by the same commit, which accounts for the third row.
    Order order(*session, 1), ownerless(*session);
    order.owner = ownerless.owner;
    session->commit();
    EXPECT_THAT(rows("SELECT ID, CLIENT_ID FROM T_ORDER"), ElementsAre("1 NULL", "2 1", "3 NULL"));
}

TEST_F(MembersTest, AHolderIsReachedThroughAnotherButNotAssignedThroughIt)
{
    Invoice invoice(*session);
    invoice.billed_order = Order::Holder(*session, 1);
    EXPECT_EQ(invoice.billed_order->owner->name.value(), "ann");

    // Reading may pass through a chain of holders, but a link has to be set on an object that the
    // caller holds itself. The refused assignment leaves Ann as the owner.
    EXPECT_THROW(invoice.billed_order->owner = Client::Holder(*session, 2), NoDataObject);
    EXPECT_EQ(invoice.billed_order->owner->name.value(), "ann");
}

TEST_F(MembersTest, AHolderCopiesAsAHandle)
{
    Client::Holder original(*session, 1);
    // The second copy is taken from a temporary Order and must stay valid after that order is
    // gone. Both refer to Ann's row, so the new name shows through each of them and through the
    // original.
    std::vector<Client::Holder> copies{original, Order(*session, 1).owner};
    copies[0]->name = "anne";
    EXPECT_EQ(original->name.value(), "anne");
    EXPECT_EQ(copies[1]->name.value(), "anne");

    // Assignment rebinds this one copy. Bob replaces Ann here, while the original keeps showing
    // "anne".
    copies[0] = Client::Holder(*session, 2);
    EXPECT_EQ(copies[0]->name.value(), "bob");
    EXPECT_EQ(original->name.value(), "anne");
}

TEST_F(MembersTest, AHolderInListModeShowsTheCurrentSlaveOfTheCurrentOwner)
{
    given("T_INVOICE", {"1, 1, 'first'"});
    Order order(*session, 1);
    EXPECT_EQ(order.invoice->name.value(), "first");

    // The holder looks up the slave of whatever row the order has now, so the invoice of order 1
    // is no longer visible. A missing slave is reported with the class and property name when a
    // value is read.
    order = Order(*session, 2);
    EXPECT_ERROR(order.invoice->name.value(), NoDataObject,
                 "No ROW data is associated with DomainObject: Order.invoice has no slave");
    Invoice::Holder second(*session);
    second->name = "second";
    order.invoice = second;
    EXPECT_EQ(order.invoice->name.value(), "second");
    session->commit();
    EXPECT_THAT(rows("SELECT * FROM T_INVOICE"), ElementsAre("1 1 first", "2 2 second"));

    // Deleting through another handle is enough: the holder on the order no longer finds the
    // invoice, although the order itself was not touched.
    second->delete_object();
    EXPECT_THROW(order.invoice->name.value(), NoDataObject);
}

TEST_F(MembersTest, NoMemberOfAnObjectMarkedForDeletionTakesAnything)
{
    Client ann(*session, 1), bob(*session, 2);
    Order order(*session, 1), fresh;
    // Deleting Ann also marks her orders, which is why the assignments to order 1 below are
    // refused as well as the link of a fresh order to Ann herself.
    ann.delete_object();

    EXPECT_THROW(order.memo = "moved", ORMError);
    EXPECT_THROW(order.owner = bob, ORMError);
    EXPECT_THROW(order.invoice = Invoice::Holder(), ORMError);
    EXPECT_THROW(bob.orders.insert(order), ORMError);
    EXPECT_THROW(fresh.owner = ann, ORMError);
    // The refusals must leave nothing half done: Bob's list did not gain the order, the memo is
    // unchanged, and the fresh order has no foreign key.
    EXPECT_THAT(memos(bob.orders), IsEmpty());
    EXPECT_EQ(order.memo.value(), "a");
    EXPECT_TRUE(fresh.get("CLIENT_ID").is_null());
}

TEST_F(MembersTest, TheListOfANewMasterNeverAsksTheDatabase)
{
    Client::Holder client;
    EXPECT_EQ(client->orders.size(), 0u);
    // The key equals that of the stored Ann, who has two orders. The list still counts one order
    // after the link, since a master that was created in memory has its list complete from the
    // start.
    client->id = 1;
    Order order;
    order.memo = "mine";
    order.owner = client;
    EXPECT_EQ(client->orders.size(), 1u);
    EXPECT_THAT(memos(client->orders), ElementsAre("mine"));
}

TEST_F(MembersTest, AListIsCountedUntilItIsIterated)
{
    Client client(*session, 1);
    // Counting runs SELECT COUNT(*) and leaves the list Incomplete. The iteration then fetches the
    // rows, and the second size() is answered from them, so the log holds exactly two statements.
    EXPECT_EQ(client.orders.size(), 2u);
    EXPECT_EQ(client.orders.relation_object()->status(), RelationObject::Incomplete);
    EXPECT_THAT(memos(client.orders), ElementsAre("a", "b"));
    EXPECT_EQ(client.orders.size(), 2u);
    EXPECT_THAT(log.statements(),
                ElementsAre(StartsWith("SELECT COUNT(*)"), StartsWith("SELECT T_ORDER.ID")));

    // The copy stays with Ann's relation, while the member of client follows the assignment to
    // Bob. Copy a list before rebinding its owner if the old content is still needed.
    ManagedList<Order> copy(client.orders);
    client = Client(*session, 2);
    EXPECT_THAT(memos(client.orders), IsEmpty());
    EXPECT_THAT(memos(copy), ElementsAre("a", "b"));
}

TEST_F(MembersTest, InsertingMovesAnObjectIntoAListOnce)
{
    Client ann(*session, 1), bob(*session, 2);
    const Order order(*session, 2);
    EXPECT_TRUE(bob.orders.find(order) == bob.orders.end());
    // Inserting an object that is already in the list returns its existing position, here the
    // second of "a" and "b", and adds no duplicate.
    EXPECT_TRUE(ann.orders.insert(order) == ++ann.orders.begin());
    EXPECT_EQ(ann.orders.size(), 2u);

    // An order has one owner, so inserting it into Bob's list takes it out of Ann's in the same
    // step.
    EXPECT_EQ(bob.orders.insert(order)->memo.value(), "b");
    EXPECT_THAT(memos(ann.orders), ElementsAre("a"));
    EXPECT_THAT(memos(bob.orders), ElementsAre("b"));
}

TEST_F(MembersTest, ACopyOfAListOutlivesTheDeletionOfItsMaster)
{
    Client ann(*session, 1);
    // The copy keeps what it needs to be iterated after its master is deleted, and then shows an
    // empty list because the orders went with the master.
    ManagedList<Order> copy(ann.orders);
    ann.delete_object();
    EXPECT_THAT(memos(copy), IsEmpty());
}

TEST_F(MembersTest, AListChecksWhatItIsBoundTo)
{
    const Object ann = lazy("T_CLIENT", 1), bob = lazy("T_CLIENT", 2);
    using List = ManagedList<Order>;
    EXPECT_ERROR(List(static_cast<DomainObject *>(nullptr), "orders"), AssertError,
                 HasSubstr("owner_"));
    EXPECT_ERROR(List(static_cast<RelationObject *>(nullptr), ann), AssertError, HasSubstr("ro_"));
    // The relation object belongs to Ann, so pairing it with Bob would give a list whose slaves
    // and master disagree. The constructor asserts that the two match.
    EXPECT_ERROR(List(ann->get_slaves("orders"), bob), AssertError,
                 HasSubstr("ro_->master_object() == shptr_get(master_)"));
}

TEST_F(MembersTest, AResultSetYieldsObjectsOfItsClass)
{
    std::vector<String> names;
    for (const Client &client : Client::ResultSet(session->load_collection(Expression("T_CLIENT"))))
        names.push_back(client.name);
    // The query names no order, so the names are compared as a set.
    EXPECT_THAT(names, testing::UnorderedElementsAre("ann", "bob"));
}

using SingleSlaveTest = OnEachDatabase<DomainFixture>;
INSTANTIATE_TEST_SUITE_P(Databases, SingleSlaveTest, all_databases(), database_name);

TEST_P(SingleSlaveTest, AssigningTheSlaveLetsTheOldOnesGo)
{
    given_ann_and_bob();
    // Both invoices point to order 1 although the property holds a single slave. The data may
    // therefore hold more slaves than the property shows, and an assignment has to release the
    // extra one too.
    given("T_INVOICE", {"11, 1, 'first'", "12, 1, 'extra'"});
    Order order(*session, 1);
    Invoice::Holder second(*session);
    second->name = "second";

    order.invoice = second;
    EXPECT_EQ(order.invoice->name.value(), "second");
    const Invoice first(*session, 11);
    EXPECT_TRUE(first.billed_order->id.is_null());
    // Letting go sets the foreign key to NULL in memory. The old invoice stays in the session as
    // Dirty, and its row changes with the commit.
    EXPECT_EQ(first.status(), DataObject::Dirty);
    EXPECT_EQ(first.get_session(), session.get());
    session->commit();
    // The generated ID is read back from the object because the test does not fix which number
    // each database hands out.
    EXPECT_THAT(rows("SELECT ID, ORDER_ID, NAME FROM T_INVOICE"),
                UnorderedElementsAre("11 NULL first", "12 NULL extra",
                                     second->get("ID").as_string() + " 1 second"));

    new_session();
    Order again(*session, 1);
    EXPECT_EQ(again.invoice->name.value(), "second");
    again.invoice = Invoice(*session, 12);
    // Assigning the slave that is already there must not release it along with the old ones, so
    // invoice 12 still points to order 1 after the commit.
    again.invoice = Invoice(*session, 12);
    session->commit();
    EXPECT_THAT(rows("SELECT ID FROM T_INVOICE WHERE ORDER_ID = 1"), ElementsAre("12"));
}

TEST_P(SingleSlaveTest, LinkingFromTheSlavesSideLetsTheOldSlaveGo)
{
    given_ann_and_bob();
    given("T_INVOICE", {"11, 1, 'first'", "12, 2, 'moved'"});
    Invoice second(*session);
    second.name = "second";
    // Setting the master on the slave's side keeps to the same limit of one. The new invoice
    // pushes out 11, and then 12, coming from order 2, pushes out the new one, which ends with a
    // NULL key.
    second.billed_order = Order(*session, 1);
    EXPECT_EQ(Invoice(*session, 11).status(), DataObject::Dirty);
    Invoice moved(*session, 12);
    moved.billed_order = Order(*session, 1);
    EXPECT_EQ(Order(*session, 1).invoice->name.value(), "moved");
    session->commit();
    EXPECT_THAT(rows("SELECT ID, ORDER_ID, NAME FROM T_INVOICE"),
                UnorderedElementsAre("11 NULL first", "12 1 moved",
                                     second.get("ID").as_string() + " NULL second"));
}

/// What the generator would write for the slaves and the single-slave members of M below.
struct Slave : DomainObject {
    explicit Slave(DataObject::Ptr d) : DomainObject(std::move(d)) {}
    Slave(DomainObject *owner, const String &property)
        : DomainObject(owner->get_table(), owner, property)
    {}
};

struct Master : DomainObject {
    explicit Master(DataObject::Ptr d) : DomainObject(std::move(d)) {}
    // The third argument selects the mode in which the holder shows the single slave of a list. A
    // holder that leads to a master, such as the one in Parcel, leaves it out.
    DomainObjHolder<Slave> bound{this, "bound", true}, fixed{this, "fixed", true};
};

// Two tables whose slaves cannot be unlinked, for different reasons: M_ID in BOUND rejects NULL,
// and in FIXED it is read-only. Row 1 of each is already the slave of master 1, so any new slave
// would have to displace it.
class SoleSlaveTest : public OnEachDatabase<SessionFixture> {
protected:
    void SetUp() override
    {
        open(R"(
            <table name="M" class="M">
              <column name="ID" type="longint"><primary-key/></column>
            </table>
            <table name="BOUND" class="Bound">
              <column name="ID" type="longint"><primary-key/></column>
              <column name="M_ID" type="longint" null="false"><foreign-key table="M"/></column>
            </table>
            <table name="FIXED" class="Fixed">
              <column name="ID" type="longint"><primary-key/></column>
              <column name="M_ID" type="longint"><read-only/><foreign-key table="M"/></column>
            </table>
            <relation type="one-to-many">
              <one class="M" property="bound" use-list="false"/><many class="Bound" property="m"/>
            </relation>
            <relation type="one-to-many">
              <one class="M" property="fixed" use-list="false"/><many class="Fixed" property="m"/>
            </relation>)",
             connect());
        given("M", {"1", "2"});
        given("BOUND", {"1, 1"});
        given("FIXED", {"1, 1"});
    }
};
INSTANTIATE_TEST_SUITE_P(Databases, SoleSlaveTest, all_databases(), database_name);

TEST_P(SoleSlaveTest, ASlaveWhoseForeignKeyCannotBeNullIsNotLetGo)
{
    const Object master = lazy("M", 1);
    Master members(master);
    const char *const not_null = "Can't set value of BOUND.M_ID with NULL: the column is NOT NULL";

    // Each table is tried from both sides, through the holder and through link(), because both
    // ways have to release the old slave. The error concerns the old row's key, not the new
    // object's.
    EXPECT_ERROR(members.bound = Slave(make("BOUND")), ORMError, not_null);
    EXPECT_ERROR(link(make("BOUND", {{"ID", 2}}), "m", master), ORMError, not_null);
    EXPECT_THROW(members.fixed = Slave(make("FIXED", {{"ID", 2}})), ReadOnlyColumn);
    EXPECT_THROW(link(make("FIXED", {{"ID", 2}}), "m", master), ReadOnlyColumn);
    // A refusal has to come before anything is changed. The old slave is still the sole one
    // linked, keeps its key and is Sync, so the session has nothing to write for it.
    for (const auto &[table, property] : {std::pair("BOUND", "bound"), {"FIXED", "fixed"}}) {
        const Object old = lazy(table, 1);
        EXPECT_THAT(linked_slaves(master, property), ElementsAre(old));
        EXPECT_EQ(old->get("M_ID"), 1);
        EXPECT_EQ(old->status(), DataObject::Sync);
    }
    EXPECT_EQ(members.bound->get_data_object(), lazy("BOUND", 1));
    // Clearing the log first makes the check below cover the commit alone, which must send no
    // statement.
    log.clear();
    session->commit();
    EXPECT_THAT(log.statements(), IsEmpty());
    EXPECT_THAT(rows("SELECT ID, M_ID FROM BOUND"), ElementsAre("1 1"));
    EXPECT_THAT(rows("SELECT ID, M_ID FROM FIXED"), ElementsAre("1 1"));
}

/// Members whose property names are too long to be kept in place.
struct Sender : DomainObject {
    explicit Sender(DataObject::Ptr d) : DomainObject(std::move(d)) {}
    DomainObjHolder<Slave> parcel{this, "the_only_parcel_it_has_sent", true};
};

struct Parcel : DomainObject {
    explicit Parcel(DataObject::Ptr d) : DomainObject(std::move(d)) {}
    DomainObjHolder<Slave> sender{this, "the_sender_who_paid_for_it"};
};

class LongPropertyNameTest : public OnEachDatabase<SessionFixture> {
protected:
    void SetUp() override
    {
        open(R"(
            <table name="SENDER" class="Sender">
              <column name="ID" type="longint"><primary-key/></column>
            </table>
            <table name="PARCEL" class="Parcel">
              <column name="ID" type="longint"><primary-key/></column>
              <column name="SENDER_ID" type="longint"><foreign-key table="SENDER"/></column>
            </table>
            <relation type="one-to-many">
              <one class="Sender" property="the_only_parcel_it_has_sent" use-list="false"/>
              <many class="Parcel" property="the_sender_who_paid_for_it"/>
            </relation>)",
             connect());
        given("SENDER", {"1", "2"});
        // Parcel 2 starts without a sender and sender 2 without a parcel, so the test meets both a
        // missing master and a missing slave.
        given("PARCEL", {"1, 1", "2, NULL"});
    }
};
INSTANTIATE_TEST_SUITE_P(Databases, LongPropertyNameTest, all_databases(), database_name);

TEST_P(LongPropertyNameTest, HoldersAndTheirWeakObjectsResolveAndLinkByALongName)
{
    Parcel first(lazy("PARCEL", 1)), second(lazy("PARCEL", 2));
    EXPECT_EQ(first.sender->get("ID"), 1);
    // The copy is bound to the row that the holder shows now, so it still reads sender 1 after the
    // holder has moved on to sender 2.
    const Slave copy_of_weak(*first.sender);
    first.sender = Slave(lazy("SENDER", 2));
    EXPECT_EQ(first.sender->get("ID"), 2);
    EXPECT_EQ(copy_of_weak.get("ID"), 1);
    // A missing master reads as NULL here, whereas a missing slave throws NoDataObject, as
    // one.parcel does below.
    EXPECT_TRUE(second.sender->get("ID").is_null());

    Sender one(lazy("SENDER", 1)), two(lazy("SENDER", 2));
    EXPECT_EQ(two.parcel->get("ID"), 1);
    EXPECT_ERROR(one.parcel->get("ID"), NoDataObject,
                 HasSubstr("Sender.the_only_parcel_it_has_sent has no slave"));
    // The link is made from the sender's side and must be visible from the parcel's holder, which
    // was created earlier. With the first change, the two parcels end up with senders 2 and 1.
    one.parcel = Slave(lazy("PARCEL", 2));
    EXPECT_EQ(second.sender->get("ID"), 1);
    session->commit();
    EXPECT_THAT(rows("SELECT ID, SENDER_ID FROM PARCEL ORDER BY ID"), ElementsAre("1 2", "2 1"));
}

} // namespace
} // namespace Zq
