#pragma once

#include <util/export.h>
#include <util/non_copyable.h>
#include <util/string_type.h>

#include <string_view>
#include <vector>

/// Writes XML into memory in one pass; elements nest as the lifetimes of their objects do. There is
/// no declaration and no indentation, and one line feed follows the outermost element.
/// Names, attribute values and content are checked as they are written, so that the document is
/// always well-formed: what fails a check raises ValueError and is not written. A document holds
/// one outermost element, and its result is read once that has ended.
namespace Zq::XmlWriter {

/// Raises unless XML can hold `text` as content or as an attribute value: UTF-8 without NUL, the
/// other control characters but tab, line feed and carriage return, U+FFFE and U+FFFF.
/// @throws ValueError
ZQUTIL_API void check_text(std::string_view text);

/// Raises unless `name` is an XML name, such as "a", "_b:c" or "d-1.2".
/// @throws ValueError
ZQUTIL_API void check_name(std::string_view name);

class Element;

class ZQUTIL_API Document : NonCopyable {
public:
    /// A document that is made with a text has that as its result, whatever is written to it.
    explicit Document(String text = String());

    /// Fixes the result as what has been written, unless there is a result already.
    /// @throws ValueError while an element has not ended, and then fixes nothing.
    void flush();
    /// Both flush and return the result.
    /// @throws ValueError as flush().
    const String &get_string();
    const String &end_document() { return get_string(); }

    /// Writes the result of `other`, as it stands, into the current element.
    /// @throws ValueError as flush() for `other`, and for a second outermost element.
    void insert(Document &other);

private:
    friend class Element;
    friend class Attribute;

    /// @throws ValueError if `name`, or an inserted document, would be a second outermost element.
    void require_outermost_free(const String &name) const;
    void start_element(const Element &element, const String &name);
    void write_attribute(const Element &element, const String &name, const String &value);
    void write_content(const String &text);
    void end_element(const String &name);
    void write_pending();
    void close_tag();

    String output_;
    String result_;
    String pending_; ///< Escaped content, held back so that attributes can still follow.
    int depth_ = 0;
    bool tag_open_ = false;
    const Element *open_element_ = nullptr; ///< The element whose start tag is open.
    std::vector<String> attribute_names_;   ///< Those in the open start tag.
};

/// Starts an element when it is made and ends it when it is destroyed, before its document is.
class ZQUTIL_API Element : NonCopyable {
public:
    /// @throws ValueError for a name that is not an XML name.
    Element(Document &document, String name);
    ~Element();

    /// Adds text; several calls add up.
    /// @throws ValueError for text that XML cannot hold.
    void set_content(const String &text);

private:
    friend class Attribute;

    Document &document_;
    String name_;
};

/// Writes an attribute when it is made, which must be before the element's first child.
class ZQUTIL_API Attribute : NonCopyable {
public:
    /// @throws ValueError for a name or value that XML cannot hold, for a name that the element
    /// has already, and once the element has a child.
    Attribute(Element &element, const String &name, const String &value);
};

} // namespace Zq::XmlWriter
