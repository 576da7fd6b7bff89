// Masters and slaves: linking, moving, loading and counting.

#include "support/expect_error.h"
#include "support/shop/session_fixture.h"
#include "support/xml_schema.h"

#include <boost/make_shared.hpp>

#include <map>

namespace Zq {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using LinkTest = InMemory<SessionFixture>;

// Links masters and slaves and checks that three things stay in step: the slave list of the
// master, the master that the slave reports, and the foreign key value. A link can be made from
// either end, with link or link_master_to_slave, and ends when the slave gets another master or
// its foreign key is written directly. Lists and masters are read from the database when first
// needed, but what was changed in memory wins over the rows. A link that is refused, for a cycle
// or a read-only key, must change nothing. Tests with InMemory use one database; those that depend
// on chains of stored rows run on each.
TEST_F(LinkTest, ASlaveIsListedOnceAndUnderOneMaster)
{
    const Object ann = make("T_CLIENT", {{"ID", 1}}), bob = make("T_CLIENT", {{"ID", 2}});
    const Object a = make("T_ORDER"), b = make("T_ORDER"), c = make("T_ORDER");
    // Order b comes twice and must keep its single, first place in the list.
    for (const Object &order : {a, b, c, b})
        DataObject::link_master_to_slave(ann, order, "orders");
    EXPECT_THAT(linked_slaves(ann, "orders"), ElementsAre(a, b, c));
    EXPECT_EQ(a->get("CLIENT_ID"), 1);

    // A new link ends the old one by itself: the order leaves the list of ann and its key goes
    // from 1 to 2.
    link(a, "owner", bob);
    EXPECT_EQ(a->get("CLIENT_ID"), 2);
    RelationObject &orders = *ann->get_slaves("orders");
    // Removing the first order moves those behind it forward, so find is checked for each that
    // remains; for the one that left it returns the end of the list.
    EXPECT_EQ(*orders.find(b.get()), b);
    EXPECT_EQ(*orders.find(c.get()), c);
    EXPECT_TRUE(orders.find(a.get()) == orders.slave_objects().end());

    link(a, "owner", ann);
    // An order that returns goes to the end, not to its former place.
    EXPECT_THAT(linked_slaves(ann, "orders"), ElementsAre(b, c, a));
    EXPECT_THAT(linked_slaves(bob, "orders"), IsEmpty());
}

TEST_F(LinkTest, NavigationNeedsAKnownPropertyAndASession)
{
    const Object client = make("T_CLIENT", {{"ID", 1}}), order = make("T_ORDER");
    // The expected text is part of the asserted expression, so renaming r or the other variables
    // named below breaks this test.
    EXPECT_ERROR(link(order, "buyer", client), AssertError, HasSubstr("r != NULL"));
    // A property belongs to one side of the relation: owner is known to orders only and orders to
    // clients only.
    EXPECT_ERROR(link(client, "owner", order), AssertError, HasSubstr("r != NULL"));
    EXPECT_ERROR(order->get_slaves("orders"), AssertError, HasSubstr("r != NULL"));
    EXPECT_ERROR(DataObject::get_master(add("T_CLIENT"), "owner"), AssertError,
                 HasSubstr("r != NULL"));
    EXPECT_ERROR(DataObject::get_master(Object(), "owner"), AssertError,
                 HasSubstr("shptr_get(obj)"));
    // Finding the master of an order that is not linked needs a session to look it up in.
    EXPECT_ERROR(DataObject::get_master(order, "owner"), AssertError, HasSubstr("obj->session_"));

    // The list itself can be had without a session; only loading and counting go to the database
    // and need one.
    RelationObject &orders = *client->get_slaves("orders");
    EXPECT_ERROR(orders.lazy_load_slaves(), AssertError, HasSubstr("master_object_->session()"));
    EXPECT_ERROR(orders.count_slaves(), AssertError, HasSubstr("master_object_->session()"));
}

TEST_F(LinkTest, AnObjectListsItsRelationsInTheOrderInWhichTheyWereMade)
{
    // S is the slave of A, B and C, and M the master of all three.
    String elements =
        R"(<table name="M" class="M"><column name="ID" type="longint"><primary-key/></column></table>)";
    for (const char *name : {"A", "B", "C"})
        elements += "<table name='" + String(name) + "' class='" + name +
                    "'><column name='ID' type='longint'><primary-key/></column>"
                    "<column name='M_ID' type='longint'><foreign-key table='M'/></column></table>";
    elements +=
        R"(<table name="S" class="S"><column name="ID" type="longint"><primary-key/></column>
        <column name="A_ID" type="longint"><foreign-key table="A"/></column>
        <column name="B_ID" type="longint"><foreign-key table="B"/></column>
        <column name="C_ID" type="longint"><foreign-key table="C"/></column></table>)";
    // The relations are added for A, B and C in turn, and that is the order expected of every list
    // below.
    for (const char *name : {"A", "B", "C"})
        elements += "<relation type='one-to-many'><one class='" + String(name) +
                    "' property='s'/>" + "<many class='S' property='" + name + "'/></relation>" +
                    "<relation type='one-to-many'><one class='M' property='" + name + "'/>" +
                    "<many class='" + name + "' property='m'/></relation>";
    open_in_memory(elements);
    // Gives the class at the master end of each link that the object has as a slave.
    const auto masters = [](const Object &obj) {
        std::vector<String> names;
        for (const DataObject::SlaveLink &link : obj->slave_relations())
            names.push_back(link.first->side(0));
        return names;
    };
    // Gives the class at the slave end of each relation with the number of slaves linked, so A:1
    // is one slave of class A.
    const auto slaves = [](const Object &obj) {
        std::vector<String> names;
        for (const auto &[relation, list] : obj->master_relations())
            names.push_back(relation->side(1) + ":" + std::to_string(list->size()));
        return names;
    };

