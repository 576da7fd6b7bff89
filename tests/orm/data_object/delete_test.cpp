// Deleting: the cascade rules, and an order of statements that enforced foreign keys accept.

#include "support/expect_error.h"
#include "support/shop/session_fixture.h"

namespace Zq {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// Marks objects for deletion and checks how the mark spreads over their slaves, then whether the
// writes succeed under enforced foreign keys. A test inserts rows with given, picks objects by key
// with lazy, calls delete_object, and compares first the statuses in memory and then the stored
// rows. Marking and writing are separate steps: DELETE statements run only at the flush or commit,
// in an order that delete_object does not fix. In the shared schema a client deletes its orders
// and lets its notes go, while an invoice forbids the deletion of its order.
class DeleteTest : public OnEachDatabase<SessionFixture> {
protected:
    /// Two clients, each with an order and a note.
    void given_clients()
    {
        given("T_CLIENT (ID, NAME)", {"11, 'ann'", "12, 'bob'"});
        given("T_ORDER (ID, CLIENT_ID, MEMO)", {"21, 11, 'a'", "22, 12, 'b'"});
        given("T_NOTE (ID, CLIENT_ID)", {"31, 11", "32, 12"});
    }
};
// Runs each TEST_P of this fixture once for every entry of all_databases(), so expected rows and
// messages must hold on all of them.
INSTANTIATE_TEST_SUITE_P(Databases, DeleteTest, all_databases(), database_name);

TEST_P(DeleteTest, SlavesAreDeletedOrSetFreeAsTheirRelationSays)
{
    // Client 11 owns order 21 and note 31; client 12 owns order 22 and note 32, which must come
    // through untouched.
    given_clients();
    const Object ann = lazy("T_CLIENT", 11), unsaved = add("T_ORDER");
    link(unsaved, "owner", ann);

    ann->delete_object();
    // Neither object was fetched before the deletion, so the cascade must have loaded both by
    // itself; lazy now returns the registered objects with the status it gave them.
    const Object order = lazy("T_ORDER", 21), note = lazy("T_NOTE", 31);
    EXPECT_EQ(ann->status(), DataObject::ToBeDeleted);
    EXPECT_EQ(order->status(), DataObject::ToBeDeleted);
    // An object without a row has nothing to write, so it is Deleted at once and skips
    // ToBeDeleted.
    EXPECT_EQ(unsaved->status(), DataObject::Deleted);
    EXPECT_EQ(note->status(), DataObject::Dirty);
    EXPECT_FALSE(DataObject::has_master(note, "author"));

    session->commit();
    // The commit turns ToBeDeleted into Deleted and takes the objects out of the session,
    // including the one that never had a row.
    for (const Object &gone : {ann, order, unsaved}) {
        EXPECT_EQ(gone->status(), DataObject::Deleted);
        EXPECT_EQ(gone->session(), nullptr);
    }
    EXPECT_THAT(committed_rows("SELECT ID FROM T_CLIENT"), ElementsAre("12"));
    EXPECT_THAT(rows("SELECT ID FROM T_ORDER"), ElementsAre("22"));
    // Note 31 keeps its row and loses only its client.
    EXPECT_THAT(rows("SELECT ID, CLIENT_ID FROM T_NOTE"), ElementsAre("31 NULL", "32 12"));
}

TEST_P(DeleteTest, ARestrictionAnywhereBelowRefusesBeforeAnythingChanges)
{
    given_clients();
    // Orders are loaded by MEMO, so order 21 ('a') is passed before order 23 ('z'), whose invoice
    // refuses. A single pass that marked as it went would leave 21 marked after the error.
    given("T_ORDER (ID, CLIENT_ID, MEMO)", {"23, 11, 'z'"});
    given("T_INVOICE (ID, ORDER_ID)", {"41, 23"});
    const Object ann = lazy("T_CLIENT", 11);

    EXPECT_ERROR(
        ann->delete_object(), CascadeDeleteError,
        "Cascade delete error: Order-Invoice: Key('T_ORDER', {'ID': 23, } has slaves in invoice");
    // A dry run makes the same walk without marking, so the commit below has nothing to write for
    // client 12 either.
    lazy("T_CLIENT", 12)->delete_object(DelDryRun);
    // The checks themselves read slaves from the database; without this the log would not be
    // empty.
    log.clear();
    session->commit();
    EXPECT_THAT(log.statements(), IsEmpty());

    // An invoice that is itself marked no longer restricts its order, so the deletion refused
    // above now goes through.
    lazy("T_INVOICE", 41)->delete_object();
    ann->delete_object();
    session->commit();
    EXPECT_THAT(rows("SELECT ID FROM T_ORDER"), ElementsAre("22"));
}

TEST_P(DeleteTest, ASetNullThatANotNullForeignKeyRefusesIsRefusedBeforeAnythingChanges)
{
    open(R"(
        <table name="M" class="M">
          <column name="ID" type="longint"><primary-key/></column>
        </table>
        <table name="DOOMED" class="Doomed">
          <column name="ID" type="longint"><primary-key/></column>
          <column name="M_ID" type="longint"><foreign-key table="M"/></column>
        </table>
        <table name="BOUND" class="Bound">
          <column name="ID" type="longint"><primary-key/></column>
          <column name="M_ID" type="longint" null="false"><foreign-key table="M"/></column>
        </table>
        <relation type="one-to-many" cascade="delete">
          <one class="M" property="doomed"/><many class="Doomed" property="m"/>
        </relation>
        <relation type="one-to-many" cascade="set-null">
          <one class="M" property="bound"/><many class="Bound" property="m"/>
        </relation>)",
         connect());
    given("M", {"1", "2"});
    // Row 1 of M has a slave in both tables and row 2 only in DOOMED. The relation to DOOMED is
    // declared first, so the refusal by BOUND comes when a slave to delete has already been found.
    given("DOOMED", {"1, 1", "2, 2"});
    given("BOUND", {"1, 1"});

