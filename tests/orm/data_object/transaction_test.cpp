// What the end of a transaction does to the objects that its flushes wrote.

#include <algorithm>
#include <functional>

#include "support/expect_error.h"
#include "support/shop/session_fixture.h"

namespace Zq {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;
using testing::UnorderedElementsAre;
using testing::UnorderedElementsAreArray;

// The helpers work as a set: `flush_some_work` leaves changes flushed but not committed, a test
// then ends the transaction, and `expect_pending` or `expect_stored` checks the same `Work`
// afterwards. A test that expects a failure first has to arrange it with `break_a_book` or
// `refuse_bad_notes`.
class TransactionTest : public OnEachDatabase<SessionFixture> {
protected:
    /// Work of every kind, flushed: a new client with a new order, which take their keys from the
    /// database, a renamed client, and a node deleted with its child. Each takes rows of its own.
    struct Work {
        Object client, order, renamed, doomed, child;
    };

    // Takes `id` for a client and both `id` and `id + 1` for nodes, so two calls on one database
    // need ids at least two apart. The result is flushed but not committed, which is the state
    // that the tests start from.
    Work flush_some_work(LongInt id)
    {
        given("T_CLIENT (ID, NAME)", {std::to_string(id) + ", 'old'"});
        given("T_NODE (ID, NAME)", {std::to_string(id) + ", 'doomed'"});
        given("T_NODE (ID, PARENT_ID)", {std::to_string(id + 1) + ", " + std::to_string(id)});
        // The child is fetched into the session before its parent is deleted, so that there is an
        // object whose state can be checked later. Only the parent is deleted explicitly; the
        // child has to follow it.
        Work work{add("T_CLIENT", {{"NAME", "c" + std::to_string(id)}}), add("T_ORDER"),
                  lazy("T_CLIENT", id), lazy("T_NODE", id), lazy("T_NODE", id + 1)};
        // The order refers to a client that has no key yet, so the flush has to insert the client
        // first and pass its generated key on to CLIENT_ID.
        link(work.order, "owner", work.client);
        work.renamed->set("NAME", "new");
        work.doomed->delete_object();
        session->flush();
        // These two checks make sure that the flush really happened. Without them a later New or
        // ToBeDeleted could simply be a state that never changed.
        EXPECT_EQ(work.client->status(), DataObject::Ghost);
        EXPECT_EQ(work.doomed->session(), nullptr);
        return work;
    }

    /// The work is to be done again, and nothing else of it is left in the session.
    void expect_pending(const Work &work, LongInt given_key)
    {
        EXPECT_EQ(work.client->status(), DataObject::New);
        EXPECT_FALSE(work.client->assigned_key());
        EXPECT_EQ(work.order->status(), DataObject::New);
        // The order's foreign key was copied from a key that the rollback has taken back, so it
        // has to be null until the client gets another one.
        EXPECT_TRUE(work.order->get("CLIENT_ID").is_null());
        // A lookup by the withdrawn key has to make a fresh object, which shows that the session
        // no longer files the client under that key. The stranger is detached again, as it stands
        // for a row that does not exist and must not be in the way of the next flush.
        const Object stranger = lazy("T_CLIENT", given_key);
        EXPECT_NE(stranger, work.client);
        session->detach(stranger);

        EXPECT_EQ(work.renamed->status(), DataObject::Dirty);
        EXPECT_EQ(work.renamed->get("NAME"), "new");
        for (const Object &deleted : {work.doomed, work.child}) {
            EXPECT_EQ(deleted->status(), DataObject::ToBeDeleted);
            // The deleted objects have to be back under their keys too: a lookup that made a
            // second object for the same row would leave two objects in charge of it.
            EXPECT_EQ(session->get_lazy(deleted->key()), deleted);
        }
    }

