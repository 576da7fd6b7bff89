/*
 * Writes data objects, domain objects and plain result rows as XML and compares the serialized
 * text with literals. Several tests fill tables through the fixture, take an object from the
 * session and expand its foreign keys into nested master elements down to a given depth. That
 * expansion depends on the relations of the schema and on the creators in the domain factory, so a
 * test with a schema of its own opens the database before it adds rows. Long chains and loops of
 * masters are written on a second thread with a fixed stack size, and then walked with a loop.
 */
#include <orm/domain_factory.h>
#include <orm/object_xml.h>

#include "domain_fixture.h"
#include "support/xml_schema.h"

#include <boost/thread/thread.hpp>

namespace Zq {
namespace {

using XmlTest = InMemory<DomainFixture>;

struct Folder : DomainObject {
    Folder(Session &session, LongInt id) : DomainObject(session, "FOLDER", id) {}
};

TEST_F(XmlTest, AnObjectHasOneElementPerVisibleColumn)
{
    // Both "-" and "!" as an xml-name leave the column out of the output. Without an xml-name the
    // column name is put in lower case with dashes for underscores, so MY_TEXT becomes my-text.
    open_in_memory(R"(
        <table name="MY_TABLE">
          <column name="MY_TEXT" type="string"/>
          <column name="HIDDEN" type="string" xml-name="-"/>
          <column name="SECRET" type="string" xml-name="!"/>
          <column name="T" type="datetime" xml-name="when"/>
          <column name="N" type="decimal"/>
        </table>)");
    // N gets no value here, so it is null and comes out as an empty element marked is_null instead
    // of being dropped.
    const Object object = make("MY_TABLE", {{"MY_TEXT", "a<b"}, {"T", "1981-05-30 00:00:00"}});
    const String columns =
        "<my-text>a&lt;b</my-text><when>1981-05-30T00:00:00</when><n is_null=\"1\"/>";

    EXPECT_EQ(data_object_to_etree(object)->serialize(), "<my-table>" + columns + "</my-table>\n");
    EXPECT_EQ(data_object_to_etree(object, "row")->serialize(), "<row>" + columns + "</row>\n");
}

TEST_F(XmlTest, TextThatXmlCannotHoldIsRefused)
{
    open_in_memory(R"(<table name="T"><column name="MEMO" type="string"/></table>)");
    // The cases are a zero byte, a control character, a UTF-8 lead byte without its continuation
    // byte, and a byte that UTF-8 never uses. The first needs its explicit length 3, since a
    // String made from the bare literal would end after "a".
    for (const String &text :
         {String("a\0b", 3), String("a\x01"), String("\xc3("), String("\xff")}) {
        const Object object = make("T", {{"MEMO", text}});
        EXPECT_ERROR(data_object_to_etree(object), ValueError,
                     testing::StartsWith("XML cannot hold the byte "));
        EXPECT_ERROR(xmlize_row({{"MEMO", text}}, "row"), ValueError,
                     testing::StartsWith("XML cannot hold the byte "));
    }
    // Tab, line feed and a complete two-byte UTF-8 character are allowed, and have to come back
    // unchanged after writing and parsing.
    const String text = "tab\t line\n \xc3\xa9";
    const auto element =
        ElementTree::parse(data_object_to_etree(make("T", {{"MEMO", text}}))->serialize());
    EXPECT_EQ(element->get_text(), text);
}

TEST_F(XmlTest, OnlyTheFirstChildOfANameIsReplacedAndInItsPlace)
{
    // The digits are text between the elements. The 3 behind the first b must survive the
    // replacement of that b, and the second b must stay. For the name "missing" nothing is
    // replaced and x is not appended either.
    const auto parent = ElementTree::parse("<p>1<a/>2<b/>3<b/>4</p>");
    replace_child_object_by_field(parent, "missing", ElementTree::parse("<x/>"));
    replace_child_object_by_field(parent, "b", make("T_TICKET", {{"ID", 7}}));
    EXPECT_EQ(parent->serialize(), "<p>1<a/>2<t-ticket><id>7</id></t-ticket>3<b/>4</p>\n");
}

TEST_F(XmlTest, MastersTakeThePlaceOfForeignKeysToTheGivenDepth)
{
    given_ann_and_bob();
    given("T_INVOICE", {"5, 1, 'x'"});
    const auto order = [](const String &client) {
        return "<billed-order><id>1</id>" + client +
               "<memo>a</memo><total>1.5</total></billed-order>";
    };
    const String flat = "<order-id>1</order-id>";
    const String whole = order("<owner><id>1</id><name>ann</name><grade>3</grade></owner>");
    // Depth counts the levels of masters to nest. At 1 the order is nested but its client stays a
    // plain key, and at 2 the client is nested as well. A depth of -1 means no limit, while -2
    // behaves like 0.
    const std::pair<int, String> cases[] = {
        {0, flat}, {-2, flat}, {1, order("<client-id>1</client-id>")}, {2, whole}, {-1, whole}};

    const Domain::Invoice invoice(*session, 5);
    for (const auto &[depth, master] : cases)
        EXPECT_EQ(invoice.xmlize(depth)->serialize(),
                  "<invoice><id>5</id>" + master + "<name>x</name></invoice>\n");

    // A default-constructed invoice belongs to no session, so there is nothing to load its master
    // from, and the call throws instead of writing the bare key.
    EXPECT_ERROR(Domain::Invoice().xmlize(1), NoSessionBaseGiven,
                 "No session given to the WeakObject");
}

TEST_F(XmlTest, ExpansionEndsAtANullKeyAndAtARowThatIsAlreadyOnThePath)
{
    given("T_NODE", {"1, NULL, 'a'", "2, 1, 'b'"});
    // The lambda writes the object anew at each call, so the second expectation sees the changed
    // key of node 1.
    const auto xml = [&] { return deep_xmlize(*session, lazy("T_NODE", 2), -1, "n")->serialize(); };
    const auto expected = [](const String &last_key) {
        return "<n><id>2</id><parent><id>1</id>" + last_key +
               "<name>a</name></parent><name>b</name></n>\n";
    };
    EXPECT_EQ(xml(), expected("<parent-id is_null=\"1\"/>"));

    // This closes the loop 2, 1, 2. Node 2 is already being written when node 1 refers to it, so
    // node 1 keeps its key as a plain parent-id and the expansion ends there, even with unlimited
    // depth.
    lazy("T_NODE", 1)->set("PARENT_ID", 2);
    EXPECT_EQ(xml(), expected("<parent-id>2</parent-id>"));
}

/// Nodes 1 to `count`, each the parent of the next.
class XmlChainTest : public XmlTest {
protected:
    void given_chain(int count)
    {
        run("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < " +
            std::to_string(count) +
            ") INSERT INTO T_NODE SELECT I, NULLIF(I - 1, 0), 'n' || I FROM N");
    }