    EXPECT_ERROR(lazy("M", 1)->delete_object(), ORMError,
                 "Can't set value of BOUND.M_ID with NULL: the column is NOT NULL");
    // Still a ghost: the checks need only the key of M, not its row.
    EXPECT_EQ(lazy("M", 1)->status(), DataObject::Ghost);
    // Sync shows that the slaves were loaded for the check but neither marked nor changed.
    for (const char *table : {"DOOMED", "BOUND"})
        EXPECT_EQ(lazy(table, 1)->status(), DataObject::Sync) << table;
    // With no BOUND slave there is no key to set to null, so the same cascade succeeds.
    lazy("M", 2)->delete_object();
    session->commit();
    EXPECT_THAT(rows("SELECT ID FROM M"), ElementsAre("1"));
    EXPECT_THAT(rows("SELECT ID, M_ID FROM DOOMED"), ElementsAre("1 1"));
    EXPECT_THAT(rows("SELECT ID, M_ID FROM BOUND"), ElementsAre("1 1"));
}

TEST_P(DeleteTest, ASlaveThatTheSameDeletionDeletesIsNotSetNull)
{
    // A part belongs to its machine, which deletes it, and to a group of the machine, which lets
    // its parts go; but a part's key to its group cannot be null.
    open(R"(
        <table name="MACHINE" class="Machine">
          <column name="ID" type="longint"><primary-key/></column>
        </table>
        <table name="GRP" class="Group">
          <column name="ID" type="longint"><primary-key/></column>
          <column name="MACHINE_ID" type="longint"><foreign-key table="MACHINE"/></column>
        </table>
        <table name="PART" class="Part">
          <column name="ID" type="longint"><primary-key/></column>
          <column name="GRP_ID" type="longint" null="false"><foreign-key table="GRP"/></column>
          <column name="MACHINE_ID" type="longint"><foreign-key table="MACHINE"/></column>
        </table>
        <relation type="one-to-many" cascade="delete">
          <one class="Machine" property="groups"/><many class="Group" property="machine"/>
        </relation>
        <relation type="one-to-many" cascade="set-null">
          <one class="Group" property="parts"/><many class="Part" property="group"/>
        </relation>
        <relation type="one-to-many" cascade="delete">
          <one class="Machine" property="parts"/><many class="Part" property="machine"/>
        </relation>)",
         connect());
    // Parts 1 and 2 hang on both their group and their machine, so on each machine the set-null of
    // the group meets the delete of the machine at the same part. Part 3 has a group only.
    given("MACHINE", {"1", "2", "3"});
    given("GRP", {"1, 1", "2, 2", "3, 3"});
    given("PART", {"1, 1, 1", "2, 2, 2", "3, 3, NULL"});

    // The groups are gone through first, as the schema has them; on machine 2 the parts are.
    lazy("MACHINE", 1)->delete_object();
    // Asking for the parts first puts that relation ahead of the groups, so the result is checked
    // for both orders of the walk.
    lazy("MACHINE", 2)->get_slaves("parts");
    lazy("MACHINE", 2)->delete_object();
    // The part of group 3 is no machine's, and would stay with a null.
    EXPECT_ERROR(lazy("MACHINE", 3)->delete_object(), ORMError,
                 "Can't set value of PART.GRP_ID with NULL: the column is NOT NULL");
    // The group was loaded, and would have been deleted with its machine, but the refusal came
    // before any mark.
    EXPECT_EQ(lazy("GRP", 3)->status(), DataObject::Sync);
    // The refused deletion must not spoil the two accepted ones: the commit removes machines 1 and
    // 2 with all that hangs on them.
    session->commit();
    EXPECT_THAT(rows("SELECT ID FROM MACHINE"), ElementsAre("3"));
    EXPECT_THAT(rows("SELECT ID FROM GRP"), ElementsAre("3"));
    EXPECT_THAT(rows("SELECT ID, GRP_ID, MACHINE_ID FROM PART"), ElementsAre("3 3 NULL"));
}