    /// Each row of the work is there once.
    void expect_stored(const Work &work, LongInt id)
    {
        // The client's key is read only now, because the one it had before the rollback is void.
        // `id` still names the given rows and the client's name, such as 'c121' for 121.
        const String client = id_of(work.client), given = std::to_string(id);
        // The row is sought by its name and not by its key, so a client that was inserted twice
        // under two keys would show up as two rows.
        EXPECT_THAT(committed_rows("SELECT ID FROM T_CLIENT WHERE NAME = 'c" + given + "'"),
                    ElementsAre(client));
        EXPECT_THAT(rows("SELECT NAME FROM T_CLIENT WHERE ID = " + given), ElementsAre("new"));
        EXPECT_THAT(rows("SELECT ID FROM T_ORDER WHERE CLIENT_ID = " + client),
                    ElementsAre(id_of(work.order)));
        EXPECT_THAT(rows("SELECT ID FROM T_NODE WHERE ID IN (" + given + ", " +
                         std::to_string(id + 1) + ")"),
                    IsEmpty());
    }

    /// A new client, saved in `owner` and flushed.
    Object flushed_client(Session &owner, const String &name) const
    {
        Object client = make("T_CLIENT", {{"NAME", name}});
        owner.save(client);
        owner.flush();
        return client;
    }

    /// Has the book of row 1, which `owner` has to write, refer to no shelf: its foreign key
    /// refuses the UPDATE, after every INSERT of the flush. Returns the book, to be mended with
    /// a null SHELF_ROOM.
    Object break_a_book(Session &owner) const
    {
        // Row 1 of T_BOOK has to exist already, so the tests that call this insert it first. A
        // foreign key of several columns is not checked while one of them is null, which is why a
        // null SHELF_ROOM alone mends the book although SHELF_CODE stays "none".
        const Object book = owner.get_lazy(table("T_BOOK").mk_key(1));
        book->set("SHELF_CODE", "none");
        book->set("SHELF_ROOM", 1);
        return book;
    }

    /// Has the database refuse, at the statement or at the COMMIT, notes named "bad".
    /// Returns the statement that lifts the refusal.
    String refuse_bad_notes(const String &event)
    {
        const bool at_commit = event == "COMMIT";
        // A DELETE trigger sees the row only as OLD, while the triggers for INSERT and UPDATE have
        // to judge the NEW one.
        const String row = event == "DELETE" ? "OLD" : "NEW";
        // There is no trigger on COMMIT itself, so that case hangs on the INSERT and puts the
        // check off. The name keeps the event that was asked for: "COMMIT" gives REFUSE_COMMIT,
        // fired by an INSERT.
        const String name = "REFUSE_" + event, when = at_commit ? "INSERT" : event;
        switch (database().server) {
        case Database::sqlite:
            // A foreign key that is checked at the COMMIT, broken by a row that a trigger adds.
            if (at_commit)
                run("CREATE TABLE T_LATE (NOTE_ID INTEGER REFERENCES T_NOTE (ID) "
                    "DEFERRABLE INITIALLY DEFERRED)");
            // For the COMMIT case the trigger lets the note in and adds a T_LATE row that refers
            // to note -1. As no note has that ID, the deferred foreign key fails when the
            // transaction is to be committed. In the other cases RAISE(ABORT) undoes the statement
            // at once but leaves the transaction open.
            run("CREATE TRIGGER " + name + (at_commit ? " AFTER " : " BEFORE ") + when +
                " ON T_NOTE WHEN " + row + ".NAME = 'bad' BEGIN " +
                (at_commit ? "INSERT INTO T_LATE VALUES (-1)" : "SELECT RAISE(ABORT, 'bad')") +
                "; END");
            return "DROP TRIGGER " + name;
        case Database::postgres:
            // The function does not look at the row; the WHEN clause of the trigger decides when
            // it runs. OR REPLACE lets a test call this helper for several events in turn.
            run("CREATE OR REPLACE FUNCTION REFUSE() RETURNS TRIGGER LANGUAGE plpgsql AS "
                "$$BEGIN RAISE EXCEPTION 'bad'; END$$");
            // Only a constraint trigger can be deferred in PostgreSQL, and it has to be an AFTER
            // trigger for each row.
            run("CREATE " + String(at_commit ? "CONSTRAINT TRIGGER " : "TRIGGER ") + name +
                (at_commit ? " AFTER " : " BEFORE ") + when + " ON T_NOTE " +
                (at_commit ? "DEFERRABLE INITIALLY DEFERRED " : "") + "FOR EACH ROW WHEN (" + row +
                ".NAME = 'bad') EXECUTE PROCEDURE REFUSE()");
            return "DROP TRIGGER " + name + " ON T_NOTE";
        default:
            // `event` goes into the statement as it is, so "COMMIT" must not be asked for here.
            // The tests add that case only where constraints can be deferred.
            run("CREATE TRIGGER " + name + " BEFORE " + event + " ON T_NOTE FOR EACH ROW " +
                "BEGIN IF " + row + ".NAME = 'bad' THEN " +
                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'bad'; END IF; END");
            return "DROP TRIGGER " + name;
        }
    }
};
INSTANTIATE_TEST_SUITE_P(Databases, TransactionTest, all_databases(), database_name);

/// The notes take their keys from the sequence S_PAPER.
class SequenceTest : public TransactionTest {
protected:
    /// The new notes' keys, which come in the order of the notes, each above the one before.
    static std::vector<LongInt> increasing_keys(const ObjectList &notes)
    {
        // The keys are read from the objects, so the notes must have been flushed and must not
        // have been rolled back since.
        std::vector<LongInt> keys;
        for (const Object &note : notes)
            keys.push_back(note->get("ID").as_longint());
        // `adjacent_find` looks for a neighbouring pair whose left key is not below the right one.
        // Keys 4, 5, 5 would stop it at the first 5; reaching the end means that they strictly
        // increase.
        EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end(), std::greater_equal<>()), keys.end());
        return keys;
    }

