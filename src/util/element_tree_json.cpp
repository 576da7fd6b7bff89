#include <util/element_tree.h>

#include "escape.h"
#include "utf8.h"

namespace Zq::ElementTree {

namespace {

const char MARK[] = "_json";

/// Keeps the open arrays and dictionaries on the heap, so that no depth overflows the stack.
class JsonWriter {
public:
    String render(const Element &root) &&
    {
        begin_value(root);
        while (!open_.empty())
            continue_container();
        return std::move(out_);
    }

private:
    struct Container {
        const Element *element;
        bool is_dict;
        std::size_t content_start;
        std::size_t next_child = 0;
    };

    void begin_value(const Element &element)
    {
        const String kind = element.get_attr(MARK);
        if (const bool is_dict = kind == "dict"; is_dict || kind == "array") {
            out_ += is_dict ? '{' : '[';
            open_.push_back({&element, is_dict, out_.size()});
        } else if (kind == "string") {
            write_string(element.get_text());
        } else {
            out_ += element.get_text();
        }
    }

    void begin_entry(const Element &entry)
    {
        write_string(entry.name_);
        out_ += ": ";
        if (entry.has_attr(MARK))
            begin_value(entry);
        else if (!entry.children_.empty())
            begin_value(*entry.children_.front());
        else
            out_ += "null";
    }

    /// Begins the next item of the innermost container, or closes it.
    void continue_container()
    {
        Container &container = open_.back();
        if (container.next_child == container.element->children_.size()) {
            out_ += container.is_dict ? '}' : ']';
            open_.pop_back();
            return;
        }
        if (out_.size() > container.content_start)
            out_ += ", ";
        const Element &child = *container.element->children_[container.next_child++];
        if (container.is_dict)
            begin_entry(child);
        else
            begin_value(child);
    }

    void write_string(const String &text)
    {
        if (const auto at = first_refused(text, [](char32_t, std::size_t) { return true; });
            at != String::npos)
            refuse_byte("JSON", text, at);
        out_ += '"';
        for (const char c : text) {
            if (const char *escape = backslash_escape(c))
                out_ += escape;
            else if (char_code(c) < ' ')
                append_hex(out_, "\\u00", c, LOWER_HEX_DIGITS);
            else
                out_ += c;
        }
        out_ += '"';
    }

    String out_;
    std::vector<Container> open_;
};

} // namespace

ElementPtr Element::add_json_array(String name)
{
    return mark_json(sub_element(std::move(name)), "array");
}

ElementPtr Element::add_json_dict(String name)
{
    return mark_json(sub_element(std::move(name)), "dict");
}

ElementPtr Element::add_json_string(String name, String text)
{
    return mark_json(sub_element(std::move(name), std::move(text)), "string");
}

ElementPtr Element::add_json(String name, String text)
{
    return mark_json(sub_element(std::move(name), std::move(text)), "raw");
}

ElementPtr mark_json(ElementPtr element, const String &kind)
{
    element->attrib_[MARK] = kind;
    return element;
}

ElementPtr new_json_array(String name)
{
    return mark_json(new_element(std::move(name)), "array");
}

ElementPtr new_json_dict(String name)
{
    return mark_json(new_element(std::move(name)), "dict");
}

ElementPtr new_json_string(String name, String text)
{
    return mark_json(new_element(std::move(name), std::move(text)), "string");
}

String etree2json(const ElementPtr &element)
{
    return JsonWriter().render(*element);
}

} // namespace Zq::ElementTree