    /// Writes a node with all its masters on a thread with the usual 8 MiB of stack.
    ElementTree::ElementPtr xmlize_on_ordinary_stack(LongInt id)
    {
        ElementTree::ElementPtr element;
        String error;
        boost::thread::attributes ordinary_stack;
        ordinary_stack.set_stack_size(8 * 1024 * 1024);
        boost::thread writer(ordinary_stack, [&] {
            // An exception that leaves a thread function ends the whole process, so its text is
            // carried out in `error` and checked on the test's thread.
            try {
                element = Domain::Node(*session, id).xmlize(-1);
            } catch (const std::exception &e) {
                error = e.what();
            }
        });
        // Both captured variables are read only after the join, and the session is used by one
        // thread at a time. After a failure the returned element is still null, so a caller must
        // check it before use.
        writer.join();
        EXPECT_EQ(error, "");
        return element;
    }

    /// The ids of the nested nodes from the outermost in, and the innermost node's element.
    static std::pair<std::vector<String>, ElementTree::ElementPtr>
    nested_ids(ElementTree::ElementPtr element)
    {
        std::vector<String> ids;
        // A loop instead of recursion, so that the depth of the document costs no stack here. Each
        // element must have an id child; the walk ends at the first one without a parent child,
        // and a parent-id does not count as one.
        for (;; element = element->find_first("parent")) {
            ids.push_back(element->find_first("id")->get_text());
            if (element->find_all("parent")->empty())
                return {ids, element};
        }
    }

