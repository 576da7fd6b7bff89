// Classes mapped onto tables that another program made, with column types of their own.

#include "domain/Gadget.h"
#include "domain/Member.h"
#include "domain/Part.h"
#include "domain/Team.h"

#include "support/database.h"
#include "support/expect_error.h"

#include <orm/filters.h>
#include <orm/schema_config.h>

#include <gtest/gtest.h>

using namespace Domain;
using namespace Zq;

namespace {

// SQLite has no enumeration type, so a CHECK takes its place. It accepts that team refers to
// member before that table exists, which is why its tables of keys can stand here in one piece.
// The trigger fires on an update of any column and writes local time.
const char *const SQLITE_TABLES = R"(
CREATE TABLE gadget (id INTEGER PRIMARY KEY, active BOOLEAN, code CHAR(4), made DATE,
    kind TEXT CHECK (kind IN ('small', 'large')), tags TEXT, changed TIMESTAMP, touched TIMESTAMP);
CREATE TRIGGER gadget_changed AFTER UPDATE ON gadget BEGIN
    UPDATE gadget SET changed = datetime('now', 'localtime') WHERE id = NEW.id; END;
CREATE TABLE part (gadget_id INTEGER REFERENCES gadget (id), position INTEGER,
    label VARCHAR(20), PRIMARY KEY (gadget_id, position));
CREATE TABLE team (id INTEGER PRIMARY KEY, name VARCHAR(20), lead_id INTEGER REFERENCES member (id));
CREATE TABLE member (id INTEGER PRIMARY KEY, name VARCHAR(20), team_id INTEGER REFERENCES team (id));
)";

// The same on both servers.
const char *const SERVER_TABLES_OF_KEYS = R"(
CREATE TABLE part (gadget_id bigint REFERENCES gadget (id), position integer,
    label varchar(20), PRIMARY KEY (gadget_id, position));
CREATE TABLE team (id bigint PRIMARY KEY, name varchar(20), lead_id bigint);
CREATE TABLE member (id bigint PRIMARY KEY, name varchar(20), team_id bigint REFERENCES team (id));
ALTER TABLE team ADD FOREIGN KEY (lead_id) REFERENCES member (id);
)";

// The enumeration must exist before the table that uses it. The trigger runs before the row is
// stored and alters NEW, so it needs no second UPDATE; "OF code" makes it fire just when code is
// among the columns that the statement sets.
const char *const POSTGRES_TABLES = R"(
CREATE TYPE gadget_kind AS ENUM ('small', 'large');
CREATE TABLE gadget (id bigint PRIMARY KEY, active boolean, code char(4), made date,
    kind gadget_kind, tags integer[], changed timestamp, touched timestamp);
CREATE FUNCTION touch() RETURNS trigger AS $$
    BEGIN NEW.changed := localtimestamp; RETURN NEW; END $$ LANGUAGE plpgsql;
CREATE TRIGGER gadget_changed BEFORE UPDATE OF code ON gadget FOR EACH ROW EXECUTE FUNCTION touch();
)";

// Both timestamps renew themselves on an update unless the statement assigns them. That lets a
// test tell a column that was written with its old value from one that was left out.
const char *const MYSQL_TABLES = R"(
CREATE TABLE gadget (id bigint PRIMARY KEY, active boolean, code char(4), made date,
    kind enum('small', 'large'), tags varchar(20),
    changed timestamp NULL DEFAULT NULL ON UPDATE CURRENT_TIMESTAMP,
    touched timestamp NULL DEFAULT NULL ON UPDATE CURRENT_TIMESTAMP);
)";

// Creates the foreign tables anew for each test and opens a session on them. The members are
// initialised before the constructor's body runs, so the engine is connected before the tables
// exist; nothing may be loaded until the body is done.
class ExistingDatabase : public DatabaseTest {
protected:
    ExistingDatabase()
    {
        const char *tables = database().server == Database::sqlite     ? SQLITE_TABLES
                             : database().server == Database::postgres ? POSTGRES_TABLES
                                                                       : MYSQL_TABLES;
        client(tables);
        // These come second because part refers to gadget. SQLite's script already contains them,
        // and a second CREATE TABLE would fail.
        if (database().server != Database::sqlite)
            client(SERVER_TABLES_OF_KEYS);
    }

