// Depths and cycles in the graph of linked objects.
//
// Raising all that lies below an object at every link would make a chain that is built from the
// bottom up quadratic. So the objects below are only marked as outdated, and a depth is worked out
// when it is asked for. Whatever lies below an outdated object is outdated too.
//
// Nothing here recurses, since a chain may be as long as a table.

#include <orm/relation_object.h>

#include "data_object/key_values.h"
#include "data_object/tracked_object.h"

#include <orm/session.h>

#include <unordered_set>

namespace Zq {

namespace {

enum class Direction { Up, Down };
enum class Search { Found, NotThere, GaveUp };

/// Looks for `target` above or below `start`, following at most `budget` links.
Search search(const DataObject &start, Direction direction, const DataObject &target,
              std::size_t budget)
{
    std::vector<const DataObject *> open{&start};
    std::unordered_set<const DataObject *> seen;
    const auto reach = [&](const DataObject *obj) {
        --budget;
        if (seen.insert(obj).second)
            open.push_back(obj);
    };
    while (!open.empty()) {
        const DataObject &obj = *open.back();
        open.pop_back();
        if (&obj == &target)
            return Search::Found;
        if (direction == Direction::Up) {
            if (obj.slave_relations().size() > budget)
                return Search::GaveUp;
            for (const DataObject::SlaveLink &link : obj.slave_relations())
                reach(link.second->master_object());
            continue;
        }
        for (const auto &[relation, slaves] : obj.master_relations()) {
            if (slaves->size() > budget)
                return Search::GaveUp;
            for (auto *slave = slaves->first_slave(); slave; slave = slaves->next_slave(*slave))
                reach(slave);
        }
    }
    return Search::NotThere;
}

using TableList = std::vector<const Table *>;

bool contains(const TableList &tables, const Table &table)
{
    return std::any_of(tables.begin(), tables.end(),
                       [&](const Table *t) { return same_table(*t, table); });
}

/// The tables whose rows may stand below a row of `top`, and `top` itself.
TableList tables_below(const Table &top)
{
    TableList found{&top};
    for (std::size_t i = 0; i < found.size(); ++i)
        for_each_relation_of(*found[i], 0, [&](const Relation &relation) {
            if (!contains(found, relation.table(1)))
                found.push_back(&relation.table(1));
        });
    return found;
}

} // namespace

/// Searches from both ends by turns, and so costs no more than the smaller side does.
bool TrackedObject::is_above(const DataObject &other) const
{
    if (master_relations_.empty() || other.slave_relations().empty())
        return false;
    for (std::size_t budget = 8;; budget *= 2) {
        Search result = search(other, Direction::Up, *this, budget);
        if (result == Search::GaveUp)
            result = search(*this, Direction::Down, other, budget);
        if (result != Search::GaveUp)
            return result == Search::Found;
    }
}

/// Whether linking this object below `master` would put it below itself. Where the chain of
/// masters above `master` is not in memory, the foreign keys lead the way up, and the rows that
/// they name are loaded, one query for each.
bool TrackedObject::would_close_cycle(DataObject &master, const Relation &relation)
{
    if (this == &master || is_above(master))
        return true;
    // A link to the master that the foreign key names already, and no other, changes no path.
    if (!linked_master(relation) && master.assigned_key() && refers_to(master, relation))
        return false;
    // The rows below a new object are all in memory, and so is_above() has seen them.
    if (status_ == New && !has_slaves_in_memory())
        return false;
    const TableList below = tables_below(table_);
    if (!contains(below, master.table()))
        return false;

    std::vector<DataObject *> open{&master};
    std::unordered_set<const DataObject *> seen{&master};
    while (!open.empty()) {
        DataObject &obj = *open.back();
        open.pop_back();
        if (&obj == this)
            return true;
        for_each_relation_of(obj.table(), 1, [&](const Relation &up) {
            if (!contains(below, up.table(0)))
                return;
            DataObject *next = tracked(obj).linked_master(up);
            if (!next)
                next = tracked(obj).master_by_key(up);
            if (next && seen.insert(next).second)
                open.push_back(next);
        });
    }
    return false;
}

bool TrackedObject::has_slaves_in_memory() const
{
    return std::any_of(master_relations_.begin(), master_relations_.end(),
                       [](const auto &entry) { return entry.second->size() != 0; });
}

/// The session's object for the master that the foreign key names, or null if it names none.
DataObject *TrackedObject::master_by_key(const Relation &relation)
{
    if (!session_ || !is_real_master())
        return nullptr;
    try {
        lazy_load();
    } catch (const ObjectNotFoundByKey &) {
        return nullptr; // a row that is gone has no masters
    }
    Key key = fk_value_for(relation);
    for (const auto &[column, value] : key.second)
        if (value.is_null())
            return nullptr;
    return session_->get_lazy(key).get();
}

int DataObject::depth() const
{
    const TrackedObject &self = tracked(*this);
    if (self.depth_outdated_)
        self.settle_depth(TrackedObject::Masters::All);
    return self.depth_;
}

void DataObject::calc_depth(int depth, DataObject *origin)
{
    if (this->depth() >= depth)
        return;
    TrackedObject &self = tracked(*this);
    if (origin && origin != this && self.is_above(*origin))
        throw CycleDetected();
    self.depth_ = depth;
    self.outdate_depths_below();
}

void RelationObject::calc_depth(int depth, DataObject *origin)
{
    if (contains(origin))
        throw CycleDetected();
    for (DataObject *slave = first_slave(); slave; slave = next_slave(*slave))
        slave->calc_depth(depth, origin);
}

void TrackedObject::place_below(const DataObject &master)
{
    if (depth_outdated_)
        return;
    const TrackedObject &above = tracked(master);
    if (above.depth_outdated_)
        depth_outdated_ = true;
    else if (depth_ <= above.depth_)
        depth_ = above.depth_ + 1;
    else
        return;
    outdate_depths_below();
}

void TrackedObject::outdate_depths_below()
{
    std::vector<const DataObject *> open;
    for (const DataObject *obj = this;; open.pop_back()) {
        for (const auto &[relation, slaves] : obj->master_relations())
            for (auto *slave = slaves->first_slave(); slave; slave = slaves->next_slave(*slave))
                if (!std::exchange(tracked(slave)->depth_outdated_, true))
                    open.push_back(slave);
        if (open.empty())
            return;
        obj = open.back();
    }
}

/// Raises the depth above those of the `counted` masters, settling theirs first.
void TrackedObject::settle_depth(Masters counted) const
{
    std::vector<const DataObject *> waiting;
    for (const DataObject *obj = this;;) {
        const DataObject *outdated_master = nullptr;
        for (const SlaveLink &link : obj->slave_relations()) {
            const TrackedObject &master = *tracked(link.second->master_object());
            if (counted == Masters::Unsaved &&
                !(master.status_ == New && master.is_registered() && master.session_ == session_))
                continue;
            if (master.depth_outdated_)
                outdated_master = &master;
            else
                tracked(obj)->depth_ = std::max(tracked(obj)->depth_, master.depth_ + 1);
        }
        if (outdated_master) {
            waiting.push_back(std::exchange(obj, outdated_master));
            continue;
        }
        tracked(obj)->depth_outdated_ = false;
        if (waiting.empty())
            return;
        obj = waiting.back();
        waiting.pop_back();
    }
}

} // namespace Zq
