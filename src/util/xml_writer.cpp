/*
 * Writes an XML document as its Element objects come and go: the constructor writes the start tag
 * and the destructor the end tag, so the nesting of scopes is the nesting of elements. The ">" of
 * a start tag is held back and text waits in pending_, which lets attributes follow even after
 * set_content(). The next child, an inserted document or the end of the element writes both out.
 * Elements must end before the document is read.
 */
#include <util/xml_writer.h>

#include "escape.h"

#include <util/errors.h>

#include <algorithm>
#include <utility>

namespace Zq::XmlWriter {

namespace {

/// A parser reads a bare carriage return as a line feed.
const char *content_entity(char c)
{
    if (c == '\r')
        return "&#13;";
    // A double quote needs no entity outside an attribute value.
    return c == '"' ? nullptr : markup_entity(c);
}

/// A parser reads any bare white space in an attribute as a blank.
const char *attribute_entity(char c)
{
    // clang-format off
    switch (c) {
    case '\t': return "&#9;";
    case '\n': return "&#10;";
    case '\r': return "&#13;";
    default:   return markup_entity(c);
    }
    // clang-format on
}

} // namespace

Document::Document(String text) : result_(std::move(text)) {}

void Document::flush()
{
    // Text that was given to the constructor or gathered by an earlier read is returned as it is.
    if (!result_.empty())
        return;
    if (depth_ != 0)
        throw ValueError("A document is read only once its elements have ended");
    result_ = std::exchange(output_, String());
}

const String &Document::get_string()
{
    flush();
    return result_;
}

void Document::insert(Document &other)
{
    const String &text = other.get_string();
    // An empty document adds no element, so it may be inserted even beside a finished outermost
    // one.
    if (!text.empty())
        require_outermost_free("");
    write_pending();
    output_ += text;
}

void Document::require_outermost_free(const String &name) const
{
    if (depth_ == 0 && !output_.empty())
        throw ValueError("A document has only one outermost element" +
                         (name.empty() ? name : ": " + name));
}

void Document::start_element(const Element &element, const String &name)
{
    // Both checks come before any output, so a refused element leaves the document unchanged. Its
    // constructor then throws, and no destructor runs to write an end tag.
    check_name(name);
    require_outermost_free(name);
    write_pending();
    output_ += '<';
    append_escaped(output_, name, content_entity);
    tag_open_ = true;
    open_element_ = &element;
    ++depth_;
}

void Document::write_attribute(const Element &element, const String &name, const String &value)
{
    check_name(name);
    check_text(value);
    // open_element_ is reset once the start tag is closed, so this catches an attribute that comes
    // after a child as well as one for an outer element.
    if (&element != open_element_)
        throw ValueError("An attribute must come before the first child of its element: " + name);
    if (std::find(attribute_names_.begin(), attribute_names_.end(), name) != attribute_names_.end())
        throw ValueError("An attribute is given twice: " + name);
    attribute_names_.push_back(name);
    output_ += ' ';
    append_escaped(output_, name, content_entity);
    output_ += "=\"";
    append_escaped(output_, value, attribute_entity);
    output_ += '"';
}

void Document::write_content(const String &text)
{
    check_text(text);
    append_escaped(pending_, text, content_entity);
}

void Document::end_element(const String &name)
{
    // Without text or children the still open tag is ended as <a/>; otherwise waiting text goes
    // out before the end tag.
    if (tag_open_ && pending_.empty()) {
        output_ += "/>";
        close_tag();
    } else {
        write_pending();
        output_ += "</";
        append_escaped(output_, name, content_entity);
        output_ += '>';
    }
    if (--depth_ == 0)
        output_ += '\n';
}

void Document::write_pending()
{
    // The tag has to be closed before the text is added, or the text would land among the
    // attributes.
    if (tag_open_) {
        output_ += '>';
        close_tag();
    }
    output_ += pending_;
    pending_.clear();
}

void Document::close_tag()
{
    tag_open_ = false;
    open_element_ = nullptr;
    // The names are kept per start tag, so the next element may use the same ones again.
    attribute_names_.clear();
}

Element::Element(Document &document, String name) : document_(document), name_(std::move(name))
{
    document_.start_element(*this, name_);
}

Element::~Element()
{
    document_.end_element(name_);
}

void Element::set_content(const String &text)
{
    document_.write_content(text);
}

Attribute::Attribute(Element &element, const String &name, const String &value)
{
    element.document_.write_attribute(element, name, value);
}

} // namespace Zq::XmlWriter