    // Goes around the session, so it sees committed data and can set up rows that the mapper has
    // not made. Columns come back separated by tabs, and each row ends with a line break. The
    // check is an EXPECT because ASSERT cannot be used in a function that returns a value.
    String client(const String &sql) const
    {
        const CommandResult result = run_client(sql);
        EXPECT_EQ(result.exit_code, 0) << sql << '\n' << result.err;
        return result.out;
    }

    // Declared before the session, which keeps a pointer to it: members are destroyed in reverse
    // order, so the engine outlives the session.
    Engine engine{Engine::READ_WRITE, connect()};
    Session session{init_schema(), &engine};
};

TEST_P(ExistingDatabase, ColumnsOfTypesWithoutAType)
{
    const bool server = database().server != Database::sqlite;
    const bool postgres = database().server == Database::postgres;
    // Everything but the key starts as null, so each value read later comes from the assignments
    // below.
    client("INSERT INTO gadget (id) VALUES (1);");
    Gadget gadget(session, 1);
    gadget.active = 1;
    gadget.code = "ab";
    gadget.made = Value("2024-05-06 10:20:30").as_date_time();
    gadget.kind = "large";
    session.commit();
    // Each database stores the same values in its own way: PostgreSQL pads char(4) with blanks,
    // both servers cut the time off a date, and SQLite keeps the text as it was given.
    EXPECT_EQ(client("SELECT code, made FROM gadget;"), postgres ? "ab  \t2024-05-06\n"
                                                        : server ? "ab\t2024-05-06\n"
                                                                 : "ab\t2024-05-06 10:20:30\n");

    // Without this the query could be answered with the object already in memory, and the values
    // would not show what the database returns.
    session.clear();
    const Gadget::ListPtr found = Gadget::find(session, Gadget::c.code == "ab");
    ASSERT_EQ(found->size(), 1u);
    const Gadget &read = found->front();
    EXPECT_EQ(read.active.value(), 1);
    EXPECT_EQ(read.code.value(), postgres ? "ab  " : "ab");
    EXPECT_EQ(read.made.value(),
              Value(server ? "2024-05-06" : "2024-05-06 10:20:30").as_date_time());
    EXPECT_EQ(read.kind.value(), "large");

    // The temporary object is gone at the end of the line, but its change stays with the session,
    // and the commit tries to write it.
    Gadget(session, 1).kind = "huge"; // which the enumeration does not list
    EXPECT_THROW(session.commit(), DBError);
    EXPECT_EQ(client("SELECT kind FROM gadget;"), "large\n");
}

TEST_P(ExistingDatabase, AValueThatItsColumnCannotHoldFailsTheFlushAndNothingIsWritten)
{
    client("INSERT INTO gadget (id, code, kind) VALUES (1, 'ab', 'small');");
    // The text to compare with after each failed commit. It includes code, which the cases change
    // along with the bad column, so a partly written update would show.
    const String before = client("SELECT id, code, kind, tags FROM gadget;");
    struct Case {
        const char *column;
        Value value;
    };
    std::vector<Case> cases = {{"kind", "huge"}};
    // Thirty letters are too long for MySQL's varchar(20) and are no array for PostgreSQL. 1000 is
    // above 127, the largest value of the tinyint behind MySQL's boolean.
    if (database().server != Database::sqlite) // SQLite's columns take any value
        cases.insert(cases.end(), {{"tags", String(30, 'x')}, {"active", 1000}});
    for (const auto &[column, value] : cases) {
        // A session of its own for each attempt, so that the rejected change of one case is not
        // flushed again with the next.
        Session updating{init_schema(), &engine};
        Gadget changed(updating, 1);
        changed.code = "cd";
        changed.set(column, value);
        EXPECT_THROW(updating.commit(), DBError) << column;

        Session inserting{init_schema(), &engine};
        // The same bad value once more through an INSERT, which must leave no row 2 behind.
        Gadget::Holder added(inserting);
        added->id = 2;
        added->code = "cd";
        added->set(column, value);
        EXPECT_THROW(inserting.commit(), DBError) << column;
        EXPECT_EQ(client("SELECT id, code, kind, tags FROM gadget;"), before) << column;
    }
}