    ObjectList add_notes(const std::vector<String> &names)
    {
        ObjectList notes;
        for (const String &name : names)
            notes.push_back(add("T_NOTE", {{"NAME", name}}));
        return notes;
    }
};
INSTANTIATE_TEST_SUITE_P(Databases, SequenceTest, only_databases({"postgres", "oracle"}),
                         database_name);

TEST_P(SequenceTest, ABatchOfNewObjectsTakesItsKeysThroughOneStatementPreparedOnce)
{
    std::vector<String> stored;
    LongInt last_key = 0;
    // The second batch differs in size from the first, so that a flush is also seen to start from
    // a sequence that is already in use.
    for (const std::vector<String> &names : {std::vector<String>{"a", "b", "c"}, {"d", "e"}}) {
        const ObjectList notes = add_notes(names);
        // The log is emptied just before the flush, so that what it holds afterwards comes from
        // this flush alone.
        log.clear();
        session->flush();
        EXPECT_THAT(
            log.statements(),
            ElementsAre(
                "SELECT " + dialect()->seq_next_value_expr("S_PAPER") +
                    (dialect()->dual_name().empty() ? "" : " FROM " + dialect()->dual_name()),
                StartsWith("INSERT INTO T_NOTE ")));
        // The log lists two statements but counts every execution: three notes make six runs,
        // three for the keys and three for the rows.
        EXPECT_EQ(log.runs(), 2 * names.size());

        // The next flush goes on where the sequence stands.
        const std::vector<LongInt> keys = increasing_keys(notes);
        // As `last_key` starts at 0, the first batch only has to have positive keys. The second
        // has to begin above the last key of the first.
        EXPECT_GT(keys.front(), last_key);
        last_key = keys.back();
        for (std::size_t i = 0; i < keys.size(); ++i)
            stored.push_back(std::to_string(keys[i]) + " " + names[i]);
    }
    session->commit();
    EXPECT_THAT(rows("SELECT ID, NAME FROM T_NOTE"), UnorderedElementsAreArray(stored));
}

