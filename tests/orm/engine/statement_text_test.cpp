/*
 * Checks the INSERT, UPDATE and DELETE texts that EngineBase generates from a table description,
 * without a connection or a database. Each test adds columns to the table of the fixture and
 * passes the same output variables to the static generators, which replace the text, the parameter
 * types and, for INSERT and UPDATE, the marker position of each column. These three have to agree,
 * since the position of a column is also the index of its type.
 */
#include <orm/engine_base.h>

#include "support/expect_error.h"

namespace Zq {
namespace {

using testing::ElementsAre;

constexpr int KEY = Column::PK;
constexpr int READ_ONLY = Column::RO;

// The two option sets differ in the marker style: plain question marks, or markers numbered from 1
// such as :1 and :2.
const SqlGeneratorOptions question_marks(true, /*collect_params=*/true);
const SqlGeneratorOptions numbered_markers(true, true, /*numbered_params=*/true);

class StatementTextTest : public testing::Test {
protected:
    void add(const String &name, int type, int flags = 0) { table << Column(name, type, 0, flags); }

    Table table{"T"};
    // Filled, to show that the results replace what was there.
    String sql = "stale";
    std::vector<int> types{Value::FLOAT};
    MarkerPositions positions{{"STALE", 9}};
};

TEST_F(StatementTextTest, InsertListsEveryColumnButReadOnlyOnesOutsideTheKey)
{
    // A read-only column that belongs to the key is still listed, while the read-only R is left
    // out.
    add("ID", Value::LONGINT, KEY | READ_ONLY);
    add("R", Value::INTEGER, READ_ONLY);
    add("A", Value::STRING);

    EngineBase::gen_sql_insert(sql, types, positions, table, true);
    EXPECT_EQ(sql, "INSERT INTO T (ID, A) VALUES (?, ?)");
    EXPECT_THAT(types, ElementsAre(Value::LONGINT, Value::STRING));
    EXPECT_EQ(positions, (MarkerPositions{{"ID", 0}, {"A", 1}}));

    EngineBase::gen_sql_insert(sql, types, positions, table, true, true);
    EXPECT_EQ(sql, "INSERT INTO T (ID, A) VALUES (:1, :2)");

    // Without the key the numbering closes up: A moves from marker :2 to :1 and from position 1 to
    // 0.
    EngineBase::gen_sql_insert(sql, types, positions, table, false, true);
    EXPECT_EQ(sql, "INSERT INTO T (A) VALUES (:1)");
    EXPECT_THAT(types, ElementsAre(Value::STRING));
    EXPECT_EQ(positions, (MarkerPositions{{"A", 0}}));
}

TEST_F(StatementTextTest, UpdatePutsTheKeyAfterTheColumnsItSets)
{
    // Key columns are scattered among the others on purpose. The types and positions must follow
    // the order of the markers, not that of the table: E and F take 0 and 1, then Q, B and D take
    // 2 to 4.
    add("Q", Value::LONGINT, KEY);
    add("E", Value::STRING);
    add("B", Value::DATETIME, KEY);
    add("R", Value::INTEGER, READ_ONLY);
    add("F", Value::FLOAT);
    add("D", Value::DECIMAL, KEY);

    EngineBase::gen_sql_update(sql, types, positions, table, question_marks);
    EXPECT_EQ(sql, "UPDATE T SET E = ?, F = ? WHERE ((T.Q = ?) AND (T.B = ?)) AND (T.D = ?)");
    EXPECT_THAT(types, ElementsAre(Value::STRING, Value::FLOAT, Value::LONGINT, Value::DATETIME,
                                   Value::DECIMAL));
    EXPECT_EQ(positions, (MarkerPositions{{"E", 0}, {"F", 1}, {"Q", 2}, {"B", 3}, {"D", 4}}));

    EngineBase::gen_sql_update(sql, types, positions, table, numbered_markers);
    EXPECT_EQ(sql, "UPDATE T SET E = :1, F = :2 WHERE ((T.Q = :3) AND (T.B = :4)) AND (T.D = :5)");
}

TEST_F(StatementTextTest, DeletePicksTheRowByItsKey)
{
    add("A", Value::STRING);
    add("ID", Value::LONGINT, KEY);

    EngineBase::gen_sql_delete(sql, types, table, question_marks);
    EXPECT_EQ(sql, "DELETE FROM T WHERE T.ID = ?");
    EXPECT_THAT(types, ElementsAre(Value::LONGINT));

    // A second key column adds a condition and brings in the parentheses; a single one stands
    // without them.
    add("CODE", Value::STRING, KEY);
    EngineBase::gen_sql_delete(sql, types, table, numbered_markers);
    EXPECT_EQ(sql, "DELETE FROM T WHERE (T.ID = :1) AND (T.CODE = :2)");
    EXPECT_THAT(types, ElementsAre(Value::LONGINT, Value::STRING));
}

TEST_F(StatementTextTest, ATableWithoutAKeyHasNeitherUpdateNorDelete)
{
    add("A", Value::STRING);

    EXPECT_ERROR(EngineBase::gen_sql_update(sql, types, positions, table, question_marks),
                 BadSQLOperation, "cannot build update statement: no key in table");
    EXPECT_ERROR(EngineBase::gen_sql_delete(sql, types, table, question_marks), BadSQLOperation,
                 "cannot build delete statement: no key in table");
    // Both generators throw before they touch the text, so the caller's old value is still there.
    EXPECT_EQ(sql, "stale");
}

TEST_F(StatementTextTest, ATableOutsideASchemaGivesATextUnderItsQualifiedName)
{
    add("ID", Value::LONGINT, KEY);
    add("A", Value::STRING);
    // The dot stays a separator between schema and table, and the name is written as it stands.
    table.set_name("main.T");
    EngineBase::gen_sql_insert(sql, types, positions, table, true);
    EXPECT_EQ(sql, "INSERT INTO main.T (ID, A) VALUES (?, ?)");
}

} // namespace
} // namespace Zq