// Only PostgreSQL has arrays.
using ExistingPostgres = ExistingDatabase;

TEST_P(ExistingPostgres, AnArrayReadsAndWritesAsItsText)
{
    client("INSERT INTO gadget (id, tags) VALUES (1, '{1,2}');");
    Gadget gadget(session, 1);
    EXPECT_EQ(gadget.tags.value(), "{1,2}");
    gadget.tags = "{3,4}";
    session.commit();
    // PostgreSQL counts array elements from 1, so the 4 shows that the server took the text apart
    // as an array and did not merely store it.
    EXPECT_EQ(client("SELECT tags[2] FROM gadget;"), "4\n");
}

// Just active is assigned, yet the UPDATE names code and touched too, with the values that were
// loaded. Leaving unchanged columns out of the statement would break both expectations: the
// PostgreSQL trigger would not fire, and MySQL would renew touched.
TEST_P(ExistingDatabase, AnUpdateWritesEveryColumnButTheReadOnlyOnes)
{
    client("INSERT INTO gadget (id, code, changed, touched) "
           "VALUES (1, 'ab', '2000-01-01 00:00:00', '2000-01-01 00:00:00');");
    Gadget gadget(session, 1);
    gadget.active = 1;
    session.commit();

    // The trigger on PostgreSQL fires for an UPDATE OF code, which changed nothing but was
    // written; on MySQL ON UPDATE CURRENT_TIMESTAMP fires only for the column left out.
    const DateTime old = Value("2000-01-01 00:00:00").as_date_time();
    // Read from the same object without clearing the session: after a commit it shows the value
    // that the database has set.
    EXPECT_GT(gadget.changed.value(), old);
    EXPECT_EQ(gadget.touched.value(), old);
}

TEST_P(ExistingDatabase, AKeyOfForeignKeyColumns)
{
    client("INSERT INTO gadget (id) VALUES (1); INSERT INTO part VALUES (1, 2, 'wheel');");

    // The key names its columns, as the table has two of them; both values are needed to find the
    // row.
    const Zq::Key key("part", {{"gadget_id", 1}, {"position", 2}});
    Part part(session, key);
    const Zq::LongInt gadget_id = part.get("gadget_id").as_longint(); // or part.gadget->id
    EXPECT_EQ(part.label.value(), "wheel");
    EXPECT_EQ(gadget_id, 1);
    EXPECT_EQ(part.gadget->id.value(), 1);
    EXPECT_EQ(part.position.value(), 2);

    Part::Holder added(session);
    added->position = 3;
    // The new part gets its gadget_id through the object it refers to. As that column belongs to
    // the primary key, the gadget has to be set before the commit.
    added->gadget = Gadget(session, 1);
    session.commit();
    EXPECT_EQ(client("SELECT gadget_id, position FROM part WHERE position = 3;"), "1\t3\n");
}

TEST_P(ExistingDatabase, AQueryFilteredPagedAndLocked)
{
    client("INSERT INTO gadget (id, code) VALUES (1, 'b'), (2, 'a'), (3, 'a'), (4, 'c');");
    SelectExpr locked = make_select(session.schema(), Expression("gadget"));
    // Without "c" the order is 2, 3, 1: ids 2 and 3 share the code "a" and the id breaks the tie.
    // Skipping one and taking two gives 3 and 1. Sorting by code alone would leave the order of 2
    // and 3 open.
    locked.where_(Gadget::c.code != "c")
        .order_by_(ExpressionList(Gadget::c.code, Gadget::c.id))
        .pager(/*limit=*/2, /*offset=*/1)
        .for_update();
    std::vector<LongInt> ids;
    // A row holds one object for each table asked for, here a single gadget at index 0.
    for (const ObjectList &row : session.load_collection({"gadget"}, locked))
        ids.push_back(Gadget(row[0]).id.value());
    EXPECT_EQ(ids, (std::vector<LongInt>{3, 1}));
}