TEST_P(DeleteTest, EveryPassAndEveryDepthIsLogged)
{
    given_clients();
    // The client is loaded beforehand so that its dump shows column values from the first message
    // on.
    const Object ann = loaded("T_CLIENT", 11);
    ann->delete_object();
    // Deleting an object that is already marked does nothing: the expected log has a single mode=0
    // entry.
    ann->delete_object();
    session->flush();

    const String order = "T_ORDER(ID:21, CLIENT_ID:11, MEMO:a, TOTAL:NULL)\n";
    // The order is visited twice, in mode 1 and then in mode 2, and has status=3 both times, so
    // the first pass changes nothing. It does load the list of invoices, whose status goes from 0
    // to 1. The note is set free, not deleted, and gets no entry. In the flush the slave at depth
    // 1 goes before its master at depth 0.
    EXPECT_THAT(log.messages("orm"),
                ElementsAre("delete_object mode=0 depth=0 status=3\n"
                            "T_CLIENT(ID:11, NAME:ann, GRADE:3)\n"
                            "    (cascade:2, status:0, in_session:1)[\n    ]\n"
                            "    (cascade:1, status:0, in_session:1)[\n    ]\n",
                            "delete_object mode=1 depth=1 status=3\n" + order +
                                "    (cascade:0, status:0, in_session:1)[\n    ]\n",
                            "delete_object mode=2 depth=1 status=3\n" + order +
                                "    (cascade:0, status:1, in_session:1)[\n    ]\n",
                            "flush started", "flush_delete: depth: 1",
                            "flush_delete: table: T_ORDER", "flush_delete: depth: 0",
                            "flush_delete: table: T_CLIENT", "flush finished OK"));
}

TEST_P(DeleteTest, AnUncheckedDeleteReachesOnlyTheSlavesInMemory)
{
    given_clients();
    // Fetching the master through the note loads the note and links the two in memory; order 21
    // stays unknown to the session.
    const Object note = lazy("T_NOTE", 31), ann = DataObject::get_master(note, "author");
    log.clear();

    ann->delete_object(DelUnchecked);
    EXPECT_TRUE(note->get("CLIENT_ID").is_null());
    // The order was never looked for, so it is created here as a fresh ghost; DelUnchecked trades
    // a complete cascade for no queries at all.
    EXPECT_EQ(lazy("T_ORDER", 21)->status(), DataObject::Ghost);
    EXPECT_THAT(log.statements(), IsEmpty());
}

TEST_P(DeleteTest, AMasterWithoutAKeyHasNoSlavesInTheDatabase)
{
    // Rows 11 and 12 have a null parent. A search for the children of a null key that matched
    // nulls would find both of them.
    given("T_NODE (ID, PARENT_ID)", {"11, NULL", "12, NULL", "13, 12"});
    const Object unsaved = add("T_NODE");
    // This object is registered under a null key, unlike the unsaved one, whose key is simply not
    // set yet.
    const Object null_key = session->get_lazy(Key("T_NODE", {{"ID", Value()}}));

    for (const Object &master : {unsaved, null_key}) {
        EXPECT_EQ(master->get_slaves("children")->count_slaves(), 0u);
        EXPECT_THAT(slaves(master, "children"), IsEmpty());
    }
    unsaved->delete_object();
    // Node 13 is a child of the stored row 12, not of this new object, so neither row may be
    // touched.
    add("T_NODE", {{"ID", 12}})->delete_object(); // nor has one that only claims a key
    // Row 11 has no parent, so get_master gives a ghost with a null key; deleting it must not
    // spread to the rows whose parent is null.
    DataObject::get_master(lazy("T_NODE", 11), "parent")->delete_object();
    session->commit();
    EXPECT_THAT(rows("SELECT ID FROM T_NODE"), ElementsAre("11", "12", "13"));
}