TEST_P(SequenceTest, AFailureAmidTheBatchWritesNoneOfItAndLeavesItPending)
{
    // Each entry has a label for the trace and a function that brings the fault about and returns
    // the statement that lifts it.
    const std::vector<std::pair<const char *, std::function<String()>>> faults = {
        {"the sequence runs out at the third note",
         [&] {
             // With a limit of 2 the notes "good" and "bad" get keys and "late" gets none. This
             // holds only while the sequence is unused. Its numbers do not come back at a
             // rollback, so this fault has to come before the other one.
             run("ALTER SEQUENCE S_PAPER MAXVALUE 2");
             return String("ALTER SEQUENCE S_PAPER MAXVALUE 1000");
         }},
        {"the database refuses the second note", [&] { return refuse_bad_notes("INSERT"); }},
    };
    for (const auto &[fault, cause] : faults) {
        SCOPED_TRACE(fault);
        const String remedy = cause();
        // A client is saved along with the notes to show that rows of another table in the same
        // flush are taken back as well.
        const Object client = add("T_CLIENT", {{"NAME", "first"}});
        const ObjectList notes = add_notes({"good", "bad", "late"});
        EXPECT_THROW(session->flush(), DBError);
        // Even the note that could have been written has to be New without a key, since a key that
        // it kept would point to a row that is not there.
        for (const Object &pending : {client, notes[0], notes[1], notes[2]}) {
            EXPECT_EQ(pending->status(), DataObject::New);
            EXPECT_FALSE(pending->assigned_key());
        }
        EXPECT_THAT(committed_rows("SELECT NAME FROM T_NOTE"), IsEmpty());
        EXPECT_THAT(rows("SELECT NAME FROM T_CLIENT"), IsEmpty());

        run(remedy);
        session->commit();
        // The keys are read and not assumed to be 1, 2 and 3, because the failed flush may have
        // used up some numbers of the sequence.
        const std::vector<LongInt> keys = increasing_keys(notes);
        EXPECT_THAT(rows("SELECT ID, NAME FROM T_NOTE"),
                    UnorderedElementsAre(std::to_string(keys[0]) + " good",
                                         std::to_string(keys[1]) + " bad",
                                         std::to_string(keys[2]) + " late"));
        // The next round expects both tables to be empty after its failure, so the rows of this
        // one have to go.
        run("DELETE FROM T_NOTE");
        run("DELETE FROM T_CLIENT");
        new_session();
    }
}

TEST_P(TransactionTest, ARollbackMakesWhatItsFlushesWrotePendingAgain)
{
    const Work work = flush_some_work(101);
    const LongInt given_key = work.client->get("ID").as_longint();
    // These changes come after the flush and before the rollback. The rollback has to make the
    // objects New without putting back the values that were flushed: "amy" has to outlast "c101".
    work.client->set("NAME", "amy");
    work.order->set("MEMO", "later");
    session->rollback();

    expect_pending(work, given_key);
    EXPECT_EQ(work.client->get("NAME"), "amy");
    EXPECT_EQ(work.order->get("MEMO"), "later");
    session->commit();
    // Just two names are left: "c101" went with the rollback, and "new" has replaced "old" in the
    // given row.
    EXPECT_THAT(committed_rows("SELECT NAME FROM T_CLIENT"), UnorderedElementsAre("amy", "new"));
    EXPECT_THAT(rows("SELECT CLIENT_ID, MEMO FROM T_ORDER"),
                ElementsAre(id_of(work.client) + " later"));
    EXPECT_THAT(rows("SELECT ID FROM T_NODE"), IsEmpty());

    // A commit forgets what it has stored.
    session->rollback();
    EXPECT_EQ(work.client->status(), DataObject::Ghost);
    EXPECT_EQ(work.doomed->session(), nullptr);
}

TEST_P(TransactionTest, ARollbackTakesBackEveryFlushOfTheTransaction)
{
    const Work work = flush_some_work(121);
    const LongInt given_key = work.client->get("ID").as_longint();
    // A second flush in the same transaction, with objects of its own. If only the latest flush
    // were undone, the objects in `work` would keep their flushed states and the check of them
    // below would fail.
    const Object client = add("T_CLIENT", {{"NAME", "later"}}), order = add("T_ORDER");
    link(order, "owner", client);
    session->flush();
    EXPECT_TRUE(client->assigned_key());
    session->rollback();

    expect_pending(work, given_key);
    EXPECT_EQ(client->status(), DataObject::New);
    EXPECT_FALSE(client->assigned_key());
    EXPECT_TRUE(order->get("CLIENT_ID").is_null());
    session->commit();
    expect_stored(work, 121);
    EXPECT_THAT(committed_rows("SELECT ID FROM T_ORDER WHERE CLIENT_ID = " + id_of(client)),
                ElementsAre(id_of(order)));
}

