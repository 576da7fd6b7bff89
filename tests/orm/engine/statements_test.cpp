// The statements of an engine, run on each database.

#include <orm/select_expr.h>
#include <orm/session.h>

#include "support/expect_error.h"
#include "support/shop/engine_fixture.h"

#include <boost/make_shared.hpp>

namespace Zq {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;
using testing::StartsWith;

using StatementsTest = OnEachDatabase<EngineFixture>;
// Runs the whole set once for each entry of all_databases, so an expectation that differs between
// servers has to branch on the dialect, a quirk or the server inside its test.
INSTANTIATE_TEST_SUITE_P(Databases, StatementsTest, all_databases(), database_name);

// An empty expression stands for a clause that is left out of the statement.
const Expression nothing;
const Expression clients("T_CLIENT");
const Expression id("ID");

TEST_P(StatementsTest, WritesRowsByACompositeKeyWithOneStatementForAll)
{
    const Table &shelves = table("T_SHELF");
    Values a{1, "a", "it's"}, b{1, "b", Value()}, c{2, "a", "third"};
    // Rows are passed as pointers, in the column order of the table. No ids were asked for, so the
    // result is empty.
    EXPECT_THAT(engine->insert(shelves, {&a, &b, &c}), IsEmpty());

    a[2] = Value();
    b[2] = "second";
    engine->update(shelves, {&a, &b});
    // The values of this key are taken by position and its column names are not looked at: 2 and
    // "a" pick the row of room 2, code "a".
    engine->delete_from(shelves, {Key("T_SHELF", {{"unused", 2}, {"names", "a"}})});

    // Three inserted rows and two updated ones still give one logged statement each, because the
    // text is the same for all rows and the values are bound to it.
    EXPECT_THAT(log.statements(),
                ElementsAre("INSERT INTO T_SHELF (ROOM, CODE, NAME) VALUES (?, ?, ?)",
                            "UPDATE T_SHELF SET NAME = ? "
                            "WHERE (T_SHELF.ROOM = ?) AND (T_SHELF.CODE = ?)",
                            "DELETE FROM T_SHELF WHERE (T_SHELF.ROOM = ?) AND (T_SHELF.CODE = ?)"));
    EXPECT_THAT(rows("SELECT * FROM T_SHELF"), ElementsAre("1 a NULL", "1 b second"));

    // None of the writes committed anything, so one rollback removes them all.
    engine->rollback();
    EXPECT_THAT(rows("SELECT * FROM T_SHELF"), IsEmpty());
}

TEST_P(StatementsTest, LeavesAReadOnlyColumnToTheDatabase)
{
    // The third column is read-only, so neither 8 nor 9 is sent. The 3 that is read back comes
    // from the database.
    const Values inserted{1, "ann", 8}, updated{1, "bob", 9};
    engine->insert(table("T_CLIENT"), {&inserted});
    engine->update(table("T_CLIENT"), {&updated});
    engine->commit();
    EXPECT_THAT(committed_rows("SELECT * FROM T_CLIENT"), ElementsAre("1 bob 3"));
}

TEST_P(StatementsTest, KeysComeFromSequencesOrFromAutoincrement)
{
    const Values ann{77, "ann", Value()}, bob{Value(), "bob", Value()}, ticket{Value()};
    if (engine->get_dialect()->has_sequences()) {
        EXPECT_EQ(engine->get_next_value("S_CLIENT"), 1);
        EXPECT_EQ(engine->get_next_value("S_CLIENT"), 2);
        EXPECT_EQ(engine->get_curr_value("S_CLIENT"), 2);
        // Values are reserved in one call and continue after the 2 taken above. Asking for none
        // returns an empty list and leaves the current value at 5.
        EXPECT_THAT(engine->get_next_values("S_CLIENT", 3), ElementsAre(3, 4, 5));
        EXPECT_THAT(engine->get_next_values("S_CLIENT", 0), IsEmpty());
        EXPECT_EQ(engine->get_curr_value("S_CLIENT"), 5);
        return;
    }
    EXPECT_ERROR(engine->get_next_value("S_CLIENT"), SqlDialectError, "No sequences, please");
    // A dialect without sequences refuses even a request for no values, so the dialect is checked
    // before the count.
    EXPECT_ERROR(engine->get_next_values("S_CLIENT", 0), SqlDialectError, "No sequences, please");
    // With generated ids requested, the key in the row is ignored: ann carries 77 and is stored as
    // 1, and the same row can be inserted twice.
    EXPECT_THAT(engine->insert(table("T_CLIENT"), {&ann, &bob, &ann}, true), ElementsAre(1, 2, 3));
    EXPECT_THAT(rows("SELECT ID, NAME FROM T_CLIENT"), ElementsAre("1 ann", "2 bob", "3 ann"));
    // A ticket has no column besides its key, and still a row is inserted for each of the two.
    EXPECT_THAT(engine->insert(table("T_TICKET"), {&ticket, &ticket}, true), ElementsAre(1, 2));
}

TEST_P(StatementsTest, AKeyOf0IsStoredAsItIsOrRefusedBeforeAnyRowIsWritten)
{
    const Values five{5, "five", Value()}, zero{0, "zero", Value()};
    // The acceptable row comes first, so an empty log afterwards proves that all rows are checked
    // before the first one is sent.
    const auto insert = [&] { engine->insert(table("T_CLIENT"), {&five, &zero}); };
    // Databases without this quirk store 0 like any other key, and the remaining cases do not
    // apply to them.
    if (!has_quirk(zero_key_is_generated)) {
        insert();
        engine->commit();
        EXPECT_THAT(rows("SELECT ID, NAME FROM T_CLIENT"), ElementsAre("0 zero", "5 five"));
        return;
    }
    // MySQL takes each of these for 0: it rounds a fraction, and reads the number in a text.
    for (const Value &key :
         {Value(0), Value(LongInt(0)), Value(" +0.4"), Value(Decimal("-0.4")), Value(0.0)}) {
        const Values other_zero{key, "zero", Value()};
        EXPECT_ERROR(engine->insert(table("T_CLIENT"), {&five, &other_zero}), BadSQLOperation,
                     "cannot insert the key 0 into T_CLIENT.ID: "
                     "the database generates a key in its place")
            << key.as_string();
    }
    EXPECT_THAT(log.statements(), IsEmpty());
    // The refusal leaves the engine usable, and after the commit even the good row is absent.
    engine->commit();
    EXPECT_THAT(rows("SELECT ID, NAME FROM T_CLIENT"), IsEmpty());
}

TEST_P(StatementsTest, AKeyThatWasNotGeneratedIsAnError)
{
    const Values event{"started"};
    const auto insert = [&] { engine->insert(table("T_EVENT"), {&event}, true); };
    // What happens depends on how ids are generated: a dialect with sequences refuses the request
    // itself, SQLite answers with its row id, and the others find after the insert that there is
    // no id to return.
    if (engine->get_dialect()->has_sequences())
        EXPECT_ERROR(insert(), SqlDialectError, "No autoincrement flag");
    else if (database().server == Database::sqlite)
        // SQLite gives every row an id, which is what it answers for a table without a key.
        EXPECT_THAT(engine->insert(table("T_EVENT"), {&event, &event}, true), ElementsAre(1, 2));
    else
        EXPECT_ERROR(insert(), NoDataFound,
                     "Data wasn't found, details: "
                     "No id was generated for the row inserted into T_EVENT");
}

TEST_P(StatementsTest, SendsNothingWithoutRowsOrWithoutAColumnToSet)
{
    EXPECT_THAT(engine->insert(table("T_CLIENT"), {}, true), IsEmpty());
    engine->update(table("T_CLIENT"), {});
    engine->delete_from(table("T_CLIENT"), {});
    // Looks at all messages of the "sql" channel and not just at the statements, so nothing else
    // may have been sent either.
    EXPECT_THAT(log.messages("sql"), IsEmpty());

    const Values row{1};
    // T_TICKET consists of its key alone, so an update has nothing to set and returns quietly.
    // T_EVENT has no key to find a row by, which is an error.
    engine->update(table("T_TICKET"), {&row});
    EXPECT_THROW(engine->update(table("T_EVENT"), {&row}), BadSQLOperation);
    EXPECT_THAT(log.statements(), IsEmpty());
}

TEST_P(StatementsTest, SelectsWithEveryClauseAndARowLimit)
{
    given("T_CLIENT (ID, NAME)", {"1, 'ann'", "2, 'bob'", "3, 'bob'", "4, 'cy'", "5, 'cy'"});

    const Expression name("NAME");
    // WHERE leaves ann once, bob twice and cy once, since the cy with id 5 is cut off. HAVING then
    // drops bob, and the descending order puts cy before ann.
    const auto groups = engine->select(name, clients, id < 5, name, Expression("COUNT(*)") < 2,
                                       Expression("NAME DESC"));
    EXPECT_EQ(*groups, (ResultRows{{{"NAME", "cy"}}, {{"NAME", "ann"}}}));
    EXPECT_THAT(log.statements(), ElementsAre("SELECT NAME FROM T_CLIENT WHERE ID < ? GROUP BY "
                                              "NAME HAVING (COUNT(*)) < ? ORDER BY NAME DESC"));

    // A limit of -1 means no limit and 0 means no rows at all. A limit above the number of rows
    // returns the five there are.
    for (const auto &[limit, count] : {std::pair(-1, 5), {0, 0}, {2, 2}, {9, 5}})
        EXPECT_THAT(*engine->select(id, clients, nothing, nothing, nothing, id, limit),
                    SizeIs(count));

    log.clear();
    engine->select(id, clients, nothing, nothing, nothing, nothing, -1, /*for_update=*/true);
    // The request for a lock is dropped without an error where the dialect has no FOR UPDATE.
    const String lock = engine->get_dialect()->has_for_update() ? " FOR UPDATE" : "";
    EXPECT_THAT(log.statements(), ElementsAre("SELECT ID FROM T_CLIENT" + lock));
}

/// The rows in their order, each as a text such as "bob 2".
template <class Rows>
std::vector<String> in_order(Rows &&rows)
{
    // Each value is put behind a space and the first space is cut off at the end. The rows need at
    // least one column, because substr(1) throws on an empty text.
    std::vector<String> texts;
    for (const ResultRow &row : rows) {
        String text;
        for (const auto &column : row)
            text += ' ' + column.second.nvl("NULL").as_string();
        texts.push_back(text.substr(1));
    }
    return texts;
}

TEST_P(StatementsTest, ItemsOfAListKeepTheirMeaningAsPlainSqlHasIt)
{
    given("T_CLIENT (ID, NAME)",
          {"1, 'ann'", "2, 'bob'", "3, 'bob'", "4, 'cy'", "5, 'cy'", "6, 'di'"});
    // Taken from the table and not from a text, so the name appears qualified as T_CLIENT.NAME.
    const Expression name = table("T_CLIENT")["NAME"];
    const Expression count("COUNT(*)");
    const String plain = "SELECT T_CLIENT.NAME, (COUNT(*)) N FROM T_CLIENT GROUP BY T_CLIENT.NAME "
                         "ORDER BY (COUNT(*)) DESC, T_CLIENT.NAME DESC";

    // The lists for SELECT, GROUP BY and ORDER BY must come out without parentheses around the
    // whole. Only the count is wrapped, being free text, and the false puts DESC after its
    // operand.
    const auto groups = engine->select(ExpressionList(name, ColumnExpr(count, "N")), clients,
                                       nothing, ExpressionList(name), nothing,
                                       ExpressionList() << UnaryOpExpr(false, "DESC", count)
                                                        << UnaryOpExpr(false, "DESC", name));
    EXPECT_THAT(log.statements(), ElementsAre(plain));
    // The count decides first and the name second, both descending: cy and bob have 2, di and ann
    // have 1.
    EXPECT_THAT(in_order(*groups), ElementsAre("cy 2", "bob 2", "di 1", "ann 1"));
    // The handwritten statement is run as well, so the meaning is compared and not just the text.
    EXPECT_EQ(in_order(*groups), in_order(engine->select_iter(Expression(plain))));
}

TEST_P(StatementsTest, AListOfAnyLengthIsInParenthesesAsAnOperand)
{
    given("T_CLIENT (ID, NAME)", {"1, 'ann'", "2, 'bob'", "3, 'cy'"});
    const Column &name = table("T_CLIENT")["NAME"];
    // A list built in a loop may have one item, of any kind.
    const std::pair<ExpressionList, std::vector<String>> cases[] = {
        {ExpressionList(ConstExpr("bob")), {"2"}},
        {ExpressionList(Expression(name)), {"1", "2", "3"}},
        {ExpressionList(ConstExpr("ann"), ConstExpr("cy")), {"1", "3"}},
    };
    for (const auto &[names, ids] : cases) {
        const auto found =
            engine->select(id, clients, BinaryOpExpr(name, "IN", names), nothing, nothing, id);
        // The SQL of the list is printed on failure, to tell which case of the loop it was.
        EXPECT_EQ(in_order(*found), ids) << names.get_sql();
    }
}

TEST_P(StatementsTest, ANullOnEitherSideOfAComparisonIsAnIsNullTest)
{
    given("T_CLIENT (ID, NAME)", {"1, 'ann'", "2, NULL", "3, 'bob'", "4, NULL"});
    const Column &name = table("T_CLIENT")["NAME"];
    // An SQL comparison with NULL is never true, so a plain = or <> would find no rows here. Both
    // operand orders are tried, since the null may be the left operand too.
    const auto ids = [&](const Expression &where) {
        return in_order(*engine->select(id, clients, where, nothing, nothing, id));
    };
    // Runs the same condition as handwritten SQL, so that the database itself confirms the
    // expected ids.
    const auto plain = [&](const String &where) {
        return in_order(engine->select_iter(
            Expression("SELECT ID FROM T_CLIENT WHERE " + where + " ORDER BY ID")));
    };

    for (const Expression &no_name : {name == Value(), Value() == name}) {
        EXPECT_THAT(ids(no_name), ElementsAre("2", "4"));
        EXPECT_EQ(ids(no_name), plain("NAME IS NULL"));
    }
    for (const Expression &a_name : {name != Value(), Value() != name}) {
        EXPECT_THAT(ids(a_name), ElementsAre("1", "3"));
        EXPECT_EQ(ids(a_name), plain("NAME IS NOT NULL"));
    }
}

TEST_P(StatementsTest, AResultSetIsPagedInTheDialectAndOutlivesOtherStatements)
{
    given("T_CLIENT (ID, NAME)", {"1, 'ann'", "2, 'bob'", "3, 'cy'", "4, 'di'"});

    std::vector<String> names;
    for (const ResultRow &row :
         engine->select_iter(SelectExpr(id).from_(clients).order_by_(id).pager(2, 1)))
        names.push_back(
            engine->select1(Expression("NAME"), clients, id == row[0].second).as_string());
    EXPECT_THAT(names, ElementsAre("bob", "cy"));
}

TEST_P(StatementsTest, OneRowAndOneValueMeanExactlyOne)
{
    given("T_CLIENT (ID, NAME)", {"1, 'ann'", "2, 'bob'"});
    const Expression two_columns("ID, NAME");
    const String not_one_row = "Data wasn't found, details: Unable to fetch exactly one row!";

    EXPECT_EQ(engine->select_row(two_columns, clients, id == 2)->at(1).second, Value("bob"));
    // Two rows are as wrong as none: this select matches both clients, the next one matches
    // nobody, and both give the same error.
    EXPECT_ERROR(engine->select_row(id, clients), NoDataFound, not_one_row);
    EXPECT_ERROR(engine->select1(id, clients, id == 3), NoDataFound, not_one_row);
    // The number of columns is checked as well, with an error type of its own, although exactly
    // one row matches.
    EXPECT_ERROR(engine->select1(two_columns, clients, id == 2), BadSQLOperation,
                 "Unable to fetch exactly one column!");
}

TEST_P(StatementsTest, ANameThatWouldChangeTheSqlIsRefusedWhereItIsSet)
{
    // This table and its row are the witnesses: they must still be there once the schema has been
    // created and dropped.
    run("CREATE TABLE VICTIM (ID INTEGER)");
    given("VICTIM", {"1"});
    auto fresh = boost::make_shared<Table>("FRESH_T");
    fresh->set_seq_name("FRESH_SEQ");
    *fresh << Column("ID", Value::LONGINT, 0, Column::PK);
    Schema joined;
    // The schema shares the table object, so a name that got through one of the setters below
    // would end up in the statements of create_schema and drop_schema.
    joined << fresh;

    // Each would end the statement after the table, the sequence or the column, and go on.
    EXPECT_THROW(fresh->set_name("FRESH_T (ID BIGINT); DROP TABLE VICTIM; CREATE TABLE ZZ"),
                 BadTableName);
    EXPECT_THROW(fresh->set_seq_name("RENAMED_SEQ; DROP TABLE VICTIM"), BadName);
    EXPECT_THROW(Table("T_TICKET (ID) VALUES (7); DELETE FROM VICTIM; INSERT INTO T_CLIENT"),
                 BadTableName);
    EXPECT_THROW(Column("ID BIGINT); DROP TABLE VICTIM; --", Value::LONGINT), BadColumnName);
    engine->create_schema(joined);
    engine->drop_schema(joined);
    engine->commit();

    // A refused setter leaves the old name in place, so exactly the original table, and its
    // sequence where there are any, are dropped.
    SqlLog::Lines drops{"DROP TABLE FRESH_T"};
    if (engine->get_dialect()->has_sequences())
        drops.push_back("DROP SEQUENCE FRESH_SEQ");
    EXPECT_EQ(log.statements("DROP"), drops);
    EXPECT_THAT(rows("SELECT ID FROM VICTIM"), ElementsAre("1"));
}

TEST_P(StatementsTest, ANameThatTheDatabaseWouldCutIsRefusedBeforeAnythingIsSent)
{
    // Both would be one table where the names are cut, and the second one's rows would go into it.
    const std::size_t limit = engine->get_dialect()->max_name_length();
    // The stem alone fills the limit, so the two names differ only in characters that would be cut
    // off. A limit of 0 means that the dialect states none, and 200 characters are tried instead.
    const String stem(limit > 0 ? limit : 200, 'T');
    Schema twins;
    for (const String &name : {stem + "_1", stem + "_2"}) {
        auto table = boost::make_shared<Table>(name);
        *table << Column("ID", Value::LONGINT, 0, Column::PK);
        twins << table;
    }
    if (limit == 0) {
        engine->create_schema(twins);
        // Where long names are kept whole the tables must be distinct: a row in the first may not
        // show up in the second.
        given(stem + "_1", {"1"});
        EXPECT_THAT(rows("SELECT ID FROM " + stem + "_2"), IsEmpty());
        return;
    }

    const String refusal = "Bad table name '" + stem + "_1': longer than the " + to_string(limit) +
                           " characters that " + engine->get_dialect()->get_name() + " keeps";
    // The flag that ignores database errors does not cover this refusal, which is raised before
    // the database is asked.
    EXPECT_ERROR(engine->create_schema(twins, true), BadName, refusal);
    EXPECT_ERROR(engine->drop_schema(twins, true), BadName, refusal);
    EXPECT_THAT(log.messages("sql"), IsEmpty());

    // The stand-in of the Oracle row keeps no more than MariaDB does.
    const String longest(std::min<std::size_t>(limit, 64), 'N');
    // A name of exactly the permitted length is accepted, for the table and for its column alike.
    auto table = boost::make_shared<Table>(longest);
    *table << Column(longest, Value::LONGINT, 0, Column::PK);
    Schema whole;
    whole << table;
    engine->create_schema(whole);
    given(longest, {"1"});
    EXPECT_THAT(rows("SELECT " + longest + " FROM " + longest), ElementsAre("1"));
}

TEST_P(StatementsTest, ARowThatCannotBeWrittenIsRefusedBeforeAnyIsSent)
{
    const Table &shelves = table("T_SHELF");
    const Values a{1, "a", "x"}, short_row{1, "b"};
    // The message counts rows from 0, so the null behind the good row is row 1. Nothing of the
    // good row may have been sent by then.
    EXPECT_ERROR(engine->insert(shelves, {&a, nullptr}), NullPointer,
                 "Row 1 for table T_SHELF is null");
    EXPECT_ERROR(engine->insert(shelves, {nullptr}, true), NullPointer,
                 "Row 0 for table T_SHELF is null");
    EXPECT_ERROR(engine->update(shelves, {&a, nullptr}), NullPointer,
                 "Row 1 for table T_SHELF is null");
    // A row with two values for three columns fails a different check, but equally before the
    // first statement.
    EXPECT_THROW(engine->insert(shelves, {&a, &short_row}), AssertError);
    EXPECT_THAT(log.statements(), IsEmpty());
    EXPECT_THAT(rows("SELECT * FROM T_SHELF"), IsEmpty());
}

TEST_P(StatementsTest, ANameThatTheDatabaseWouldCutIsRefusedByEveryWriteAndSession)
{
    const std::size_t limit = engine->get_dialect()->max_name_length();
    // Without a limit 64 characters are used, so the names are long but still work in the branch
    // below.
    const std::size_t kept = limit > 0 ? limit : 64;
    // The stand-in of the Oracle row keeps no more than MariaDB does.
    const String stem(std::min<std::size_t>(kept, 64), 'T');
    run("CREATE TABLE " + stem + " (ID INTEGER)");
    given(stem, {"1"});
    // A table that no schema created: where the name is cut, it is the one above.
    const auto shared_twin = boost::make_shared<Table>(String(kept, 'T') + "_2");
    // The schema below shares this table, so the columns added through the reference are part of
    // it too.
    Table &twin = *shared_twin;
    twin << Column("ID", Value::LONGINT, 0, Column::PK) << Column("N", Value::LONGINT);
    Schema schema;
    schema << shared_twin;
    const Values row{1, 2};
    // With no limit both tables can exist side by side. Insert, delete and load then work on the
    // twin alone, and the row of the first table stays as it was.
    if (limit == 0) {
        run("CREATE TABLE " + twin.name() + " (ID INTEGER, N INTEGER)");
        engine->insert(twin, {&row});
        engine->delete_from(twin, {twin.mk_key(1)});
        // The row inserted into the twin has been deleted again, so a collection read from the
        // twin has to be empty; the 1 in the other table must not appear in it.
        ObjectList found;
        Session(schema, engine.get()).load_collection(found, Expression(twin.name()));
        EXPECT_THAT(found, IsEmpty());
        EXPECT_THAT(rows("SELECT ID FROM " + stem), ElementsAre("1"));
        return;
    }

    const String refusal = "Bad table name '" + twin.name() + "': longer than the " +
                           to_string(limit) + " characters that " +
                           engine->get_dialect()->get_name() + " keeps";
    // Each kind of write checks the name by itself, since a table can get here without
    // create_schema ever having seen it.
    EXPECT_ERROR(engine->insert(twin, {&row}), BadName, refusal);
    EXPECT_ERROR(engine->insert(twin, {&row}, true), BadName, refusal);
    EXPECT_ERROR(engine->update(twin, {&row}), BadName, refusal);
    EXPECT_ERROR(engine->delete_from(twin, {twin.mk_key(1)}), BadName, refusal);
    // Nor does a session read it, also one on a connection of its own.
    EXPECT_ERROR(Session(schema, engine.get()), BadName, refusal);
    EXPECT_ERROR(Session(schema, url()), BadName, refusal);
    // Sequence names are held to the same limit. Even on a dialect without sequences the length is
    // reported first.
    const String sequence = String(limit, 'S') + "_2";
    const String long_sequence = "Bad sequence name '" + sequence + "': longer than the " +
                                 to_string(limit) + " characters that " +
                                 engine->get_dialect()->get_name() + " keeps";
    EXPECT_ERROR(engine->get_next_value(sequence), BadName, long_sequence);
    EXPECT_ERROR(engine->get_next_values(sequence, 2), BadName, long_sequence);
    EXPECT_THAT(log.messages("sql"), IsEmpty());
    EXPECT_THAT(rows("SELECT ID FROM " + stem), ElementsAre("1"));
}

TEST_P(StatementsTest, AKeyThatCannotBeDeletedByIsRefusedBeforeAnyIsSent)
{
    const Table &shelves = table("T_SHELF");
    const Values a{1, "a", "x"};
    engine->insert(shelves, {&a});
    // Drops the insert from the log, so that the check below covers the deletion alone.
    log.clear();
    // The second key lacks CODE and could match several rows of the room. The complete key in
    // front of it would delete a row, so the row that is still there shows that all keys are
    // checked first.
    const Key whole("T_SHELF", {{"ROOM", 1}, {"CODE", "a"}}), half("T_SHELF", {{"ROOM", 1}});
    EXPECT_THROW(engine->delete_from(shelves, {whole, half}), AssertError);
    EXPECT_THAT(log.statements(), IsEmpty());
    EXPECT_THAT(rows("SELECT * FROM T_SHELF"), ElementsAre("1 a x"));
}

TEST_P(StatementsTest, ReadOnlyModeRefusesEveryWriteBeforeItSendsAnything)
{
    // The reader shares the connection of the fixture's engine and differs in its mode, which
    // shows that the mode belongs to the engine and not to the connection.
    EngineCloned reader(Engine::READ_ONLY, engine->get_conn(), engine->get_dialect(), nullptr);
    const Table &target = table("T_CLIENT");

    // The row lists are empty, which in a writable engine would return quietly. The mode is
    // therefore checked before the rows are looked at.
    EXPECT_ERROR(reader.insert(target, {}), BadOperationInMode,
                 "Using INSERT operation in read-only mode");
    EXPECT_ERROR(reader.update(target, {}), BadOperationInMode,
                 "Using UPDATE operation in read-only mode");
    EXPECT_ERROR(reader.delete_from(target, {}), BadOperationInMode,
                 "Using DELETE operation in read-only mode");
    EXPECT_ERROR(reader.exec_proc("DELETE FROM T_CLIENT"), BadOperationInMode,
                 "Trying to invoke a PROCEDURE in read-only mode");
    EXPECT_THAT(log.messages("sql"), IsEmpty());
    // Reading is still possible in this mode.
    EXPECT_THAT(*reader.select(id, clients), IsEmpty());
}

TEST_P(StatementsTest, CreatingASchemaTwiceFailsUnlessErrorsAreIgnored)
{
    // The tables exist already, so the first CREATE TABLE fails and the rest of the schema is not
    // attempted.
    EXPECT_THROW(engine->create_schema(schema()), DBError);
    EXPECT_THAT(log.statements(), ElementsAre(StartsWith("CREATE TABLE T_BOOK")));

    log.clear();
    engine->create_schema(schema(), true);
    // With errors ignored each table is tried in turn in spite of the failures. Unlike
    // drop_schema, this leaves no warnings in the main log.
    EXPECT_THAT(log.statements("CREATE TABLE"), SizeIs(schema().tbl_count()));
    EXPECT_THAT(log.messages("main"), IsEmpty());
}

TEST_P(StatementsTest, DropsATableBeforeThoseItReferencesAndASharedSequenceOnce)
{
    // Below a table that references itself every depth is 0, and the names give the wrong order.
    XmlSchema chain(R"(
        <table name="A" sequence="S">
          <column name="ID" type="longint"><primary-key/></column>
          <column name="A_ID" type="longint"><foreign-key table="A"/></column>
        </table>
        <table name="B" sequence="S">
          <column name="ID" type="longint"><primary-key/></column>
          <column name="A_ID" type="longint"><foreign-key table="A"/></column>
        </table>
        <table name="C">
          <column name="B_ID" type="longint"><foreign-key table="B"/></column>
        </table>)");
    // A table that references itself is not rejected as a cycle.
    chain.check_cycles();
    engine->create_schema(chain);
    // The rows reference each other across the tables, so a database that enforces foreign keys
    // would refuse to drop A before B, or B before C.
    given("A", {"1, NULL"});
    given("B", {"1, 1"});
    given("C", {"1"});

    engine->drop_schema(chain);
    engine->commit();
    // The order runs against the references: C needs B, and B needs A. The sequence S serves both
    // A and B but may be dropped only once, after the tables.
    SqlLog::Lines drops{"DROP TABLE C", "DROP TABLE B", "DROP TABLE A"};
    if (engine->get_dialect()->has_sequences())
        drops.push_back("DROP SEQUENCE S");
    EXPECT_EQ(log.statements(), drops);

    // Everything is gone by now, so a strict drop fails while the lenient one carries on through
    // the whole list.
    EXPECT_THROW(engine->drop_schema(chain), DBError);
    engine->drop_schema(chain, true);
    const auto warnings = log.messages("main");
    // One warning for each failed statement, so an ignored error can still be found in the log.
    EXPECT_THAT(warnings, SizeIs(drops.size()));
    EXPECT_THAT(warnings, testing::Each(StartsWith("ignored DB error: ")));
    EXPECT_EQ(log.records().back().get_level(), LEVEL_WARNING);

    // Without a logger the warnings have nowhere to go, and the ignored errors must still not turn
    // into a crash or an exception.
    engine->set_logger(nullptr);
    EXPECT_NO_THROW(engine->drop_schema(chain, true));
}

} // namespace
} // namespace Zq