TEST_P(DeleteTest, ReadingThroughADeletedSlaveDoesNotLinkItAgain)
{
    given("T_ORDER (ID)", {"21"});
    given("T_INVOICE (ID, ORDER_ID)", {"41, 21"});
    // Loading the list links the invoice to its order, and the deletion below has to undo that
    // link.
    const Object order = lazy("T_ORDER", 21), invoice = slaves(order, "invoice").at(0);
    invoice->delete_object();

    // The master can still be read from a deleted slave, but reading must not put the slave back
    // into the list.
    EXPECT_EQ(DataObject::get_master(invoice, "billed_order"), order);
    EXPECT_THAT(linked_slaves(order, "invoice"), IsEmpty());
    // An invoice linked again would restrict this deletion and make it fail.
    order->delete_object();
    session->commit();
    EXPECT_THAT(rows("SELECT ID FROM T_ORDER"), IsEmpty());
}

TEST_P(DeleteTest, ASlaveGoesFirstThoughItWasNeverLinkedOrLoaded)
{
    given_clients();
    // The chain runs 12, 13, 11, 14 from the root down, so no order by ID works: ascending, 11
    // would go while 14 still refers to it; descending, 13 would go while 11 does.
    given("T_NODE (ID, PARENT_ID)", {"12, NULL", "13, 12", "11, 13", "14, 11"});
    // Each object is marked on its own, slaves before masters, so no call had to link them; the
    // flush must find the order from the foreign keys.
    lazy("T_ORDER", 21)->delete_object();
    lazy("T_NOTE", 31)->delete_object();
    lazy("T_CLIENT", 11)->delete_object();
    for (const int id : {14, 11, 13, 12})
        lazy("T_NODE", id)->delete_object();

    session->commit();
    EXPECT_THAT(rows("SELECT ID FROM T_CLIENT"), ElementsAre("12"));
    EXPECT_THAT(rows("SELECT ID FROM T_NODE"), IsEmpty());
}

TEST_P(DeleteTest, ASlaveGoesFirstThoughAFlushHasResetItsDepth)
{
    given("T_NODE (ID)", {"-1"});
    const Object root = query("T_NODE").at(0), child = add("T_NODE");
    // A list is loaded only once. Loading it while it is still empty means that the deletion below
    // can find the child only through the link in memory.
    slaves(root, "children");
    link(child, "parent", root);
    session->flush();

    root->delete_object();
    session->commit();
    EXPECT_THAT(rows("SELECT ID FROM T_NODE"), IsEmpty());
}

TEST_P(DeleteTest, RowsGoInTheOrderThatTheirStoredForeignKeysNeed)
{
    given("T_NODE (ID, PARENT_ID)", {"11, NULL", "12, 11"});
    const Object old_root = lazy("T_NODE", 11), new_root = slaves(old_root, "children").at(0);
    // The old link must end first: with 12 still under 11, putting 11 under 12 would close a
    // cycle.
    new_root->set("PARENT_ID", Value());
    link(old_root, "parent", new_root);

    // Neither change is written, so it is still 12 that references 11.
    new_root->delete_object();
    session->commit();
    // In memory 11 is now the slave of 12, yet row 12 must go first because its stored PARENT_ID
    // is still 11. Deleting by the links in memory would break the foreign key.
    EXPECT_THAT(rows("SELECT ID FROM T_NODE"), IsEmpty());
}

