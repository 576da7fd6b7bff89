// The element tree: a document that parses serialises as text that parses into the same tree, and
// serialises to the same text again, once to a document; JSON strings take UTF-8 text, and refuse
// any other.

#include "check.h"

#include <util/element_tree.h>
#include <util/errors.h>
#include <util/xml_writer.h>

#include <cstdint>

using namespace Zq;
using ElementTree::Element;

namespace {

/// Text pieces that are empty stand for none.
std::vector<String> pieces(const Element &element)
{
    std::vector<String> text = element.text_;
    while (!text.empty() && text.back().empty())
        text.pop_back();
    return text;
}

bool same_tree(const Element &a, const Element &b)
{
    if (a.name_ != b.name_ || a.attrib_ != b.attrib_ || pieces(a) != pieces(b) ||
        a.children_.size() != b.children_.size())
        return false;
    for (std::size_t i = 0; i < a.children_.size(); ++i)
        if (!same_tree(*a.children_[i], *b.children_[i]))
            return false;
    return true;
}

bool xml_holds(const String &text)
{
    try {
        XmlWriter::check_text(text);
        return true;
    } catch (const ValueError &) {
        return false;
    }
}

/// The XML writer takes UTF-8 without control characters and the two noncharacters, which JSON
/// escapes or takes as they are.
void check_json_string(const String &text)
{
    String json;
    try {
        json = ElementTree::etree2json(ElementTree::new_json_string("s", text));
    } catch (const ValueError &) {
        FUZZ_CHECK(!xml_holds(text));
        return;
    }
    FUZZ_CHECK(xml_holds(json) || text.find("\xef\xbf\xbe") != String::npos ||
               text.find("\xef\xbf\xbf") != String::npos);
}

/// A second tree in the same document would be a second outermost element, which the writer
/// refuses without writing any of it.
void check_one_outermost_element(const Element &root, const String &text)
{
    XmlWriter::Document document;
    root.serialize(document);
    try {
        root.serialize(document);
        FUZZ_CHECK(false);
    } catch (const ValueError &) {
    }
    FUZZ_CHECK(document.end_document() == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const String input(reinterpret_cast<const char *>(data), size);
    check_json_string(input);
    ElementTree::ElementPtr root;
    try {
        root = ElementTree::parse(input);
    } catch (const ElementTree::ParseError &) {
        return 0;
    }
    const String text = root->serialize();
    const auto again = ElementTree::parse(text);
    FUZZ_CHECK(same_tree(*root, *again));
    FUZZ_CHECK(again->serialize() == text);
    check_one_outermost_element(*root, text);
    (void)ElementTree::etree2json(root);
    return 0;
}