TEST_P(TransactionTest, AFailedCommitTakesTheEarlierFlushesBackWhicheverStepFailed)
{
    // These rows are there before any trigger is, so the 'bad' one gets in. Note 1001 is the one
    // whose deletion is refused, and 1002 the one that is renamed to "bad".
    given("T_NOTE (ID, NAME)", {"1001, 'bad'", "1002, 'good'"});
    // The first member is both the event passed to `refuse_bad_notes` and the trace label; the
    // second makes the change that this event refuses.
    std::vector<std::pair<String, std::function<void()>>> faults = {
        {"INSERT",
         [&] {
             add("T_NOTE", {{"NAME", "bad"}});
         }},
        {"UPDATE", [&] { lazy("T_NOTE", 1002)->set("NAME", "bad"); }},
        {"DELETE", [&] { lazy("T_NOTE", 1001)->delete_object(); }},
    };
    if (!has_quirk(Quirk::immediate_constraints_only))
        faults.emplace_back("COMMIT", [&] { add("T_NOTE", {{"NAME", "bad"}}); });

    LongInt id = 100;
    for (const auto &[step, bad_change] : faults) {
        SCOPED_TRACE(step);
        const String remedy = refuse_bad_notes(step);
        // The rounds use 110, 120, 130 and, with the COMMIT case, 140. The step of ten keeps the
        // given rows of a round apart from those of the others and leaves room for keys that the
        // database generates above them.
        const Work work = flush_some_work(id += 10);
        const LongInt given_key = work.client->get("ID").as_longint();
        // The bad change comes after the flush of `work`, so it is the commit that fails while the
        // earlier flush has succeeded.
        bad_change();
        EXPECT_THROW(session->commit(), DBError);
        expect_pending(work, given_key);

        // The commit has rolled back: the database can be changed from elsewhere.
        run(remedy);
        // The second commit writes the bad change too, now that nothing refuses it. The counts
        // after the loop rely on that.
        session->commit();
        expect_stored(work, id);
        new_session();
    }
    EXPECT_THAT(rows("SELECT ID FROM T_NOTE WHERE ID = 1001"), IsEmpty());
    // Each fault but DELETE leaves one note named 'bad', and DELETE removes the given one. With
    // the COMMIT case that is 4 - 1 = 3 notes, without it 3 - 1 = 2.
    EXPECT_THAT(rows("SELECT COUNT(*) FROM T_NOTE WHERE NAME = 'bad'"),
                ElementsAre(std::to_string(faults.size() - 1)));
}

// The statements of a failed flush that ran before the one that failed stay in the transaction on
// every database, unless it is rolled back.
TEST_P(TransactionTest, AFailedFlushHasRolledBackSoThatTheNextCommitWritesEachRowOnce)
{
    given("T_NOTE (ID)", {"2"});
    const Object early = add("T_CLIENT", {{"NAME", "early"}});
    session->flush();
    const Object late = add("T_CLIENT", {{"NAME", "late"}});
    // The key 2 is set by hand and belongs to the given row, so the INSERT breaks the primary key.
    const Object note = add("T_NOTE", {{"ID", 2}, {"NAME", "taken"}});
    EXPECT_THROW(session->flush(), DBError);
    // `early` was written by a flush that succeeded, yet it has to be New again, because the
    // failure of the second flush rolls back the whole transaction.
    for (const Object &object : {early, late, note})
        EXPECT_EQ(object->status(), DataObject::New);
    EXPECT_FALSE(early->assigned_key());

    run("DELETE FROM T_NOTE");
    session->commit();
    EXPECT_THAT(committed_rows("SELECT NAME FROM T_CLIENT"), UnorderedElementsAre("early", "late"));
    EXPECT_THAT(rows("SELECT ID, NAME FROM T_NOTE"), ElementsAre("2 taken"));
}