    const Object m = add("M", {{"ID", 1}}), s = add("S", {{"ID", 1}});
    std::map<String, Object> linked;
    // Linked as C, A, B, so a list that simply appended each new link would come out in the wrong
    // order.
    for (const char *name : {"C", "A", "B"}) {
        linked[name] = add(name, {{"ID", 1}});
        link(s, name, linked[name]);
        link(linked[name], "m", m);
    }
    EXPECT_THAT(masters(s), ElementsAre("A", "B", "C"));
    EXPECT_THAT(slaves(m), ElementsAre("A:1", "B:1", "C:1"));

    // Writing a foreign key ends its link, and linking again puts the relation back in its place.
    s->set("B_ID", Value());
    EXPECT_THAT(masters(s), ElementsAre("A", "C"));
    s->set("A_ID", Value());
    EXPECT_THAT(masters(s), ElementsAre("C"));
    // B goes in before C and then A before B, so both a middle and a first place are filled again.
    link(s, "B", linked["B"]);
    link(s, "A", linked["A"]);
    EXPECT_THAT(masters(s), ElementsAre("A", "B", "C"));
}

TEST_F(LinkTest, APropertyIsLookedUpOnTheObjectsOwnSideOfARelation)
{
    // Table B is in the middle: it is the slave in one relation and the master in the other, and
    // both relations use the same two property names.
    const String tables = R"(
        <table name="A" class="A" autoinc="true">
          <column name="ID" type="longint"><primary-key/></column>
        </table>
        <table name="B" class="B" autoinc="true">
          <column name="ID" type="longint"><primary-key/></column>
          <column name="A_ID" type="longint"><foreign-key table="A"/></column>
        </table>
        <table name="C" class="C" autoinc="true">
          <column name="ID" type="longint"><primary-key/></column>
          <column name="B_ID" type="longint"><foreign-key table="B"/></column>
        </table>)";
    const auto relation = [](const String &one, const String &many) {
        return "<relation type='one-to-many'><one class='" + one + "' property='children'/>" +
               "<many class='" + many + "' property='parent'/></relation>";
    };

    // Looking up parent for B by name alone could hit the relation in which B is the master. Which
    // relation comes first depends on the declaration, so both orders are tried.
    for (const String &relations :
         {relation("A", "B") + relation("B", "C"), relation("B", "C") + relation("A", "B")}) {
        open_in_memory(tables + relations);
        const Object top = add("A"), middle = add("B"), bottom = add("C");
        link(middle, "parent", top);
        DataObject::link_master_to_slave(middle, bottom, "children");
        session->commit();

        // A fresh session has no links in memory, so the properties are now resolved while loading
        // from the database.
        new_session();
        // Each table got its first row here, so all the generated keys are 1.
        EXPECT_EQ(DataObject::get_master(lazy("B", 1), "parent"), lazy("A", 1));
        EXPECT_THAT(slaves(lazy("B", 1), "children"), ElementsAre(lazy("C", 1)));
    }
}

