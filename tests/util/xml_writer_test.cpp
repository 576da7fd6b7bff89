#include <util/xml_writer.h>

#include <gtest/gtest.h>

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

} // namespace
} // namespace Zq::XmlWriter