TEST_P(TransactionTest, AnUpdateOfARowThatIsGoneFailsTheFlush)
{
    given("T_CLIENT (ID, NAME)", {"1, 'ann'", "2, 'bob'"});
    const Object ann = loaded("T_CLIENT", 1), bob = loaded("T_CLIENT", 2);
    // An UPDATE that leaves every value as it is still finds its row.
    ann->set("NAME", "amy");
    // This leaves `ann` to be written with the value that its row already has. MySQL by default
    // counts the rows that an UPDATE changed, not those that it found, so such a row could count
    // as 0 and be taken for a missing one.
    ann->set("NAME", "ann");
    bob->set("NAME", "rob");
    // SQLite's ODBC driver holds the reading transaction, which would keep the other out.
    session->rollback();
    const auto other = connect();
    other->exec_direct("DELETE FROM T_CLIENT WHERE ID = 2");
    other->commit();

    EXPECT_ERROR(session->commit(), NoDataFound,
                 "Data wasn't found, details: UPDATE found no row for Key('T_CLIENT', {'ID': 2, }");
    // Both stay Dirty, also `ann`, whose own row is there: whatever was written for it went with
    // the failed flush.
    EXPECT_EQ(bob->status(), DataObject::Dirty);
    EXPECT_EQ(ann->status(), DataObject::Dirty);
    // With `bob` still in the session the next commit would fail on the same missing row.
    session->detach(bob);
    session->commit();
    EXPECT_THAT(committed_rows("SELECT ID, NAME FROM T_CLIENT"), ElementsAre("1 ann"));
}

TEST_P(TransactionTest, ANewObjectWithTheKeyOfARowThatAFlushDeletedTakesTheRowOverAtARollback)
{
    given("T_BOOK (ID)", {"1"});
    for (const String end : {"rollback", "failed commit"}) {
        SCOPED_TRACE(end);
        // Each round has a client of its own: 7 with order 70 and note 71, then 8 with order 80
        // and note 81.
        const LongInt id = end == "rollback" ? 7 : 8;
        const String key = std::to_string(id);
        given("T_CLIENT (ID, NAME)", {key + ", 'old'"});
        given("T_ORDER (ID, CLIENT_ID, MEMO)", {key + "0, " + key + ", 'old'"});
        given("T_NOTE (ID, CLIENT_ID)", {key + "1, " + key});
        const Object deleted = loaded("T_CLIENT", id);
        // The deletion reaches the rows that refer to the client: its order goes with it, while
        // its note stays and loses its CLIENT_ID. The last checks of the round look for both.
        deleted->delete_object();
        session->flush();
        // The key is set by hand to that of the row just deleted, which is free within this
        // transaction but taken again once it is rolled back.
        const Object heir = add("T_CLIENT", {{"ID", id}, {"NAME", "new"}});
        link(add("T_ORDER", {{"MEMO", "new"}}), "owner", heir);
        session->flush();
        if (end == "rollback") {
            session->rollback();
        } else {
            // The heir is flushed by now, so the commit has only the book left to fail on, and its
            // rollback has to undo the two earlier flushes.
            const Object book = break_a_book(*session);
            EXPECT_THROW(session->commit(), DBError);
            book->set("SHELF_ROOM", Value());
        }

        // The row is back, and the session holds one object for it.
        EXPECT_EQ(lazy("T_CLIENT", id), heir);
        // The heir is Dirty and not New, because the old row exists again: an INSERT with key 7
        // would collide with it, while an UPDATE turns it into the heir's row.
        EXPECT_EQ(heir->status(), DataObject::Dirty);
        EXPECT_EQ(deleted->session(), nullptr);
        log.clear();
        session->commit();
        EXPECT_THAT(log.statements(), Contains(StartsWith("UPDATE T_CLIENT")));
        EXPECT_THAT(log.statements(), Not(Contains(StartsWith("INSERT INTO T_CLIENT"))));
        EXPECT_THAT(committed_rows("SELECT ID, NAME FROM T_CLIENT WHERE ID = " + key),
                    ElementsAre(key + " new"));
        EXPECT_THAT(rows("SELECT CLIENT_ID, MEMO FROM T_ORDER WHERE CLIENT_ID = " + key),
                    ElementsAre(key + " new"));
        EXPECT_THAT(rows("SELECT CLIENT_ID FROM T_NOTE WHERE ID = " + key + "1"),
                    ElementsAre("NULL"));
        new_session();
    }
}