TEST(Navigation, FindsARelationAddedInCodeAfterItsTablesWereUsed)
{
    XmlSchema schema(R"(
        <table name="A" class="A"><column name="ID" type="longint"><primary-key/></column></table>
        <table name="B" class="B">
          <column name="ID" type="longint"><primary-key/></column>
          <column name="A_ID" type="longint"><foreign-key table="A"/></column>
        </table>)");
    const DataObject::Ptr a = DataObject::create_new(schema["A"]);
    const DataObject::Ptr b = DataObject::create_new(schema["B"]);
    a->set("ID", 7);
    // Looking the property up before it exists also shows that a failed search is not remembered
    // once the relation has been added.
    EXPECT_ERROR(DataObject::link_slave_to_master(b, a, "up"), AssertError, HasSubstr("r != NULL"));

    // Both relations join the same two tables and have the same property on the slave side; they
    // differ only on the master side.
    for (const char *property : {"others", "down"})
        schema.add_relation(boost::make_shared<Relation>(
            Relation::ONE2MANY, "A", Relation::AttrMap{{"property", property}}, "B",
            Relation::AttrMap{{"property", "up"}}));
    // Relations added in code are followed by this call before any link uses them.
    schema.fill_fkeys();
    DataObject::link_slave_to_master(b, a, "up");
    EXPECT_EQ(b->get("A_ID"), 7);
    // Of the two relations that have that property, the first added is the one linked.
    EXPECT_THAT(a->get_slaves("others")->slave_objects(), ElementsAre(b));
    EXPECT_THAT(a->get_slaves("down")->slave_objects(), IsEmpty());
    // Without a property the first relation in which the object is the master is taken.
    EXPECT_EQ(a->get_slaves(), a->get_slaves("others"));
    // Neither object has a session; a master that is already linked is returned without one.
    EXPECT_EQ(DataObject::get_master(b, ""), a);
    // B is the slave in both relations, so up names a master there and no list.
    EXPECT_ERROR(b->get_slaves("up"), AssertError, HasSubstr("r != NULL"));
}

TEST_F(LinkTest, SlavesAreCountedInTheDatabaseUntilTheyAreLoaded)
{
    given("T_CLIENT (ID)", {"1", "2"});
    // Client 1 has three stored orders, whose memos c, b, a run against their IDs, so sorting by
    // MEMO can be told from sorting by ID.
    given("T_ORDER (ID, CLIENT_ID, MEMO)", {"1, 1, 'c'", "2, 1, 'b'", "3, 2, 'x'", "4, 1, 'a'"});
    const Object ann = lazy("T_CLIENT", 1), unsaved = make("T_ORDER"), changed = lazy("T_ORDER", 2);
    link(unsaved, "owner", ann);
    // The change also loads the order, which is why the log is cleared only afterwards.
    changed->set("MEMO", "mine");
    log.clear();

    RelationObject &orders = *ann->get_slaves("orders");
    // The foreign key value that picks out the slaves; both statements expected below filter on
    // it.
    EXPECT_EQ(orders.gen_fkey(), Key("T_ORDER", {{"CLIENT_ID", 1}}));
    // The count comes from the database, so it misses the unsaved order and does not make the list
    // complete.
    EXPECT_EQ(orders.count_slaves(), 3u);
    EXPECT_EQ(orders.status(), RelationObject::Incomplete);

    const ObjectList all = slaves(ann, "orders");
    // The order linked in memory stays in front, and the loaded ones follow by their stored memos:
    // 4 (a), 2 (b), 1 (c).
    EXPECT_THAT(all, ElementsAre(unsaved, lazy("T_ORDER", 4), changed, lazy("T_ORDER", 1)));
    EXPECT_EQ(slaves(ann, "orders"), all);
    // Now that the list is loaded it is counted itself: three stored orders and the unsaved one.
    EXPECT_EQ(orders.count_slaves(), 4u);
    // Loading the list reads row 2 again but must not overwrite the unsaved change.
    EXPECT_EQ(changed->get("MEMO"), "mine");
    EXPECT_EQ(all[1]->status(), DataObject::Sync);
    // Just two statements for two counts and two readings of the list: once it is complete, no
    // more queries are run.
    EXPECT_THAT(log.statements(),
                ElementsAre("SELECT COUNT(*) RCNT FROM T_ORDER WHERE T_ORDER.CLIENT_ID = ?",
                            "SELECT T_ORDER.ID, T_ORDER.CLIENT_ID, T_ORDER.MEMO, T_ORDER.TOTAL "
                            "FROM T_ORDER WHERE T_ORDER.CLIENT_ID = ? ORDER BY MEMO"));
}

