// How a DataObject is linked to its masters, and finds them and its slaves.

#include <orm/data_object.h>

#include "data_object/change_log.h"
#include "data_object/key_values.h"
#include "data_object/tracked_object.h"

#include <orm/session.h>

namespace Zq {

namespace {

enum Side { MASTER = 0, SLAVE = 1 };

bool has_property(const Relation &relation, int side, const String &name)
{
    return name.empty() || relation.property(side) == name;
}

/// The first relation that has the class of `table` on `side` and suits `accept`, or null.
template <class Accept>
const Relation *find_relation(const Table &table, Side side, Accept accept)
{
    for (const Relation *relation : table.relations_on(side))
        if (accept(*relation))
            return relation;
    return nullptr;
}

const Relation *find_by_property(const Table &table, Side side, const String &name)
{
    return find_relation(table, side,
                         [&](const Relation &r) { return has_property(r, side, name); });
}

const Relation &found(const Relation *r)
{
    ZQ_ASSERT_AS(r, "r != NULL");
    return *r;
}

bool stands_on(Side side, const Relation &relation, const DataObject &obj)
{
    const Table *table = relation.get_table(side);
    return !table || (same_table(*table, obj.table()) && table->size() == obj.size());
}

/// The value that the link asks for in the slave's column `index`; null if it has no say there.
const Value *value_wanted(const DataObject::SlaveLink &link, std::size_t index)
{
    const DataObject &master = *link.second->master_object();
    const Value *wanted = nullptr;
    for_each_key_pair(*link.first, master.table(), [&](int fk, int pk) {
        if (static_cast<std::size_t>(fk) == index)
            wanted = &master.raw_values()[pk];
    });
    return wanted;
}

bool leads_to_new_master(const DataObject::SlaveLink &link)
{
    return link.second->master_object()->status() == DataObject::New;
}

} // namespace

void DataObject::link(DataObject *master, Ptr slave, const Relation &relation)
{
    if (relation.has_single_slave())
        link_alone(master, std::move(slave), relation);
    else
        TrackedObject::attach(master, std::move(slave), relation);
}

void DataObject::link_alone(DataObject *master, Ptr slave, const Relation &relation)
{
    ZQ_ASSERT(master && slave);
    tracked(slave)->check_not_deleted();
    tracked(master)->check_not_deleted();
    // Rows whose foreign key is null are nobody's slaves, though they are linked to a Ghost.
    if (!tracked(master)->is_real_master())
        return TrackedObject::attach(master, std::move(slave), relation);
    RelationObject &slaves = *master->get_slaves(relation);
    // The slave that the database has under a stored master is let go as well.
    if (master->session_ && master->status_ != New)
        slaves.lazy_load_slaves();
    const RelationObject::Kept kept{slave.get()};
    slaves.check_let_go(kept);
    TrackedObject::attach(master, slave, relation);
    slaves.let_go(kept);
}

void TrackedObject::attach(DataObject *master, Ptr slave, const Relation &relation)
{
    ZQ_ASSERT(master && slave);
    ZQ_ASSERT(stands_on(MASTER, relation, *master) && stands_on(SLAVE, relation, *slave));
    TrackedObject &the_slave = tracked(*slave);
    the_slave.check_not_deleted();
    tracked(master)->check_not_deleted();
    the_slave.lazy_load();
    DataObject *const old_master = the_slave.linked_master(relation);
    if (old_master != master && the_slave.would_close_cycle(*master, relation))
        throw CycleDetected();

    const bool key_is_known = master->assigned_key();
    // The key stays written once the link stands: memory may run out before.
    ChangeLog changes;
    if (key_is_known)
        changes.copy_key(*master, *slave, relation);
    else if (tracked(master)->status_ == New || !the_slave.refers_to(*master, relation))
        slave->touch();

    if (old_master != master)
        master->get_slaves(relation)->add_slave(
            slave, old_master ? the_slave.slave_relations_.at(&relation).second : nullptr);
    changes.keep();
    the_slave.place_below(*master);
    if (key_is_known && the_slave.slave_relations_.size() > 1)
        the_slave.unlink_rivals_of(relation);
}

void DataObject::link(DataObject *master, Ptr slave, const String &relation_name, int side)
{
    ZQ_ASSERT(master && slave);
    const Relation &relation = found(find_relation(master->table_, MASTER, [&](const Relation &r) {
        return r.side(SLAVE) == slave->table_.class_name() && has_property(r, side, relation_name);
    }));
    link(master, std::move(slave), relation);
}

void DataObject::link_master_to_slave(Ptr master, Ptr slave, const String &property)
{
    link(master.get(), std::move(slave), property, MASTER);
}

void DataObject::link_slave_to_master(Ptr slave, Ptr master, const String &property)
{
    link(master.get(), std::move(slave), property, SLAVE);
}

DataObject::Ptr DataObject::get_master(Ptr obj, const String &relation_name)
{
    ZQ_ASSERT(shptr_get(obj));
    if (!obj->session_) {
        const Relation *relation = obj->slave_relations_.empty()
                                       ? nullptr
                                       : find_by_property(obj->table_, SLAVE, relation_name);
        DataObject *linked = relation ? tracked(obj)->linked_master(*relation) : nullptr;
        ZQ_ASSERT_AS(linked, "obj->session_");
        return linked;
    }

    const Relation &relation = found(find_by_property(obj->table_, SLAVE, relation_name));
    obj->lazy_load();
    // A master that has left the session can no longer be loaded; another object stands for it.
    DataObject *linked = tracked(obj)->linked_master(relation);
    if (linked && (linked->session_ == obj->session_ || linked->status_ == New))
        return linked;

    Ptr master = obj->session_->get_lazy(obj->fk_value_for(relation));
    if (!tracked(obj)->is_deleted() && !tracked(master)->is_deleted())
        TrackedObject::attach(master.get(), std::move(obj), relation);
    return master;
}

bool DataObject::has_master(Ptr obj, const String &relation_name)
{
    return tracked(get_master(std::move(obj), relation_name))->is_real_master();
}

RelationObject *DataObject::get_slaves(const Relation &relation)
{
    const auto known = master_relations_.find(&relation);
    if (known != master_relations_.end())
        return known->second.get();
    ZQ_ASSERT(stands_on(MASTER, relation, *this));
    return master_relations_.insert({&relation, RelationObject::create_new(relation, this)})
        .second.get();
}

RelationObject *DataObject::get_slaves(const String &relation_name)
{
    return get_slaves(found(find_by_property(table_, MASTER, relation_name)));
}

void TrackedObject::populate_all_master_relations()
{
    for_each_relation_of(table_, MASTER, [&](const Relation &relation) { get_slaves(relation); });
}

Key DataObject::fk_value_for(const Relation &relation)
{
    const Table &master = relation.table(MASTER);
    Key key{master.name(), {}};
    for_each_key_pair(relation, master, [&](int fk, int pk) {
        key.second.emplace_back(master.column(pk).name(), get(fk));
    });
    return key;
}

void DataObject::refresh_slaves_fkeys()
{
    ChangeLog changes;
    changes.copy_key_to_slaves(*this);
    changes.keep();
}

void DataObject::refresh_master_fkeys()
{
    const Ptr alive(this);
    ChangeLog changes;
    changes.copy_keys_from_masters(*this);
    changes.keep();
}

void DataObject::set_free_from(RelationObject *ro)
{
    ZQ_ASSERT(ro && stands_on(SLAVE, ro->relation_info(), *this));
    const Ptr alive(this);
    tracked(*this).check_may_be_freed(ro->relation_info());
    for (std::size_t index : ro->relation_info().fk_indices())
        set(static_cast<int>(index), Value());
}

void TrackedObject::check_may_be_freed(const Relation &relation)
{
    for (std::size_t index : relation.fk_indices()) {
        const Column &column = table_.column(index);
        // The row would be refused by the database, or by the flush of the master's key into it.
        if (!column.is_nullable())
            throw ORMError("Can't set value of " + table_.name() + "." + column.name() +
                           " with NULL: the column is NOT NULL");
        Value null;
        prepare_write(static_cast<int>(index), null);
    }
}

DataObject *TrackedObject::linked_master(const Relation &relation) const
{
    const auto link = slave_relations_.find(&relation);
    return link == slave_relations_.end() ? nullptr : link->second->master_object();
}

bool TrackedObject::refers_to(const DataObject &master, const Relation &relation) const
{
    bool same = true;
    for_each_key_pair(relation, master.table(), [&](int fk, int pk) {
        same = same && same_value(values_[fk], master.raw_values()[pk]);
    });
    return same;
}

/// May destroy this object, if a master was its only owner.
template <class Condition>
void TrackedObject::unlink_if(Condition condition)
{
    const Ptr alive(this);
    for (std::size_t i = slave_relations_.size(); i-- > 0;) {
        const SlaveLink &link = slave_relations_.begin()[i];
        if (condition(link))
            link.second->remove_slave(*this);
    }
}

void DataObject::exclude_from_slave_relations()
{
    tracked(*this).unlink_if([](const SlaveLink &) { return true; });
}

/// The program has written the column, and a link that stayed would overrule it at the flush.
void TrackedObject::unlink_where_column_differs(std::size_t index)
{
    unlink_if([&](const SlaveLink &link) {
        const Value *wanted = value_wanted(link, index);
        // The null in the key of a New master is a value still to come.
        return wanted && (!same_value(*wanted, values_[index]) ||
                          (wanted->is_null() && leads_to_new_master(link)));
    });
}

/// The row has been read anew. It cannot know of a master that is still to be inserted.
void TrackedObject::unlink_where_row_differs()
{
    unlink_if([&](const SlaveLink &link) {
        return !leads_to_new_master(link) && !refers_to(*link.second->master_object(), *link.first);
    });
}

/// A link has written its foreign key, whose columns other relations may share.
void TrackedObject::unlink_rivals_of(const Relation &relation)
{
    for (std::size_t index : relation.fk_indices())
        unlink_if([&](const SlaveLink &link) {
            const Value *wanted = link.first == &relation ? nullptr : value_wanted(link, index);
            return wanted && !same_value(*wanted, values_[index]) &&
                   !(wanted->is_null() && leads_to_new_master(link));
        });
}

/// Gives up the relation objects, and appends their slaves to `released`.
void TrackedObject::release_slaves(ObjectList &released)
{
    for (const auto &[relation, slaves] : master_relations_)
        slaves->dissolve(released);
    master_relations_.clear();
}

} // namespace Zq