    // Counts downwards: a top of 5 and a count of 3 give "5", "4", "3". A count of 0 gives an
    // empty list.
    static std::vector<String> ids_down_from(int top, int count)
    {
        std::vector<String> ids;
        for (int id = top; id > top - count; --id)
            ids.push_back(std::to_string(id));
        return ids;
    }
};

TEST_F(XmlChainTest, AChainOfMastersAsLongAsATableIsWritten)
{
    constexpr int DEEP = 100'000;
    given_chain(DEEP);
    const ElementTree::ElementPtr element = xmlize_on_ordinary_stack(DEEP);
    // Has to be fatal, because nested_ids dereferences the element at once.
    ASSERT_TRUE(element);

    const auto [ids, innermost] = nested_ids(element);
    EXPECT_EQ(ids, ids_down_from(DEEP, DEEP));
    // The innermost node is number 1, whose parent is NULL, so the chain ended at its natural end
    // and was not cut off.
    EXPECT_EQ(innermost->find_first("parent-id")->get_attr("is_null"), "1");
    const String text = element->serialize();
    EXPECT_THAT(text, testing::StartsWith("<node><id>100000</id><parent><id>99999</id><parent>"));
    EXPECT_THAT(text, testing::EndsWith(
                          "</parent><name>n99999</name></parent><name>n100000</name></node>\n"));
}

TEST_F(XmlChainTest, ALongLoopOfMastersStopsWhereItComesBack)
{
    constexpr int LOOP = 50;
    given_chain(LOOP);
    // Node 1 now has node 50 as its parent, which turns the chain into a ring.
    run("UPDATE T_NODE SET PARENT_ID = " + std::to_string(LOOP) + " WHERE ID = 1");

    for (const int start : {LOOP, 1}) {
        // The expected path runs from the start down to 1 and goes on from the top. For 50 that is
        // 50 to 1 with nothing above; for 1 it is "1" followed by the 49 ids from 50 to 2.
        std::vector<String> expected = ids_down_from(start, start);
        const std::vector<String> above = ids_down_from(LOOP, LOOP - start);
        expected.insert(expected.end(), above.begin(), above.end());

        const auto [ids, innermost] = nested_ids(xmlize_on_ordinary_stack(start));
        EXPECT_EQ(ids, expected);
        // The last node keeps the key that would lead back to the start: node 1 names 50 in the
        // first case, node 2 names 1 in the second.
        EXPECT_EQ(innermost->find_first("parent-id")->get_text(), std::to_string(start));
    }
}

TEST_F(XmlTest, AMasterIsNamedByTheRelationThatHasTheObjectAsItsSlave)
{
    // Three relations have Folder as their master. The one to File must not lend its name "home"
    // to a folder's parent, and the two from Folder to itself differ only by their key attribute.
    // They are declared in the opposite order of the columns, so a match by position would swap
    // the names.
    open_in_memory(R"(
        <table name="FOLDER" class="Folder">
          <column name="ID" type="longint"><primary-key/></column>
          <column name="UP" type="longint"><foreign-key table="FOLDER"/></column>
          <column name="ALIAS" type="longint"><foreign-key table="FOLDER"/></column>
        </table>
        <table name="FILE" class="File">
          <column name="FOLDER_ID" type="longint"><foreign-key table="FOLDER"/></column>
        </table>
        <relation type="one-to-many">
          <one class="Folder"/><many class="File" property="home"/>
        </relation>
        <relation type="one-to-many">
          <one class="Folder"/><many class="Folder" property="target" key="ALIAS"/>
        </relation>
        <relation type="one-to-many">
          <one class="Folder"/><many class="Folder" property="parent" key="UP"/>
        </relation>)");
    // Folder 2 refers to folder 1 through both columns. The same row is expanded twice, since it
    // is a sibling here and not an ancestor of itself.
    given("FOLDER", {"1, NULL, NULL", "2, 1, 1"});
    const auto xml = [&] { return deep_xmlize(*session, lazy("FOLDER", 2), 1)->serialize(); };
    // This has to run before the creator is registered below: the expansion needs one to make the
    // master object and fails without it.
    EXPECT_ERROR(xml(), NoCreator, "Domain object creator for entity 'FOLDER' not found");

    theDomainFactory().register_creator("FOLDER", CreatorPtr(new DomainCreator<Folder>));
    const String root = R"(<id>1</id><up is_null="1"/><alias is_null="1"/>)";
    EXPECT_EQ(xml(), "<folder><id>2</id><parent>" + root + "</parent><target>" + root +
                         "</target></folder>\n");
}

/// Copies of a title, with a composite key of which a part references the text key of the title,
/// and loans of the copies.
class LibraryXmlTest : public OnEachDatabase<DomainFixture> {
protected:
    // Members are initialized before the constructor body runs, so the schema is already parsed
    // here.
    LibraryXmlTest() { library_.check_cycles(); }
    const Schema &default_schema() override { return library_; }

private:
    // ISBN in T_COPY is part of the primary key and a foreign key at once, and T_LOAN refers to a
    // copy through two columns together.
    XmlSchema library_{R"(
        <table name="T_TITLE" class="Title">
          <column name="ISBN" type="string" size="20"><primary-key/></column>
          <column name="NAME" type="string" size="20"/>
        </table>
        <table name="T_COPY" class="Copy">
          <column name="ISBN" type="string" size="20">
            <primary-key/><foreign-key table="T_TITLE" key="ISBN"/>
          </column>
          <column name="COPY_NO" type="integer"><primary-key/></column>
        </table>
        <table name="T_LOAN" class="Loan">
          <column name="ID" type="longint"><primary-key/></column>
          <column name="ISBN" type="string" size="20"><foreign-key table="T_COPY" key="ISBN"/></column>
          <column name="COPY_NO" type="integer"><foreign-key table="T_COPY" key="COPY_NO"/></column>
        </table>
        <relation type="one-to-many">
          <one class="Title" property="copies"/><many class="Copy" property="title"/>
        </relation>
        <relation type="one-to-many">
          <one class="Copy" property="loans"/><many class="Loan" property="copy"/>
        </relation>)"};
};
INSTANTIATE_TEST_SUITE_P(Databases, LibraryXmlTest, all_databases(), database_name);

TEST_P(LibraryXmlTest, MastersWithTextAndCompositeKeysAreNestedAsAnyOther)
{
    given("T_TITLE", {"'978-0-002673', 'Emma'"});
    given("T_COPY", {"'978-0-002673', 2"});
    given("T_LOAN", {"1, '978-0-002673', 2", "2, '978-0-002673', NULL"});

    // The master takes the place of the first column of the foreign key.
    const String isbn = "<isbn>978-0-002673</isbn>";
    const String title = "<title>" + isbn + "<name>Emma</name></title>";
    // With depth 1 the copy replaces the loan's isbn, while the loan's own copy-no stays beside
    // it. With -1 the title replaces the isbn inside the copy in the same way.
    const std::pair<int, String> cases[] = {
        {0, isbn + "<copy-no>2</copy-no>"},
        {1, "<copy>" + isbn + "<copy-no>2</copy-no></copy><copy-no>2</copy-no>"},
        {-1, "<copy>" + title + "<copy-no>2</copy-no></copy><copy-no>2</copy-no>"},
    };
    for (const auto &[depth, columns] : cases)
        EXPECT_EQ(DomainObject(lazy("T_LOAN", 1)).xmlize(depth)->serialize(),
                  "<t-loan><id>1</id>" + columns + "</t-loan>\n");
    // One NULL part is enough to leave a composite key without a master, so the other part is
    // written as a plain column.
    EXPECT_EQ(DomainObject(lazy("T_LOAN", 2)).xmlize(-1)->serialize(),
              "<t-loan><id>2</id>" + isbn + "<copy-no is_null=\"1\"/></t-loan>\n");
}

TEST(RowXmlTest, ANullIsAnEmptyElement)
{
    // Plain rows have no table behind them: a null becomes an empty element without the is_null
    // mark, and rows of one list may have different columns.
    const ResultRows rows{{{"ORDER_ID", 5}, {"MEMO", Value()}}, {{"MEMO", "x"}}};
    const auto list = xmlize_rows(rows, "rows", "row");
    EXPECT_EQ(list->serialize(),
              "<rows><row><order-id>5</order-id><memo/></row><row><memo>x</memo></row></rows>\n");
}

} // namespace
} // namespace Zq