TEST_F(LinkTest, ReadingTheMasterKeepsTheLinkToAnUnsavedOne)
{
    given("T_CLIENT (ID, NAME)", {"1, 'ann'"});
    given("T_ORDER (ID, CLIENT_ID)", {"1, 1"});
    const Object bob = add("T_CLIENT", {{"NAME", "bob"}});
    const Object moved = lazy("T_ORDER", 1), fresh = add("T_ORDER");

    // Bob has no key yet, so no foreign key value can name him; only the link can. One order has a
    // stored master to be confused with and the other has none.
    for (const Object &order : {moved, fresh}) {
        link(order, "owner", bob);
        EXPECT_TRUE(DataObject::has_master(order, "owner"));
        EXPECT_EQ(DataObject::get_master(order, "owner"), bob);
    }
    EXPECT_EQ(moved->status(), DataObject::Dirty);
    session->commit();
    // Bob gets key 2 in the commit, and it must reach both orders before they are written.
    EXPECT_THAT(rows("SELECT ID, CLIENT_ID FROM T_ORDER"), ElementsAre("1 2", "2 2"));
}

TEST_F(LinkTest, ANullForeignKeyMeansNoMasterThoughItGivesAGhost)
{
    given("T_ORDER (ID)", {"1"});
    const Object order = lazy("T_ORDER", 1);
    EXPECT_FALSE(DataObject::has_master(order, "owner"));

    log.clear();
    // The caller gets an object even without a master, so has_master is the way to ask whether
    // there is one.
    const Object nobody = DataObject::get_master(order, "owner");
    EXPECT_EQ(nobody->status(), DataObject::Ghost);
    EXPECT_TRUE(nobody->get("ID").is_null());
    // Having asked for the master must not count as a link, nor make the order dirty for the
    // commit.
    EXPECT_FALSE(DataObject::has_master(order, "owner"));
    session->commit();
    EXPECT_THAT(log.statements(), IsEmpty());
    // Only reading another column makes the ghost look for its row, and a null key finds none.
    EXPECT_ERROR(nobody->get("NAME"), ObjectNotFoundByKey, "T_CLIENT(T_CLIENT.ID IS NULL)");
}

TEST_F(LinkTest, AForeignKeyWrittenDirectlyWinsOverAnOlderLink)
{
    given("T_CLIENT (ID)", {"1", "2"});
    given("T_ORDER (ID, CLIENT_ID)", {"1, 1", "2, 1", "3, 1", "4, 1"});
    const Object ann = lazy("T_CLIENT", 1), unsaved = add("T_CLIENT"), fresh = add("T_ORDER");
    const ObjectList orders = query("T_ORDER");
    // Orders 1, 2 and the new one are linked to a stored client, 3 and 4 to one without a key.
    // Each then has its key written directly.
    for (const Object &order : {orders[0], orders[1], fresh})
        link(order, "owner", ann);
    link(orders[2], "owner", unsaved);
    link(orders[3], "owner", unsaved);

    orders[0]->set("CLIENT_ID", 2);
    orders[1]->set("CLIENT_ID", Value());
    // If the link to the unsaved client survived, the commit would replace this 2 with the key
    // generated for that client.
    orders[2]->set("CLIENT_ID", 2);
    orders[3]->set("CLIENT_ID", 1); // the value that it has held all along
    fresh->set("CLIENT_ID", 2);
    EXPECT_THAT(linked_slaves(unsaved, "orders"), IsEmpty());
    EXPECT_EQ(DataObject::get_master(orders[0], "owner"), lazy("T_CLIENT", 2));
    session->commit();
    // Order 4 shows that writing an unchanged value also ends the link: it stays with client 1 and
    // does not go to the new one.
    EXPECT_THAT(rows("SELECT ID, CLIENT_ID FROM T_ORDER"),
                ElementsAre("1 2", "2 NULL", "3 2", "4 1", "5 2"));
}

