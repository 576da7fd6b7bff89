#include <util/xml_writer.h>

#include <util/element_tree.h>

#include "support/expect_error.h"

namespace Zq::XmlWriter {
namespace {

TEST(XmlWriterTest, NestsElementsAsTheirLifetimesDo)
{
    Document document;
    {
        Element a(document, "a");
        Attribute(a, "t", "<T&\"'>");
        a.set_content("<\"1");
        a.set_content("&2>");
        Element(document, "b");
        Element(document, "c").set_content("3");
        a.set_content("4");
    }
    EXPECT_EQ(document.end_document(),
              "<a t=\"&lt;T&amp;&quot;'&gt;\">&lt;\"1&amp;2&gt;<b/><c>3</c>4</a>\n");
}

TEST(XmlWriterTest, TheFirstOutputThatIsReadStaysTheResult)
{
    Document document;
    EXPECT_EQ(document.get_string(), "");
    Element(document, "x");
    EXPECT_EQ(document.get_string(), "<x/>\n");
    Element(document, "y");
    EXPECT_EQ(document.end_document(), "<x/>\n");
}

TEST(XmlWriterTest, RefusesASecondOutermostElementAndReadingBeforeTheEnd)
{
    Document document, other;
    Element(other, "o");
    {
        Element a(document, "a");
        EXPECT_ERROR(document.get_string(), ValueError,
                     "A document is read only once its elements have ended");
    }
    EXPECT_ERROR(Element(document, "b"), ValueError,
                 "A document has only one outermost element: b");
    EXPECT_ERROR(document.insert(other), ValueError, "A document has only one outermost element");
    EXPECT_EQ(document.end_document(), "<a/>\n");
    EXPECT_EQ(ElementTree::parse(document.end_document())->name_, "a");
}

TEST(XmlWriterTest, InsertsADocumentIntoTheCurrentElement)
{
    Document outer, inner("<ready/>");
    {
        Element a(outer, "a");
        a.set_content("1");
        outer.insert(inner);
    }
    EXPECT_EQ(outer.end_document(), "<a>1<ready/></a>\n");
}

/// The text of an element `name` with the attribute `name`="`text`" and the content `text`.
String written(const String &name, const String &text)
{
    Document document;
    {
        Element element(document, name);
        Attribute(element, name, text);
        element.set_content(text);
    }
    return document.end_document();
}

TEST(XmlWriterTest, WritesEveryCharacterThatXmlHoldsSoThatItReadsBack)
{
    const String text = "\t\n\r ~\x7f\xc2\x80\xc3\xa9\xe2\x82\xac\xef\xbf\xbd\xf4\x8f\xbf\xbf";
    for (const String name : {"a", "_b:c", "d-1.2", "\xc3\xa9t\xc3\xa9"}) {
        const auto element = ElementTree::parse(written(name, text));
        EXPECT_EQ(element->name_, name);
        EXPECT_EQ(element->get_attr(name), text);
        EXPECT_EQ(element->get_text(), text);
    }
}

TEST(XmlWriterTest, RefusesTextThatXmlCannotHold)
{
    const std::pair<String, const char *> cases[] = {
        {String("a\0b", 3), "0x00 at offset 1"},
        {"\x01", "0x01 at offset 0"},
        {"ok\x1b", "0x1B at offset 2"},
        {"\x80", "0x80 at offset 0"},             // a continuation without its lead
        {"\xc3", "0xC3 at offset 0"},             // a lead without its continuation
        {"\xc3(", "0xC3 at offset 0"},            //
        {"\xc0\x80", "0xC0 at offset 0"},         // an overlong NUL
        {"\xe0\x80\xaf", "0xE0 at offset 0"},     // an overlong slash
        {"\xed\xa0\x80", "0xED at offset 0"},     // a surrogate
        {"\xef\xbf\xbe", "0xEF at offset 0"},     // U+FFFE
        {"\xf4\x90\x80\x80", "0xF4 at offset 0"}, // past U+10FFFF
        {"\xff", "0xFF at offset 0"},
    };
    for (const auto &[text, where] : cases) {
        SCOPED_TRACE(where);
        const String message = String("XML cannot hold the byte ") + where + " of a text";
        EXPECT_ERROR(written("a", text), ValueError, message);

        Document document;
        {
            Element element(document, "a");
            EXPECT_ERROR(element.set_content("x" + text), ValueError, testing::HasSubstr("byte"));
            element.set_content("y");
        }
        EXPECT_EQ(document.end_document(), "<a>y</a>\n");
    }
}

TEST(XmlWriterTest, RefusesNamesThatAreNotXmlNames)
{
    for (const String name : {"", "1a", "-a", ".a", "a b", "a<b", "a&b", "a\"", "a=b", "\xc3"}) {
        EXPECT_ERROR(written(name, ""), ValueError, testing::StartsWith("Not an XML name: "))
            << name;
        Document document;
        Element element(document, "a");
        EXPECT_ERROR(Attribute(element, name, ""), ValueError,
                     testing::StartsWith("Not an XML name: "));
    }
}

TEST(XmlWriterTest, RefusesAnAttributeTwiceOrAfterAChild)
{
    Document document;
    {
        Element a(document, "a");
        Attribute(a, "t", "1");
        EXPECT_ERROR(Attribute(a, "t", "2"), ValueError, "An attribute is given twice: t");
        a.set_content("x");
        Attribute(a, "u", "3");
        {
            Element b(document, "b");
            EXPECT_ERROR(Attribute(a, "v", "4"), ValueError,
                         "An attribute must come before the first child of its element: v");
            Attribute(b, "t", "5");
        }
        EXPECT_ERROR(Attribute(a, "w", "6"), ValueError, testing::StartsWith("An attribute must"));
        Element c(document, "c");
        Attribute(c, "t", "7");
    }
    EXPECT_EQ(document.end_document(), "<a t=\"1\" u=\"3\">x<b t=\"5\"/><c t=\"7\"/></a>\n");
}

} // namespace
} // namespace Zq::XmlWriter
