#include "data_object/change_log.h"

#include "data_object/key_values.h"
#include "data_object/tracked_object.h"

#include <orm/relation_object.h>

#include <algorithm>
#include <iterator>

namespace Zq {

ChangeLog::~ChangeLog()
{
    for (; !changes_.empty(); changes_.pop_back()) {
        Change &change = changes_.back();
        TrackedObject &obj = tracked(*change.obj);
        obj.exchange(change.index, change.old_value);
        obj.fkeys_as_stored_ = change.had_fkeys_as_stored;
        if (change.was_sync)
            obj.set_status(DataObject::Sync);
    }
}

void ChangeLog::write(DataObject &obj, int index, Value value)
{
    TrackedObject &books = tracked(obj);
    if (!books.prepare_write(index, value))
        return;
    Value written = value;
    changes_.push_back({&obj, std::move(value), std::move(written), index,
                        obj.status() == DataObject::Sync, books.fkeys_as_stored_});
    books.exchange(index, changes_.back().old_value);
}

void ChangeLog::reserve_for(const ChangeLog &other)
{
    // An empty log takes the other's storage as it is.
    if (changes_.empty())
        return;
    const std::size_t needed = changes_.size() + other.changes_.size();
    if (needed > changes_.capacity())
        changes_.reserve(std::max(needed, changes_.capacity() * 3 / 2));
}

void ChangeLog::take_over(ChangeLog &other) noexcept
{
    if (changes_.empty())
        changes_ = std::move(other.changes_);
    else
        std::move(other.changes_.begin(), other.changes_.end(), std::back_inserter(changes_));
    other.changes_.clear();
}

void ChangeLog::copy_key(const DataObject &master, DataObject &slave, const Relation &relation)
{
    for_each_key_pair(relation, master.table(), [&](int fk, int pk) {
        // Comparing first spares a Ghost that has the right value from being loaded.
        const Value &key = master.raw_values()[pk];
        if (!same_value(slave.raw_values()[fk], key))
            write(slave, fk, key);
    });
}

void ChangeLog::copy_keys_from_masters(DataObject &slave)
{
    // Loading can end links, so it must not happen in the middle of the loop.
    if (!slave.slave_relations().empty())
        tracked(slave).lazy_load();
    for (const DataObject::SlaveLink &link : slave.slave_relations())
        copy_key(*link.second->master_object(), slave, *link.first);
}

void ChangeLog::copy_key_to_slaves(const RelationObject &slaves)
{
    for (const DataObject::Ptr &slave : slaves.snapshot())
        copy_key(*slaves.master_object(), *slave, slaves.relation_info());
}

void ChangeLog::copy_key_to_slaves(const DataObject &master)
{
    for (const auto &[relation, slaves] : master.master_relations())
        copy_key_to_slaves(*slaves);
}

} // namespace Zq
