#pragma once

#include <util/dict.h>
#include <util/errors.h>
#include <util/ref_count.h>
#include <util/xml_writer.h>

#include <iosfwd>
#include <memory>
#include <vector>

/// XML documents in memory: read by parse(), built with sub_element(), written by
/// Element::serialize() and rendered as JSON by etree2json(). A tree belongs to one thread at a
/// time, and may be of any depth.
namespace Zq::ElementTree {

/// Raised by Element::find_first() for a child that is not there. The message is the name that was
/// looked for.
class ZQUTIL_API ElementNotFound : public BaseError {
public:
    using BaseError::BaseError;
};

/// Raised by parse() for a document that it refuses: "xmlParseMemory failed: " and the reason,
/// such as "line 2: Couldn't find end of Start Tag b".
class ZQUTIL_API ParseError : public BaseError {
public:
    using BaseError::BaseError;
};

class Element;
using ElementPtr = IntrusivePtr<Element>;
using Elements = std::vector<ElementPtr>;
using ElementsPtr = std::unique_ptr<Elements>;

/// One element: its name, attributes, texts and children. Elements are held by counted pointers
/// (ElementPtr); each lives as long as a pointer to it, or to an element above it.
class ZQUTIL_API Element : public RefCountBase {
public:
    explicit Element(String name, String text = String());
    /// A copy shares the children.
    Element(const Element &) = default;
    Element &operator=(const Element &) = default;
    ~Element() override;

    /// Appends a new child and returns it.
    ElementPtr sub_element(String name, String text = String());

    /// All text of the element and its descendants, in document order.
    String get_text() const;
    /// Replaces the element's own text; the children stay, after it.
    void set_text(String text);

    bool has_attr(const String &name) const;
    /// Empty for a missing attribute.
    String get_attr(const String &name) const;

    /// The first direct child of that name.
    /// @throws ElementNotFound
    ElementPtr find_first(const String &name) const;
    /// Every direct child of that name.
    ElementsPtr find_all(const String &name) const;

    /// @throws ValueError for a name or text that XML cannot hold, or for a document whose
    ///         outermost element has ended, before anything is written.
    void serialize(XmlWriter::Document &document) const;
    /// @throws ValueError as above.
    String serialize() const;

    // sub_element() with a mark for etree2json().
    ElementPtr add_json_array(String name);
    ElementPtr add_json_dict(String name);
    ElementPtr add_json_string(String name, String text);
    ElementPtr add_json(String name, String text);

    String name_;
    StringDict attrib_;
    /// text_[i] stands before children_[i]; any further texts follow the last child.
    std::vector<String> text_;
    Elements children_;
};

ZQUTIL_API ElementPtr new_element(String name, String text = String());

/// Returns the root element, with names and text in UTF-8. Namespace prefixes, comments and
/// processing instructions are dropped. It opens nothing that the document names.
/// @throws ParseError if the text is not well-formed, is nested more than 256 levels deep, or has
///         entities that expand to more than 10 MB.
ZQUTIL_API ElementPtr parse(const String &xml);
ZQUTIL_API ElementPtr parse(std::istream &in);

/// Sets the attribute "_json" that tells etree2json() how to render the element, and returns it.
ZQUTIL_API ElementPtr mark_json(ElementPtr element, const String &kind);
ZQUTIL_API ElementPtr new_json_array(String name = "array");
ZQUTIL_API ElementPtr new_json_dict(String name = "dict");
ZQUTIL_API ElementPtr new_json_string(String name, String text);

/// Renders an element as JSON according to its mark:
/// - "array": its children;
/// - "dict": its children by name, where an unmarked child stands for its own first child, or for
///   null if it has none;
/// - "string": its text, quoted and escaped;
/// - any other, or none: its text as it is.
/// @throws ValueError for a name or "string" text that is not UTF-8.
ZQUTIL_API String etree2json(const ElementPtr &element);

} // namespace Zq::ElementTree