// Needs no database. With both foreign keys declared there is no order in which to insert the
// tables, so the schema is refused. The test after this one shows the way out: declare one of the
// two and map the other as a plain column.
TEST(ExistingSchema, TablesThatReferToEachOtherAreRefused)
{
    const String tables = R"(
      <table name="team"><column name="id" type="longint"><primary-key/></column>
        <column name="lead_id" type="longint"><foreign-key table="member"/></column></table>
      <table name="member"><column name="id" type="longint"><primary-key/></column>
        <column name="team_id" type="longint"><foreign-key table="team"/></column></table>)";
    Schema schema;
    MetaDataConfig("<schema>" + tables + "</schema>").parse(schema);
    schema.fill_fkeys();
    EXPECT_ERROR(schema.check_cycles(), IntegrityCheckFailed,
                 "Cyclic references in DB schema found: member -> team -> member");
}

TEST_P(ExistingDatabase, TablesThatReferToEachOther)
{
    Member::Holder member(session);
    member->id = 5;
    Team::Holder team(session);
    team->id = 1;
    team->lead = member;
    session.commit(); // the member, then its team
    // Possible just now: team 1 has to be in its table before the member may name it. Setting this
    // before the first commit would have the member inserted with a reference to a missing team.
    member->team_id = team->id.value();
    session.commit(); // the other foreign key, a plain column
    EXPECT_EQ(client("SELECT team_id FROM member WHERE id = 5;"), "1\n");

    session.clear();
    // The relation seen from its other end: "led" is the team whose lead is this member, reachable
    // as a range or as a single object.
    Member lead(session, 5);
    const auto led = lead.get_slaves("led");
    const bool leads = led.begin() != led.end(); // true: lead.led holds a team
    EXPECT_TRUE(leads);
    EXPECT_EQ(lead.led->id.value(), 1);
    EXPECT_EQ(Team(session, 1).lead->id.value(), 5);
    EXPECT_EQ(Member::find(session, Member::c.team_id == 1)->size(), 1u);

    // A new member that no team refers to. The range is simply empty, whereas going through the
    // single object throws, and the message names class and property.
    Member other(session);
    const auto none = other.get_slaves("led");
    EXPECT_EQ(none.begin(), none.end());
    EXPECT_ERROR(other.led->id.value(), NoDataObject,
                 "No ROW data is associated with DomainObject: Member.led has no slave");

    // A plain column orders nothing: the member goes first, before the team that it names.
    session.clear();
    // Member 6 names team 2 through the plain column, which tells the session nothing about order.
    // The member is inserted first, the database's own foreign key rejects it, and the whole
    // commit is undone: member 5 remains alone.
    Member::Holder early(session);
    early->id = 6;
    early->team_id = 2;
    Team::Holder second(session);
    second->id = 2;
    second->lead = Member(session, 5);
    EXPECT_THROW(session.commit(), DBError);
    EXPECT_EQ(client("SELECT COUNT(*) FROM member;"), "1\n");
}

} // namespace

// Runs each test of the suite once per database listed.
INSTANTIATE_TEST_SUITE_P(Databases, ExistingDatabase,
                         only_databases({"sqlite", "sqlite_odbc", "postgres", "mysql"}),
                         database_name);
// The alias shares the fixture but gives its tests a suite name of their own, so they can be bound
// to PostgreSQL alone.
INSTANTIATE_TEST_SUITE_P(Databases, ExistingPostgres, only_databases({"postgres"}), database_name);
