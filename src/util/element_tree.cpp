#include <util/element_tree.h>

#include <algorithm>
#include <deque>
#include <iterator>
#include <new>

namespace Zq::ElementTree {

namespace {

/// Visits a tree in document order. Its path is on the heap, so no depth overflows the stack.
template <class Enter, class Text, class Leave>
void walk(const Element &root, Enter enter, Text text, Leave leave)
{
    struct Step {
        const Element *element;
        std::size_t position;
    };

    std::vector<Step> path{{&root, 0}};
    enter(root);
    while (!path.empty()) {
        const Element &element = *path.back().element;
        const std::size_t position = path.back().position++;
        if (position < element.text_.size())
            text(element.text_[position]);
        if (position < element.children_.size()) {
            path.push_back({element.children_[position].get(), 0});
            enter(*path.back().element);
        } else if (position + 1 >= element.text_.size()) {
            path.pop_back();
            leave();
        }
    }
}

auto is_named(const String &name)
{
    return [&name](const ElementPtr &element) { return element->name_ == name; };
}

} // namespace

Element::Element(String name, String text) : name_(std::move(name))
{
    if (!text.empty())
        text_.push_back(std::move(text));
}

// Adopts the children of each descendant that is about to die, so that destructors do not nest.
Element::~Element()
{
    try {
        while (!children_.empty()) {
            const ElementPtr child = std::move(children_.back());
            children_.pop_back();
            if (child && child->ref_count() == 1) {
                Elements orphans = std::move(child->children_);
                std::move(orphans.begin(), orphans.end(), std::back_inserter(children_));
            }
        }
    } catch (const std::bad_alloc &) {
        // The rest dies by plain recursion.
    }
}

ElementPtr Element::sub_element(String name, String text)
{
    return children_.emplace_back(new_element(std::move(name), std::move(text)));
}

String Element::get_text() const
{
    String result;
    const auto ignore = [](const auto &...) {};
    const auto collect = [&](const String &text) { result += text; };
    walk(*this, ignore, collect, ignore);
    return result;
}

void Element::set_text(String text)
{
    text_.resize(1);
    text_.front() = std::move(text);
}

bool Element::has_attr(const String &name) const
{
    return attrib_.has(name);
}

String Element::get_attr(const String &name) const
{
    return attrib_.get(name, String());
}

ElementPtr Element::find_first(const String &name) const
{
    const auto child = std::find_if(children_.begin(), children_.end(), is_named(name));
    if (child == children_.end())
        throw ElementNotFound(name);
    return *child;
}

ElementsPtr Element::find_all(const String &name) const
{
    auto found = std::make_unique<Elements>();
    std::copy_if(children_.begin(), children_.end(), std::back_inserter(*found), is_named(name));
    return found;
}

namespace {

/// Raises as writing the tree would, before anything of it is written.
void check_tree(const Element &root)
{
    const auto check_element = [](const Element &element) {
        XmlWriter::check_name(element.name_);
        for (const auto &[name, value] : element.attrib_) {
            XmlWriter::check_name(name);
            XmlWriter::check_text(value);
        }
    };
    const auto check_content = [](const String &text) { XmlWriter::check_text(text); };
    walk(root, check_element, check_content, [] {});
}

void write_tree(const Element &root, XmlWriter::Document &document)
{
    // Elements end from the innermost out, also when an error cuts the walk short.
    struct OpenElements : std::deque<XmlWriter::Element> {
        ~OpenElements()
        {
            while (!empty())
                pop_back();
        }
    } open;
    const auto start = [&](const Element &element) {
        XmlWriter::Element &tag = open.emplace_back(document, element.name_);
        for (const auto &[name, value] : element.attrib_)
            XmlWriter::Attribute(tag, name, value);
    };
    const auto write = [&](const String &text) { open.back().set_content(text); };
    const auto end = [&] { open.pop_back(); };
    walk(root, start, write, end);
}

} // namespace

void Element::serialize(XmlWriter::Document &document) const
{
    // A refusal halfway through would leave part of the tree in the document.
    check_tree(*this);
    write_tree(*this, document);
}

String Element::serialize() const
{
    // A refusal takes the document with it, so the checks of the writer are enough.
    XmlWriter::Document document;
    write_tree(*this, document);
    return document.end_document();
}

ElementPtr new_element(String name, String text)
{
    return new Element(std::move(name), std::move(text));
}

} // namespace Zq::ElementTree