TEST_P(TransactionTest, AKeyThatWasTakenAndGivenUpGoesBackToTheDeletedObjectAtARollback)
{
    given("T_CLIENT (ID, NAME)", {"7, 'old'", "8, 'old'"});
    const Object deleted = loaded("T_CLIENT", 7), also_deleted = loaded("T_CLIENT", 8);
    deleted->delete_object();
    also_deleted->delete_object();
    session->flush();
    const Object heir = add("T_CLIENT", {{"ID", 7}, {"NAME", "new"}});
    session->flush();
    // The heir is marked for deletion but not flushed, so at the rollback it has no more claim to
    // key 7, and the object that stood for the row before gets it back.
    heir->delete_object();
    lazy("T_CLIENT", 8); // a Ghost for a row that is gone
    session->rollback();

    EXPECT_EQ(lazy("T_CLIENT", 7), deleted);
    // The lookup above put another object under key 8. It has nothing to write, so it gives way to
    // the one whose deletion is still to be done.
    EXPECT_EQ(lazy("T_CLIENT", 8), also_deleted);
    EXPECT_EQ(deleted->status(), DataObject::ToBeDeleted);
    session->commit();
    EXPECT_THAT(committed_rows("SELECT ID FROM T_CLIENT"), IsEmpty());
}

// A session that has lost its master would otherwise write the old key, which on SQLite and
// MariaDB the next new client takes.
TEST_P(TransactionTest, AForeignKeyThatALinkCopiedFromAGeneratedKeyGoesWithItAtARollback)
{
    Object client = flushed_client(*session, "gone");
    const Object order = add("T_ORDER", {{"MEMO", "linked late"}});
    link(order, "owner", client);
    // The client already has its key, so the link copies it at once, without a flush of the order.
    // The rollback therefore has to clear a value in an object that it never wrote.
    EXPECT_EQ(order->get("CLIENT_ID"), client->get("ID"));
    session->rollback();

    EXPECT_FALSE(client->assigned_key());
    EXPECT_TRUE(order->get("CLIENT_ID").is_null());
    // With its master detached, the order cannot get a new key from it at the next flush. What is
    // written is what the rollback left in CLIENT_ID.
    session->detach(client);
    client.reset();
    // This flush writes the order as well. Where the new client gets the number that "gone" had, a
    // leftover CLIENT_ID would tie the order to the wrong client without any error.
    flushed_client(*session, "other");
    session->commit();
    EXPECT_THAT(committed_rows("SELECT CLIENT_ID, MEMO FROM T_ORDER"),
                ElementsAre("NULL linked late"));
}

