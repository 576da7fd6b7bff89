// One row, one object: how objects enter and leave a session.

#include "support/expect_error.h"
#include "support/shop/session_fixture.h"

namespace Zq {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using IdentityTest = InMemory<SessionFixture>;

// Checks that a session holds at most one object for each complete key, from the moment the object
// is saved, fetched or given its key until it is detached or its deletion is flushed. The tests
// bring a second object with the same key by different ways, as a twin, a generated key or another
// session's object, and check that the registered one keeps its place. Objects without a key, or
// from a table that has none, are kept apart by identity alone. A refusal must leave both objects
// and the session as they were, which a following commit or lookup confirms.
const String client_10_is_taken =
    "DataObject is already registered in the identity map: Key('T_CLIENT', {'ID': 10, }";

TEST_F(IdentityTest, AnObjectWithAKeyIsSavedOnceAndOneWithoutAnyNumberOfTimes)
{
    // The helper add saves the object in the session, while make leaves it outside; both objects
    // claim key 10.
    const Object keyed = add("T_CLIENT", {{"ID", 10}}), twin = make("T_CLIENT", {{"ID", 10}});
    // Even the registered object itself is refused, so save is not a way to repeat a registration;
    // save_or_update is.
    EXPECT_ERROR(session->save(keyed), DataObjectAlreadyInSession, client_10_is_taken);
    EXPECT_ERROR(session->save(twin), DataObjectAlreadyInSession, client_10_is_taken);
    EXPECT_EQ(twin->session(), nullptr);

    // This object is already saved by add. Without a key there is nothing to clash with, and the
    // second save must not lead to a second row.
    session->save(add("T_CLIENT"));
    session->commit();
    EXPECT_THAT(rows("SELECT ID FROM T_CLIENT"), ElementsAre("10", "11"));
}

TEST_F(IdentityTest, SaveOrUpdateCopiesValuesAndStatusOntoTheRegisteredObject)
{
    const Object registered = lazy("T_CLIENT", 10);
    const Object twin = make("T_CLIENT", {{"ID", 10}, {"NAME", "ann"}});
    // The key is taken, so the twin only lends its values and the registered object is returned;
    // callers must go on with the result, not with the argument.
    EXPECT_EQ(session->save_or_update(twin), registered);
    // The ghost takes over the status New too. Without that the commit would not insert row 10.
    EXPECT_EQ(registered->status(), DataObject::New);
    EXPECT_EQ(twin->session(), nullptr);
    EXPECT_EQ(twin->get("NAME"), "ann");

    const Object other = make("T_CLIENT", {{"ID", 11}});
    EXPECT_EQ(session->save_or_update(other), other);
    // With a free key the object itself is registered, and a repeated call finds it and changes
    // nothing.
    EXPECT_EQ(session->save_or_update(other), other);
    session->commit();
    EXPECT_THAT(rows("SELECT ID, NAME FROM T_CLIENT"), ElementsAre("10 ann", "11 NULL"));
}

TEST_F(IdentityTest, AnObjectOfAnotherSessionIsRefusedAndBothStayAsTheyWere)
{
    const Object foreign = make("T_CLIENT", {{"ID", 10}});
    // Nothing is flushed or queried in this second session; it only has to own the object.
    Session other(schema(), nullptr);
    other.save(foreign);

    EXPECT_THROW(session->save(foreign), AssertError);
    EXPECT_THROW(session->save_or_update(foreign), AssertError);
    session->commit();
    EXPECT_THAT(log.statements(), IsEmpty());

    const Object own = lazy("T_CLIENT", 10);
    // Both sessions have an object with key 10. Detaching by key alone would throw out the
    // session's own object here.
    session->detach(foreign);
    EXPECT_NE(own, foreign);
    EXPECT_EQ(lazy("T_CLIENT", 10), own);
    EXPECT_EQ(foreign->session(), &other);
}

TEST_F(IdentityTest, AKeyFindsItsObjectInAnyTypeAndLetterCase)
{
    given("T_CLIENT (ID)", {"1"});
    given("T_ORDER (ID, CLIENT_ID)", {"1, 1"});
    const Object client = lazy("T_CLIENT", 1), order = lazy("T_ORDER", 1);

    // Text, integer and decimal 1 and lower-case names must all lead to one entry, or the same row
    // would get several objects.
    for (const Key &key : {Key("T_CLIENT", {{"ID", "1"}}), Key("T_CLIENT", {{"ID", 1}}),
                           Key("t_client", {{"id", Decimal(1)}})})
        EXPECT_EQ(session->get_lazy(key), client) << key2str(key);
    // In a composite key neither the order in which the columns are written nor the type of each
    // value matters.
    EXPECT_EQ(session->get_lazy(Key("T_SHELF", {{"ROOM", 1}, {"CODE", "2"}})),
              session->get_lazy(Key("T_SHELF", {{"CODE", 2}, {"ROOM", "1"}})));
    // An unknown table is an error at once; no ghost is made for it.
    EXPECT_THROW(session->get_lazy(Key("T_NONE", {{"ID", 1}})), TableNotFoundInMetaData);

    // SQLite gives every value as text.
    EXPECT_THAT(slaves(client, "orders"), ElementsAre(order));
    EXPECT_THAT(query("T_CLIENT"), ElementsAre(client));
}

TEST_F(IdentityTest, KeysThatPrintAlikeStayApart)
{
    open_in_memory(R"(
        <table name="T">
          <column name="T" type="datetime"><primary-key/></column>
          <column name="F" type="float"><primary-key/></column>
        </table>)");
    const DateTime noon = Value("2020-01-02 12:00:00").as_date_time();
    const DateTime later = noon + boost::posix_time::milliseconds(1);
    // The first two keys differ only in the seventh decimal place and the last two only by a
    // millisecond. Compared through text with six digits or whole seconds, they would fall
    // together.
    const ObjectList objects{add("T", {{"T", noon}, {"F", 1.0000001}}),
                             add("T", {{"T", noon}, {"F", 1.0000002}}),
                             add("T", {{"T", later}, {"F", 1.0000002}})};
    session->commit();

    // The values must also come back from the database unchanged, or the query would create new
    // objects beside the saved ones.
    EXPECT_THAT(query("T"), testing::UnorderedElementsAreArray(objects));
    EXPECT_EQ(session->get_lazy(objects[1]->key()), objects[1]);
}

TEST_F(IdentityTest, AKeyGivenAfterSaveIsMappedThenAndAClashChangesNothing)
{
    const Object first = add("T_CLIENT"), second = add("T_CLIENT");
    // Setting the last missing key column registers the object right away, without waiting for a
    // flush.
    first->set("ID", 10);
    EXPECT_EQ(lazy("T_CLIENT", 10), first);

    // The clash is found before the value is stored, so the second object stays without a key and
    // can still be given another.
    EXPECT_ERROR(second->set("ID", 10), DataObjectAlreadyInSession, client_10_is_taken);
    EXPECT_FALSE(second->assigned_key());
    EXPECT_TRUE(second->get("ID").is_null());
    EXPECT_EQ(lazy("T_CLIENT", 10), first);
}

TEST_F(IdentityTest, AGeneratedKeyThatIsAlreadyMappedFailsTheFlush)
{
    // The table is empty, so the first generated key is 1, which this ghost already holds although
    // it has no row.
    lazy("T_CLIENT", 1);
    const Object client = add("T_CLIENT");
    EXPECT_THROW(session->flush(), DataObjectAlreadyInSession);
    EXPECT_EQ(client->status(), DataObject::New);
}

TEST_F(IdentityTest, RowsOfATableWithoutAKeyStayDistinctObjects)
{
    // Such an object never gets a key, so the session cannot map it and each row read gives a new
    // object.
    EXPECT_FALSE(add("T_EVENT", {{"NAME", "a"}})->assigned_key());
    add("T_EVENT", {{"NAME", "b"}});
    session->commit();

    const ObjectList events = query("T_EVENT");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]->get("NAME"), "a");
    EXPECT_EQ(events[1]->get("NAME"), "b");
}

