#pragma once

#include <util/export.h>
#include <util/non_copyable.h>
#include <util/string_type.h>

/// Writes XML into memory in one pass; elements nest as the lifetimes of their objects do. There is
/// no declaration and no indentation, and one line feed follows the outermost element.
namespace Zq::XmlWriter {

class ZQUTIL_API Document : NonCopyable {
public:
    /// A document that is made with a text has that as its result, whatever is written to it.
    explicit Document(String text = String());

    /// Fixes the result as what has been written, unless there is a result already.
    void flush();
    /// Both flush and return the result.
    const String &get_string();
    const String &end_document() { return get_string(); }

    /// Writes the result of `other`, as it stands, into the current element.
    void insert(Document &other);

private:
    friend class Element;
    friend class Attribute;

    void start_element(const String &name);
    void write_attribute(const String &name, const String &value);
    void write_content(const String &text);
    void end_element(const String &name);
    void write_pending();

    String output_;
    String result_;
    String pending_; ///< Escaped content, held back so that attributes can still follow.
    int depth_ = 0;
    bool tag_open_ = false;
};

/// Starts an element when it is made and ends it when it is destroyed, before its document is.
class ZQUTIL_API Element : NonCopyable {
public:
    Element(Document &document, String name);
    ~Element();

    /// Adds text; several calls add up.
    void set_content(const String &text);

private:
    friend class Attribute;

    Document &document_;
    String name_;
};

/// Writes an attribute when it is made, which must be before the element's first child.
class ZQUTIL_API Attribute : NonCopyable {
public:
    Attribute(Element &element, const String &name, const String &value);
};

} // namespace Zq::XmlWriter
