#include <orm/object_xml.h>

#include <orm/domain_factory.h>
#include <util/xml_writer.h>

#include <algorithm>
#include <unordered_set>

namespace Zq {

using ElementTree::ElementPtr;

namespace {

bool has_index(const std::vector<std::size_t> &indices, std::size_t index)
{
    return std::find(indices.begin(), indices.end(), index) != indices.end();
}

/// The relation by which column `index` of `table` references `master`, or null: the first whose
/// foreign key has the column, or that names no columns.
const Relation *relation_of(const Table &table, std::size_t index, const Table &master)
{
    const Schema &schema = table.schema();
    const auto end = schema.rels_upper_bound(table.class_name());
    for (auto filed = schema.rels_lower_bound(table.class_name()); filed != end; ++filed) {
        const Relation &relation = *filed->second;
        if (relation.type() == Relation::ONE2MANY && relation.side(0) == master.class_name() &&
            relation.side(1) == table.class_name() &&
            (!relation.has_non_empty_attr(1, "key") || has_index(relation.fk_indices(), index)))
            return &relation;
    }
    return nullptr;
}

/// The key of the master that column `index` of `obj` leads to along `relation`, whatever the
/// types of its columns. False where the key stays as it is written: at a null, and at each column
/// of a composite foreign key but its first, in whose place the master goes.
bool master_key(DataObject &obj, std::size_t index, const Relation &relation, const Table &master,
                Key &key)
{
    const std::vector<std::size_t> &pk = master.pk_indices();
    // A foreign key that the relation is not bound to is a key of one column, as a column alone.
    const std::vector<std::size_t> alone{index};
    const std::vector<std::size_t> &fk =
        relation.fk_indices().size() == pk.size() && has_index(relation.fk_indices(), index)
            ? relation.fk_indices()
            : alone;
    if (fk.size() != pk.size() || index != *std::min_element(fk.begin(), fk.end()))
        return false;
    key = {master.name(), {}};
    for (std::size_t i = 0; i < fk.size(); ++i) {
        const Value &value = obj.get(static_cast<int>(fk[i]));
        if (value.is_null())
            return false;
        key.second.emplace_back(master.column(pk[i]).name(), value);
    }
    return true;
}

/// The master as an object of its generated class, which the factory makes for a key of one
/// integer. A class with any other key has no creator, and its master is a plain DomainObject.
IntrusivePtr<DomainObject> master_object(Session &session, const Table &master, const Key &key)
{
    const Column &first = master.column(master.pk_indices().front());
    if (key.second.size() == 1 &&
        (first.type() == Value::LONGINT || first.type() == Value::INTEGER))
        return theDomainFactory().create_object(session, master.name(),
                                                key.second.front().second.as_longint());
    return IntrusivePtr<DomainObject>(new DomainObject(session, key));
}

/// The objects whose masters are being written on this thread. The set is the thread's, because the
/// way to a master leads through xmlize(), which a program may override.
std::unordered_set<const DataObject *> &path()
{
    thread_local std::unordered_set<const DataObject *> objects;
    return objects;
}

/// Puts masters in the place of foreign keys, depth first. The first few levels nest, so that a
/// master's xmlize() returns its whole element, as a program that overrides it may expect. Below
/// them a chain of masters may be as long as a table, so each master's element gets its own masters
/// from the walk that asked for it, on a stack of the walk's own, after its xmlize() has returned.
class MasterWalk : private NonCopyable {
public:
    MasterWalk() : outer_(innermost()), nesting_(outer_ ? outer_->nesting_ + 1 : 0)
    {
        innermost() = this;
    }

    ~MasterWalk()
    {
        while (!frames_.empty())
            leave();
        innermost() = outer_;
    }

    /// The walk that is to expand the masters of `obj`, or null if the caller is to run its own.
    static MasterWalk *waiting_for(const DataObject &obj)
    {
        MasterWalk *walk = innermost();
        return walk && walk->nesting_ >= MAX_NESTING && walk->asked_ == &obj ? walk : nullptr;
    }

    void add(Session &session, DataObject::Ptr obj, int depth, ElementPtr element)
    {
        const bool entered = path().insert(obj.get()).second;
        frames_.push_back({&session, std::move(obj), std::move(element), depth, 0, entered});
    }

    void run()
    {
        while (!frames_.empty()) {
            Frame &top = frames_.back();
            if (top.next_column == top.obj->table().size()) {
                leave();
                continue;
            }
            const Column &column = top.obj->table().column(top.next_column++);
            if (!column.has_fk())
                continue;
            // Expanding the master may add frames, and move this one.
            const ElementPtr element = top.element;
            const int depth = top.depth == -1 ? -1 : top.depth - 1;
            if (ElementPtr master =
                    xmlize_master(*top.session, DataObject::Ptr(top.obj), column, depth))
                replace_child_object_by_field(element, column.xml_name(), std::move(master));
        }
    }

private:
    static constexpr int MAX_NESTING = 16;

    struct Frame {
        Session *session;
        DataObject::Ptr obj;
        ElementPtr element;
        int depth;
        std::size_t next_column;
        bool entered; ///< False if the object was on the path already.
    };

    static MasterWalk *&innermost()
    {
        thread_local MasterWalk *walk = nullptr;
        return walk;
    }

    void leave() noexcept
    {
        if (frames_.back().entered)
            path().erase(frames_.back().obj.get());
        frames_.pop_back();
    }

    /// The element of the master that `column` references, or null if the key is to stay.
    ElementPtr xmlize_master(Session &session, DataObject::Ptr obj, const Column &column, int depth)
    {
        if (obj->get(column.name()).is_null())
            return nullptr;
        const Table &table = obj->table();
        const Table &master_table = table.schema().table(column.fk_table_name());
        const std::size_t index = table.idx_by_name(column.name());
        const Relation *relation = relation_of(table, index, master_table);
        Key key;
        if (!relation || !master_key(*obj, index, *relation, master_table, key))
            return nullptr;
        const auto master = master_object(session, master_table, key);
        if (path().count(master->get_data_object().get()))
            return nullptr;
        asked_ = master->get_data_object().get();
        ElementPtr element = master->xmlize(depth, mk_xml_name(relation->attr(1, "property")));
        asked_ = nullptr;
        return element;
    }

    MasterWalk *outer_;
    int nesting_;
    std::vector<Frame> frames_;
    /// The master whose xmlize() is running, which the walk expands if it is as deep as it nests.
    const DataObject *asked_ = nullptr;
};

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
    if (MasterWalk *walk = MasterWalk::waiting_for(*obj)) {
        walk->add(session, std::move(obj), depth, element);
        return element;
    }
    MasterWalk walk;
    walk.add(session, std::move(obj), depth, element);
    walk.run();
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
