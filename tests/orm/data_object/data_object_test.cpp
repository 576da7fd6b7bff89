// One row in memory: its key, its checked writes, lazy loading and the dump.

#include <cmath>
#include <limits>

#include "support/expect_error.h"
#include "support/shop/session_fixture.h"

namespace Zq {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using DataObjectTest = InMemory<SessionFixture>;

// Takes single objects through writes, loads and a dump, and checks their values, status and key
// after each step. make() gives an object outside a session, add() one inside it, and lazy() a
// ghost that knows only its key. The recorded statements show whether a step has gone to the
// database, so where nothing may be loaded the log has to be empty. Tests that need other columns
// or rules open a small schema of their own first.
TEST_F(DataObjectTest, TheKeyFollowsTheKeyColumns)
{
    const Object shelf = make("T_SHELF");
    EXPECT_EQ(shelf->key_str(), "Key('T_SHELF', {'ROOM': NULL, 'CODE': NULL, }");

    shelf->set("CODE", "it's");
    EXPECT_FALSE(shelf->assigned_key());
    shelf->set(0, "10");
    EXPECT_TRUE(shelf->assigned_key());
    EXPECT_EQ(shelf->key(), Key("T_SHELF", {{"ROOM", 10}, {"CODE", "it's"}}));
    EXPECT_EQ(shelf->key_str(), "Key('T_SHELF', {'ROOM': 10, 'CODE': 'it''s', }");

    shelf->set("ROOM", Value());
    EXPECT_FALSE(shelf->assigned_key());
    EXPECT_EQ(shelf->status(), DataObject::New);
}

TEST_F(DataObjectTest, AKeyChangesFreelyOutsideASessionAndIsGivenOnceInside)
{
    // The fields are set one after another, so the second ID replaces the first.
    const Object outside = make("T_CLIENT", {{"ID", 1}, {"ID", 2}});
    EXPECT_EQ(outside->get("ID").read_as<LongInt>(), 2);

    const Object inside = add("T_CLIENT");
    inside->set("ID", 3);
    // The text is converted to the column's type before it is compared, so this is the same key
    // again and passes. Another key or a null is refused.
    inside->set("ID", "3");
    EXPECT_THROW(inside->set("ID", 4), ReadOnlyColumn);
    EXPECT_THROW(inside->set("ID", Value()), ReadOnlyColumn);
    EXPECT_EQ(id_of(inside), "3");
}

TEST_F(DataObjectTest, ARefusedOrNeedlessWriteChangesNothing)
{
    given("T_CLIENT", {"1, 'ann', 5"});
    const Object ann = lazy("T_CLIENT", 1);

    EXPECT_ERROR(ann->set("NAME", "eleven char"), StringTooLong,
                 "Can't set value of T_CLIENT.NAME with 'eleven char', having max length 10");
    // The size counts characters; a byte outside any character counts as one.
    EXPECT_THROW(ann->set("NAME", String(11, '\x80')), StringTooLong);
    // One two-byte character and ten stray bytes make 11, one over the size of 10.
    EXPECT_THROW(ann->set("NAME", "\xC3\xA9" + String(10, '\xA9')), StringTooLong);
    // One four-byte character, one stray byte and nine letters: 11 again.
    EXPECT_THROW(ann->set("NAME", "\xF0\x9F\x8D\x90\x90" + String(9, 'x')), StringTooLong);
    EXPECT_ERROR(ann->set("GRADE", 6), ReadOnlyColumn, HasSubstr("GRADE"));
    EXPECT_THROW(ann->set("GRADE", Decimal("1.2")), ValueBadCast);
    EXPECT_THROW(ann->set("AGE", 1), ColumnNotFoundInMetaData);
    // Both values equal the stored ones, \"5\" after conversion to a number, so even the read-only
    // GRADE accepts the write and the object stays in Sync.
    ann->set("NAME", "ann");
    ann->set("GRADE", "5");
    EXPECT_EQ(ann->status(), DataObject::Sync);
    EXPECT_THAT(ann->raw_values(), ElementsAre(1, "ann", 5));

    ann->set("name", "ten chars.");
    // Characters of four, three and two bytes and seven letters: 10 characters, which just fit, in
    // 16 bytes.
    ann->set("NAME", "\xF0\x9F\x8D\x90\xE4\xB8\x96\xC3\xA9" + String(7, 'x'));
    EXPECT_EQ(ann->status(), DataObject::Dirty);
}

TEST_F(DataObjectTest, NotANumberDiffersFromEveryNumber)
{
    open_in_memory(R"(<table name="T"><column name="F" type="float"/></table>)");
    const Object object = make("T", {{"F", 1.5}});

    // NaN is neither less nor greater than any number. A check for needless writes that took this
    // for equality would skip this write or the next one.
    object->set("F", std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(object->get("F").as_float()));
    object->set("F", 2.5);
    EXPECT_EQ(object->get("F").as_float(), 2.5);
}

TEST_F(DataObjectTest, AGhostLoadsOnceAndOnlyForAColumnOutsideItsKey)
{
    given("T_CLIENT", {"1, 'ann', 5", "2, 'bob', 6"});
    const Object ann = lazy("T_CLIENT", 1);
    EXPECT_EQ(id_of(ann), "1");
    ann->touch();
    // Raw values are read without a load, so the columns outside the key still show as null.
    EXPECT_THAT(ann->raw_values(), ElementsAre(1, Value(), Value()));
    EXPECT_EQ(ann->status(), DataObject::Ghost);
    EXPECT_THAT(log.statements(), IsEmpty());

    EXPECT_EQ(ann->get("NAME"), "ann");
    // The first get() has loaded the whole row, so this one needs no statement: the log below
    // holds a single SELECT.
    EXPECT_EQ(ann->get(2).read_as<int>(), 5);
    EXPECT_EQ(ann->status(), DataObject::Sync);
    EXPECT_THAT(log.statements(), ElementsAre("SELECT T_CLIENT.ID, T_CLIENT.NAME, T_CLIENT.GRADE "
                                              "FROM T_CLIENT WHERE T_CLIENT.ID = ?"));

    const Object bob = lazy("T_CLIENT", 2);
    // begin() has to load the ghost itself, as the values are read through this iterator.
    const auto first = bob->begin();
    EXPECT_THAT(Values(first, bob->end()), ElementsAre(2, "bob", 6));
}

TEST_F(DataObjectTest, AGhostWithoutARowOrASessionStaysAGhost)
{
    const Object nobody = lazy("T_CLIENT", 9);
    EXPECT_ERROR(nobody->get("NAME"), ObjectNotFoundByKey, "T_CLIENT(T_CLIENT.ID = 9)");
    // A write loads the row first, so it fails just as the read does.
    EXPECT_ERROR(nobody->set("NAME", "x"), ObjectNotFoundByKey, "T_CLIENT(T_CLIENT.ID = 9)");

    session->detach(nobody);
    EXPECT_ERROR(nobody->get("NAME"), AssertError, HasSubstr("session_ != NULL"));
    EXPECT_EQ(nobody->status(), DataObject::Ghost);
}

TEST_F(DataObjectTest, AKeyThatMatchesSeveralRowsLoadsNone)
{
    open_in_memory(R"(
        <table name="T">
          <column name="ID" type="longint"><primary-key/></column>
          <column name="A" type="integer"/>
        </table>)");
    // The table is made again without its primary key, so that two rows can share an ID.
    run("DROP TABLE T");
    run("CREATE TABLE T (ID INTEGER, A INTEGER)");
    given("T", {"1, 1", "1, 2"});

    const Object twice = lazy("T", 1);
    // Two rows raise the same error as none, and neither row's values get into the object.
    EXPECT_ERROR(twice->get("A"), ObjectNotFoundByKey, "T(T.ID = 1)");
    EXPECT_EQ(twice->status(), DataObject::Ghost);
    EXPECT_THAT(twice->raw_values(), ElementsAre(1, Value()));
}

TEST_F(DataObjectTest, AJoinedRowIsConsumedTableAfterTableByPosition)
{
    ResultRow row{{"A", "7"}, {"B", "2"}, {"C", "ann"}, {"D", Value()}};
    const Object ticket = make("T_TICKET"), client = make("T_CLIENT");

    // The result is the position after the last column taken: the ticket has one column, 0 to 1,
    // and the client three, 1 to 4. The names A to D belong to neither table, so only the position
    // counts.
    EXPECT_EQ(ticket->fill_from_row(row, 0), 1u);
    EXPECT_EQ(client->fill_from_row(row, 1), 4u);
    EXPECT_EQ(ticket->key_str(), "Key('T_TICKET', {'ID': 7, }");
    EXPECT_THAT(client->raw_values(), ElementsAre(2, "ann", Value()));
    EXPECT_EQ(client->status(), DataObject::Sync);
}

TEST_F(DataObjectTest, AnObjectBelongsToOneSessionAtMost)
{
    Session other(schema(), nullptr);
    const Object client = make("T_CLIENT");
    EXPECT_ERROR(client->forget_session(), AssertError, HasSubstr("session_"));

    session->save(client);
    // The cast gives both elements of the list the same type. Neither another session nor a null
    // one may take the object's place in its session.
    for (Session *refused : {&other, static_cast<Session *>(nullptr)})
        EXPECT_ERROR(client->set_session(refused), AssertError,
                     HasSubstr("session && (!session_ || session_ == session)"));
    EXPECT_EQ(client->session(), session.get());
}

TEST_F(DataObjectTest, TheDumpShowsRelationsInSchemaOrderAndLoadsNothing)
{
    const Object ann = lazy("T_CLIENT", 1), order = make("T_ORDER", {{"TOTAL", "1.5"}});
    ann->get_slaves("notes")->status(RelationObject::Sync);
    link(order, "owner", ann);
    // The order has no ID yet, so the invoice's ORDER_ID stays NULL in the dump, while the order
    // itself has taken CLIENT_ID 1 from its owner.
    link(make("T_INVOICE", {{"ID", 7}}), "billed_order", order);

    // The second argument is the starting level, hence the four spaces before the first line. The
    // orders come with status 0 and the notes, marked above, with status 1.
    EXPECT_EQ(dump(ann, 1), "    T_CLIENT(ID:1, NAME:NULL, GRADE:NULL)\n"
                            "        (cascade:2, status:0, in_session:1)[\n"
                            "            T_ORDER(ID:NULL, CLIENT_ID:1, MEMO:NULL, TOTAL:1.5)\n"
                            "                (cascade:0, status:0, in_session:0)[\n"
                            "                    T_INVOICE(ID:7, ORDER_ID:NULL, NAME:NULL)\n"
                            "                ]\n"
                            "        ]\n"
                            "        (cascade:1, status:1, in_session:1)[\n"
                            "        ]\n");
    EXPECT_THAT(log.statements(), IsEmpty());
}

} // namespace
} // namespace Zq
