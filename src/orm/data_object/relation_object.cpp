#include <orm/relation_object.h>

#include "data_object/change_log.h"
#include "data_object/key_values.h"
#include "data_object/row_reader.h"
#include "data_object/session_work.h"
#include "data_object/tracked_object.h"

#include <orm/session.h>

namespace Zq {

RelationObject::RelationObject(const Relation &relation, DataObject *master)
    : relation_info_(relation), master_object_(master)
{}

RelationObject::Ptr RelationObject::create_new(const Relation &relation, DataObject *master)
{
    return Ptr(new RelationObject(relation, master));
}

// The master has dissolved it by now, so no slave points here any more.
RelationObject::~RelationObject() = default;

ObjectList &RelationObject::slave_objects()
{
    close_gaps();
    return slave_objects_;
}

ObjectList::iterator RelationObject::find(DataObject *obj)
{
    close_gaps();
    const DataObject::SlaveLink *link = link_of(obj);
    return link ? slave_objects_.begin() + link->position : slave_objects_.end();
}

DataObject *RelationObject::next_slave(const DataObject &slave) const
{
    const DataObject::SlaveLink *link = link_of(&slave);
    ZQ_ASSERT(link);
    return slave_from(link->position + 1);
}

void RelationObject::exclude_slave(DataObject *obj)
{
    if (contains(obj))
        remove_slave(*obj);
}

const DataObject::SlaveLink *RelationObject::link_of(const DataObject *obj) const
{
    if (!obj)
        return nullptr;
    const DataObject::SlaveRelations &links = obj->slave_relations();
    const auto link = links.find(&relation_info_);
    return link != links.end() && link->second == this ? &*link : nullptr;
}

DataObject *RelationObject::slave_from(std::size_t position) const
{
    for (; position < slave_objects_.size(); ++position)
        if (slave_objects_[position])
            return slave_objects_[position].get();
    return nullptr;
}

ObjectList RelationObject::snapshot() const
{
    ObjectList slaves;
    slaves.reserve(size());
    std::copy_if(slave_objects_.begin(), slave_objects_.end(), std::back_inserter(slaves),
                 [](const DataObject::Ptr &slave) { return bool(slave); });
    return slaves;
}

/// `slave` must have no master under this relation, unless `from` is its list under it, which it
/// leaves. If memory runs out, nothing has changed: the slave takes its place here first, and then
/// its link, which needs no more room where it replaces the one to `from`.
void RelationObject::add_slave(DataObject::Ptr slave, RelationObject *from)
{
    TrackedObject &added = tracked(*slave_objects_.emplace_back(std::move(slave)));
    try {
        if (from)
            from->remove_slave(added);
        added.slave_relations_.insert({&relation_info_, this, slave_objects_.size() - 1});
    } catch (...) {
        slave_objects_.pop_back();
        throw;
    }
}

/// `slave` must be in the list, which may be its only owner.
void RelationObject::remove_slave(DataObject &slave)
{
    // A depth never falls, so the slave takes along what it owes to this master.
    slave.depth();
    const DataObject::Ptr removed = std::move(slave_objects_[link_of(&slave)->position]);
    tracked(slave).slave_relations_.erase(&relation_info_);
    ++gaps_;
    while (first_ < slave_objects_.size() && !slave_objects_[first_])
        ++first_;
    if (gaps_ > size())
        close_gaps();
}

void RelationObject::close_gaps()
{
    if (gaps_ == 0)
        return;
    std::size_t position = 0;
    for (DataObject::Ptr &slave : slave_objects_) {
        if (!slave)
            continue;
        tracked(slave)->slave_relations_.at(&relation_info_).position = position;
        slave_objects_[position++].swap(slave);
    }
    slave_objects_.resize(position);
    gaps_ = first_ = 0;
}

/// Ends every link, and appends the slaves to `released`.
void RelationObject::dissolve(ObjectList &released)
{
    for (DataObject::Ptr &slave : slave_objects_) {
        if (!slave)
            continue;
        slave->depth();
        tracked(slave)->slave_relations_.erase(&relation_info_);
        // One that others hold on to will not die here.
        if (slave->ref_count() == 1)
            released.push_back(std::move(slave));
    }
    slave_objects_.clear();
    gaps_ = first_ = 0;
    master_object_ = nullptr;
    status_ = Sync;
}

Key RelationObject::gen_fkey() const
{
    ZQ_ASSERT(master_object_);
    const Table &slave = relation_info_.table(1);
    Key key{slave.name(), {}};
    for_each_key_pair(relation_info_, master_object_->table(), [&](int fk, int pk) {
        key.second.emplace_back(slave.column(fk).name(), master_object_->get(pk));
    });
    return key;
}

bool RelationObject::can_have_rows() const
{
    ZQ_ASSERT_AS(master_object_ && master_object_->session(), "master_object_->session()");
    // A master without a key has no rows below it; "WHERE fk IS NULL" would find strangers.
    return master_object_->assigned_key() && has_whole_fk(relation_info_);
}

unsigned RelationObject::count_slaves()
{
    if (status_ == Sync)
        return static_cast<unsigned>(size());
    if (!can_have_rows())
        return 0;
    const String &table = relation_info_.table(1).name();
    const KeyFilter filter(gen_fkey());
    const auto rows = master_object_->session()->work().require_engine().select(
        Expression("COUNT(*) RCNT"), Expression(table), filter);
    if (rows->size() != 1)
        throw ObjectNotFoundByKey("COUNT(*) FOR " + table + "(" + filter.get_sql() + ")");
    return static_cast<unsigned>(rows->front().front().second.as_longint());
}

void RelationObject::lazy_load_slaves()
{
    if (status_ == Sync)
        return;
    // The cascade of a master marked for deletion has dealt with its slaves.
    if (can_have_rows() && !tracked(master_object_)->is_deleted()) {
        Session &session = *master_object_->session();
        const Table &table = relation_info_.table(1);
        SelectExpr select(all_columns(table));
        select.from_(Expression(table.name())).where_(KeyFilter(gen_fkey()));
        if (relation_info_.has_non_empty_attr(1, "order-by"))
            select.order_by_(Expression(relation_info_.attr(1, "order-by")));
        SqlResultSet rows = session.work().require_engine().select_iter(select);

        drop_unidentifiable_slaves();
        for (ResultRow row; rows.fetch_into(row);) {
            DataObject &slave =
                session.work().object_for_row(table, row, 0, Session::Work::Refresh::Ghosts);
            if (!has_left(slave))
                TrackedObject::attach(master_object_, &slave, relation_info_);
        }
    }
    status_ = Sync;
}

/// Whether a row that the database has under this master was deleted, moved or freed in memory.
bool RelationObject::has_left(const DataObject &slave) const
{
    const TrackedObject &books = tracked(slave);
    if (books.is_deleted())
        return true;
    const DataObject *linked = books.linked_master(relation_info_);
    if (linked && linked != master_object_ && linked->status() == DataObject::New)
        return true;
    if (slave.status() == DataObject::Sync)
        return false;
    return linked ? linked != master_object_ && !(linked->assigned_key() &&
                                                  books.refers_to(*master_object_, relation_info_))
                  : !books.refers_to(*master_object_, relation_info_);
}

/// Stored rows without a key cannot be matched with their objects, and would be listed twice.
void RelationObject::drop_unidentifiable_slaves()
{
    for (const DataObject::Ptr &slave : snapshot())
        if (slave->status() != DataObject::New && !slave->assigned_key())
            remove_slave(*slave);
}

void RelationObject::check_let_go(const Kept &kept)
{
    for (const DataObject::Ptr &slave : snapshot()) {
        // Loading may show that the row has gone to another master, which is to keep it.
        tracked(slave)->lazy_load();
        if (!kept.count(slave.get()) && contains(slave.get()))
            tracked(slave)->check_may_be_freed(relation_info_);
    }
}

void RelationObject::let_go(const Kept &kept)
{
    check_let_go(kept);
    for (const DataObject::Ptr &slave : snapshot())
        if (!kept.count(slave.get())) {
            if (contains(slave.get()))
                slave->set_free_from(this);
            exclude_slave(slave.get());
        }
}

void RelationObject::refresh_slaves_fkeys()
{
    ChangeLog changes;
    changes.copy_key_to_slaves(*this);
    changes.keep();
}

} // namespace Zq