TEST_P(TransactionTest, AnEndOfTheTransactionThroughAnySessionOnTheEngineEndsItForAll)
{
    given("T_BOOK (ID)", {"1"});
    // Both sessions work on one engine and so share its transaction: a commit or rollback through
    // one of them settles what the other has flushed.
    Session other(schema(), engine.get());
    const Object a4 = flushed_client(*session, "a4");
    const Object b4 = flushed_client(other, "b4");
    session->commit();
    EXPECT_EQ(b4->status(), DataObject::Ghost);

    const Object b5 = flushed_client(other, "b5");
    const Object book = break_a_book(other);
    EXPECT_THROW(other.commit(), DBError);
    // `b4` was stored by the commit of the first session, so the later failure must not bring it
    // back. Only `b5`, flushed since then, is pending again.
    EXPECT_EQ(b4->status(), DataObject::Ghost);
    EXPECT_EQ(b5->status(), DataObject::New);
    book->set("SHELF_ROOM", Value());
    other.commit();
    EXPECT_THAT(committed_rows("SELECT NAME FROM T_CLIENT"),
                UnorderedElementsAre("a4", "b4", "b5"));

    // What one session rolls back is pending again in the other; the engine's own commit counts.
    const Object a6 = flushed_client(*session, "a6");
    const Object b6 = flushed_client(other, "b6");
    session->rollback();
    EXPECT_EQ(b6->status(), DataObject::New);
    EXPECT_FALSE(b6->assigned_key());
    // Only `other` flushes again, so `b6` is written and `a6` is not. The engine's commit stores
    // what has been flushed and does not flush the sessions itself, which is why `a6` is still New
    // below.
    other.flush();
    engine->commit();
    session->rollback();
    EXPECT_EQ(b6->status(), DataObject::Ghost);
    EXPECT_EQ(a6->status(), DataObject::New);
    session->commit();
    EXPECT_THAT(committed_rows("SELECT NAME FROM T_CLIENT"),
                UnorderedElementsAre("a4", "b4", "b5", "a6", "b6"));
}

using LostConnectionTest = TransactionTest;
// The alias gives these tests a suite name of their own, so that they can run on a different
// choice of databases with the same fixture.
INSTANTIATE_TEST_SUITE_P(Databases, LostConnectionTest,
                         only_databases({"postgres", "mysql", "oracle"}), database_name);

TEST_P(LostConnectionTest, ACommitThatFailsWithItsConnectionLeavesTheWorkPending)
{
    const Work work = flush_some_work(101);
    const LongInt given_key = work.client->get("ID").as_longint();
    if (database().server == Database::postgres) {
        terminate_connections();
    } else {
        // The number of the connection has to be read through the connection that is to be ended;
        // the KILL then comes from a second one.
        const String id = rows("SELECT CONNECTION_ID()").at(0);
        const auto killer = connect();
        killer->exec_direct("KILL " + id);
    }

    EXPECT_THROW(session->commit(), DBError);
    expect_pending(work, given_key);
    // The count goes through a new connection, as the old one is gone. It has to be 0: the server
    // drops the open transaction of a connection that ends.
    Engine other(Engine::READ_WRITE, connect());
    EXPECT_EQ(
        other.select1(Expression("COUNT(*)"), Expression("T_CLIENT"), Expression("NAME = 'c101'")),
        0);
}

using DeferredConstraintTest = TransactionTest;
// The choice is limited to servers for which `refuse_bad_notes` can put the refusal off until the
// COMMIT.
INSTANTIATE_TEST_SUITE_P(Databases, DeferredConstraintTest,
                         only_databases({"sqlite", "sqlite_odbc", "postgres"}), database_name);

// SQLite keeps the transaction open after such a COMMIT, PostgreSQL has ended it: either way the
// sessions' work is pending again, and it is written once.
TEST_P(DeferredConstraintTest, ACommitThatFailsThroughTheEngineLeavesTheWorkOfEachSessionPending)
{
    const String remedy = refuse_bad_notes("COMMIT");
    Session other(schema(), engine.get());
    const Object client = flushed_client(*session, "a");
    const Object note = make("T_NOTE", {{"NAME", "bad"}});
    other.save(note);
    // This flush succeeds although the note is "bad", since the check is deferred. Both sessions
    // therefore have written work when the engine's commit fails.
    other.flush();
    EXPECT_THROW(engine->commit(), DBError);

    EXPECT_EQ(client->status(), DataObject::New);
    EXPECT_EQ(note->status(), DataObject::New);
    // The refusal is still in force, so the new name is what lets the note through. It also shows
    // that the note is inserted anew with its present values.
    note->set("NAME", "good");
    other.commit();
    // Each session writes only its own pending objects, so the client needs this second commit.
    session->commit();
    EXPECT_THAT(committed_rows("SELECT NAME FROM T_CLIENT"), ElementsAre("a"));
    EXPECT_THAT(committed_rows("SELECT NAME FROM T_NOTE"), ElementsAre("good"));
}

} // namespace
} // namespace Zq