TEST_F(LinkTest, LoadingSlavesDoesNotTakeBackThoseThatLeftInMemory)
{
    given("T_CLIENT (ID)", {"1", "2"});
    // All five rows name client 1. The next lines take four orders away in memory, by a link to a
    // stored client, a link to an unsaved one, another key and a null.
    given("T_ORDER (ID, CLIENT_ID)", {"1, 1", "2, 1", "3, 1", "4, 1", "5, 1"});
    link(lazy("T_ORDER", 1), "owner", lazy("T_CLIENT", 2));
    link(lazy("T_ORDER", 2), "owner", add("T_CLIENT"));
    lazy("T_ORDER", 3)->set("CLIENT_ID", 2);
    lazy("T_ORDER", 4)->set("CLIENT_ID", Value());

    const Object ann = lazy("T_CLIENT", 1);
    // The query still returns all five rows, and each has to be compared with its object in memory
    // before it enters the list.
    EXPECT_THAT(slaves(ann, "orders"), ElementsAre(lazy("T_ORDER", 5)));
    // An order wrongly taken back would now be deleted with the client.
    ann->delete_object();
    session->commit();
    // Order 5 went with client 1, and order 2 got the generated key 3 of its new client.
    EXPECT_THAT(rows("SELECT ID, CLIENT_ID FROM T_ORDER"),
                ElementsAre("1 2", "2 3", "3 2", "4 NULL"));
}

TEST_F(LinkTest, DepthsDoNotDependOnTheOrderOfTheLinks)
{
    for (const bool top_first : {true, false}) {
        const Object a = make("T_NODE"), b = make("T_NODE"), c = make("T_NODE");
        if (top_first)
            link(b, "parent", a);
        // When this link is made first, c has depth 1 below b. Linking b under a must then move c
        // down to 2 along with b; with the top linked first, the link of b is only repeated.
        link(c, "parent", b);
        link(b, "parent", a);
        EXPECT_THAT((std::vector{a->depth(), b->depth(), c->depth()}), ElementsAre(0, 1, 2));
    }
}

TEST_F(LinkTest, ALinkThatWouldCloseACycleChangesNothing)
{
    const Object root = add("T_NODE"), a = add("T_NODE"), b = add("T_NODE"), c = add("T_NODE");
    link(a, "parent", root);
    link(b, "parent", a);
    session->flush();
    link(c, "parent", b);
    session->flush();
    a->begin();
    // The dump covers the whole tree below the root, so any change of a value, link or status in
    // it would show.
    const String before = dump(root);
    const int depth = a->depth();

    // These close cycles of one, two and three objects: a under itself, under its child and under
    // its grandchild.
    for (const Object &master : {a, b, c})
        EXPECT_ERROR(link(a, "parent", master), CycleDetected,
                     "Cycle detected in the graph of objects");
    EXPECT_EQ(dump(root), before);
    EXPECT_EQ(a->depth(), depth);
    EXPECT_EQ(a->status(), DataObject::Sync);
}

