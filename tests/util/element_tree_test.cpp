/*
 * Follows XML text into an element tree and back out as XML or JSON. Parsing keeps each piece of
 * text between the children it stood between, serialize writes the tree through an XmlWriter
 * document, and etree2json picks the form of each element by its _json attribute, which the JSON
 * builders set. The other tests pin what happens at the limits: bad input, trees that cannot be
 * written, external entities and extreme depth.
 */
#include <util/element_tree.h>

#include "support/expect_error.h"

#include <libxml/parser.h>

#include <sstream>

namespace Zq::ElementTree {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

String repeated(const String &text, int count)
{
    String result;
    while (count-- > 0)
        result += text;
    return result;
}

TEST(ElementTreeTest, ParsesAndSerializes)
{
    // Parsing normalizes: r and q come out as q, r, comments and processing instructions vanish
    // and their neighbouring texts join, prefixes are dropped and output is UTF-8. Entities expand
    // inside one another: f is e twice, e is "x<", so "1&f;2" becomes "1x<x<2" and is escaped
    // again on writing.
    const std::pair<String, String> cases[] = {
        {"<x><y r='' q='&amp;Q'/><z>&gt;A&#66;C&lt;</z></x>",
         R"(<x><y q="&amp;Q" r=""/><z>&gt;ABC&lt;</z></x>)"},
        {"<a> <b/>x<c/>y</a>", "<a> <b/>x<c/>y</a>"},
        {"<!-- 1 --><a>x<!-- 2 -->y<?pi 3?>z</a>", "<a>xyz</a>"},
        {"<a>1<![CDATA[<&>]]>2</a>", "<a>1&lt;&amp;&gt;2</a>"},
        {"<!DOCTYPE a [<!ENTITY e 'x&lt;'><!ENTITY f '&e;&e;'>]><a k='1&f;2'/>",
         R"(<a k="1x&lt;x&lt;2"/>)"},
        {"<n:a xmlns:n='urn:n' n:k='v'/>", R"(<a k="v"/>)"},
        {"<?xml version='1.0' encoding='ISO-8859-1'?><a>\xe9</a>", "<a>\xc3\xa9</a>"},
    };
    for (const auto &[xml, written] : cases)
        EXPECT_EQ(parse(xml)->serialize(), written + '\n');
}

TEST(ElementTreeTest, ParsesAWholeStream)
{
    // The text is long, so that a reader that stopped after a small block would lose part of it,
    // and blank, so that trimming would show.
    const String text(10000, ' ');
    std::istringstream in("<a>" + text + "</a>");
    EXPECT_EQ(parse(in)->get_text(), text);
    // The first parse used up the stream, so the second one gets an empty document.
    EXPECT_THROW(parse(in), ParseError);
}

TEST(ElementTreeTest, KeepsTextBetweenTheChildren)
{
    const ElementPtr a = parse("<a><b/>x<c>1</c>y</a>");
    // text_[0] stands before the first child and text_[i] after child i - 1, so two children leave
    // three slots, the first of them empty here.
    EXPECT_THAT(a->text_, ElementsAre("", "x", "y"));
    a->text_.push_back("z");
    EXPECT_EQ(a->get_text(), "x1yz");
    // The new text goes before the first child and replaces "x", "y" and "z", while the text "1"
    // inside c stays.
    a->set_text("new");
    EXPECT_EQ(a->serialize(), "<a>new<b/><c>1</c></a>\n");
}

TEST(ElementTreeTest, FindsOnlyDirectChildren)
{
    const ElementPtr a = parse("<a k='v'><b><c/></b><d/><b/></a>");
    EXPECT_EQ(a->find_first("b"), a->children_[0]);
    EXPECT_THAT(*a->find_all("b"), ElementsAre(a->children_[0], a->children_[2]));
    EXPECT_TRUE(a->find_all("c")->empty());
    EXPECT_ERROR(a->find_first("c"), ElementNotFound, "c");
    EXPECT_EQ(a->get_attr("k"), "v");
    EXPECT_EQ(a->get_attr("missing"), "");
    EXPECT_FALSE(a->has_attr("missing"));
}

TEST(ElementTreeTest, ASubtreeOutlivesItsParent)
{
    // The pointer to the root is a temporary that dies with this statement, so b has to keep its
    // own subtree alive.
    const ElementPtr b = parse("<a><b><c>1</c></b></a>")->find_first("b");
    EXPECT_EQ(b->serialize(), "<b><c>1</c></b>\n");
}

TEST(ElementTreeTest, WhiteSpaceReadsBackUnchanged)
{
    // An XML parser turns a bare "\r" or "\r\n" into "\n", and tabs and line ends in attributes
    // into spaces. The text survives only if the writer emits such characters as references.
    const String text = "1\t2\n3\r4\r\n";
    const ElementPtr a = new_element("a", text);
    a->attrib_["k"] = text;
    const ElementPtr copy = parse(a->serialize());
    EXPECT_EQ(copy->get_text(), text);
    EXPECT_EQ(copy->get_attr("k"), text);
}

TEST(ElementTreeTest, ATreeThatCannotBeWrittenLeavesTheDocumentAsItWas)
{
    const auto tree = [](const auto &spoil) {
        const ElementPtr a = parse("<a k='v'><b>fine</b><c><d/></c></a>");
        // The spoilt element is d, inside c and after b, so the failure comes when valid elements
        // precede it in the tree.
        spoil(*a->children_[1]->children_[0]);
        return a;
    };
    // In turn: a control character that XML forbids, a name that starts with a digit, an attribute
    // name with a space, and a byte that is not UTF-8.
    const ElementPtr trees[] = {
        tree([](Element &d) { d.set_text("\x01"); }),
        tree([](Element &d) { d.name_ = "1d"; }),
        tree([](Element &d) { d.attrib_["x y"] = "v"; }),
        tree([](Element &d) { d.attrib_["x"] = "\xff"; }),
    };
    for (const ElementPtr &spoilt : trees) {
        XmlWriter::Document document;
        {
            XmlWriter::Element root(document, "root");
            EXPECT_THROW(spoilt->serialize(document), ValueError);
            // Writing a further element shows that the document still accepts content after the
            // failure. The inner scope closes after and then root before the text is read.
            XmlWriter::Element after(document, "after");
        }
        EXPECT_EQ(document.get_string(), "<root><after/></root>\n");
    }
}

TEST(ElementTreeTest, RefusesBadDocumentsSilentlyAndSaysWhere)
{
    // Each reason is only the start of the message. The long text holds 11000 * 1001 characters,
    // about 11 million, and the entity would expand to 2000 * 50000 = 100000000 bytes, ten times
    // the limit in the message.
    const std::pair<String, String> documents[] = {
        {"", "line 1: Document is empty"},
        {"<a>\n<b>\n</a>", "line 3: Opening and ending tag mismatch: b line 2 and a"},
        {"<a>\xff</a>", "line 1: Input is not proper UTF-8, indicate encoding !"},
        {"<?xml version='1.0' encoding='Shift_JIS'?><a>\x81\xff\xff</a>",
         "input conversion failed"},
        {repeated("<a>", 100000) + repeated("</a>", 100000), "line 1: Excessive depth"},
        {"<a>" + repeated(String(1000, 'x') + "&amp;", 11000) + "</a>", "line 1: "},
        {"<!DOCTYPE a [<!ENTITY e '" + String(50000, 'x') + "'>]><a k='" + repeated("&e;", 2000) +
             "'/>",
         "the entities of the attributes expand to more than 10000000 bytes"},
    };
    ::testing::internal::CaptureStderr();
    for (const auto &[xml, reason] : documents)
        EXPECT_ERROR(parse(xml), ParseError, StartsWith("xmlParseMemory failed: " + reason))
            << xml.substr(0, 60);
    // libxml2 prints errors to stderr by default, so empty output shows that the errors reached
    // the caller only through the exception.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(ElementTreeTest, OpensNothingThatADocumentNames)
{
    // The loader must be a plain function pointer, so the lambda cannot capture and the counter
    // has to be static.
    static int attempts = 0;
    const auto loader = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader([](auto...) -> xmlParserInput * { return ++attempts, nullptr; });
    // Substitution is switched on for the whole process, so the parser has to stay away from
    // external entities even under that default.
    const int substitute = xmlSubstituteEntitiesDefault(1);

    EXPECT_EQ(parse(R"(<!DOCTYPE a SYSTEM "http://localhost/a.dtd" [
                         <!ENTITY secret SYSTEM "file:///etc/passwd">
                         <!ENTITY % more SYSTEM "more.dtd"> %more;
                       ]><a>1&secret;2</a>)")
                  ->get_text(),
              "12");
    EXPECT_EQ(attempts, 0);

    // Both settings are global to libxml2 and would otherwise carry over into later tests.
    xmlSubstituteEntitiesDefault(substitute);
    xmlSetExternalEntityLoader(loader);
}

TEST(ElementTreeTest, NoDepthOverflowsTheStack)
{
    constexpr int DEPTH = 100000;
    const ElementPtr root = new_json_array("a");
    ElementPtr leaf = root;
    // The root is the first level and the loop adds 99999, which makes DEPTH nested arrays.
    // Reading, converting, writing and finally destroying the tree must all do without one stack
    // frame per level.
    for (int level = 1; level < DEPTH; ++level)
        leaf = leaf->add_json_array("a");
    leaf->add_json("i", "1");

    EXPECT_EQ(root->get_text(), "1");
    EXPECT_TRUE(etree2json(root) == String(DEPTH, '[') + '1' + String(DEPTH, ']'));
    EXPECT_TRUE(root->serialize() == repeated(R"(<a _json="array">)", DEPTH) +
                                         R"(<i _json="raw">1</i>)" + repeated("</a>", DEPTH) +
                                         '\n');
}

TEST(JsonTest, RendersElementsByTheirMarks)
{
    // An element without a mark renders as the joined text of its subtree, unquoted: 1 and 2 give
    // 12. In an array an empty unmarked item is left out, while empty marked ones give {} and [].
    const std::pair<String, String> cases[] = {
        {"<x _json='dict'><y _json='string'>qwerty\n</y><z><xx>11.22</xx><ignored/></z>"
         "<aaa _json='array'><i>1</i><i>2</i></aaa><d>5</d></x>",
         R"({"y": "qwerty\n", "z": 11.22, "aaa": [1, 2], "d": null})"},
        {"<x _json='array'><i/><i _json='dict'/><i _json='array'/></x>", "[{}, []]"},
        {"<x>1<y>2</y></x>", "12"},
    };
    for (const auto &[xml, json] : cases)
        EXPECT_EQ(etree2json(parse(xml)), json);
}

TEST(JsonTest, EscapesKeysAndStrings)
{
    const ElementPtr root = new_json_dict();
    root->add_json_dict("it's\x01")->add_json_string("k", "'\"\\\t\x1f\xc3\xa9");
    EXPECT_EQ(etree2json(root), "{\"it's\\u0001\": {\"k\": \"'\\\"\\\\\\t\\u001f\xc3\xa9\"}}");
    EXPECT_EQ(etree2json(new_json_string("s", "")), "\"\"");
}

TEST(JsonTest, RefusesKeysAndStringsThatAreNotUtf8)
{
    // The first case spoils the text with a lead byte that lacks its continuation, the second
    // spoils the key with a byte that UTF-8 never uses.
    const std::pair<String, String> cases[] = {{"ok", "a\xc3("}, {"\xff", "ok"}};
    for (const auto &[key, text] : cases) {
        const ElementPtr root = new_json_dict();
        root->add_json_string(key, text);
        EXPECT_ERROR(etree2json(root), ValueError,
                     testing::StartsWith("JSON cannot hold the byte"));
    }
    // These three bytes would encode the surrogate U+D800, which UTF-8 excludes. The message names
    // the first byte of the sequence.
    EXPECT_ERROR(etree2json(new_json_string("s", "\xed\xa0\x80")), ValueError,
                 "JSON cannot hold the byte 0xED at offset 0 of a text");
}

} // namespace
} // namespace Zq::ElementTree
