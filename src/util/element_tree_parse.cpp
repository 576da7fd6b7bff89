#include <util/element_tree.h>

#include <libxml/entities.h>
#include <libxml/parser.h>

#include <istream>
#include <limits>
#include <mutex>
#include <new>
#include <string>

namespace Zq::ElementTree {

namespace {

/// What entities may add to a document's attributes. Without a limit, a few kilobytes that repeat
/// one long entity would fill the memory.
constexpr std::size_t MAX_EXPANSION = 10'000'000;

/// The message names what went wrong, and where when the parser knows it.
[[noreturn]] void raise_parse_error(const String &reason)
{
    throw ParseError("xmlParseMemory failed: " + reason);
}

struct FreeXml {
    void operator()(xmlParserCtxt *parser) const noexcept { xmlFreeParserCtxt(parser); }
    void operator()(xmlDoc *document) const noexcept { xmlFreeDoc(document); }
};

template <class T>
using Owned = std::unique_ptr<T, FreeXml>;

/// Mutes libxml2 on this thread for its own lifetime, and keeps its first error, which says where
/// the text went wrong; the last one often only says that the text ended. The parser's options are
/// not enough: errors of encoding go straight to the thread's handlers.
class Silence : NonCopyable {
public:
    Silence()
    {
        xmlSetGenericErrorFunc(nullptr, ignore_message);
        xmlSetStructuredErrorFunc(this, [](void *context, auto error) {
            auto &silence = *static_cast<Silence *>(context);
            if (silence.first_error_.empty() && error && error->message &&
                error->level >= XML_ERR_ERROR)
                silence.first_error_ = describe(*error);
        });
    }

    ~Silence()
    {
        xmlSetGenericErrorFunc(generic_context_, generic_);
        xmlSetStructuredErrorFunc(structured_context_, structured_);
    }

    /// Such as "line 2: Couldn't find end of Start Tag b"; empty if libxml2 reported nothing.
    const String &first_error() const { return first_error_; }

private:
    static void ignore_message(void *, const char *, ...) {}

    /// The first line of the message, which may go on with the bytes that it is about.
    static String describe(const xmlError &error)
    {
        const String message = error.message;
        const String text = message.substr(0, message.find('\n'));
        return error.line > 0 ? "line " + std::to_string(error.line) + ": " + text : text;
    }

    String first_error_;
    xmlGenericErrorFunc generic_ = xmlGenericError;
    void *generic_context_ = xmlGenericErrorContext;
    xmlStructuredErrorFunc structured_ = xmlStructuredError;
    void *structured_context_ = xmlStructuredErrorContext;
};

/// @throws ParseError if the text is not well-formed.
Owned<xmlDoc> read_document(const String &xml, const Silence &silence)
{
    if (xml.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        raise_parse_error("more than " + std::to_string(std::numeric_limits<int>::max()) +
                          " bytes");
    const Owned<xmlParserCtxt> parser(xmlNewParserCtxt());
    if (!parser)
        throw std::bad_alloc();
    // A new parser inherits the program's defaults, which may ask for external entities.
    parser->options = 0;
    Owned<xmlDoc> document(xmlCtxtReadMemory(parser.get(), xml.data(), static_cast<int>(xml.size()),
                                             nullptr, nullptr, XML_PARSE_NONET));
    // A parser that ran into a limit of memory may hand over the part that it has read.
    if (!document || !xmlDocGetRootElement(document.get()) || parser->errNo == XML_ERR_NO_MEMORY)
        raise_parse_error(silence.first_error().empty() ? "not well-formed"
                                                        : silence.first_error());
    return document;
}

const char *chars(const xmlChar *text)
{
    return text ? reinterpret_cast<const char *>(text) : "";
}

void append_text(Element &element, std::string_view text)
{
    if (text.empty())
        return;
    element.text_.resize(element.children_.size() + 1);
    element.text_.back() += text;
}

/// Appends the parts of an attribute's value, adding to `expansion` what comes from entities.
void append_value(String &value, const xmlNode *part, std::size_t &expansion)
{
    for (; part; part = part->next) {
        if (part->type == XML_TEXT_NODE) {
            value += chars(part->content);
        } else if (const xmlEntity *entity = xmlGetDocEntity(part->doc, part->name)) {
            expansion += entity->length;
            if (expansion > MAX_EXPANSION)
                raise_parse_error("the entities of the attributes expand to more than " +
                                  std::to_string(MAX_EXPANSION) + " bytes");
            append_value(value, entity->children, expansion);
        }
    }
}

/// The recursion is bounded, as libxml2 refuses a document nested more than 256 levels deep.
ElementPtr convert(const xmlNode &node, std::size_t &expansion)
{
    ElementPtr element = new_element(chars(node.name));
    for (const xmlAttr *attribute = node.properties; attribute; attribute = attribute->next) {
        String value;
        append_value(value, attribute->children, expansion);
        element->attrib_.set(chars(attribute->name), std::move(value));
    }
    for (const xmlNode *child = node.children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            element->children_.push_back(convert(*child, expansion));
        else if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
            append_text(*element, chars(child->content));
    }
    return element;
}

} // namespace

ElementPtr parse(const String &xml)
{
    static std::once_flag initialised;
    std::call_once(initialised, xmlInitParser);

    const Silence silence;
    const Owned<xmlDoc> document = read_document(xml, silence);
    std::size_t expansion = 0;
    return convert(*xmlDocGetRootElement(document.get()), expansion);
}

ElementPtr parse(std::istream &in)
{
    String xml;
    // Through the buffer, because reading up to the end would set the stream's failbit.
    for (char chunk[4096]; in.good() && in.peek() != std::istream::traits_type::eof();)
        xml.append(chunk, in.rdbuf()->sgetn(chunk, sizeof chunk));
    return parse(xml);
}

} // namespace Zq::ElementTree