TEST_F(LinkTest, ACycleThroughStoredRowsOfTwoTablesIsRefused)
{
    open_in_memory(R"(
        <table name="A" class="A">
          <column name="ID" type="longint"><primary-key/></column>
          <column name="B_ID" type="longint"><foreign-key table="B"/></column>
        </table>
        <table name="B" class="B">
          <column name="ID" type="longint"><primary-key/></column>
          <column name="A_ID" type="longint"><foreign-key table="A"/></column>
        </table>
        <relation type="one-to-many" cascade="set-null">
          <one class="B" property="as"/><many class="A" property="b"/>
        </relation>
        <relation type="one-to-many" cascade="set-null">
          <one class="A" property="bs"/><many class="B" property="a"/>
        </relation>)");
    // Rows of B go in first because A refers to them; their own keys stay null, so the stored rows
    // form no cycle.
    given("B", {"1, NULL", "2, NULL"});
    given("A", {"1, 1"});

    // Neither object is loaded. The check must read the row of A to learn that its master is this
    // very B.
    EXPECT_THROW(link(lazy("B", 1), "a", lazy("A", 1)), CycleDetected);
    // The same master is accepted for B 2, as its chain goes from A 1 to B 1 and ends there.
    link(lazy("B", 2), "a", lazy("A", 1));
    session->commit();
    EXPECT_THAT(rows("SELECT * FROM B"), ElementsAre("1 NULL", "2 1"));
}

TEST_F(LinkTest, ASlaveThatReturnsToTheMasterItsKeyNamesIsCheckedForCycles)
{
    given("T_NODE (ID, PARENT_ID)", {"1, NULL", "2, 1", "3, 2"});
    const Object one = lazy("T_NODE", 1), two = lazy("T_NODE", 2), three = lazy("T_NODE", 3);
    // The new parent has no key, so PARENT_ID of node 2 goes on holding 1 although node 2 has left
    // node 1.
    link(two, "parent", add("T_NODE"));
    link(one, "parent", three);
    // The key of node 2 already names node 1, but that does not prove them linked. Node 1 is now
    // under 3 and 3 under 2, so the link would close a cycle.
    EXPECT_THROW(link(two, "parent", one), CycleDetected);
}

TEST_F(LinkTest, AForeignKeyThatCannotBeWrittenRefusesLinksAndSetNull)
{
    open_in_memory(R"(
        <table name="M" class="M" autoinc="true">
          <column name="ID" type="longint"><primary-key/></column>
        </table>
        <table name="FREE" class="Free">
          <column name="ID" type="longint"><primary-key/></column>
          <column name="M_ID" type="longint"><foreign-key table="M"/></column>
        </table>
        <table name="FIXED" class="Fixed">
          <column name="ID" type="longint"><primary-key/></column>
          <column name="M_ID" type="longint"><read-only/><foreign-key table="M"/></column>
        </table>
        <relation type="one-to-many" cascade="set-null">
          <one class="M" property="free"/><many class="Free" property="m"/>
        </relation>
        <relation type="one-to-many" cascade="set-null">
          <one class="M" property="fixed"/><many class="Fixed" property="m"/>
        </relation>)");
    given("M", {"1", "2"});
    // Both slaves belong to M 1, and the relation to FREE is declared first, so a deletion meets
    // the writable key before the read-only one.
    given("FREE", {"1, 1"});
    given("FIXED", {"1, 1"});
    const Object fixed = lazy("FIXED", 1), master = DataObject::get_master(fixed, "m");

    EXPECT_THROW(link(fixed, "m", lazy("M", 2)), ReadOnlyColumn);
    // The refused link must not move the slave from one list to the other.
    EXPECT_THAT(linked_slaves(master, "fixed"), ElementsAre(fixed));
    EXPECT_THAT(linked_slaves(lazy("M", 2), "fixed"), IsEmpty());

    EXPECT_THROW(master->delete_object(), ReadOnlyColumn);
    // The deletion fails at FIXED, and the slave in FREE must still have its master.
    EXPECT_EQ(lazy("FREE", 1)->get("M_ID"), 1);
    log.clear();
    session->commit();
    EXPECT_THAT(log.statements(), IsEmpty());
}