TEST_P(DeleteTest, AnObjectMarkedForDeletionTakesNoNewLinkOrValue)
{
    given_clients();
    const Object ann = lazy("T_CLIENT", 11), bob = lazy("T_CLIENT", 12);
    ann->delete_object();
    // Three states are compared: order was marked by the cascade from ann, fresh stays alive, and
    // dropped was deleted before it ever had a row.
    const Object order = lazy("T_ORDER", 21), fresh = add("T_ORDER"), dropped = add("T_NOTE");
    dropped->delete_object();
    const auto marked = [](const Object &obj) {
        return "DataObject is marked for deletion: " + obj->key_str();
    };

    EXPECT_ERROR(link(order, "owner", bob), ORMError, marked(order));
    // The refusal does not depend on the end from which the link is made.
    EXPECT_ERROR(DataObject::link_master_to_slave(bob, order, "orders"), ORMError, marked(order));
    EXPECT_ERROR(order->set("MEMO", "moved"), ORMError, marked(order));
    // Writing the value that the object already has is refused as well, so the check comes before
    // the comparison of values.
    EXPECT_ERROR(order->set("MEMO", "a"), ORMError, marked(order));
    // Here the slave is fine and the master is marked, so the message names the master.
    EXPECT_ERROR(link(fresh, "owner", ann), ORMError, marked(ann));
    EXPECT_ERROR(ann->set("NAME", "anne"), ORMError, marked(ann));
    EXPECT_ERROR(dropped->set("NAME", "gone"), ORMError, marked(dropped));

    EXPECT_EQ(order->status(), DataObject::ToBeDeleted);
    EXPECT_EQ(order->get("MEMO"), "a");
    EXPECT_EQ(fresh->status(), DataObject::New);
    // None of the refused links has left a trace in the list of bob, and the list of ann no longer
    // shows her marked order.
    EXPECT_THAT(slaves(bob, "orders"), ElementsAre(lazy("T_ORDER", 22)));
    EXPECT_THAT(slaves(ann, "orders"), IsEmpty());
    session->commit();
    // The key of fresh is generated, so its place among the rows is not fixed.
    EXPECT_THAT(rows("SELECT ID, CLIENT_ID, MEMO FROM T_ORDER"),
                UnorderedElementsAre("22 12 b", id_of(fresh) + " NULL NULL"));
    EXPECT_THAT(rows("SELECT ID, NAME FROM T_CLIENT"), ElementsAre("12 bob"));
}

TEST_P(DeleteTest, ADeepChainLoadedFromTheDatabaseIsDeletedWhole)
{
    // Each level takes a few round trips to a server.
    const int deep = database().server == Database::sqlite ? 10'000 : 500;
    SqlConnection &conn = *engine->get_conn();
    // The rows are written directly on the connection, in one transaction, to build the chain
    // without creating an object for each node. Ascending IDs put each parent in before its child.
    conn.begin_trans_if_necessary();
    const auto insert = conn.new_cursor();
    insert->prepare("INSERT INTO T_NODE (ID, PARENT_ID) VALUES (?, ?)");
    for (int id = 1; id <= deep; ++id)
        insert->exec({id, id == 1 ? Value() : Value(id - 1)});
    conn.commit();
    // A logged delete dumps the tree below each object that it passes.
    engine->set_logger(nullptr);
    // The new session knows none of the nodes, so the cascade must load the chain level by level.
    // A walk that nested a call per level would go 10,000 deep on SQLite.
    new_session();

    lazy("T_NODE", 1)->delete_object();
    session->commit();
    EXPECT_THAT(committed_rows("SELECT COUNT(*) FROM T_NODE"), ElementsAre("0"));
}

using DeleteOrderTest = InMemory<SessionFixture>;

TEST_F(DeleteOrderTest, AForeignKeyCountsThoughNoRelationIsDeclaredOnIt)
{
    open_in_memory(R"(
        <table name="A">
          <column name="X" type="integer"><primary-key/></column>
          <column name="Y" type="integer"><primary-key/></column>
        </table>
        <table name="B">
          <column name="ID" type="longint"><primary-key/></column>
          <column name="A_Y" type="integer"><foreign-key table="A" key="Y"/></column>
          <column name="A_X" type="integer"><foreign-key table="A" key="X"/></column>
        </table>)");
    given("A", {"1, 2"});
    // B lists its key columns as Y, X while A has X, Y. The row refers to A with X=1 and Y=2;
    // pairing the columns by position would look for X=2, Y=1 and miss the dependency.
    given("B", {"1, 2, 1"});
    // The master is marked first and no relation links the two objects, so only the foreign key in
    // the schema can tell the flush to delete B before A.
    query("A").at(0)->delete_object();
    lazy("B", 1)->delete_object();
    session->commit();
    EXPECT_THAT(rows("SELECT * FROM A"), IsEmpty());
}

} // namespace
} // namespace Zq
