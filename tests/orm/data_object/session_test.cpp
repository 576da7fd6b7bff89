// The unit of work on each database: what a flush writes, what a query returns, and transactions.

#include <orm/filters.h>

#include "support/expect_error.h"
#include "support/shop/session_fixture.h"

namespace Zq {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

using SessionTest = OnEachDatabase<SessionFixture>;
INSTANTIATE_TEST_SUITE_P(Databases, SessionTest, all_databases(), database_name);

TEST_P(SessionTest, InsertsMastersFirstAndHandsTheirGeneratedKeysDown)
{
    // The order of these declarations decides the keys: first is created before second, and ann
    // before bob, while the loop below saves them the other way round.
    const Object invoice = make("T_INVOICE"), first = make("T_ORDER", {{"TOTAL", "12.5"}});
    const Object second = make("T_ORDER", {{"MEMO", "it's"}}), ticket = add("T_TICKET");
    const Object ann = make("T_CLIENT", {{"NAME", "ann"}}), bob = make("T_CLIENT");
    link(invoice, "billed_order", second);
    link(second, "owner", ann);
    link(first, "owner", bob);
    for (const Object &object : {invoice, second, first, bob, ann})
        session->save(object);
    session->commit();

    // Two clients and two orders still make one INSERT for each table, although one order sets
    // only TOTAL and the other only MEMO.
    EXPECT_THAT(log.statements("INSERT"),
                ElementsAre(HasSubstr("T_CLIENT"), HasSubstr("T_TICKET"), HasSubstr("T_ORDER"),
                            HasSubstr("T_INVOICE")));
    // Where the database tells the key that it gave, it is asked with one statement for each table.
    EXPECT_LE(log.statements("SELECT LAST_INSERT").size(), log.statements("INSERT").size());
    EXPECT_THAT(log.messages("orm"), ElementsAre("flush started", "flush finished OK"));
    // Keys are given in the order in which the objects were created, not saved.
    EXPECT_THAT(committed_rows("SELECT * FROM T_CLIENT"), ElementsAre("1 ann 3", "2 NULL 3"));
    // Order 1 is first, owned by bob with key 2, and order 2 is second, owned by ann with key 1.
    // Neither client had a key when it was linked.
    EXPECT_THAT(rows("SELECT * FROM T_ORDER"), ElementsAre("1 2 NULL 12.5", "2 1 it's NULL"));
    EXPECT_THAT(rows("SELECT ID, ORDER_ID FROM T_INVOICE"), ElementsAre("1 2"));

    // After the INSERT an object is known to the session by its generated key, so a lookup gives
    // the same object and not a second one for the row.
    EXPECT_EQ(lazy("T_TICKET", 1), ticket);
    EXPECT_EQ(lazy("T_CLIENT", 1), ann);
    // The commit leaves ann a ghost, so the next get reads the row again. That is how GRADE shows
    // the 3 that the database filled in and the program never set.
    EXPECT_EQ(ann->status(), DataObject::Ghost);
    EXPECT_EQ(ann->get("GRADE"), 3);
    EXPECT_EQ(first->get("TOTAL").read_as<Decimal>(), Decimal("12.5"));
}

TEST_P(SessionTest, AnObjectSavedWithTheKey0HasTheKeyOfItsRow)
{
    const Object zero = add("T_CLIENT", {{"ID", 0}, {"NAME", "zero"}});
    link(add("T_ORDER", {{"MEMO", "its"}}), "owner", zero);
    // With this quirk the commit has to fail as a whole: neither the client nor the order that
    // would refer to key 0 may remain.
    if (has_quirk(zero_key_is_generated)) {
        EXPECT_THROW(session->commit(), BadSQLOperation);
        EXPECT_THAT(committed_rows("SELECT ID, NAME FROM T_CLIENT"), IsEmpty());
        EXPECT_THAT(rows("SELECT ID FROM T_ORDER"), IsEmpty());
        return;
    }
    session->commit();
    EXPECT_THAT(committed_rows("SELECT ID, NAME FROM T_CLIENT"), ElementsAre("0 zero"));
    EXPECT_THAT(rows("SELECT CLIENT_ID, MEMO FROM T_ORDER"), ElementsAre("0 its"));
    EXPECT_EQ(lazy("T_CLIENT", 0), zero);
}

// The statement that reads a row by its key is prepared once for each table, and echoes as the
// session's logging says at each read.
TEST_P(SessionTest, ReadsRowsByKeyWithOneStatementForEachTable)
{
    given("T_CLIENT (ID, NAME)", {"1, 'a'", "2, 'b'", "3, 'c'", "4, 'd'"});
    // The expected name follows from the key: 3 gives 'a' + 3 - 1, which is 'c'.
    for (const LongInt id : {1, 2, 3})
        EXPECT_EQ(lazy("T_CLIENT", id)->get("NAME"), String(1, char('a' + id - 1)));
    EXPECT_THAT(log.statements(), ElementsAre(StartsWith("SELECT T_CLIENT.ID")));
    EXPECT_EQ(log.runs(), 3u);

    // The read of key 4 goes unlogged and the failed read of key 5 is logged, so the count of runs
    // goes from 3 to 4, not to 5.
    session->engine()->get_conn()->set_echo(false);
    EXPECT_EQ(lazy("T_CLIENT", 4)->get("NAME"), "d");
    session->engine()->get_conn()->set_echo(true);
    EXPECT_THROW(lazy("T_CLIENT", 5)->get("NAME"), ObjectNotFoundByKey);
    EXPECT_EQ(log.runs(), 4u);
}

// The statement kept for reads by key leaves nothing open between them: other connections write
// and it sees what they commit, across the ends of transactions, beside the statement of another
// session on the connection and between the rows of a query. A table made anew with a column of
// another type is read in the next transaction, which PostgreSQL refuses to a statement prepared
// before the change.
TEST_P(SessionTest, AKeptReadByKeyLeavesNothingOpenBetweenReads)
{
    given("T_CLIENT (ID, NAME)", {"1, 'a'", "2, 'b'", "3, 'c'", "4, 'd'"});
    given("T_TICKET (ID)", {"7"});
    const auto name_of = [](Session &reader, LongInt id) {
        return reader.get_lazy(shop_schema().table("T_CLIENT").mk_key(id))->get("NAME").as_string();
    };
    // A separate connection, whose writes could be blocked by a read left open here: on SQLite an
    // unfinished SELECT can hold a lock that keeps another connection from committing.
    const auto other = connect();
    EXPECT_EQ(name_of(*session, 1), "a");
    // Ending the transaction matters for the next read: where a transaction keeps one snapshot, as
    // by default in MySQL, the other connection's change would stay unseen. The rollback further
    // down does the same for key 3.
    session->commit();
    other->exec_direct("UPDATE T_CLIENT SET NAME = 'B' WHERE ID = 2");
    other->commit();
    // Each name_of on one session asks for a key that this session has not read yet, so the answer
    // comes from the table and not from an object in memory.
    EXPECT_EQ(name_of(*session, 2), "B");
    session->rollback();
    other->exec_direct("UPDATE T_CLIENT SET NAME = 'C' WHERE ID = 3");
    other->commit();
    // This session shares the engine, and the reads alternate between the two, so that each
    // session's statement is used with the other's beside it.
    Session second(schema(), engine.get());
    EXPECT_EQ(name_of(second, 3), "C");
    EXPECT_EQ(name_of(*session, 3), "C");
    EXPECT_EQ(name_of(second, 4), "d");
    session->rollback();

    given("T_ORDER (ID, CLIENT_ID)", {"1, 1", "2, 2", "3, 3"});
    Session third(schema(), engine.get());
    std::vector<String> owners;
    auto orders = third.load_collection(Expression("T_ORDER"), Expression(), Expression("ID"));
    // Each pass reads a client by key while the query on T_ORDER still has rows to give. A read
    // that disturbed the open result would cut the list of owners short or change it.
    for (const ObjectList &row : orders)
        owners.push_back(name_of(third, row.front()->get("CLIENT_ID").as_longint()));
    EXPECT_THAT(owners, ElementsAre("a", "B", "C"));
    third.rollback();

    // This read uses the by-key statement on the old table. Key 8 below is new to the session, so
    // it must be read from the table made anew.
    EXPECT_EQ(loaded("T_TICKET", 7)->get("ID"), 7);
    run("DROP TABLE T_TICKET");
    run("CREATE TABLE T_TICKET (ID INTEGER PRIMARY KEY)");
    given("T_TICKET (ID)", {"8"});
    EXPECT_EQ(loaded("T_TICKET", 8)->get("ID"), 8);
}

TEST_P(SessionTest, ATreeIsWrittenLevelByLevelAndReadBack)
{
    // The nodes are saved from the bottom up, but a node can be inserted only after its parent has
    // a key. So root gets 1, twig and stub on the next level get 2 and 3 in order of creation, and
    // leaf gets 4.
    const Object leaf = add("T_NODE", {{"NAME", "leaf"}}), twig = add("T_NODE", {{"NAME", "twig"}});
    const Object root = add("T_NODE", {{"NAME", "root"}}), stub = add("T_NODE", {{"NAME", "stub"}});
    link(leaf, "parent", twig);
    link(stub, "parent", root);
    link(twig, "parent", root);
    session->commit();
    EXPECT_THAT(rows("SELECT * FROM T_NODE"),
                ElementsAre("1 NULL root", "2 1 twig", "3 1 stub", "4 2 leaf"));

    // A new session knows none of the objects above, so the tree has to come from the foreign keys
    // in the table.
    new_session();
    const Object parent = DataObject::get_master(lazy("T_NODE", 4), "parent");
    EXPECT_EQ(parent->get("NAME"), "twig");
    EXPECT_EQ(lazy("T_NODE", 1)->get_slaves("children")->count_slaves(), 2u);
    EXPECT_THAT(slaves(lazy("T_NODE", 1), "children"), ElementsAre(parent, lazy("T_NODE", 3)));

    // Deleting twig takes its child leaf along, while its sibling stub and its parent root stay.
    parent->delete_object();
    session->commit();
    EXPECT_THAT(rows("SELECT NAME FROM T_NODE"), ElementsAre("root", "stub"));
}

TEST_P(SessionTest, ACompositeKeyIsLinkedLoadedUpdatedAndDeletedWhole)
{
    // late has no key yet when its book is linked to it. The book takes both key columns at the
    // flush, after ROOM and CODE are set, and so reads "2 b 1".
    const Object early = add("T_SHELF", {{"ROOM", 1}, {"CODE", "a"}}), late = add("T_SHELF");
    link(add("T_BOOK", {{"ID", 1}}), "shelf", early);
    link(add("T_BOOK", {{"ID", 2}}), "shelf", late);
    late->set("ROOM", 1);
    late->set("CODE", "b");
    session->commit();
    EXPECT_THAT(rows("SELECT * FROM T_BOOK"), ElementsAre("1 a 1", "2 b 1"));

    new_session();
    const Object shelf = DataObject::get_master(lazy("T_BOOK", 2), "shelf");
    EXPECT_EQ(shelf->key_str(), "Key('T_SHELF', {'ROOM': 1, 'CODE': 'b', }");
    EXPECT_THAT(slaves(shelf, "books"), ElementsAre(lazy("T_BOOK", 2)));
    shelf->set("NAME", "poetry");
    // Both shelves have ROOM 1 and differ in CODE alone. A DELETE or an UPDATE that matched on
    // part of the key would hit the other shelf too. Book 1 goes with its shelf.
    session->get_lazy(early->key())->delete_object();
    session->commit();
    EXPECT_THAT(rows("SELECT * FROM T_SHELF"), ElementsAre("1 b poetry"));
    EXPECT_THAT(rows("SELECT ID FROM T_BOOK"), ElementsAre("2"));
}

TEST_P(SessionTest, ChangingTwoSlavesOfOneMasterWritesBothAndNothingElse)
{
    given("T_CLIENT (ID)", {"1"});
    given("T_ORDER (ID, CLIENT_ID, MEMO)", {"9, 1, 'a'", "10, 1, 'b'", "11, 1, 'c'"});
    const ObjectList orders = slaves(lazy("T_CLIENT", 1), "orders");
    orders[0]->set("MEMO", "x");
    orders[1]->set("MEMO", "y");
    // The SELECTs that loaded the orders are forgotten here, so the log holds what the flush sends
    // and nothing else.
    log.clear();
    session->flush();

    // The UPDATE sets every column outside the key, changed or not, which lets both rows share one
    // prepared statement. Order 11 is not written.
    EXPECT_THAT(log.statements(), ElementsAre("UPDATE T_ORDER SET CLIENT_ID = ?, MEMO = ?, "
                                              "TOTAL = ? WHERE T_ORDER.ID = ?"));
    std::vector<String> runs;
    for (const String &line : log.messages("sql"))
        if (line.rfind("exec prepared:", 0) == 0)
            runs.push_back(line);
    // Rows are written in the order of their key texts.
    EXPECT_THAT(runs, ElementsAre(R"(exec prepared: p1="1" p2="'y'" p3="NULL" p4="10")",
                                  R"(exec prepared: p1="1" p2="'x'" p3="NULL" p4="9")"));
    // These rows are compared as sorted text, so 10 and 11 come before 9.
    EXPECT_THAT(rows("SELECT ID, MEMO FROM T_ORDER"), ElementsAre("10 y", "11 c", "9 x"));
    // A written object becomes a ghost and is read again when next used; the order that was not
    // changed keeps its loaded values.
    EXPECT_EQ(orders[0]->status(), DataObject::Ghost);
    EXPECT_EQ(orders[2]->status(), DataObject::Sync);
}

TEST_P(SessionTest, UpdatesAndDeletesGoInTheOrderOfTheKeyTextsOfAnyLength)
{
    // Signs, and keys that share their first eight characters.
    const std::vector<String> ids = {"123456789013", "7", "-5", "123456789012", "-40", "12345678"};
    std::vector<String> values;
    for (const String &id : ids)
        values.push_back(id + ", 'a'");
    given("T_ORDER (ID, MEMO)", values);
    // All six rows are changed, then three of them are deleted. A deleted row gets no UPDATE, so
    // there are three UPDATEs followed by three DELETEs.
    for (const String &id : ids)
        lazy("T_ORDER", std::stoll(id))->set("MEMO", "b");
    for (const char *id : {"7", "123456789012", "-5"})
        lazy("T_ORDER", std::stoll(id))->delete_object();
    log.clear();
    session->flush();

    // The key is the last parameter of both statements, so the text after the last '=' of a logged
    // run is the key in quotes. As text, "12345678" comes before the longer "123456789013", and
    // "123456789012" before "7", which numbers would reverse.
    std::vector<String> keys;
    for (const String &line : log.messages("sql"))
        if (line.rfind("exec prepared:", 0) == 0)
            keys.push_back(line.substr(line.rfind('=') + 1));
    EXPECT_THAT(keys, ElementsAre(R"("-40")", R"("12345678")", R"("123456789013")", R"("-5")",
                                  R"("123456789012")", R"("7")"));
}

TEST_P(SessionTest, AJoinGivesOneObjectPerTableAndPerRow)
{
    given("T_CLIENT (ID, NAME)", {"1, 'ann'", "2, 'bob'"});
    given("T_ORDER (ID, CLIENT_ID, MEMO)", {"1, 1, 'b'", "2, 2, 'c'", "3, 1, 'a'"});
    // ann exists before the query, and both joined rows must give this same object rather than a
    // new one each.
    const Object ann = lazy("T_CLIENT", 1);

    // Sorting by MEMO puts order 3 with 'a' before order 1 with 'b', and the condition on the name
    // leaves out bob's order 2.
    auto result = session->load_collection(schema().join_expr({"T_ORDER", "T_CLIENT"}),
                                           table("T_CLIENT")["NAME"] == "ann", Expression("MEMO"),
                                           /*for_update=*/true);
    const std::vector<ObjectList> found(result.begin(), result.end());
    EXPECT_THAT(found, ElementsAre(ElementsAre(lazy("T_ORDER", 3), ann),
                                   ElementsAre(lazy("T_ORDER", 1), ann)));
    EXPECT_EQ(ann->get("NAME"), "ann");
    EXPECT_EQ(found[0][0]->get("MEMO"), "a");
    // NAME and MEMO were read above without a further SELECT, since the join had already filled
    // both objects.
    EXPECT_THAT(log.statements(), ElementsAre(StartsWith("SELECT T_ORDER.ID, ")));
    // A result set can be copied only until its reading has begun. The test below copies one in
    // time and reads the copy.
    EXPECT_ERROR(DataObjectResultSet{result}, AssertError, HasSubstr("!obj.it_.get()"));
}

TEST_P(SessionTest, AProgramsOwnSelectIsReadIntoObjects)
{
    given("T_CLIENT (ID)", {"1", "2", "3"});
    // A limit of 1 and an offset of 1, ordered by ID, skip client 1 and give client 2.
    const SelectExpr page =
        make_select(schema(), Expression("T_CLIENT"), {}, Expression("ID"), false, 1, 1);

    auto original = session->load_collection({"T_CLIENT"}, page);
    DataObjectResultSet copy(original);
    EXPECT_THAT(std::vector<ObjectList>(copy.begin(), copy.end()),
                ElementsAre(ElementsAre(lazy("T_CLIENT", 2))));
    // The table names given beside a select are looked up in the schema, so an unknown one is
    // refused whatever the select says.
    EXPECT_THROW(session->load_collection({"T_NONE"}, page), TableNotFoundInMetaData);
}

TEST_P(SessionTest, ANameInAQueryIsNeverRunAsSql)
{
    given("T_CLIENT (ID, NAME)", {"1, 'ann'", "2, 'bob'"});
    // These two rows are what the DELETE in the names below would remove; the last check finds
    // both still there.
    given("T_NOTE (ID, CLIENT_ID)", {"1, 1", "2, 2"});
    const auto clients_by = [&](const Expression &order_by, int limit = 0) {
        auto found =
            session->load_collection({"T_CLIENT"}, make_select(schema(), Expression("T_CLIENT"), {},
                                                               order_by, false, limit));
        return std::vector<ObjectList>(found.begin(), found.end());
    };
    const String deletion = "; DELETE FROM T_NOTE";

    EXPECT_THAT(clients_by(ColumnExpr("", "T_CLIENT.NAME"), 1),
                ElementsAre(ElementsAre(lazy("T_CLIENT", 1))));
    // The same text is tried in each place that takes a name: the column, the sort direction, the
    // table and the sequence.
    EXPECT_THROW(clients_by(ColumnExpr("T_CLIENT", "NAME" + deletion)), BadColumnName);
    EXPECT_THROW(clients_by(ColumnExpr("T_CLIENT", "NAME", "DESC" + deletion)), BadName);
    // MySQL would take the rest, the limit included, for a comment.
    EXPECT_THROW(clients_by(ColumnExpr("T_CLIENT", "NAME#"), 1), BadColumnName);
    EXPECT_THROW(session->load_collection(schema().join_expr({"T_CLIENT" + deletion})),
                 BadTableName);
    // Put between the quotes of NEXTVAL('...'), this name would close the call, add a DELETE and
    // open a second call, so that the whole would still parse.
    EXPECT_THROW(engine->get_next_value("S_CLIENT')" + deletion + "; SELECT NEXTVAL('S_CLIENT"),
                 BadName);
    EXPECT_THAT(rows("SELECT ID FROM T_NOTE"), ElementsAre("1", "2"));
}

TEST_P(SessionTest, AQueryRefreshesUnchangedObjectsAndLeavesPendingChangesAlone)
{
    given("T_CLIENT (ID, NAME)", {"1, 'old'", "2, 'old'", "3, 'old'", "4, 'old'"});
    const Object unchanged = loaded("T_CLIENT", 1), changed = loaded("T_CLIENT", 2);
    // fresh is a new object with the key of a row that exists already, so the query meets a stored
    // row for a pending INSERT.
    const Object deleted = lazy("T_CLIENT", 3), fresh = add("T_CLIENT", {{"ID", 4}});
    changed->set("NAME", "mine");
    deleted->delete_object();
    // The rows change behind the session's back, so a value of "theirs" can only come from a new
    // read.
    run("UPDATE T_CLIENT SET NAME = 'theirs'");

    EXPECT_THAT(query("T_CLIENT"), ElementsAre(unchanged, changed, deleted, fresh));
    EXPECT_EQ(unchanged->get("NAME"), "theirs");
    // Row 4 has to go before the commit, or the INSERT of fresh would break the primary key. Its
    // NAME then ends as NULL, since the query did not copy "theirs" into it.
    run("DELETE FROM T_CLIENT WHERE ID = 4");
    session->commit();
    EXPECT_THAT(rows("SELECT ID, NAME FROM T_CLIENT"), ElementsAre("1 theirs", "2 mine", "4 NULL"));
}

TEST_P(SessionTest, AfterAFailedFlushASecondCommitWritesEverythingOnce)
{
    given("T_NODE (ID, NAME)", {"101, 'old'", "102, 'doomed'"});
    given("T_NOTE (ID)", {"101"});
    const Object client = add("T_CLIENT", {{"NAME", "ann"}}), order = add("T_ORDER");
    const Object moved = lazy("T_NOTE", 101), renamed = lazy("T_NODE", 101);
    const Object doomed = lazy("T_NODE", 102), book = add("T_BOOK", {{"ID", 1}});
    link(order, "owner", client);
    // This existing row is to refer to a client that has no key yet, so its UPDATE depends on the
    // key generated in the same flush. After a failure it must take the new key, not the lost one.
    link(moved, "author", client);
    link(book, "shelf", add("T_SHELF", {{"ROOM", 1}, {"CODE", "a"}}));
    renamed->set("NAME", "new");
    // No node 103 exists until the second remedy, so the foreign key refuses this UPDATE.
    renamed->set("PARENT_ID", 103);
    doomed->delete_object();

    // One obstacle each for an INSERT, an UPDATE and a DELETE, with the statement that lifts it.
    given("T_BOOK (ID)", {"1"});
    // Node 104 is a child of 102 that the session has not seen, so the session does not delete it
    // along with its parent and the database refuses the DELETE.
    given("T_NODE (ID, PARENT_ID)", {"104, 102"});
    // The remedies follow the order of a flush, so each round gets one stage further: the first
    // fails at an INSERT, the second at the UPDATE, the third at the DELETE.
    for (const char *remedy : {"DELETE FROM T_BOOK", "INSERT INTO T_NODE (ID) VALUES (103)",
                               "DELETE FROM T_NODE WHERE ID = 104"}) {
        SCOPED_TRACE(remedy);
        EXPECT_THROW(session->commit(), DBError);
        EXPECT_THAT(log.messages("orm"), testing::Contains("flush finished with an ERROR"));
        // A key handed out in the failed flush belongs to a row that is gone. The client must be
        // without one again, or the next commit would take it for a stored row.
        EXPECT_EQ(client->status(), DataObject::New);
        EXPECT_FALSE(client->assigned_key());
        EXPECT_EQ(renamed->status(), DataObject::Dirty);
        EXPECT_EQ(doomed->status(), DataObject::ToBeDeleted);
        // The rollback drops nothing that is pending, so the next round tries the same work again.
        session->rollback();
        run(remedy);
    }

    session->commit();
    // The key is asked for, not assumed to be 1, because generated values used in the failed
    // rounds need not be given out again.
    const String id = id_of(client);
    EXPECT_THAT(committed_rows("SELECT ID, NAME FROM T_CLIENT"), ElementsAre(id + " ann"));
    EXPECT_THAT(rows("SELECT CLIENT_ID FROM T_ORDER"), ElementsAre(id));
    EXPECT_THAT(rows("SELECT CLIENT_ID FROM T_NOTE"), ElementsAre(id));
    EXPECT_THAT(rows("SELECT * FROM T_BOOK"), ElementsAre("1 a 1"));
    EXPECT_THAT(rows("SELECT * FROM T_NODE"), ElementsAre("101 103 new", "103 NULL NULL"));
}

TEST_P(SessionTest, AChangeToTheEmptySideOfAnOuterJoinIsRefusedNotDropped)
{
    given("T_ORDER (ID)", {"1"});
    // Order 1 has no client, so each T_CLIENT column of its joined row is NULL, the key included.
    SelectExpr select(Expression("T_CLIENT.*"));
    select.from_(Expression("T_ORDER LEFT JOIN T_CLIENT ON CLIENT_ID = T_CLIENT.ID"));
    const Object nobody = session->load_collection({"T_CLIENT"}, select).begin()->at(0);
    session->flush();

    // An unchanged object without a key passes a flush. Once changed it needs an UPDATE, and
    // without a key there is no row to aim it at.
    nobody->set("NAME", "ann");
    EXPECT_ERROR(session->flush(), NullPK, "Null PK given for table: T_CLIENT");
}

TEST_P(SessionTest, WhatIsNotCommittedIsRolledBack)
{
    const Object kept = add("T_CLIENT");
    session->flush();
    session->rollback();
    EXPECT_THAT(rows("SELECT ID FROM T_CLIENT"), IsEmpty());
    // The flushed client is pending again and still belongs to the session, so a later commit
    // would insert it.
    EXPECT_EQ(kept->status(), DataObject::New);
    EXPECT_EQ(kept->session(), session.get());

    add("T_NODE");
    session->flush();
    // Unlike a rollback, clear also lets go of the objects: the node's row is undone and kept,
    // still pending from above, loses its session.
    session->clear();
    EXPECT_THAT(rows("SELECT ID FROM T_NODE"), IsEmpty());
    EXPECT_EQ(kept->session(), nullptr);

    const Object survivor = add("T_NOTE");
    session->flush();
    // The session ends without a commit. The engine lives on, so the query after it would see the
    // note if it had not been rolled back.
    session.reset();
    EXPECT_THAT(rows("SELECT ID FROM T_NOTE"), IsEmpty());
    EXPECT_EQ(survivor->session(), nullptr);
}

TEST_P(SessionTest, AReadOnlySessionReadsButDoesNotWrite)
{
    given("T_CLIENT (ID, NAME)", {"11, 'ann'"});
    Engine read_only(Engine::READ_ONLY, connect());
    Session reader(schema(), &read_only);
    const Object ann = reader.get_lazy(table("T_CLIENT").mk_key(11));
    EXPECT_EQ(ann->get("NAME"), "ann");
    // A commit with nothing to write is allowed in this mode.
    reader.commit();

    ann->set("NAME", "bob");
    EXPECT_ERROR(reader.commit(), BadOperationInMode, "Using UPDATE operation in read-only mode");
    // The refused UPDATE is still pending after the error. Deleting the same object replaces it,
    // so the next commit reports a DELETE.
    ann->delete_object();
    EXPECT_ERROR(reader.commit(), BadOperationInMode, "Using DELETE operation in read-only mode");
    // The DELETE of ann is still pending here, but INSERTs go first in a flush, so the INSERT is
    // the one reported.
    reader.save(make("T_CLIENT"));
    EXPECT_ERROR(reader.commit(), BadOperationInMode, "Using INSERT operation in read-only mode");
    EXPECT_THAT(rows("SELECT NAME FROM T_CLIENT"), ElementsAre("ann"));
}

} // namespace
} // namespace Zq
