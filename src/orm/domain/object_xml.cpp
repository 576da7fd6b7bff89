#include <orm/object_xml.h>

#include <orm/domain_factory.h>
#include <util/xml_writer.h>

#include <unordered_set>

namespace Zq {

using ElementTree::ElementPtr;

namespace {

/// Marks an object as being written for as long as it lives. The set is the thread's, because the
/// way to a master leads through xmlize(), which a program may override.
class OnPath : private NonCopyable {
public:
    explicit OnPath(const DataObject &obj) : obj_(obj), entered_(path().insert(&obj).second) {}

    ~OnPath()
    {
        if (entered_)
            path().erase(&obj_);
    }

    static bool has(const DataObject *obj) { return path().count(obj) != 0; }

private:
    static std::unordered_set<const DataObject *> &path()
    {
        thread_local std::unordered_set<const DataObject *> objects;
        return objects;
    }

    const DataObject &obj_;
    bool entered_;
};

/// The relation by which `column` of `table` references `master`, or null.
const Relation *relation_of(const Table &table, const Column &column, const Table &master)
{
    const Schema &schema = table.schema();
    const auto end = schema.rels_upper_bound(table.class_name());
    for (auto filed = schema.rels_lower_bound(table.class_name()); filed != end; ++filed) {
        const Relation &relation = *filed->second;
        if (relation.type() == Relation::ONE2MANY && relation.side(0) == master.class_name() &&
            relation.side(1) == table.class_name() &&
            (!relation.has_non_empty_attr(1, "key") ||
             table.find_column(relation.attr(1, "key")) == &column))
            return &relation;
    }
    return nullptr;
}

/// The element of the master that `column` references, or null if the key is to stay.
ElementPtr xmlize_master(Session &session, DataObject &obj, const Column &column, int depth)
{
    const Value &id = obj.get(column.name());
    if (id.is_null())
        return nullptr;
    const Table &master_table = obj.table().schema().table(column.fk_table_name());
    const Relation *relation = relation_of(obj.table(), column, master_table);
    if (!relation)
        return nullptr;
    const auto master =
        theDomainFactory().create_object(session, master_table.name(), id.as_longint());
    if (OnPath::has(master->get_data_object().get()))
        return nullptr;
    return master->xmlize(depth, mk_xml_name(relation->attr(1, "property")));
}

/// The text of a value, which XML must be able to hold: a tree that cannot be written is refused
/// while it is built.
String xml_text(const Value &value)
{
    String text = value.as_string();
    XmlWriter::check_text(text);
    return text;
}

} // namespace

ElementPtr data_object_to_etree(DataObject::Ptr obj, const String &name)
{
    ZQ_ASSERT(obj);
    const Table &table = obj->table();
    ElementPtr element = ElementTree::new_element(name.empty() ? table.xml_name() : name);
    for (const Column &column : table) {
        if (column.xml_name().empty() || column.xml_name() == "!")
            continue;
        const Value &value = obj->get(column.name());
        if (value.is_null())
            element->sub_element(column.xml_name())->attrib_["is_null"] = "1";
        else
            element->sub_element(column.xml_name(), xml_text(value));
    }
    return element;
}

ElementPtr deep_xmlize(Session &session, DataObject::Ptr obj, int depth, const String &name)
{
    ElementPtr element = data_object_to_etree(obj, name);
    if (depth != -1 && depth <= 0)
        return element;
    const OnPath on_path(*obj);
    for (const Column &column : obj->table()) {
        if (!column.has_fk())
            continue;
        if (ElementPtr master = xmlize_master(session, *obj, column, depth == -1 ? -1 : depth - 1))
            replace_child_object_by_field(element, column.xml_name(), std::move(master));
    }
    return element;
}

void replace_child_object_by_field(ElementPtr parent, const String &name, ElementPtr child)
{
    ZQ_ASSERT(parent && child);
    auto &children = parent->children_;
    const auto place = std::find_if(children.begin(), children.end(),
                                    [&](const ElementPtr &old) { return old->name_ == name; });
    if (place != children.end())
        *place = std::move(child);
}

void replace_child_object_by_field(ElementPtr parent, const String &name, DataObject::Ptr obj)
{
    replace_child_object_by_field(std::move(parent), name, data_object_to_etree(std::move(obj)));
}

ElementPtr xmlize_row(const ResultRow &row, const String &entry_name)
{
    ElementPtr element = ElementTree::new_element(entry_name);
    for (const auto &[name, value] : row)
        element->sub_element(mk_xml_name(name), value.is_null() ? String() : xml_text(value));
    return element;
}

ElementPtr xmlize_rows(const ResultRows &rows, const String &list_name, const String &entry_name)
{
    ElementPtr element = ElementTree::new_element(list_name);
    for (const ResultRow &row : rows)
        element->children_.push_back(xmlize_row(row, entry_name));
    return element;
}

} // namespace Zq