TEST_F(IdentityTest, NothingOfADetachedObjectStaysInTheSession)
{
    given("T_CLIENT (ID, NAME)", {"1, 'ann'"});
    {
        // The block ends the test's own references to the objects, so what is found afterwards can
        // come only from the session or the database.
        const Object changed = lazy("T_CLIENT", 1), unsaved = add("T_CLIENT");
        const Object null_key = session->get_lazy(Key("T_CLIENT", {{"ID", Value()}}));
        changed->set("NAME", "bob");
        for (const Object &object : {changed, unsaved, null_key}) {
            session->detach(object);
            EXPECT_EQ(object->session(), nullptr);
        }
    }
    session->commit();
    // Neither the new name nor the unsaved client was written.
    EXPECT_THAT(rows("SELECT NAME FROM T_CLIENT"), ElementsAre("ann"));
    // The detached object had NAME bob; reading ann shows that a new object was loaded for key 1.
    EXPECT_EQ(lazy("T_CLIENT", 1)->get("NAME"), "ann");
    EXPECT_EQ(session->get_lazy(Key("T_CLIENT", {{"ID", Value()}}))->session(), session.get());
}

TEST_F(IdentityTest, DetachingAStrangerLeavesTheObjectOfItsKeyMapped)
{
    const Object registered = lazy("T_CLIENT", 10);
    // This object was never in the session. Its key is, and removing whatever is mapped under that
    // key would drop the registered object.
    session->detach(make("T_CLIENT", {{"ID", 10}}));
    EXPECT_EQ(lazy("T_CLIENT", 10), registered);
}

TEST_F(IdentityTest, TheKeyOfADeletedObjectIsFreeAfterTheFlush)
{
    given("T_CLIENT (ID)", {"1"});
    lazy("T_CLIENT", 1)->delete_object();
    // This one and the next have no row to delete, but their keys must be released just like that
    // of the stored client.
    add("T_CLIENT", {{"ID", 2}})->delete_object();
    session->get_lazy(Key("T_CLIENT", {{"ID", Value()}}))->delete_object();
    session->flush();

    // A ghost means a new object; a leftover entry would have returned the deleted one.
    EXPECT_EQ(session->get_lazy(Key("T_CLIENT", {{"ID", Value()}}))->status(), DataObject::Ghost);
    // Key 1 is used again in the same session, after the flush has removed its old row.
    add("T_CLIENT", {{"ID", 1}, {"NAME", "ann"}});
    add("T_CLIENT", {{"ID", 2}, {"NAME", "bob"}});
    session->commit();
    EXPECT_THAT(rows("SELECT ID, NAME FROM T_CLIENT"), ElementsAre("1 ann", "2 bob"));
}

} // namespace
} // namespace Zq
