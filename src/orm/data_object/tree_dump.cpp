// The dump of an object with all that lies below it.
//
// The walk keeps its own stack, since a chain of slaves may be as long as a table.

#include <orm/relation_object.h>

#include <algorithm>
#include <ostream>

namespace Zq {

namespace {

void write_indent(std::ostream &out, int level)
{
    out << String(4 * std::max(level, 0), ' ');
}

void write_object(std::ostream &out, const DataObject &obj, int level)
{
    const Values &values = obj.raw_values();
    write_indent(out, level);
    out << obj.table().name() << '(';
    for (std::size_t i = 0; i < values.size(); ++i)
        out << (i ? ", " : "") << obj.table().column(i).name() << ':'
            << (values[i].is_null() ? "NULL" : values[i].as_string());
    out << ")\n";
}

/// A relation object whose slaves are being written.
struct OpenList {
    const RelationObject *list;
    const DataObject *next_slave;
    int level;
    bool opened;
};

class TreeDump {
public:
    explicit TreeDump(std::ostream &out) : out_(out) {}

    void object(const DataObject &obj, int level)
    {
        write_object(out_, obj, level);
        push_lists_of(obj, level + 1);
        run();
    }

    void list(const RelationObject &list, int level)
    {
        stack_.push_back({&list, nullptr, level, false});
        run();
    }

private:
    // Pushed last to first, so that the lists come out in the order of their relations.
    void push_lists_of(const DataObject &obj, int level)
    {
        const auto &lists = obj.master_relations();
        for (auto entry = lists.end(); entry != lists.begin();) {
            --entry;
            stack_.push_back({entry->second.get(), nullptr, level, false});
        }
    }

    void run()
    {
        while (!stack_.empty()) {
            OpenList &top = stack_.back();
            if (!top.opened) {
                open(*top.list, top.level);
                top.opened = true;
                top.next_slave = top.list->first_slave();
            }
            if (!top.next_slave) {
                write_indent(out_, top.level);
                out_ << "]\n";
                stack_.pop_back();
                continue;
            }
            const DataObject &slave = *top.next_slave;
            const int level = top.level + 1;
            top.next_slave = top.list->next_slave(slave);
            write_object(out_, slave, level);
            push_lists_of(slave, level + 1);
        }
    }

    void open(const RelationObject &list, int level)
    {
        const DataObject *master = list.master_object();
        write_indent(out_, level);
        out_ << "(cascade:" << std::to_string(list.relation_info().cascade())
             << ", status:" << std::to_string(list.status())
             << ", in_session:" << (master && master->session() ? '1' : '0') << ")[\n";
    }

    std::ostream &out_;
    std::vector<OpenList> stack_;
};

} // namespace

void DataObject::dump_tree(std::ostream &out, int level) const
{
    TreeDump(out).object(*this, level);
}

void RelationObject::dump_tree(std::ostream &out, int level) const
{
    TreeDump(out).list(*this, level);
}

} // namespace Zq