TEST_F(LinkTest, AGeneratedKeyIsHandedDownThroughSlavesWhoseOwnKeysContainIt)
{
    open_in_memory(R"(
        <table name="DOC" class="Doc" autoinc="true">
          <column name="ID" type="longint"><primary-key/></column>
        </table>
        <table name="BODY" class="Body">
          <column name="ID" type="longint"><primary-key/><foreign-key table="DOC"/></column>
        </table>
        <table name="LINE" class="Line">
          <column name="BODY_ID" type="integer"><primary-key/><foreign-key table="BODY"/></column>
          <column name="N" type="integer"><primary-key/></column>
        </table>
        <relation type="one-to-many" cascade="delete">
          <one class="Doc"/><many class="Body" property="doc"/>
        </relation>
        <relation type="one-to-many" cascade="delete">
          <one class="Body" property="lines"/><many class="Line" property="body"/>
        </relation>)");
    // Created from the bottom up and without keys, so the flush cannot simply insert in the order
    // of creation: the key of DOC becomes that of BODY and then part of that of LINE.
    const Object line = add("LINE", {{"N", 7}}), body = add("BODY"), doc = add("DOC");
    link(line, "body", body);
    link(body, "doc", doc);
    session->commit();
    EXPECT_THAT(rows("SELECT * FROM LINE"), ElementsAre("1 7"));
    // Finding the same object shows that the line was mapped under its complete key (1, 7) once
    // the first part had arrived.
    EXPECT_THAT(query("LINE"), ElementsAre(line));
    EXPECT_THAT(slaves(body, "lines"), ElementsAre(line));

    // The cascade goes through two relations, from the document to its body and on to the lines.
    doc->delete_object();
    session->commit();
    // The row of DOC could not have gone while a body still referred to it.
    EXPECT_THAT(rows("SELECT * FROM DOC"), IsEmpty());
}

TEST_F(LinkTest, ASlaveOutlivesItsMaster)
{
    const Object order = make("T_ORDER");
    // Nothing else holds this client, so it is gone at the end of the statement; a link from a
    // slave does not keep its master alive.
    link(order, "owner", make("T_CLIENT"));
    session->save(order);
    EXPECT_FALSE(DataObject::has_master(order, "owner"));

    link(order, "owner", make("T_CLIENT"));
    // With the second master gone too, both the refresh of the keys and the deletion have to do
    // without it.
    order->refresh_master_fkeys();
    order->delete_object();
    EXPECT_EQ(order->status(), DataObject::Deleted);
}

using StoredLinkTest = OnEachDatabase<SessionFixture>;
INSTANTIATE_TEST_SUITE_P(Databases, StoredLinkTest, all_databases(), database_name);

TEST_P(StoredLinkTest, ACycleIsRefusedThoughItsChainIsNotInMemory)
{
    given("T_NODE (ID, PARENT_ID)", {"1, NULL", "2, 1", "3, 2", "4, 3", "5, NULL"});
    // Only the top node is loaded, so each step up from a proposed parent may need its row.
    const Object top = loaded("T_NODE", 1);
    for (const int id : {2, 4}) {
        log.clear();
        // For node 2 its row is enough, as its parent is the top. For node 4 the rows 4 and 3 are
        // read, and node 2 is known from the first round.
        EXPECT_ERROR(link(top, "parent", lazy("T_NODE", id)), CycleDetected,
                     "Cycle detected in the graph of objects");
        // One query for each row of the chain that was not loaded yet.
        EXPECT_EQ(log.runs(), id == 2 ? 1u : 2u);
    }
    EXPECT_EQ(top->status(), DataObject::Sync);
    EXPECT_TRUE(top->get("PARENT_ID").is_null());

    // This link is not written yet, but it counts in the next check: from 4 the chain goes up over
    // 3, 2 and 1 to 5.
    link(top, "parent", lazy("T_NODE", 5));
    EXPECT_THROW(link(lazy("T_NODE", 5), "parent", lazy("T_NODE", 4)), CycleDetected);
    // Moving node 3 under 5 closes no cycle, as 5 has no parent after the refusal.
    link(lazy("T_NODE", 3), "parent", lazy("T_NODE", 5));
    session->commit();
    EXPECT_THAT(rows("SELECT ID, PARENT_ID FROM T_NODE"),
                ElementsAre("1 5", "2 1", "3 5", "4 3", "5 NULL"));
}

} // namespace
} // namespace Zq
